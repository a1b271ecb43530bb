#pragma once

#include "document/ProjectChange.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/VolumeMethod.h"

#include <QObject>

#include <memory>

class ProjectEngines;
class ProjectSession;

// The open project as the windows see it: the session (database, selected
// package, section and design, the context the engines read) and the
// project's engines, which it alone owns. A write that a window commits is
// announced through it once committed, and every window that shows those
// rows follows the announcement, so that two windows on the same rows never
// disagree and none has to know the others.
class ProjectDocument : public QObject {
    Q_OBJECT
public:
    explicit ProjectDocument(ProjectSession& session, QObject* parent = nullptr);
    ~ProjectDocument() override;

    ProjectSession& session() { return m_session; }
    const ProjectSession& session() const { return m_session; }

    // The engines of the open database; null before a database is open.
    ProjectEngines* engines() const { return m_engines.get(); }
    // Replaces the engines when another database opens, so that no working
    // state of one project reaches the next.
    void setEngines(std::unique_ptr<ProjectEngines> engines);

    // Tells every window that follows the document what a committed write
    // changed.
    void notifyChanged(const ProjectChange& change);
    // Stores the project's volume method and announces it (table
    // "ProjectSettings"). Throws DbError, also for a read-only file.
    void setVolumeMethod(VolumeMethod method);
    // Stores the earthwork factors of the current design and announces them
    // (table "DesignFactors"). Throws DbError.
    void setEarthworkFactors(const EarthworkFactors& factors);

signals:
    void changed(const ProjectChange& change);
    void enginesReplaced();

private:
    ProjectSession& m_session;
    std::unique_ptr<ProjectEngines> m_engines;
};
