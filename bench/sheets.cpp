// The Initial sheet of a large section: opening it and painting its first
// screen, cold and warm, beside the plain ordered read of the same rows
// (measured work first, alternating over five rounds); then scrolling it,
// pasting a block of 10,000 rows x 3 columns from the clipboard and storing
// 10,000 changed rows.
//   bench_sheets [--chainages N] [--points M]     (default 20000 x 41)
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/Database.h"
#include "db/SampleProject.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/SheetKind.h"
#include "sheets/SheetLayouts.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

class PrintingErrors : public ErrorSink {
public:
    void showError(const QString& message) override { std::fprintf(stderr, "error: %s\n", qPrintable(message)); }
};

// Every box answered with its first choice; messages printed.
class NoPrompt : public Prompt {
public:
    Answer message(const QString& text, const QString&, Icon, Buttons buttons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    QString input(const QString&, const QString&, const QString& defaultAnswer) override { return defaultAnswer; }
};

double ms(QElapsedTimer& t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SampleProject::Options options;
    options.chainages = argValue(app.arguments(), QStringLiteral("--chainages"), 20000);
    options.points = argValue(app.arguments(), QStringLiteral("--points"), 41);

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.mdb");
    QString error;
    QElapsedTimer t;
    t.start();
    {
        Database db;
        if (!SampleProject::createEmpty(db, path, QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        SampleProject::fillSample(db, options);
    }
    std::printf("sample project %d x %d: %.0f ms\n", options.chainages, options.points, ms(t));

    ApplicationState state;
    if (!state.session.database().open(path, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    state.session.setPackageId(1);
    state.session.setSectionId(1);
    state.settings.autoSave = false;

    NoPrompt prompt;
    PrintingErrors errors;
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QCoreApplication::processEvents();

    Database& db = state.session.database();
    const auto reopen = [&]() {
        db.close();
        QString why;
        if (!db.open(path, QStringLiteral("bench"), &why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            std::exit(2);
        }
    };
    // The yardstick: every row of the sheet's query read in its order.
    qint64 rows = 0;
    const auto plainRead = [&]() {
        QElapsedTimer timer;
        timer.start();
        rows = 0;
        Statement st = db.prepare(QStringLiteral(
            "SELECT Chainage, Offset, [Level], ID from Initial WHERE [SectionID]=1 ORDER BY Chainage, Offset, ID"));
        while (st.step()) {
            for (int i = 0; i < 4; ++i)
                st.value(i);
            ++rows;
        }
        return timer.nsecsElapsed() / 1e6;
    };
    // The measured work: the Initial sheet opened and its first screen painted.
    const auto openSheet = [&]() {
        QElapsedTimer timer;
        timer.start();
        DataSheetWindow* opened = SheetLayouts::newSheet(&area, state, prompt, errors);
        if (!SheetLayouts::showLevelSheet(opened, SheetKind::Initial))
            std::exit(1);
        opened->subWindow()->resize(600, 700);
        opened->grid()->view()->viewport()->repaint();
        const double took = timer.nsecsElapsed() / 1e6;
        opened->subWindow()->close();
        QCoreApplication::processEvents();
        return took;
    };
    // Measured work first, the yardstick second, alternating; cold is a new
    // connection (an empty page cache, the first query), warm the same one
    // again.
    constexpr int kRounds = 5;
    std::vector<double> coldOpen, coldRead, warmOpen, warmRead;
    for (int r = 0; r < kRounds; ++r) {
        reopen();
        coldOpen.push_back(openSheet());
        reopen();
        coldRead.push_back(plainRead());
        warmOpen.push_back(openSheet());
        warmRead.push_back(plainRead());
    }
    const auto line = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%s: min %.1f, median %.1f, max %.1f ms\n", what, v.front(), v[v.size() / 2], v.back());
    };
    std::printf("rows %lld, %d rounds\n", rows, kRounds);
    line("Initial sheet open and first screen painted, cold", coldOpen);
    line("plain ordered read of the same rows, cold", coldRead);
    line("Initial sheet open and first screen painted, warm", warmOpen);
    line("plain ordered read of the same rows, warm", warmRead);
    std::printf("target: the sheet open under 100 ms, cold and warm\n");

    DataSheetWindow* sheet = SheetLayouts::newSheet(&area, state, prompt, errors);
    if (!SheetLayouts::showLevelSheet(sheet, SheetKind::Initial))
        return 1;
    sheet->subWindow()->resize(600, 700);

    // Scrolling: a wheel notch (two rows) and a page, each repainted at once.
    GridControl* grid = sheet->grid();
    double worst = 0;
    double total = 0;
    const int steps = 200;
    for (int i = 0; i < steps; ++i) {
        t.restart();
        if (i % 2 == 0)
            sheet->mouseWheel(0, -120, 0, 0);
        else
            grid->setTopRow(grid->topRow() + 4000);
        grid->view()->viewport()->repaint();
        const double step = ms(t);
        worst = std::max(worst, step);
        total += step;
    }
    std::printf("scroll step with repaint: mean %.2f ms, worst %.2f ms\n", total / steps, worst);

    // Paste 10,000 rows x 3 columns at the top.
    QString block;
    for (int r = 0; r < 10000; ++r)
        block += QStringLiteral("%1\t%2\t%3\r\n").arg(r * 0.001, 0, 'f', 3).arg(r % 41 - 20).arg(100.0 + r % 7, 0, 'f', 3);
    QGuiApplication::clipboard()->setText(block);
    grid->gotoCell(0, 0);
    t.restart();
    sheet->perform(EditCommand::Paste);
    const double paste = ms(t);
    const int pending = int(grid->pendingRows().size());
    t.restart();
    const bool saved = sheet->saveAllRows();
    const double save = ms(t);
    std::printf("paste 10000 x 3 from the clipboard %.1f ms\nSaveAllRows of %d changed rows (one transaction) %.1f ms\n",
                paste, pending, save);
    // Undo of the paste restores and stores again, through the same paths.
    state.settings.autoSave = true;
    t.restart();
    sheet->perform(EditCommand::Undo);
    std::printf("undo of the paste with AutoSave %.1f ms\n", ms(t));
    const bool ok = saved && pending == 10000 && grid->rows() == rows;
    prompt.message(QString(), QString(), Prompt::Icon::None, Prompt::Buttons::Ok);
    sheet->subWindow()->close();
    return ok ? 0 : 1;
}
