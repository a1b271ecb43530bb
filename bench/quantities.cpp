// The quantity run on sample projects of 5,000, 20,000 and 80,000
// chainages (41 points each), beside its yardstick: the encrypted ordered
// read of the same section's Initial rows through the same index on the
// same file, as the run reads them. Each round times the run first and the
// read second, cold (a new connection: SQLite's page cache empty, the first
// query) and then warm (the same connection again); the figures are the
// min, median and max over the rounds, the growth of the run from the
// smallest to the largest size, and the peak memory of the rounds.
//   bench_quantities [--points M] [--rounds R]          every size, one process each
//   bench_quantities --chainages N [--points M] [--rounds R]   one size
// Each size is also measured end to end: orvelta-cli quantities beside the
// same read as a program of its own, both paying their start and the key
// derivation, alternating, with the peak memory of orvelta-cli (measured
// from a fresh process: bench_quantities --end-to-end FILE [--rounds R]).
#include "document/ProjectDocument.h"
#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/SampleProject.h"
#include "design/DesignEngine.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("bench");

struct CountingErrors : ErrorSink {
    int count = 0;
    void showError(const QString& message) override
    {
        if (count++ < 5)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
};

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(2);
}

// The peak resident memory since the last reset, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Stats {
    double min = 0, median = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

QString statsText(const Stats& s, const char* unit)
{
    return QStringLiteral("%1 / %2 / %3%4").arg(s.min, 0, 'f', 2).arg(s.median, 0, 'f', 2).arg(s.max, 0, 'f', 2).arg(
        QLatin1String(unit));
}

