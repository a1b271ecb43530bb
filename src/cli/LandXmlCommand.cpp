#include "cli/LandXmlCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/ProgressSink.h"
#include "db/DbError.h"
#include "exchange/LandXmlWriter.h"

namespace {

const char* const kUsage = "usage: orvelta-cli landxml FILE --section ID OUT.xml [--executed]";

} // namespace

int landXmlCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    const int status =
        session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    LandXmlWriter writer(session.document());
    NullProgress progress;
    QString error;
    try {
        if (!writer.write(session.options().positional().at(1), progress, &error)) {
            if (writer.outputFailed())
                return outputFailure(error);
            printError(error);
            return kExitProblems;
        }
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    // A note, not a problem: the file holds every chainage.
    const QString note = writer.withoutExecutedLevelsMessage();
    if (!note.isEmpty())
        printError(note);
    return session.finish();
}
