#include "document/ProjectDocument.h"

#include "core/ProjectSession.h"
#include "db/Database.h"
#include "quantity/ProjectEngines.h"

ProjectDocument::ProjectDocument(ProjectSession& session, QObject* parent) : QObject(parent), m_session(session)
{
}

ProjectDocument::~ProjectDocument() = default;

void ProjectDocument::setEngines(std::unique_ptr<ProjectEngines> engines)
{
    m_engines = std::move(engines);
    emit enginesReplaced();
}

void ProjectDocument::setVolumeMethod(VolumeMethod method)
{
    VolumeMethods::write(m_session.database(), method);
    ProjectChange change;
    change.table = QStringLiteral("ProjectSettings");
    notifyChanged(change);
}

void ProjectDocument::setEarthworkFactors(const EarthworkFactors& factors)
{
    EarthworkFactors::write(m_session.database(), m_session.designId(), factors);
    ProjectChange change;
    change.table = QStringLiteral("DesignFactors");
    notifyChanged(change);
}

void ProjectDocument::notifyChanged(const ProjectChange& change)
{
    emit changed(change);
}
