#include "cli/CreateDbCommand.h"

#include "cli/CliSupport.h"
#include "db/Credentials.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SampleProject.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <exception>

#include <unistd.h>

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

// Builds the project in a temporary file beside FILE and puts it in place
// only when it is complete, so that a failure (or a kill) never leaves a
// partial project under FILE. false with *error on failure.
bool build(const QString& path, const QString& password, bool sample, const SampleProject::Options& options,
           QString* error)
{
    const QString partial = path + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    bool built = false;
    {
        Database db;
        try {
            built = SampleProject::createEmpty(db, partial, password, error);
            if (built && sample)
                SampleProject::fillSample(db, options);
        } catch (const DbError& e) {
            *error = e.descriptionWithFile();
            built = false;
        } catch (const std::exception& e) {
            *error = QStringLiteral("Cannot create \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what()));
            built = false;
        }
    }
    // link() refuses an existing FILE, which is never overwritten.
    if (built && ::link(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = errno == EEXIST ? QStringLiteral("The file \"%1\" already exists; it is not overwritten.").arg(path)
                                 : QStringLiteral("Cannot create \"%1\": %2").arg(path, QString::fromLocal8Bit(
                                                                                            std::strerror(errno)));
        built = false;
    }
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    return built;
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
    const bool built = build(path, password, options.has(QStringLiteral("sample")), sample, &error);
    Credentials::wipe(password);
    if (!built) {
        printError(error);
        return kExitUsage;
    }
    return kExitOk;
}
