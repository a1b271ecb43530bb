// The Initial sheet of a large section: opening it and painting its first
// screen beside the plain ordered read of the same rows (measured work
// first, alternating over five rounds), cold from the disk (a new connection
// on a file dropped from the system's cache), cold (a new connection on a
// file the system holds in its cache: every page read decrypted) and warm;
// then scrolling it;
// then pasting a block of 10,000 rows x 3 columns from the clipboard,
// storing the 10,000 changed rows and undoing the paste, beside the same
// rows written by one prepared UPDATE (five rounds). The time until the
// sheet has counted its rows, which it does after the first paint, is
// printed beside the open, and so is the longest time the window's thread
// was held up from the end of the open until its views knew every row: a timer
// of 1 ms on that thread notes the longest gap between its ticks, less the
// interval.
//   bench_sheets [--chainages N] [--points M]     (default 20000 x 41)
#include "core/ApplicationState.h"
#include "document/ProjectDocument.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/Database.h"
#include "db/Single.h"
#include "db/SampleProject.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/SheetKind.h"
#include "sheets/SheetLayouts.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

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

// Writes the file's pages out and drops them from the system's page cache,
// so that the next read of them comes from the disk.
void dropFromSystemCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The longest time the thread's event loop was held up while it ran, from
// the gaps between the ticks of a 1 ms timer.
class LatencyProbe {
public:
    LatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    // The longest gap so far less the interval, in ms.
    double longestBlock()
    {
        tick();
        return std::max(0.0, m_longest - kIntervalMs);
    }

private:
    static constexpr int kIntervalMs = 1;
    void tick()
    {
        const double now = m_clock.nsecsElapsed() / 1e6;
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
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
    ProjectDocument document;
    if (!document.session().database().open(path, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    document.session().setPackageId(1);
    document.session().setSectionId(1);
    state.settings.autoSave = false;

    NoPrompt prompt;
    PrintingErrors errors;
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QCoreApplication::processEvents();

    Database& db = document.session().database();
    // A cold start: the connection closed, the file's pages dropped from
    // the system's cache when fromDisk, and a new connection opened (the key
    // derived, the schema read).
    const auto reopenCold = [&](bool fromDisk) {
        db.close();
        if (fromDisk)
            dropFromSystemCache(path);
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
    const int sectionRows = db.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toInt();
    // The measured work: the Initial sheet opened and its first screen
    // painted. The sheet counts its rows after that paint; the time until
    // it knows them (from the start of the open) goes to counted, and the
    // longest the window's thread was held up meanwhile to blocked.
    const auto openSheet = [&](std::vector<double>& counted, std::vector<double>& blocked) {
        QElapsedTimer timer;
        timer.start();
        DataSheetWindow* opened = SheetLayouts::newSheet(&area, state, document, prompt, errors);
        if (!SheetLayouts::showLevelSheet(opened, SheetKind::Initial))
            std::exit(1);
        opened->subWindow()->resize(600, 700);
        opened->grid()->view()->viewport()->repaint();
        const double took = timer.nsecsElapsed() / 1e6;
        // The window's events run as they would after the open, until
        // the views know every row (or 10 s have passed).
        {
            LatencyProbe probe;
            QEventLoop loop;
            QAbstractItemModel* model = opened->grid()->view()->model();
            QObject::connect(model, &QAbstractItemModel::rowsInserted, &loop, [&] {
                if (model->rowCount() >= sectionRows)
                    loop.quit();
            });
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            if (model->rowCount() < sectionRows)
                loop.exec();
            blocked.push_back(probe.longestBlock());
        }
        if (opened->grid()->view()->model()->rowCount() != sectionRows)
            std::exit(1);
        counted.push_back(timer.nsecsElapsed() / 1e6);
        opened->subWindow()->close();
        QCoreApplication::processEvents();
        return took;
    };
    // Measured work first, the yardstick second, alternating. Cold is a
    // cold start before each of them (neither is warmed by the other); warm
    // is each run again on its own connection, its pages cached by its first
    // run.
    constexpr int kRounds = 5;
    std::vector<double> diskOpen, diskRead, coldOpen, coldRead, warmOpen, warmRead;
    std::vector<double> diskCounted, coldCounted, warmCounted;
    std::vector<double> diskBlocked, coldBlocked, warmBlocked;
    for (int r = 0; r < kRounds; ++r) {
        reopenCold(true);
        diskOpen.push_back(openSheet(diskCounted, diskBlocked));
        warmOpen.push_back(openSheet(warmCounted, warmBlocked));
        reopenCold(true);
        diskRead.push_back(plainRead());
        warmRead.push_back(plainRead());
        reopenCold(false);
        coldOpen.push_back(openSheet(coldCounted, coldBlocked));
        reopenCold(false);
        coldRead.push_back(plainRead());
    }
    const auto line = [](const char* what, std::vector<double> v, const char* unit) {
        std::sort(v.begin(), v.end());
        std::printf("%s: min %.2f, median %.2f, max %.2f%s\n", what, v.front(), v[v.size() / 2], v.back(), unit);
    };
    const auto ratios = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> v;
        for (std::size_t i = 0; i < a.size(); ++i)
            v.push_back(a[i] / b[i]);
        return v;
    };
    std::printf("rows %lld, %d rounds\n", rows, kRounds);
    line("Initial sheet open and first screen painted, cold from the disk", diskOpen, " ms");
    line("plain ordered read of the same rows, cold from the disk", diskRead, " ms");
    line("  ratio sheet / read, cold from the disk (each round)", ratios(diskOpen, diskRead), "");
    line("Initial sheet open and first screen painted, cold", coldOpen, " ms");
    line("plain ordered read of the same rows, cold", coldRead, " ms");
    line("  ratio sheet / read, cold (each round)", ratios(coldOpen, coldRead), "");
    line("Initial sheet open and first screen painted, warm", warmOpen, " ms");
    line("plain ordered read of the same rows, warm", warmRead, " ms");
    line("  ratio sheet / read, warm (each round)", ratios(warmOpen, warmRead), "");
    std::printf("target: the sheet open under 100 ms, cold (a new connection, first query) and warm\n");
    line("every row shown after the first screen, from the start of the open, cold from the disk", diskCounted, " ms");
    line("every row shown after the first screen, from the start of the open, cold", coldCounted, " ms");
    line("every row shown after the first screen, from the start of the open, warm", warmCounted, " ms");
    line("window's thread held up longest from the open's end to every row shown, cold from the disk", diskBlocked, " ms");
    line("window's thread held up longest from the open's end to every row shown, cold", coldBlocked, " ms");
    line("window's thread held up longest from the open's end to every row shown, warm", warmBlocked, " ms");
    std::printf("target: the window's thread never held up more than 16 ms by the count\n");

    DataSheetWindow* sheet = SheetLayouts::newSheet(&area, state, document, prompt, errors);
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
            sheet->scrollByWheel(-120);
        else
            grid->setTopRow(grid->topRow() + 4000);
        grid->view()->viewport()->repaint();
        const double step = ms(t);
        worst = std::max(worst, step);
        total += step;
    }
    std::printf("scroll step with repaint: mean %.2f ms, worst %.2f ms\n", total / steps, worst);

    // Paste 10,000 rows x 3 columns at the top, store them and undo the
    // paste with AutoSave (which stores the restored values), beside the
    // yardstick: the same values written to the same records by one prepared
    // UPDATE in one transaction. Measured work first, five rounds.
    constexpr int kBlockRows = 10000;
    QString block;
    for (int r = 0; r < kBlockRows; ++r)
        block += QStringLiteral("%1\t%2\t%3\r\n").arg(r * 0.001, 0, 'f', 3).arg(r % 41 - 20).arg(100.0 + r % 7, 0, 'f', 3);
    QGuiApplication::clipboard()->setText(block);
    struct Record {
        qint64 id;
        QVariant chainage, offset, level;
    };
    std::vector<Record> original;
    {
        Statement st = db.prepare(QStringLiteral("SELECT ID, Chainage, Offset, [Level] FROM Initial WHERE [SectionID]=1 "
                                                 "ORDER BY Chainage, Offset, ID LIMIT ?"));
        st.bind(1, kBlockRows);
        while (st.step())
            original.push_back({st.columnInt64(0), st.value(1), st.value(2), st.value(3)});
    }
    const auto writeDirectly = [&](bool pasted) {
        Transaction tx(db);
        Statement st = db.prepare(QStringLiteral("UPDATE [Initial] SET [Chainage]=?,[Offset]=?,[Level]=? WHERE ID=?"));
        for (int r = 0; r < int(original.size()); ++r) {
            st.reset();
            const Record& o = original[std::size_t(r)];
            if (pasted) {
                st.bind(1, Single::fromDouble(r * 0.001))
                    .bind(2, Single::fromDouble(r % 41 - 20))
                    .bind(3, Single::fromDouble(100.0 + r % 7));
            } else {
                st.bind(1, o.chainage).bind(2, o.offset).bind(3, o.level);
            }
            st.bind(4, o.id).run();
        }
        tx.commit();
    };
    std::vector<double> pastes, saves, undos, direct;
    bool ok = true;
    for (int r = 0; r < kRounds; ++r) {
        state.settings.autoSave = false;
        grid->gotoCell(0, 0);
        t.restart();
        sheet->perform(EditCommand::Paste);
        pastes.push_back(ms(t));
        ok = ok && int(grid->pendingRows().size()) == kBlockRows;
        t.restart();
        ok = sheet->saveAllRows() && ok;
        saves.push_back(ms(t));
        // Undo restores and stores again, through the same paths.
        state.settings.autoSave = true;
        t.restart();
        sheet->perform(EditCommand::Undo);
        undos.push_back(ms(t));
        ok = ok && grid->pendingRows().isEmpty();
        t.restart();
        writeDirectly(true);
        direct.push_back(ms(t));
        writeDirectly(false);
    }
    line("paste 10000 x 3 from the clipboard", pastes, " ms");
    line("SaveAllRows of 10000 changed rows (one transaction)", saves, " ms");
    line("undo of the paste with AutoSave", undos, " ms");
    line("the same 10000 rows written by one prepared UPDATE", direct, " ms");
    line("  ratio SaveAllRows / prepared UPDATE (each round)", ratios(saves, direct), "");
    ok = ok && grid->rows() == rows;
    prompt.message(QString(), QString(), Prompt::Icon::None, Prompt::Buttons::Ok);
    sheet->subWindow()->close();
    return ok ? 0 : 1;
}
