#include "TestRegistry.h"
#include "TestProject.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::configHome();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationName(QStringLiteral("Orvelta"));
    return TestRegistry::runAll(argc, argv);
}
