#include "cli/ImportLevelsCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "exchange/LevelCsvReader.h"
#include "quantity/LevelImporter.h"

#include <QFile>

namespace {

const char* const kUsage =
    "usage: orvelta-cli import-levels FILE --section ID --table Initial|Executed CSV [--metres|--km]";

bool tableOption(const QString& text, LevelTable* table)
{
    for (const LevelTable t : {LevelTable::Initial, LevelTable::Executed}) {
        if (text.compare(levelTableName(t), Qt::CaseInsensitive) == 0) {
            *table = t;
            return true;
        }
    }
    return false;
}

// The unit the options give the chainages; false when they give two.
bool unitOption(const CliOptions& options, ChainageUnit* unit)
{
    const bool metres = options.has(QStringLiteral("metres"));
    const bool km = options.has(QStringLiteral("km"));
    *unit = metres ? ChainageUnit::Metres : km ? ChainageUnit::Kilometres : ChainageUnit::Unstated;
    return !(metres && km);
}

} // namespace

int importLevelsCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    more.valueOptions << QStringLiteral("table");
    more.flags << QStringLiteral("metres") << QStringLiteral("km");
    const QString usage = QString::fromLatin1(kUsage);
    const int status = session.open(args, usage, CliQuantitySession::Chainage::None, false, more);
    if (status != kExitOk)
        return status;
    LevelTable table = LevelTable::Initial;
    if (!tableOption(session.options().value(QStringLiteral("table")), &table)) {
        printError(QStringLiteral("--table takes Initial or Executed"));
        printError(usage);
        return kExitUsage;
    }
    ChainageUnit unit = ChainageUnit::Unstated;
    if (!unitOption(session.options(), &unit)) {
        printError(QStringLiteral("--metres and --km cannot both be given"));
        printError(usage);
        return kExitUsage;
    }
    const QString path = session.options().positional().at(1);
    QFile file;
    QString error;
    if (!LevelCsvReader::open(file, path, &error)) {
        printError(QStringLiteral("%1 cannot be read: %2").arg(path, error));
        return kExitUsage;
    }
    const LevelCsv csv = LevelCsvReader::read(file, table, unit);
    try {
        const LevelImporter::Result result = session.document().importLevels(csv);
        for (const LevelProblem& problem : result.problems)
            session.errors().showError(problem.message);
        if (result.unlistedProblems > 0)
            session.errors().showError(QStringLiteral("... and %1 more rows with problems.").arg(result.unlistedProblems));
        if (result.unitDoubt) {
            printError(result.unitDoubt->text()
                       + QStringLiteral(" Give --metres if they are metres, or --km if they are kilometres."));
        }
        if (result.rowsWritten == 0) {
            printError(QStringLiteral("Nothing was imported."));
            return kExitProblems;
        }
        printLine(QStringLiteral("%1 rows imported into %2").arg(result.rowsWritten).arg(levelTableCaption(table)));
    } catch (const DbError& e) {
        const int status = databaseFailure(e);
        printError(QStringLiteral("Nothing was imported."));
        return status;
    }
    return kExitOk;
}
