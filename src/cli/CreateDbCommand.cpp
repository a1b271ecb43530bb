#include "cli/CreateDbCommand.h"

#include "cli/CliSupport.h"
#include "db/Credentials.h"
#include "db/SampleProject.h"

#include <QFileInfo>

namespace {

const char* const kUsage = "usage: orvelta-cli create-db FILE [--sample [--chainages N] [--points M] [--seed S]]";

// The largest sample: a million cross-sections (20,000 km), and 71 points
// per cross-section, the most a cross-section holds (36 a side, the centre
// point shared).
constexpr int kMaxChainages = 1000000;
constexpr int kMaxPoints = 71;

bool readSampleOptions(const CliOptions& options, SampleProject::Options* sample, QString* error)
{
    int seed = 1;
    if (!options.intValue(QStringLiteral("chainages"), sample->chainages, &sample->chainages, error)
        || !options.intValue(QStringLiteral("points"), sample->points, &sample->points, error)
        || !options.intValue(QStringLiteral("seed"), seed, &seed, error))
        return false;
    if (sample->chainages < 2 || sample->chainages > kMaxChainages) {
        *error = QStringLiteral("--chainages takes 2 to %1").arg(kMaxChainages);
        return false;
    }
    if (sample->points < 3 || sample->points > kMaxPoints) {
        *error = QStringLiteral("--points takes 3 to %1").arg(kMaxPoints);
        return false;
    }
    sample->seed = quint32(seed);
    return true;
}

} // namespace

int createDbCommand(const QStringList& args)
{
    CliOptions options;
    QString error;
    SampleProject::Options sample;
    if (!options.parse(args, {QStringLiteral("chainages"), QStringLiteral("points"), QStringLiteral("seed")},
                       {QStringLiteral("sample")}, &error)
        || options.positional().size() != 1 || !readSampleOptions(options, &sample, &error)) {
        if (!error.isEmpty())
            printError(error);
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }

    const QString path = options.positional().first();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) {
        printError(QStringLiteral("Cannot create \"%1\": the folder \"%2\" does not exist.")
                       .arg(path, folder.filePath()));
        return kExitUsage;
    }
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("The file \"%1\" already exists; it is not overwritten.").arg(path));
        return kExitUsage;
    }
    QString password;
    if (!Credentials::databasePassword(&password, &error)) {
        printError(error);
        return kExitUsage;
    }
    const bool built = SampleProject::createFile(path, password, options.has(QStringLiteral("sample")), sample, &error);
    Credentials::wipe(password);
    if (!built) {
        printError(error);
        return kExitUsage;
    }
    return kExitOk;
}
