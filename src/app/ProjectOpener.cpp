#include "app/ProjectOpener.h"

#include "core/ApplicationState.h"
#include "core/Prompt.h"
#include "quantity/ProjectEngines.h"
#include "db/Credentials.h"
#include "db/Database.h"

ProjectOpener::ProjectOpener(ApplicationState& state, Prompt& prompt, ErrorSink& errors, Chooser chooser)
    : m_state(state), m_prompt(prompt), m_errors(errors), m_chooser(std::move(chooser))
{
}

ProjectOpener::~ProjectOpener() = default;

bool ProjectOpener::chooseDatabase()
{
    m_state.session.setDatabasePath(QString());
    m_chooser();
    return !m_state.session.databasePath().isEmpty();
}

ProjectOpener::Result ProjectOpener::openChosenDatabase(QString* error)
{
    QString password;
    if (!Credentials::databasePassword(&password, error))
        return Result::OpenFailed;

    // A trial open first: a wrong file must not cost the user the database
    // that is open now. The trial's connection becomes the project's, so the
    // key is derived once.
    Database probe;
    const bool opened = probe.open(m_state.session.databasePath(), password, error);
    Credentials::wipe(password);
    if (!opened)
        return Result::OpenFailed;
    m_state.session.database().adopt(probe);
    m_state.session.setDesignId(1);

    auto engines = std::make_unique<ProjectEngines>(m_state.session.database(), m_state.session.engineContext(), m_errors);
    if (const std::optional<QString> failure = engines->designEngine().loadDesignProfile()) {
        m_prompt.exclamation(*failure, QStringLiteral("Orvelta"));
        m_state.session.database().close();
        return Result::ProfileFailed;
    }
    m_engines = std::move(engines);
    return Result::Opened;
}

std::unique_ptr<ProjectEngines> ProjectOpener::takeEngines()
{
    return std::move(m_engines);
}
