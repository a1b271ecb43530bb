#pragma once

#include "core/EngineContext.h"
#include "db/Database.h"

#include <QString>

// The open project: the database file and its connection, the current
// package and section with the texts the captions show, and the context the
// engines read.
class ProjectSession {
public:
    const QString& databasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }

    Database& database() { return m_database; }
    const Database& database() const { return m_database; }

    qint32 packageId() const { return m_packageId; }
    qint32 sectionId() const { return m_context.sectionId; }
    qint32 designId() const { return m_designId; }
    void setPackageId(qint32 id) { m_packageId = id; }
    void setSectionId(qint32 id) { m_context.sectionId = id; }
    void setDesignId(qint32 id) { m_designId = id; }

    const QString& packageName() const { return m_packageName; }
    const QString& packagePhase() const { return m_packagePhase; }
    const QString& packageDistrict() const { return m_packageDistrict; }
    const QString& sectionDescription() const { return m_sectionDescription; }
    const QString& sectionTitle() const { return m_sectionTitle; }
    void setPackageName(const QString& name) { m_packageName = name; }
    void setSectionDescription(const QString& description) { m_sectionDescription = description; }

    // Makes the package current and reads its name, phase and district.
    // Throws DbError when no package has that ID (nothing changes then).
    void selectPackage(qint32 id);
    // Makes the section current and reads its description, title and design;
    // the quantity chainages are resynchronised before the next run.
    // Throws DbError when no section has that ID (nothing changes then).
    void selectSection(qint32 id);
    // No package and no section current; design 1.
    void clearSelection();

    bool useExecutedLevels() const { return m_context.useExecutedLevels; }
    void setUseExecutedLevels(bool use) { m_context.useExecutedLevels = use; }
    bool quantityResyncNeeded() const { return m_context.quantityResyncNeeded; }
    void setQuantityResyncNeeded(bool needed) { m_context.quantityResyncNeeded = needed; }

    EngineContext& engineContext() { return m_context; }
    const EngineContext& engineContext() const { return m_context; }

private:
    QString m_databasePath;   // "" when the chooser was cancelled
    Database m_database;
    qint32 m_packageId = 0;   // 0 = none
    qint32 m_designId = 0;
    QString m_packageName;
    QString m_packagePhase;
    QString m_packageDistrict;
    QString m_sectionDescription;
    QString m_sectionTitle;
    EngineContext m_context;
};
