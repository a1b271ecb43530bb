#include "cli/UpgradeCommand.h"

#include "cli/CliSupport.h"
#include "db/Credentials.h"
#include "db/ProjectUpgrade.h"

#include <cstdio>

namespace {

const char* const kUsage = "usage: orvelta-cli upgrade FILE";

} // namespace

int upgradeCommand(const QStringList& args)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    const QString& path = args.first();
    QString password, error;
    if (!Credentials::databasePassword(&password, &error)) {
        printError(error);
        return kExitUsage;
    }
    const ProjectUpgrade::Result result = ProjectUpgrade::upgradeFile(path, password, &error);
    Credentials::wipe(password);
    switch (result) {
    case ProjectUpgrade::Result::Upgraded:
        printLine(QStringLiteral("%1: rewritten with 4 KB pages and the level indexes").arg(path));
        return kExitOk;
    case ProjectUpgrade::Result::AlreadyCurrent:
        printLine(QStringLiteral("%1: already has 4 KB pages and the level indexes").arg(path));
        return kExitOk;
    case ProjectUpgrade::Result::Failed:
        break;
    }
    printError(QStringLiteral("%1 was not upgraded and is unchanged: %2").arg(path, error));
    return kExitUsage;
}
