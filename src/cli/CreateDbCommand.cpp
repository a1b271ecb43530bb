#include "cli/CreateDbCommand.h"

#include "cli/CliSupport.h"
#include "db/Credentials.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SampleProject.h"

#include <QFile>

int createDbCommand(const QStringList& args)
{
    CliOptions options;
    QString error;
    if (!options.parse(args, {QStringLiteral("chainages"), QStringLiteral("points"), QStringLiteral("seed")},
                       {QStringLiteral("sample")}, &error)
        || options.positional().size() != 1) {
        printError(error.isEmpty() ? QStringLiteral("usage: orvelta-cli create-db FILE [--sample [--chainages N] "
                                                    "[--points M] [--seed S]]")
                                   : error);
        return kExitUsage;
    }
    SampleProject::Options sample;
    int seed = 1;
    if (!options.intValue(QStringLiteral("chainages"), sample.chainages, &sample.chainages, &error)
        || !options.intValue(QStringLiteral("points"), sample.points, &sample.points, &error)
        || !options.intValue(QStringLiteral("seed"), seed, &seed, &error) || sample.chainages < 2
        || sample.points < 3) {
        printError(error.isEmpty() ? QStringLiteral("--chainages needs at least 2 and --points at least 3") : error);
        return kExitUsage;
    }
    sample.seed = quint32(seed);

    const QString path = options.positional().first();
    QString password;
    if (!Credentials::databasePassword(&password, &error)) {
        printError(error);
        return kExitUsage;
    }
    Database db;
    if (!SampleProject::createEmpty(db, path, password, &error)) {
        printError(error);
        return kExitUsage;
    }
    if (options.has(QStringLiteral("sample"))) {
        try {
            SampleProject::fillSample(db, sample);
        } catch (const DbError& e) {
            printError(e.descriptionWithFile());
            db.close();
            QFile::remove(path);
            return kExitProblems;
        }
    }
    return kExitOk;
}
