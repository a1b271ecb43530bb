#include "app/Startup.h"

#include "app/core/ApplicationState.h"
#include "app/core/ProjectEngines.h"
#include "app/core/Prompt.h"
#include "app/core/Settings.h"
#include "app/MainCommands.h"
#include "app/frmMain.h"

Startup::Startup(ApplicationState& state, Prompt& prompt, ErrorSink& errors, ProjectOpener::Chooser chooser,
                 const QString& programFolder)
    : m_state(state),
      m_prompt(prompt),
      m_errors(errors),
      m_opener(state, prompt, errors, std::move(chooser)),
      m_programFolder(programFolder)
{
}

Startup::~Startup() = default;

bool Startup::OpenProjectDatabase()
{
    for (;;) {
        if (!m_opener.ChooseDatabase()) {
            m_exitCode = 0;
            return false;
        }
        QString error;
        switch (m_opener.OpenChosenDatabase(&error)) {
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

bool Startup::Main()
{
    if (!OpenProjectDatabase())
        return false;
    m_main = std::make_unique<frmMain>(m_state, m_prompt, m_errors, m_opener, m_programFolder);
    m_main->SetEngines(m_opener.TakeEngines());
    MainCommands::Wire(*m_main, m_state);
    m_main->ApplyGeometryTwips(Settings::LoadSettings(m_state));
    m_main->show();
    return true;
}
