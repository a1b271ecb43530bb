// The cross-section sheets of a 2,000-chainage section: the preview (every
// chainage computed and laid out, the page window shown with its first
// page), the PDF of every page (computed, laid out and written) and the
// PDF of the first 1,000 pages (computed, laid out and written), each
// beside the plain ordered read of the section's Initial rows, measured
// work first, alternating over the rounds. Then the quantity report as PDF,
// with and without the area calculation of each chainage (the quantity run
// and every page written), and the longitudinal-section sheets as PDF at
// 1000 m and at 100 m a page (the series read and every page written).
//   bench_print [--chainages N] [--points M] [--rounds R]   (default 2000 x 21, 5 rounds)
#include "BenchProject.h"

#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "print/CrossSectionSheets.h"
#include "core/UserSettings.h"
#include "print/LongSectionSheets.h"
#include "print/PageRenderer.h"
#include "print/QuantityReport.h"
#include "print/preview/PrintPreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct CountingErrors : ErrorSink {
    int count = 0;
    void showError(const QString& message) override
    {
        if (count++ < 3)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
};

struct NoPrompt : Prompt {
    Answer message(const QString& text, const QString&, Icon, Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return Answer::No;
    }
    QString input(const QString&, const QString&, const QString&) override { return QString(); }
};

// The first pages of a drawing, for a figure of a fixed number of pages.
class FirstPages : public PageDrawing {
public:
    FirstPages(const PageDrawing& drawing, int count) : m_drawing(drawing), m_count(std::min(count, drawing.pageCount())) {}
    int pageCount() const override { return m_count; }
    QSize pageSizeMm() const override { return m_drawing.pageSizeMm(); }
    void drawPage(PageSurface& surface, int page) const override { m_drawing.drawPage(surface, page); }

private:
    const PageDrawing& m_drawing;
    int m_count;
};

double plainRead(const Database& db)
{
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    Statement st = db.prepare(QStringLiteral("SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 "
                                             "ORDER BY Chainage, Offset"));
    while (st.step())
        sum += st.columnDouble(0) + st.columnDouble(1) + st.columnDouble(2);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (sum == 0)
        std::exit(2);
    return ms;
}

void print(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s min %9.1f ms   median %9.1f ms   max %9.1f ms\n", name, ms.front(), ms[ms.size() / 2],
                ms.back());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(BenchProject::argValue(args, QStringLiteral("--rounds"), 5), 5);
    BenchProject project(args, 2000, 21);
    CountingErrors errors;
    NoPrompt prompt;
    ProjectDocument document;
    QString opened;
    if (!document.openDatabase(project.path(), QLatin1String(BenchProject::kPassword), errors, &opened)
        || document.engines()->designEngine().loadDesignProfile())
        return 2;
    document.session().setSectionId(1);
    document.session().setQuantityResyncNeeded(true);

    const auto loadSheets = [&] {
        auto sheets = std::make_unique<CrossSectionSheets>();
        QString error;
        if (sheets->load(document, errors, &error)
            != CrossSectionSheets::Load::Done) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
        return sheets;
    };
    // The first load synchronises the section's quantity chainages.
    const int pages = loadSheets()->pageCount();
    const QString pdf = QDir::temp().filePath(QStringLiteral("bench_print.pdf"));

    std::vector<double> preview, previewPlain, writing, writingPlain, thousand, thousandPlain;
    int thousandPages = 0;
    QElapsedTimer timer;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        {
            PrintPreviewWindow window(loadSheets(), prompt, nullptr, QStringLiteral("bench"));
            window.resize(1000, 700);
            window.show();
            QCoreApplication::processEvents();
        }
        preview.push_back(timer.nsecsElapsed() / 1e6);
        previewPlain.push_back(plainRead(project.db()));

        timer.start();
        QString error;
        if (!PageRenderer::writePdf(*loadSheets(), pdf, QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        writing.push_back(timer.nsecsElapsed() / 1e6);
        writingPlain.push_back(plainRead(project.db()));

        timer.start();
        {
            const std::unique_ptr<CrossSectionSheets> sheets = loadSheets();
            const FirstPages first(*sheets, 1000);
            thousandPages = first.pageCount();
            if (!PageRenderer::writePdf(first, pdf, QStringLiteral("bench"), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 2;
            }
        }
        thousand.push_back(timer.nsecsElapsed() / 1e6);
        thousandPlain.push_back(plainRead(project.db()));
    }
    // The quantity report into a PDF; its page count.
    const auto writeReport = [&](bool withAreas) {
        QuantityReport report(QuantityReport::readHeading(project.db(), 1, false), withAreas);
        QString error;
        if (!report.fill(document) || !PageRenderer::writePdf(report, pdf, QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "the report failed %s\n", qPrintable(error));
            std::exit(2);
        }
        return report.pageCount();
    };
    std::vector<double> report, reportAreas, reportPlain;
    int reportPages = 0, reportAreaPages = 0;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        reportPages = writeReport(false);
        report.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        reportAreaPages = writeReport(true);
        reportAreas.push_back(timer.nsecsElapsed() / 1e6);
        reportPlain.push_back(plainRead(project.db()));
    }
    const auto writeLongSection = [&](int metresPerPage) {
        UserSettings settings;
        settings.metersPerPage = metresPerPage;
        const std::unique_ptr<LongSectionSheets> sheets =
            LongSectionSheets::load(project.db(), document.engines()->quantityEngine(),
                                    document.engines()->designEngine(), 1, false, settings);
        QString error;
        if (!PageRenderer::writePdf(*sheets, pdf, QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
        return sheets->pageCount();
    };
    std::vector<double> longSection, longSectionShort, longSectionPlain;
    int longPages = 0, longShortPages = 0;
    for (int r = 0; r < rounds; ++r) {
        timer.start();
        longPages = writeLongSection(1000);
        longSection.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        longShortPages = writeLongSection(100);
        longSectionShort.push_back(timer.nsecsElapsed() / 1e6);
        longSectionPlain.push_back(plainRead(project.db()));
    }
    QFile::remove(pdf);
    std::printf("%d chainages, %d pages, %d rounds\n", project.chainages(), pages, rounds);
    print("preview (target 2000 ms)", preview);
    print("  plain read", previewPlain);
    print("PDF, all pages (10000 ms)", writing);
    print("  plain read", writingPlain);
    std::printf("PDF of the first %d pages:\n", thousandPages);
    print("1000 pages PDF (5000 ms)", thousand);
    print("  plain read", thousandPlain);
    std::printf("quantity report: %d pages, %d with areas\n", reportPages, reportAreaPages);
    print("report PDF", report);
    print("report PDF with areas", reportAreas);
    print("  plain read", reportPlain);
    std::printf("longitudinal sheets: %d pages at 1000 m, %d at 100 m\n", longPages, longShortPages);
    print("L section PDF, 1000 m", longSection);
    print("L section PDF, 100 m", longSectionShort);
    print("  plain read", longSectionPlain);
    return 0;
}
