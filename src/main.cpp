#include "app/GuiResources.h"
#include "app/MessageBoxPrompt.h"
#include "app/Startup.h"
#include "app/dlgErrorForm.h"
#include "app/dlgSelectDB.h"
#include "app/frmMain.h"
#include "app/core/ApplicationState.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(ORVELTA_VERSION_MAJOR).arg(ORVELTA_VERSION_MINOR).arg(ORVELTA_VERSION_PATCH));
    GuiResources::Load();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/Orvelta.png")));

    ApplicationState& state = ApplicationState::instance();
    const QString programFolder = QCoreApplication::applicationDirPath();
    MessageBoxPrompt prompt;
    dlgErrorForm errors(state);
    Startup startup(state, prompt, errors, [&] {
        dlgSelectDB chooser(state, programFolder);
        chooser.exec();
    }, programFolder);
    if (!startup.Main())
        return startup.exitCode();
    prompt.setOwner(startup.MainWindow());
    return app.exec();
}
