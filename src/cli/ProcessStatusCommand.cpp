#include "cli/ProcessStatusCommand.h"

#include "cli/CliSupport.h"

#include <sys/prctl.h>
#include <sys/resource.h>

int processStatusCommand(const QStringList& args)
{
    if (!args.isEmpty()) {
        printError(QStringLiteral("usage: orvelta-cli process-status"));
        return kExitUsage;
    }
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) != 0) {
        printError(QStringLiteral("the core file size limit cannot be read"));
        return kExitUsage;
    }
    const auto limit = [](rlim_t value) {
        return value == RLIM_INFINITY ? QStringLiteral("unlimited") : QString::number(quint64(value));
    };
    printLine(QStringLiteral("dumpable: %1").arg(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)));
    printLine(QStringLiteral("core file size limit: %1 (hard %2)").arg(limit(core.rlim_cur), limit(core.rlim_max)));
    return kExitOk;
}
