// Loads a whole section's Initial rows into a Recordset, beside the same rows
// read with a plain statement, on a sample project of the given size.
//   bench_recordset [--chainages N] [--points M]
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/SampleProject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SampleProject::Options options;
    options.chainages = argValue(app.arguments(), QStringLiteral("--chainages"), 5000);
    options.points = argValue(app.arguments(), QStringLiteral("--points"), 41);

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.mdb");
    Database db;
    QString error;
    if (!SampleProject::createEmpty(db, path, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    SampleProject::fillSample(db, options);
    const QString sql = QStringLiteral("SELECT * FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset");

    // Each measurement starts on a fresh connection, as a sheet opened after
    // start-up would.
    const auto reopen = [&] {
        db.close();
        if (!db.open(path, QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
    };
    reopen();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    Statement st = db.prepare(sql);
    while (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i)
            st.value(i);
        ++rows;
    }
    const double plainMs = timer.nsecsElapsed() / 1e6;

    reopen();
    timer.restart();
    Recordset rs;
    rs.open(db, sql);
    const double recordsetMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    rs.requery();
    const double requeryMs = timer.nsecsElapsed() / 1e6;

    std::printf("rows %lld\nplain read %.1f ms\nrecordset open %.1f ms (ratio %.2f)\nrequery %.1f ms\n", rows,
                plainMs, recordsetMs, recordsetMs / plainMs, requeryMs);
    return rs.recordCount() == rows ? 0 : 1;
}
