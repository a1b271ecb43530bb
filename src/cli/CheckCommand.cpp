#include "cli/CheckCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"

namespace {

const char* const kUsage = "usage: orvelta-cli check FILE --section ID";

} // namespace

int checkCommand(const QStringList& args)
{
    CliQuantitySession session;
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, false);
    if (status != kExitOk)
        return status;
    try {
        // The messages go to standard error as they are found.
        if (session.quantity().checkLevels())
            return kExitProblems;
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    return kExitOk;
}
