// A whole section's Initial rows through a Recordset (opening it, which
// counts them, and then every row read page by page), beside the same rows
// read with a plain statement, on a sample project of the given size. Each
// measurement starts on a new connection, as a sheet opened after start-up
// would; measured work first, alternating over five rounds.
//   bench_recordset [--chainages N] [--points M]
#include "BenchProject.h"

#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void line(const char* what, std::vector<double> v, const char* unit)
{
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.2f, median %.2f, max %.2f%s\n", what, v.front(), v[v.size() / 2], v.back(), unit);
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> v;
    for (std::size_t i = 0; i < a.size(); ++i)
        v.push_back(a[i] / b[i]);
    return v;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProject project(app.arguments(), 5000, 41);
    Database& db = project.db();
    const QString sql = QStringLiteral("SELECT * FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset");

    constexpr int kRounds = 5;
    std::vector<double> opens, walks, requeries, plains;
    qint64 rows = 0;
    bool same = true;
    for (int r = 0; r < kRounds; ++r) {
        project.reopen();
        QElapsedTimer timer;
        timer.start();
        Recordset rs;
        rs.open(db, sql);
        opens.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        for (int row = 0; row < rs.recordCount(); ++row) {
            for (int i = 0; i < rs.fieldCount(); ++i)
                rs.value(row, i);
        }
        walks.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        rs.requery();
        requeries.push_back(timer.nsecsElapsed() / 1e6);

        project.reopen();
        timer.restart();
        rows = 0;
        {
            Statement st = db.prepare(sql);
            while (st.step()) {
                for (int i = 0; i < st.columnCount(); ++i)
                    st.value(i);
                ++rows;
            }
        }
        plains.push_back(timer.nsecsElapsed() / 1e6);
        same = same && rs.recordCount() == rows;
    }
    std::printf("rows %lld, %d rounds\n", rows, kRounds);
    line("plain read", plains, " ms");
    line("recordset open", opens, " ms");
    line("  ratio open / plain read", ratios(opens, plains), "");
    line("every row read through it", walks, " ms");
    line("  ratio every row / plain read", ratios(walks, plains), "");
    line("requery", requeries, " ms");
    return same ? 0 : 1;
}
