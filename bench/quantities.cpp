// The quantity engine on sample projects of 5,000 and 20,000 chainages (41
// points each): the synchronisation of a fresh section's quantity
// chainages, the full quantity run and the level check, each beside a plain
// ordered read of the same section's Initial rows on the same connection
// state, and the growth of the run from 5,000 to 20,000 chainages.
//   bench_quantities [--chainages N [--points M]]   (one size only)
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/SampleProject.h"
#include "design/DesignEngine.h"
#include "quantity/QuantityEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

// Resident memory now, in kB.
long rssKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures {
    double plainMs = 0, syncMs = 0, runMs = 0, checkMs = 0;
    long runRssGrowthKb = 0;
};

// The plain read: every column of the section's Initial rows in chainage
// and offset order, the rows the quantity run reads per chainage.
double plainRead(const Database& db)
{
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    double sum = 0;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset"));
    while (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i)
            sum += st.columnDouble(i);
        ++rows;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (rows == 0 || sum == 0)
        std::exit(2);
    return ms;
}

Figures measure(int chainages, int points)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.mdb");
    QString error;
    {
        Database db;
        if (!SampleProject::createEmpty(db, path, kPassword, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
        SampleProject::Options options;
        options.chainages = chainages;
        options.points = points;
        SampleProject::fillSample(db, options);
    }

    ApplicationState state;
    if (!state.session.database().open(path, kPassword, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(2);
    }
    state.session.setSectionId(1);
    CountingErrors errors;
    DesignEngine design(state.session.database(), state.session.engineContext(), errors);
    if (const std::optional<QString> failure = design.loadDesignProfile()) {
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
        std::exit(2);
    }
    QuantityEngine quantity(state.session.database(), state.session.engineContext(), design, errors);

    Figures f;
    // Warm the page cache once, so that every figure (the plain read
    // included) is taken on the same cache state. Each figure is the best of
    // kRepeats, as other work on the machine only ever adds time.
    constexpr int kRepeats = 3;
    plainRead(state.session.database());
    f.plainMs = 1e300;
    for (int i = 0; i < kRepeats; ++i)
        f.plainMs = std::min(f.plainMs, plainRead(state.session.database()));

    QElapsedTimer timer;
    f.syncMs = f.runMs = f.checkMs = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        // A fresh section: no DesignQty rows yet.
        state.session.database().execute(QStringLiteral("DELETE FROM DesignQty"));
        timer.restart();
        quantity.syncQuantityChainages();
        f.syncMs = std::min(f.syncMs, timer.nsecsElapsed() / 1e6);
    }
    const long rssBeforeRuns = rssKb();
    for (int i = 0; i < kRepeats; ++i) {
        timer.restart();
        if (!quantity.runQuantities(nullptr, -1))
            std::exit(2);
        f.runMs = std::min(f.runMs, timer.nsecsElapsed() / 1e6);
    }
    f.runRssGrowthKb = rssKb() - rssBeforeRuns;
    bool bad = false;
    for (int i = 0; i < kRepeats; ++i) {
        timer.restart();
        bad = quantity.checkLevels(-1) || bad;
        f.checkMs = std::min(f.checkMs, timer.nsecsElapsed() / 1e6);
    }
    if (bad || errors.count > 0) {
        std::fprintf(stderr, "%d messages\n", errors.count);
        std::exit(2);
    }
    std::printf("%d chainages x %d points: plain read %.1f ms | sync %.1f ms (%.2fx) | run %.1f ms (%.2fx) | "
                "check %.1f ms (%.2fx) | total cut %.2f cum, fill %.2f cum | memory growth over the runs %ld kB\n",
                chainages, points, f.plainMs, f.syncMs, f.syncMs / f.plainMs, f.runMs, f.runMs / f.plainMs,
                f.checkMs, f.checkMs / f.plainMs, double(quantity.totalCutVolume()),
                double(quantity.totalFillVolume()), f.runRssGrowthKb);
    std::fflush(stdout);
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int points = argValue(args, QStringLiteral("--points"), 41);
    if (args.contains(QStringLiteral("--chainages"))) {
        measure(argValue(args, QStringLiteral("--chainages"), 5000), points);
        return 0;
    }
    const Figures small = measure(5000, points);
    const Figures large = measure(20000, points);
    std::printf("run ratio to plain read: %.2f (5,000), %.2f (20,000); target at most 3\n",
                small.runMs / small.plainMs, large.runMs / large.plainMs);
    std::printf("growth 5,000 -> 20,000: run %.2fx, check %.2fx, sync %.2fx, plain read %.2fx; target run at most "
                "4.5x\n",
                large.runMs / small.runMs, large.checkMs / small.checkMs, large.syncMs / small.syncMs,
                large.plainMs / small.plainMs);
    return 0;
}
