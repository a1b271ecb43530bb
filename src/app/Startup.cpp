#include "app/Startup.h"

#include "core/ApplicationState.h"
#include "core/Prompt.h"
#include "core/UserSettings.h"
#include "app/MainCommands.h"
#include "app/MainWindow.h"

Startup::Startup(ApplicationState& state, Prompt& prompt, ErrorSink& errors, ProjectOpener::Chooser chooser,
                 const ProgramFolders& folders)
    : m_state(state),
      m_prompt(prompt),
      m_errors(errors),
      m_opener(m_document, prompt, errors, std::move(chooser)),
      m_folders(folders)
{
}

Startup::~Startup() = default;

bool Startup::openProjectDatabase()
{
    for (;;) {
        if (!m_opener.chooseDatabase()) {
            m_exitCode = 0;
            return false;
        }
        QString error;
        switch (m_opener.openChosenDatabase(&error)) {
        case ProjectOpener::Result::Opened:
            return true;
        case ProjectOpener::Result::ProfileFailed:
            m_exitCode = 1;
            return false;
        case ProjectOpener::Result::OpenFailed:
            m_prompt.information(error, QStringLiteral("Orvelta"));
            break;
        }
    }
}

bool Startup::run()
{
    // A projects folder without the sample still lets the user browse to a
    // project, so its failure is told and the start goes on.
    QString error;
    if (!m_folders.prepareProjects(&error))
        m_prompt.information(error, QStringLiteral("Orvelta"));
    if (!openProjectDatabase())
        return false;
    m_main = std::make_unique<MainWindow>(m_state, m_document, m_prompt, m_errors, m_opener, m_folders.shared);
    MainCommands::wire(*m_main, m_state);
    const QRectF stored = m_state.settings.load();
    if (UserSettings::hasStoredGeometry())
        m_main->applyGeometryTwips(stored);
    else
        m_main->placeForFirstStart();
    m_main->show();
    return true;
}
