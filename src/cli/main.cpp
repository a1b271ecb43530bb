#include "cli/CliSupport.h"
#include "cli/AreaDetailsCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CreateDbCommand.h"
#include "cli/DxfCommand.h"
#include "cli/EvalCommand.h"
#include "cli/GeometryCommand.h"
#include "cli/HaulPlanCommand.h"
#include "cli/HelpCommand.h"
#include "cli/ImportLandXmlCommand.h"
#include "cli/ImportLevelsCommand.h"
#include "cli/LandXmlCommand.h"
#include "cli/LongSectionCommand.h"
#include "cli/MassHaulCommand.h"
#include "cli/ProcessStatusCommand.h"
#include "cli/QuantitiesCommand.h"
#include "cli/ReportCommand.h"
#include "cli/SheetsCommand.h"
#include "cli/UpgradeCommand.h"
#include "core/DisableCoreDumps.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <functional>
#include <map>
#include <memory>

namespace {

// The page drawings (sheets, report, lsection) use fonts, which need a GUI
// application; without a display it draws offscreen.
bool drawsPages(const char* command)
{
    return qstrcmp(command, "sheets") == 0 || qstrcmp(command, "report") == 0 || qstrcmp(command, "lsection") == 0;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    if (argc < 2 || !drawsPages(argv[1]))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything reads the password.
    disableCoreDumps();
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvelta"));

    static const std::map<QString, std::function<int(const QStringList&)>> commands = {
        {QStringLiteral("create-db"), createDbCommand},
        {QStringLiteral("eval"), evalCommand},
        {QStringLiteral("quantities"), quantitiesCommand},
        {QStringLiteral("masshaul"), massHaulCommand},
        {QStringLiteral("haulplan"), haulPlanCommand},
        {QStringLiteral("area-details"), areaDetailsCommand},
        {QStringLiteral("geometry"), geometryCommand},
        {QStringLiteral("check"), checkCommand},
        {QStringLiteral("sheets"), sheetsCommand},
        {QStringLiteral("report"), reportCommand},
        {QStringLiteral("lsection"), longSectionCommand},
        {QStringLiteral("import-levels"), importLevelsCommand},
        {QStringLiteral("landxml"), landXmlCommand},
        {QStringLiteral("import-landxml"), importLandXmlCommand},
        {QStringLiteral("dxf"), dxfCommand},
        {QStringLiteral("upgrade"), upgradeCommand},
        {QStringLiteral("process-status"), processStatusCommand},
        {QStringLiteral("--help"), helpCommand},
        {QStringLiteral("--version"), versionCommand},
    };
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || !commands.count(args.first())) {
        printError(usageText());
        return kExitUsage;
    }
    const QString command = args.takeFirst();
    return commands.at(command)(args);
}
