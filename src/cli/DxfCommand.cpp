#include "cli/DxfCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/ProgressSink.h"
#include "core/UserSettings.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "exchange/CrossSectionDxf.h"
#include "exchange/LongSectionDxf.h"
#include "print/LongSectionSheets.h"

namespace {

const char* const kUsage = "usage: orvelta-cli dxf FILE --section ID OUT.dxf [--executed] [--from C] [--to C]\n"
                           "       orvelta-cli dxf FILE --section ID OUT.dxf --long-section [--executed]";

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

// The drawing's exit status: its file refused, the section's data, or done.
template <typename Drawing, typename Write>
int written(CliQuantitySession& session, Drawing& drawing, const Write& write)
{
    QString error;
    try {
        if (!write(&error)) {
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

// The longitudinal section at the scales and datum of the user's L Section
// options, as its sheets draw it.
int longSection(CliQuantitySession& session, const QString& path)
{
    UserSettings settings;
    settings.load();
    const LongSectionSheets::Options options = LongSectionSheets::options(settings);
    const bool executed = session.session().useExecutedLevels();
    LongSectionDxf drawing(session.document(), [&](const LongSectionSeries& series) {
        const auto [horizontal, vertical] = LongSectionSheets::scales(series, options, executed);
        return LongSectionDxf::Scales{horizontal, vertical};
    });
    if (options.fixedDatum)
        drawing.setFixedDatum(options.fixedDatumValue);
    return written(session, drawing, [&](QString* error) { return drawing.write(path, error); });
}

} // namespace

int dxfCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    more.valueOptions = QStringList{QStringLiteral("from"), QStringLiteral("to")};
    more.flags = QStringList{QStringLiteral("long-section")};
    const int status =
        session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    const CliOptions& options = session.options();
    const QString path = options.positional().at(1);
    if (options.has(QStringLiteral("long-section"))) {
        if (options.has(QStringLiteral("from")) || options.has(QStringLiteral("to"))) {
            printError(QStringLiteral("--from and --to choose cross-sections; the long section is drawn whole"));
            printError(QString::fromLatin1(kUsage));
            return kExitUsage;
        }
        return longSection(session, path);
    }
    std::optional<float> from;
    std::optional<float> to;
    if (!readChainage(options, QStringLiteral("from"), &from) || !readChainage(options, QStringLiteral("to"), &to)) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    CrossSectionDxf drawing(session.document());
    drawing.setRange(from, to);
    NullProgress progress;
    return written(session, drawing, [&](QString* error) { return drawing.write(path, progress, error); });
}
