#include "cli/DxfCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/ProgressSink.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "exchange/CrossSectionDxf.h"

namespace {

const char* const kUsage = "usage: orvelta-cli dxf FILE --section ID OUT.dxf [--executed] [--from C] [--to C]";

// --from or --to as a chainage (a Single), when given; false after printing
// why it is not one.
bool readChainage(const CliOptions& options, const QString& name, std::optional<float>* chainage)
{
    if (!options.has(name))
        return true;
    double value = 0;
    QString error;
    if (!options.doubleValue(name, &value, &error)) {
        printError(error);
        return false;
    }
    *chainage = float(Single::fromDouble(value));
    return true;
}

} // namespace

int dxfCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    more.valueOptions = QStringList{QStringLiteral("from"), QStringLiteral("to")};
    const int status =
        session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    std::optional<float> from;
    std::optional<float> to;
    if (!readChainage(session.options(), QStringLiteral("from"), &from)
        || !readChainage(session.options(), QStringLiteral("to"), &to)) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    CrossSectionDxf drawing(session.document());
    drawing.setRange(from, to);
    NullProgress progress;
    QString error;
    try {
        if (!drawing.write(session.options().positional().at(1), progress, &error)) {
            if (drawing.outputFailed())
                return outputFailure(error);
            printError(error);
            return kExitProblems;
        }
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    return session.finish();
}
