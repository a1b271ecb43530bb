// A whole section's Initial rows through a Recordset (opening it, which
// counts them, and then every row read page by page), beside the same rows
// read with a plain statement, on a sample project of the given size.
//   bench_recordset [--chainages N] [--points M]
#include "BenchProject.h"

#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProject project(app.arguments(), 5000, 41);
    Database& db = project.db();
    const QString sql = QStringLiteral("SELECT * FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset");

    // Each measurement starts on a fresh connection, as a sheet opened after
    // start-up would.
    project.reopen();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    {
        Statement st = db.prepare(sql);
        while (st.step()) {
            for (int i = 0; i < st.columnCount(); ++i)
                st.value(i);
            ++rows;
        }
    }
    const double plainMs = timer.nsecsElapsed() / 1e6;

    project.reopen();
    timer.restart();
    Recordset rs;
    rs.open(db, sql);
    const double recordsetMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    for (int row = 0; row < rs.recordCount(); ++row) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            rs.value(row, i);
    }
    const double everyRowMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    rs.requery();
    const double requeryMs = timer.nsecsElapsed() / 1e6;

    std::printf("rows %lld\nplain read %.1f ms\nrecordset open %.1f ms (ratio %.2f)\nevery row read through it "
                "%.1f ms (ratio %.2f)\nrequery %.1f ms\n",
                rows, plainMs, recordsetMs, recordsetMs / plainMs, everyRowMs, everyRowMs / plainMs, requeryMs);
    return rs.recordCount() == rows ? 0 : 1;
}
