#include "cli/ImportLevelsCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/LevelCsvReader.h"
#include "quantity/LevelImporter.h"

#include <QFile>

namespace {

const char* const kUsage =
    "usage: orvelta-cli import-levels FILE --section ID --table Initial|Executed CSV [--metres]";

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

} // namespace

int importLevelsCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    more.valueOptions << QStringLiteral("table");
    more.flags << QStringLiteral("metres");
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
    const QString path = session.options().positional().at(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return kExitUsage;
    }
    const LevelCsv csv = LevelCsvReader::read(file.readAll(), table, session.options().has(QStringLiteral("metres")));
    try {
        LevelImporter importer(session.state().session.database(), session.state().session.engineContext(),
                               session.quantity());
        const LevelImporter::Result result = importer.import(csv);
        for (const LevelProblem& problem : result.problems)
            session.errors().showError(problem.message);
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
