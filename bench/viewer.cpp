// The section viewer on a large section: opening the cross-section viewer,
// moving to the next chainage, opening the longitudinal section and
// redrawing it after a scroll, each beside the plain ordered read of the
// rows that step needs from the same file. Measured work first, then its
// yardstick, alternating over the rounds; min / median / max printed.
//   bench_viewer [--chainages N] [--points M] [--rounds R]   (default 20000 x 41, 7 rounds)
#include "BenchProject.h"

#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "db/Statement.h"
#include "document/ProjectDocument.h"
#include "plot/SectionViewer.h"
#include "quantity/ProjectEngines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

class CountingErrors : public ErrorSink {
public:
    void showError(const QString& message) override
    {
        if (count++ < 3)
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    int count = 0;
};

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Reads every column of every row, so that nothing is skipped unread.
void readRows(const Database& db, const QString& sql, const QList<double>& values)
{
    Statement st = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    double sum = 0;
    while (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            sum += st.columnDouble(c);
    if (sum == 12345.678)
        std::printf("-");
}

struct Figures {
    std::vector<double> work;
    std::vector<double> yardstick;
};

void print(const char* name, Figures& f)
{
    const auto line = [](const char* what, std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        std::printf("  %-10s min %8.2f  median %8.2f  max %8.2f ms\n", what, v.front(), v[v.size() / 2], v.back());
    };
    std::printf("%s\n", name);
    line("measured", f.work);
    line("plain read", f.yardstick);
}

const QString kChainages = QStringLiteral("SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage");
const QString kOneChainage =
    QStringLiteral("SELECT Offset, [Level] FROM Initial WHERE SectionID=1 AND Chainage=? ORDER BY Offset");
const QString kWindowRows = QStringLiteral(
    "SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 AND Chainage>=? AND Chainage<=? "
    "ORDER BY Chainage, Offset");
const QString kAllSeries = QStringLiteral(
    "SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset");

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchProject project(app.arguments(), 20000, 41);
    const int rounds = std::max(5, BenchProject::argValue(app.arguments(), QStringLiteral("--rounds"), 7));
    project.db().close();

    QString error;
    CountingErrors errors;
    NullProgress progress;
    ProjectDocument document;
    if (!document.openDatabase(project.path(), QLatin1String(BenchProject::kPassword), errors, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const Database& db = document.database();
    document.session().setSectionId(1);
    ProjectEngines& engines = *document.engines();
    if (engines.designEngine().loadDesignProfile())
        return 2;
    {
        QElapsedTimer t;
        t.start();
        engines.quantityEngine().syncQuantityChainages();
        std::printf("sample %d chainages x %d points; quantity chainages synchronised in %.0f ms\n",
                    project.chainages(), BenchProject::argValue(app.arguments(), QStringLiteral("--points"), 41),
                    t.nsecsElapsed() / 1e6);
    }
    const QSize size(1000, 640);
    using Mode = SectionViewer::Mode;
    const auto openViewer = [&](Mode mode) {
        auto v = std::make_unique<SectionViewer>(mode, document, errors, progress);
        v->setAttribute(Qt::WA_DeleteOnClose, false);
        v->resize(size);
        v->show();
        QCoreApplication::processEvents();
        return v;
    };

    Figures openX, next, openL, scroll;
    auto cross = openViewer(Mode::CrossSection);
    auto longSection = openViewer(Mode::LongSection);
    const float span = float(longSection->windowSpan());
    for (int r = 0; r < rounds; ++r) {
        openX.work.push_back(timeMs([&] { cross = openViewer(Mode::CrossSection); }));
        openX.yardstick.push_back(timeMs([&] {
            readRows(db, kChainages, {});
            readRows(db, kOneChainage, {0.0});
        }));
        // Steps from chainage to chainage, further along in every round.
        for (int s = 0; s <= r; ++s)
            cross->nextButton()->click();
        next.work.push_back(timeMs([&] { cross->nextButton()->click(); }));
        const double shown = cross->shownChainage();
        next.yardstick.push_back(timeMs([&] { readRows(db, kOneChainage, {shown}); }));

        openL.work.push_back(timeMs([&] { longSection = openViewer(Mode::LongSection); }));
        openL.yardstick.push_back(timeMs([&] {
            readRows(db, kChainages, {});
            readRows(db, kAllSeries, {});
        }));
        // A window in the middle of the section, one row further each round.
        const int row = project.chainages() / 2 + r;
        scroll.work.push_back(timeMs([&] { longSection->horizontalBar()->setValue(row); }));
        const double first = longSection->mapping().currentChainage;
        scroll.yardstick.push_back(timeMs([&] { readRows(db, kWindowRows, {first, first + span}); }));
    }
    print("open cross-section viewer", openX);
    print("next chainage", next);
    print("open longitudinal section", openL);
    print("longitudinal section redraw after a scroll", scroll);
    if (errors.count > 0)
        std::printf("%d messages reported\n", errors.count);
    return 0;
}
