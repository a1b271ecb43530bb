#include "app/ProjectOpener.h"

#include "core/Prompt.h"
#include "db/Credentials.h"
#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"

ProjectOpener::ProjectOpener(ProjectDocument& document, Prompt& prompt, ErrorSink& errors, Chooser chooser)
    : m_document(document), m_prompt(prompt), m_errors(errors), m_chooser(std::move(chooser))
{
}

bool ProjectOpener::chooseDatabase()
{
    m_document.session().setDatabasePath(m_chooser());
    return !m_document.session().databasePath().isEmpty();
}

ProjectOpener::Result ProjectOpener::openChosenDatabase(QString* error)
{
    QString password;
    if (!Credentials::databasePassword(&password, error))
        return Result::OpenFailed;
    const bool opened = m_document.openDatabase(m_document.session().databasePath(), password, m_errors, error);
    Credentials::wipe(password);
    if (!opened)
        return Result::OpenFailed;
    if (const std::optional<QString> failure = m_document.engines()->designEngine().loadDesignProfile()) {
        m_prompt.exclamation(*failure, QStringLiteral("Orvelta"));
        m_document.closeDatabase();
        return Result::ProfileFailed;
    }
    return Result::Opened;
}
