#include "cli/ImportLandXmlCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "exchange/LandXmlReader.h"
#include "quantity/LevelImporter.h"
#include "quantity/SectionChainages.h"

#include <QFile>

namespace {

const char* const kUsage = "usage: orvelta-cli import-landxml FILE --section ID IN.xml [--alignment NAME] "
                           "[--surface NAME] [--executed-surface NAME] [--design-profile]";

QString quoted(const QStringList& names)
{
    QStringList list;
    for (const QString& name : names)
        list << u'"' + name + u'"';
    return list.join(QStringLiteral(", "));
}

// The alignments of the file that have something to import, when it has
// more than one and none was named: the user must choose.
QStringList alignmentsToChooseFrom(const LandXmlLevels& read, const LandXmlReader::Options& options)
{
    if (!options.alignment.isEmpty() || read.alignmentsWithData(options.designProfile) < 2)
        return {};
    QStringList names;
    for (const LandXmlAlignment& a : read.alignments) {
        if (a.crossSects > 0 || (options.designProfile && a.pvis > 0))
            names << a.name;
    }
    return names;
}

void printWritten(const LevelImporter::Written& written)
{
    if (written.initial > 0)
        printLine(QStringLiteral("%1 rows imported into %2")
                      .arg(written.initial)
                      .arg(levelTableCaption(LevelTable::Initial)));
    if (written.executed > 0)
        printLine(QStringLiteral("%1 rows imported into %2")
                      .arg(written.executed)
                      .arg(levelTableCaption(LevelTable::Executed)));
    if (written.designLevels > 0)
        printLine(QStringLiteral("%1 rows imported into Design Levels").arg(written.designLevels));
}

} // namespace

int importLandXmlCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.positionals = 1;
    more.valueOptions << QStringLiteral("alignment") << QStringLiteral("surface") << QStringLiteral("executed-surface");
    more.flags << QStringLiteral("design-profile");
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, false, more);
    if (status != kExitOk)
        return status;
    const CliOptions& cli = session.options();
    const QString path = cli.positional().at(1);
    QFile file;
    QString error;
    if (!LandXmlReader::open(file, path, &error)) {
        printError(QStringLiteral("%1 cannot be read: %2").arg(path, error));
        return kExitUsage;
    }
    LandXmlReader::Options options;
    options.alignment = cli.value(QStringLiteral("alignment"));
    options.surface = cli.value(QStringLiteral("surface"));
    options.executedSurface = cli.value(QStringLiteral("executed-surface"));
    options.designProfile = cli.has(QStringLiteral("design-profile"));
    const Database& db = session.document().database();
    try {
        if (options.designProfile) {
            for (const float chainage : SectionChainages::read(db, session.session().sectionId()))
                options.sectionChainages.push_back(Single::fromFloat(chainage));
        }
        const LandXmlLevels read = LandXmlReader::read(file, options);
        if (const QStringList names = alignmentsToChooseFrom(read, options); !names.isEmpty()) {
            printError(
                QStringLiteral("%1 holds several alignments: %2. Name one with --alignment.").arg(path, quoted(names)));
            return kExitUsage;
        }
        const LevelImporter::Result result = session.document().importLevels(read.levels);
        for (const LevelProblem& problem : result.problems)
            session.errors().showError(problem.message);
        if (result.unlistedProblems > 0)
            session.errors().showError(
                QStringLiteral("... and %1 more rows with problems.").arg(result.unlistedProblems));
        if (result.rowsWritten == 0) {
            printError(QStringLiteral("Nothing was imported."));
            return kExitProblems;
        }
        printWritten(result.written);
        // A note, not a problem: those cross-sections have no ground to give.
        if (read.crossSectsWithoutSurface > 0) {
            printError(QStringLiteral("%1 cross-sections have no surface \"%2\"; they were left out.")
                           .arg(read.crossSectsWithoutSurface)
                           .arg(read.surface));
        }
    } catch (const DbError& e) {
        const int failure = databaseFailure(e);
        printError(QStringLiteral("Nothing was imported."));
        return failure;
    }
    return kExitOk;
}
