#include "app/ProjectOpener.h"

#include "app/core/ApplicationState.h"
#include "app/core/ProjectEngines.h"
#include "db/Credentials.h"
#include "db/Database.h"

ProjectOpener::ProjectOpener(ApplicationState& state, Prompt& prompt, ErrorSink& errors, Chooser chooser)
    : m_state(state), m_prompt(prompt), m_errors(errors), m_chooser(std::move(chooser))
{
}

ProjectOpener::~ProjectOpener() = default;

bool ProjectOpener::ChooseDatabase()
{
    m_state.strDatabasePath.clear();
    m_chooser();
    return !m_state.strDatabasePath.isEmpty();
}

ProjectOpener::Result ProjectOpener::OpenChosenDatabase(QString* error)
{
    QString password;
    if (!Credentials::databasePassword(&password, error))
        return Result::OpenFailed;

    // A trial open first: a wrong file must not cost the user the database
    // that is open now.
    {
        Database probe;
        if (!probe.open(m_state.strDatabasePath, password, error))
            return Result::OpenFailed;
    }

    m_state.cnProject.close();
    if (!m_state.cnProject.open(m_state.strDatabasePath, password, error))
        return Result::OpenFailed;
    m_state.lngDesignID = 1;

    auto engines = std::make_unique<ProjectEngines>(m_state.cnProject, m_state, m_errors);
    if (engines->DesignLevel().LoadDesignProfile(m_prompt)) {
        m_state.cnProject.close();
        return Result::ProfileFailed;
    }
    m_engines = std::move(engines);
    return Result::Opened;
}

std::unique_ptr<ProjectEngines> ProjectOpener::TakeEngines()
{
    return std::move(m_engines);
}
