#include "widgets/GuiResources.h"
#include "widgets/MessageBoxPrompt.h"
#include "app/Startup.h"
#include "app/ErrorListWindow.h"
#include "app/ProjectChooser.h"
#include "app/MainWindow.h"
#include "core/ApplicationState.h"
#include "core/DisableCoreDumps.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything reads the password.
    disableCoreDumps();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(ORVELTA_VERSION_MAJOR).arg(ORVELTA_VERSION_MINOR).arg(ORVELTA_VERSION_PATCH));
    GuiResources::load();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/Orvelta.png")));

    ApplicationState& state = ApplicationState::instance();
    const QString programFolder = QCoreApplication::applicationDirPath();
    MessageBoxPrompt prompt;
    ErrorListWindow errors(state);
    Startup startup(state, prompt, errors, [&] {
        ProjectChooser chooser(programFolder);
        chooser.exec();
        return chooser.chosenPath();
    }, programFolder);
    if (!startup.run())
        return startup.exitCode();
    prompt.setOwner(startup.mainWindow());
    return app.exec();
}
