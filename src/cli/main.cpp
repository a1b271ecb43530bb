#include "cli/CliSupport.h"
#include "cli/CmdCreateDb.h"
#include "cli/CmdEval.h"

#include <QCoreApplication>

#include <functional>
#include <map>

namespace {

const char* const kUsage =
    "usage: orvelta-cli COMMAND ...\n"
    "  create-db FILE [--sample [--chainages N] [--points M] [--seed S]]\n"
    "  eval FORMULA [NAME=VALUE ...]\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvelta"));

    static const std::map<QString, std::function<int(const QStringList&)>> commands = {
        {QStringLiteral("create-db"), CmdCreateDb},
        {QStringLiteral("eval"), CmdEval},
    };
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !commands.count(args.first())) {
        printError(QString::fromLatin1(kUsage).trimmed());
        return kExitUsage;
    }
    const QString command = args.takeFirst();
    return commands.at(command)(args);
}
