#include "widgets/GuiResources.h"
#include "widgets/MessageBoxPrompt.h"
#include "app/Startup.h"
#include "app/ErrorListWindow.h"
#include "app/ProjectChooser.h"
#include "app/MainWindow.h"
#include "core/ApplicationState.h"
#include "core/DisableCoreDumps.h"
#include "core/ProgramFolders.h"
#include "core/ProgramVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Before anything reads the password.
    disableCoreDumps();
    // Answered before the application starts, so that it needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("orvelta %s\n", qPrintable(ProgramVersion::text()));
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationVersion(ProgramVersion::text());
    // The desktop entry it is started from, for its icon in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVELTA_APP_ID));
    GuiResources::load();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/Orvelta.png")));

    ApplicationState& state = ApplicationState::instance();
    const ProgramFolders folders = ProgramFolders::ofThisProgram();
    MessageBoxPrompt prompt;
    ErrorListWindow errors(state);
    Startup startup(state, prompt, errors, [&] {
        ProjectChooser chooser(folders.projects);
        chooser.exec();
        return chooser.chosenPath();
    }, folders);
    if (!startup.run())
        return startup.exitCode();
    prompt.setOwner(startup.mainWindow());
    return app.exec();
}