// The yardstick: the section's Initial rows in chainage, offset and ID
// order, every value read.
double orderedRead(const Database& db)
{
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    qint64 rows = 0;
    Statement st = db.prepare(QStringLiteral(
        "SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset, ID"));
    while (st.step()) {
        sum += st.columnDouble(0) + st.columnDouble(1) + st.columnDouble(2);
        ++rows;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (rows == 0 || sum == 0)
        fail(QStringLiteral("the yardstick read no rows"));
    return ms;
}

// A program run to its end: wall time and peak memory of that process.
struct ChildRun {
    double ms = 0;
    double peakMb = 0;
    int status = -1;
};

ChildRun runChild(const QStringList& args, const QString& configHome)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QByteArray home = "XDG_CONFIG_HOME=" + QFile::encodeName(configHome);
    std::vector<char*> env{home.data(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ChildRun run;
    // Its output is not what is measured.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The yardstick as a program of its own: start, open the file (its key
// derived), the ordered read, end.
int readCommand(const QString& path)
{
    Database db;
    QString error;
    if (!db.open(path, kPassword, &error))
        fail(error);
    orderedRead(db);
    return 0;
}

// orvelta-cli quantities end to end beside the yardstick program, as the
// earlier figures were taken from outside.
void measureEndToEnd(const QString& path, int rounds)
{
    QTemporaryDir config;
    {
        QFile credentials(config.path() + QStringLiteral("/Orvelta/credentials"));
        QDir().mkpath(config.path() + QStringLiteral("/Orvelta"));
        if (!credentials.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write the credentials"));
        credentials.write("DatabasePassword=" + kPassword.toUtf8() + "\n");
        credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList cli{dir + QStringLiteral("/orvelta-cli"), QStringLiteral("quantities"), path,
                          QStringLiteral("--section"), QStringLiteral("1")};
    const QStringList reader{QCoreApplication::applicationFilePath(), QStringLiteral("--read"), path};
    std::vector<double> runMs, readMs, ratio, peak;
    for (int r = 0; r < rounds; ++r) {
        const ChildRun run = runChild(cli, config.path());
        const ChildRun read = runChild(reader, config.path());
        if (run.status != 0 || read.status != 0)
            fail(QStringLiteral("orvelta-cli or the reader failed (%1, %2)").arg(run.status).arg(read.status));
        runMs.push_back(run.ms);
        readMs.push_back(read.ms);
        ratio.push_back(run.ms / read.ms);
        peak.push_back(run.peakMb);
    }
    const Stats rs = stats(ratio);
    std::printf("  end to end: orvelta-cli quantities %s, reader %s, ratio %s, peak memory of orvelta-cli %s\n",
                qPrintable(statsText(stats(runMs), " ms")), qPrintable(statsText(stats(readMs), " ms")),
                qPrintable(statsText(rs, "x")), qPrintable(statsText(stats(peak), " MB")));
    std::printf("@e %.3f %.1f %.3f %.3f\n", rs.median, stats(peak).median, stats(runMs).median,
                stats(readMs).median);
}

// One open project: the connection and its engines, made again for a cold
// round.
class Session {
public:
    explicit Session(const QString& path) : m_path(path) { reopen(); }

    void reopen()
    {
        m_document.closeDatabase();
        QString error;
        if (!m_document.openDatabase(m_path, kPassword, m_errors, &error))
            fail(error);
        m_document.session().setSectionId(1);
        if (m_document.engines()->designEngine().loadDesignProfile())
            fail(QStringLiteral("no design profile"));
    }

    // The run as orvelta-cli does it: synchronisation due, every chainage.
    double run()
    {
        m_document.session().setQuantityResyncNeeded(true);
        QElapsedTimer timer;
        timer.start();
        if (!m_document.runQuantities(nullptr) || m_errors.count > 0)
            fail(QStringLiteral("the run failed"));
        return timer.nsecsElapsed() / 1e6;
    }

    double read() { return orderedRead(m_document.database()); }
    float totalCut() { return m_document.engines()->quantityEngine().totalCutVolume(); }

private:
    QString m_path;
    CountingErrors m_errors;
    ProjectDocument m_document;
};

int measureOne(int chainages, int points, int rounds)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.mdb");
    {
        Database db;
        QString error;
        if (!SampleProject::createEmpty(db, path, kPassword, &error))
            fail(error);
        SampleProject::Options options;
        options.chainages = chainages;
        options.points = points;
        SampleProject::fillSample(db, options);
    }
    Session session(path);
    session.run(); // makes the quantity rows, as the first run of a section does

    resetPeak();
    std::vector<double> coldRun, coldRead, coldRatio, warmRun, warmRead, warmRatio;
    for (int r = 0; r < rounds; ++r) {
        session.reopen();
        coldRun.push_back(session.run());
        session.reopen();
        coldRead.push_back(session.read());
        coldRatio.push_back(coldRun.back() / coldRead.back());
        warmRun.push_back(session.run());
        warmRead.push_back(session.read());
        warmRatio.push_back(warmRun.back() / warmRead.back());
    }
    const Stats cr = stats(coldRatio), wr = stats(warmRatio), cRun = stats(coldRun), wRun = stats(warmRun);
    std::printf("%d x %d, %d rounds, total cut %.2f cum\n", chainages, points, rounds, double(session.totalCut()));
    std::printf("  cold: run %s, read %s, run / read %s\n", qPrintable(statsText(cRun, " ms")),
                qPrintable(statsText(stats(coldRead), " ms")), qPrintable(statsText(cr, "x")));
    std::printf("  warm: run %s, read %s, run / read %s\n", qPrintable(statsText(wRun, " ms")),
                qPrintable(statsText(stats(warmRead), " ms")), qPrintable(statsText(wr, "x")));
    const double peak = peakMb();
    std::printf("  peak memory of the rounds: %.0f MB\n", peak);
    // One line for the parent: chainages, median cold and warm run and ratio,
    // peak, median cold and warm read.
    std::printf("@ %d %.3f %.3f %.3f %.3f %.1f %.3f %.3f\n", chainages, cRun.median, wRun.median, cr.median, wr.median,
                peak, stats(coldRead).median, stats(warmRead).median);
    std::fflush(stdout);
    // A program started from here would be charged this process's own peak
    // memory: the kernel's peak of a process covers the memory of the one it
    // was started from until its exec. So the end-to-end rounds run in a
    // fresh process of their own, whose peak is small.
    QProcess endToEnd;
    endToEnd.setProcessChannelMode(QProcess::ForwardedChannels);
    endToEnd.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--end-to-end"), path, QStringLiteral("--rounds"), QString::number(rounds)});
    if (!endToEnd.waitForFinished(-1) || endToEnd.exitCode() != 0)
        fail(QStringLiteral("the end-to-end measurement failed"));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int points = argValue(args, QStringLiteral("--points"), 41);
    const int rounds = std::max(5, argValue(args, QStringLiteral("--rounds"), 5));
    if (args.size() == 3 && args.at(1) == QLatin1String("--read"))
        return readCommand(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("--end-to-end")) {
        measureEndToEnd(args.at(2), rounds);
        std::fflush(stdout);
        return 0;
    }
    if (args.contains(QStringLiteral("--chainages")))
        return measureOne(argValue(args, QStringLiteral("--chainages"), 5000), points, rounds);

    // Every size in a process of its own, so that each peak is its own.
    struct Line {
        int chainages;
        double coldRun, warmRun, coldRatio, warmRatio, peak, coldRead, warmRead;
        double endRatio = 0, endPeak = 0, endRun = 0, endRead = 0;
    };
    std::vector<Line> lines;
    for (int chainages : {5000, 20000, 80000}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--chainages"), QString::number(chainages), QStringLiteral("--points"),
                     QString::number(points), QStringLiteral("--rounds"), QString::number(rounds)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            fail(QStringLiteral("the %1-chainage measurement failed").arg(chainages));
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("@e ") && !lines.empty()) {
                const QList<QByteArray> f = line.mid(3).split(' ');
                lines.back().endRatio = f[0].toDouble();
                lines.back().endPeak = f[1].toDouble();
                lines.back().endRun = f[2].toDouble();
                lines.back().endRead = f[3].toDouble();
                continue;
            }
            if (!line.startsWith("@ ")) {
                if (!line.isEmpty())
                    std::printf("%s\n", line.constData());
                continue;
            }
            const QList<QByteArray> f = line.mid(2).split(' ');
            lines.push_back({f[0].toInt(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(),
                             f[5].toDouble(), f[6].toDouble(), f[7].toDouble()});
        }
        std::fflush(stdout);
    }
    std::printf("\n| chainages x %d points | orvelta-cli quantities / reader, end to end | peak memory of orvelta-cli | "
                "run / read in process, cold | warm | peak memory in process |\n|---|---|---|---|---|---|\n",
                points);
    for (const Line& l : lines)
        std::printf("| %d | %.2fx | %.0f MB | %.2fx | %.2fx | %.0f MB |\n", l.chainages, l.endRatio, l.endPeak,
                    l.coldRatio, l.warmRatio, l.peak);
    if (lines.size() == 3) {
        const auto exponent = [&](double small, double large) {
            return std::log(large / small) / std::log(double(lines[2].chainages) / lines[0].chainages);
        };
        std::printf("growth exponent of the run from %d to %d chainages: cold %.3f, warm %.3f, end to end %.3f "
                    "(target at most 1.05)\n",
                    lines[0].chainages, lines[2].chainages, exponent(lines[0].coldRun, lines[2].coldRun),
                    exponent(lines[0].warmRun, lines[2].warmRun), exponent(lines[0].endRun, lines[2].endRun));
        // The read's own growth beside it: once the file outgrows the page
        // cache, both decrypt every page again on each pass.
        std::printf("growth exponent of the read from %d to %d chainages: cold %.3f, warm %.3f, end to end %.3f\n",
                    lines[0].chainages, lines[2].chainages, exponent(lines[0].coldRead, lines[2].coldRead),
                    exponent(lines[0].warmRead, lines[2].warmRead), exponent(lines[0].endRead, lines[2].endRead));
        std::printf("target: run at most 1.5x the read at 20,000 and 80,000 chainages\n");
    }
    return 0;
}
