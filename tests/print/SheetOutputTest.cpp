#include "CliResult.h"
#include "TestRegistry.h"
#include "TestProject.h"

#include "document/ProjectDocument.h"
#include "design/DesignEngine.h"
#include "print/CrossSectionSheets.h"
#include "print/PageRenderer.h"
#include "print/PageSurface.h"
#include "print/preview/PrintPreviewWindow.h"
#include "quantity/CrossSection.h"
#include "quantity/QuantityEngine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The sheets of section 1 of the sample project.
std::unique_ptr<CrossSectionSheets> sampleSheets(TestProject& project)
{
    RecordingErrorSink errors;
    ProjectDocument document;
    openDocument(document, project, errors);
    auto sheets = std::make_unique<CrossSectionSheets>();
    QString error;
    if (sheets->load(document, errors, &error)
        != CrossSectionSheets::Load::Done)
        return nullptr;
    return sheets;
}

// A device node like /dev/full (writes fail with "No space left on
// device"), made in a test folder so that no test can touch the real one.
bool makeFullDevice(const QString& path)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

// The pages of a PDF file as pictures, by poppler's pdftoppm.
QList<QImage> pdfPages(const QString& pdf, const QString& prefix)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
                                               prefix});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QList<QImage> pages;
    const QFileInfo info(prefix);
    const QStringList files = QDir(info.path()).entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files,
                                                          QDir::Name);
    for (const QString& f : files)
        pages << QImage(info.path() + u'/' + f);
    return pages;
}

// A drawing of many small pages that counts the pages drawn and can act at
// a page (as a user pressing Cancel would).
class CountingDrawing : public PageDrawing {
public:
    explicit CountingDrawing(int pages) : m_pages(pages) {}
    int pageCount() const override { return m_pages; }
    QSize pageSizeMm() const override { return QSize(60, 40); }
    void drawPage(PageSurface& surface, int page) const override
    {
        surface.setPage(60, 40, 1, 1, 1, 1);
        surface.createLayer(PageLayer());
        surface.drawHText(0.5f, 0.5f, 9, 6, QStringLiteral("page %1").arg(page + 1), {});
        ++drawn;
        if (atPage)
            atPage(page);
    }
    mutable int drawn = 0;
    std::function<void(int)> atPage;

private:
    int m_pages;
};

// A sheet of two pages: six small blocks at 1:200, four a page.
std::unique_ptr<CrossSectionSheets> smallSheets()
{
    std::vector<CrossSectionBlock> blocks;
    for (int i = 0; i < 6; ++i) {
        CrossSectionBlock b;
        b.chainage = 0.02f * i;
        b.leftGround = {{0, 100}, {4, 100.5f}};
        b.rightGround = {{0, 100}, {4, 101.0f + 0.1f * i}};
        b.minLevel = 100;
        b.maxLevel = 101.0f + 0.1f * i;
        b.leftExtent = b.rightExtent = 4;
        blocks.push_back(b);
    }
    CrossSectionSheets::Options options;
    options.minorScale = 200;
    auto sheets = std::make_unique<CrossSectionSheets>(options);
    sheets->setBlocks(std::move(blocks), false);
    return sheets;
}

} // namespace

class SheetOutputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("pdftoppm is missing: scripts/setup installs poppler-utils");
    }

    // Printing twice gives the same pages, one PDF page per sheet.
    void printingTwiceGivesIdenticalPages()
    {
        QTemporaryDir dir;
        const std::unique_ptr<CrossSectionSheets> sheets = smallSheets();
        QString error;
        QVERIFY2(PageRenderer::writePdf(*sheets, dir.filePath(QStringLiteral("one.pdf")), QStringLiteral("t"), &error),
                 qPrintable(error));
        QVERIFY(PageRenderer::writePdf(*sheets, dir.filePath(QStringLiteral("two.pdf")), QStringLiteral("t"), &error));
        const QList<QImage> one = pdfPages(dir.filePath(QStringLiteral("one.pdf")), dir.filePath(QStringLiteral("one")));
        const QList<QImage> two = pdfPages(dir.filePath(QStringLiteral("two.pdf")), dir.filePath(QStringLiteral("two")));
        QCOMPARE(one.size(), 2);
        QCOMPARE(two.size(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(one[i] == two[i], qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
        QVERIFY(one[0] != one[1]);
        // An A4 landscape page at 40 dpi.
        QCOMPARE(one[0].size(), QSize(468, 331));
    }

    // The lines of the PDF as poppler draws them at 400 dpi: the frame
    // 0.25 mm, the ground 0.35 mm and the design 0.5 mm thick, each within
    // a pixel.
    void lineWeightsPrint()
    {
        CrossSection g;
        for (CrossSection::Side* side : {&g.left, &g.right}) {
            side->ground = {{0, 101}, {10, 101}};
            side->designTemplate = {{0, 100}, {5, 100}};
        }
        CrossSectionSheets sheets;
        sheets.setBlocks({CrossSectionBlock::fromCrossSection(g, false)}, false);
        QCOMPARE(sheets.scale(), 100);
        QTemporaryDir dir;
        QString error;
        QVERIFY(PageRenderer::writePdf(sheets, dir.filePath(QStringLiteral("w.pdf")), QString(), &error));
        QProcess process;
        process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("400"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("w.pdf")),
                                                   dir.filePath(QStringLiteral("w"))});
        QVERIFY(process.waitForFinished(120000) && process.exitCode() == 0);
        const QImage page(dir.filePath(QStringLiteral("w.png")));
        QVERIFY(!page.isNull());
        const auto px = [](double mm) { return int(std::lround(mm * 400 / 25.4)); };
        // The run of pixels of a colour across a line, in a window of 30 px.
        const auto run = [&](int x, int y, bool vertical, const std::function<bool(QColor)>& ofLine) {
            int n = 0;
            for (int d = -15; d <= 15; ++d)
                n += ofLine(page.pixelColor(vertical ? x : x + d, vertical ? y + d : y));
            return n;
        };
        const SheetPlacement& at = sheets.pages().front().blocks.front();
        const QSizeF size = sheets.blockSize(sheets.blocks().front());
        const double tableTop = at.y + size.height() - sheets.tableHeightMm();
        const double xc = at.x + CrossSectionSheets::kLabelWidthMm + CrossSectionSheets::kDataGapMm
                          + CrossSectionSheets::kDataPadMm + 100;
        const auto dark = [](QColor c) { return c.lightness() < 128; };
        const auto red = [](QColor c) { return c.red() > 100 && c.green() < 110 && c.blue() < 110; };
        const auto blue = [](QColor c) { return c.blue() > 95 && c.red() < 110 && c.green() < 110; };
        const int frame = run(px(10), px(100), false, dark);
        const int design = run(px(xc + 25), px(tableTop - 10), true, red);     // level 100, datum 99
        const int ground = run(px(xc + 75), px(tableTop - 20), true, blue);    // level 101
        QVERIFY2(std::abs(frame - px(0.25)) <= 1, qPrintable(QString::number(frame)));
        QVERIFY2(std::abs(ground - px(0.35)) <= 1, qPrintable(QString::number(ground)));
        QVERIFY2(std::abs(design - px(0.5)) <= 1, qPrintable(QString::number(design)));
    }

    // The printer draws the pages of the PDF file: a printer writing its
    // output to a file shows them.
    void printerDrawsThePdfsPages()
    {
        QTemporaryDir dir;
        const std::unique_ptr<CrossSectionSheets> sheets = smallSheets();
        QString error;
        QVERIFY(PageRenderer::writePdf(*sheets, dir.filePath(QStringLiteral("file.pdf")), QString(), &error));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setFullPage(true);
        printer.setPageLayout(PageRenderer::pageLayout(sheets->pageSizeMm()));
        QVERIFY(PageRenderer::drawPages(*sheets, printer));
        const QList<QImage> file = pdfPages(dir.filePath(QStringLiteral("file.pdf")), dir.filePath(QStringLiteral("f")));
        const QList<QImage> printed = pdfPages(dir.filePath(QStringLiteral("printed.pdf")), dir.filePath(QStringLiteral("p")));
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed.size(), file.size());
        for (int i = 0; i < file.size(); ++i)
            QVERIFY2(printed[i] == file[i], qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
    }

    // A file that cannot be written: the message names it, and nothing is
    // left behind, neither the file nor a temporary one.
    void unwritablePdfPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("no-such-folder/out.pdf");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a device") << QStringLiteral("device");
    }
    void unwritablePdfPath()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        if (name == QLatin1String("device") && !makeFullDevice(dir.filePath(name)))
            QSKIP("device nodes cannot be made here (needs root)");
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY(!PageRenderer::writePdf(*smallSheets(), path, QStringLiteral("t"), &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo(path).isFile());
    }

    // orvelta-cli sheets writes the pages the program writes.
    void commandLineWritesTheProgramsPages()
    {
        const QString cli = cliPath();
        if (!QFile::exists(cli))
            QSKIP("orvelta-cli is not built beside the tests");
        TestProject project(true);
        const std::unique_ptr<CrossSectionSheets> sheets = sampleSheets(project);
        QVERIFY(sheets);
        QTemporaryDir dir;
        QString error;
        QVERIFY(PageRenderer::writePdf(*sheets, dir.filePath(QStringLiteral("program.pdf")), QString(), &error));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestEnvironment::configHome());
        process.setProcessEnvironment(env);
        process.start(cli, {QStringLiteral("sheets"), project.path(), QStringLiteral("--section"), QStringLiteral("1"),
                            QStringLiteral("--pdf"), dir.filePath(QStringLiteral("cli.pdf"))});
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        const QList<QImage> program = pdfPages(dir.filePath(QStringLiteral("program.pdf")), dir.filePath(QStringLiteral("p")));
        const QList<QImage> cliPages = pdfPages(dir.filePath(QStringLiteral("cli.pdf")), dir.filePath(QStringLiteral("c")));
        QCOMPARE(program.size(), sheets->pageCount());
        QCOMPARE(cliPages.size(), program.size());
        for (int i = 0; i < program.size(); ++i)
            QVERIFY2(program[i] == cliPages[i], qPrintable(QStringLiteral("page %1 differs").arg(i + 1)));
    }

    void commandLineUsage()
    {
        const QString cli = cliPath();
        if (!QFile::exists(cli))
            QSKIP("orvelta-cli is not built beside the tests");
        TestProject project(true);
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestEnvironment::configHome());
        process.setProcessEnvironment(env);
        process.start(cli, {QStringLiteral("sheets"), project.path(), QStringLiteral("--section"), QStringLiteral("1")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        process.start(cli, {QStringLiteral("sheets"), project.path(), QStringLiteral("--section"), QStringLiteral("1"),
                            QStringLiteral("--pdf"), dir.filePath(QStringLiteral("none/x.pdf"))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(dir.filePath(QStringLiteral("none/x.pdf"))));
    }

    // With no printer installed the print button says so and offers the PDF.
    void printWithoutPrinterOffersPdf_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("PDF taken") << true;
        QTest::newRow("PDF declined") << false;
    }
    void printWithoutPrinterOffersPdf()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheets.pdf"));
        ScriptedPrompt prompt;
        prompt.answers << (accept ? Prompt::Answer::Yes : Prompt::Answer::No);
        PrintPreviewWindow window(smallSheets(), prompt, nullptr, QStringLiteral("Sheets"));
        window.setPrinterCheck([] { return false; });
        int asked = 0;
        window.setPdfPathChooser([&] {
            ++asked;
            return path;
        });
        window.printButton()->click();
        QCOMPARE(prompt.asked, QStringList({QStringLiteral("No printer is installed. Save the sheets as a PDF file instead?")}));
        QCOMPARE(asked, accept ? 1 : 0);
        QCOMPARE(QFile::exists(path), accept);
    }

    // The print dialog offers a range of the sheets' pages, opening on all.
    void printDialogOffersAPageRange()
    {
        ScriptedPrompt prompt;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2")));
        PrintPreviewWindow window(smallSheets(), prompt, &printer, QStringLiteral("Sheets"));
        window.setPrinterCheck([] { return true; });
        bool offered = false;
        int minPage = 0, maxPage = 0;
        QPageRanges opened = printer.pageRanges();
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                offered = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
                minPage = dialog->minPage();
                maxPage = dialog->maxPage();
                opened = printer.pageRanges();
                dialog->reject();
            }
        });
        window.printButton()->click();
        QVERIFY(offered);
        QCOMPARE(minPage, 1);
        QCOMPARE(maxPage, window.drawing().pageCount());
        QVERIFY(opened.isEmpty());
        QVERIFY(prompt.asked.isEmpty());
    }

    // A device's page ranges choose the pages drawn; without any, all are.
    void drawsThePagesOfTheRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("pages");
        QTest::newRow("all") << QString() << 2;
        QTest::newRow("the second") << QStringLiteral("2") << 1;
        QTest::newRow("both") << QStringLiteral("1-2") << 2;
    }
    void drawsThePagesOfTheRange()
    {
        QFETCH(QString, range);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("range.pdf"));
        const std::unique_ptr<CrossSectionSheets> sheets = smallSheets();
        QCOMPARE(sheets->pageCount(), 2);
        {
            QPdfWriter writer(path);
            writer.setPageLayout(PageRenderer::pageLayout(sheets->pageSizeMm()));
            if (!range.isEmpty())
                writer.setPageRanges(QPageRanges::fromString(range));
            QVERIFY(PageRenderer::drawPages(*sheets, writer));
        }
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(text));
    }

    void savePdfReportsTheFile()
    {
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        PrintPreviewWindow window(smallSheets(), prompt, nullptr, QStringLiteral("Sheets"));
        const QString path = dir.filePath(QStringLiteral("gone/sheets.pdf"));
        QVERIFY(!window.savePdf(path));
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(prompt.asked.first().contains(QDir::toNativeSeparators(path)));
    }

    // A PDF stopped in its progress leaves no file behind and an existing
    // one as it was, in the renderer and in the page window (its Cancel
    // button); a PDF written says where it went.
    void stoppedPdfLeavesNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("new file") << false << false;
        QTest::newRow("existing file") << true << false;
        QTest::newRow("new file, Cancel in the window") << false << true;
        QTest::newRow("existing file, Cancel in the window") << true << true;
    }
    void stoppedPdfLeavesNothing()
    {
        QFETCH(bool, existing);
        QFETCH(bool, throughWindow);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.pdf"));
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("before");
        }
        auto drawing = std::make_unique<CountingDrawing>(200);
        // The window owns the drawing: what it drew is read while it lives.
        CountingDrawing& pages = *drawing;
        int drawn = 0;
        if (throughWindow) {
            ScriptedPrompt prompt;
            PrintPreviewWindow window(std::move(drawing), prompt, nullptr, QStringLiteral("Pages"));
            pages.atPage = [&](int page) {
                if (page == 20) {
                    QVERIFY(window.progressDialog());
                    window.progressDialog()->cancel();
                }
            };
            QVERIFY(!window.savePdf(path));
            QCOMPARE(prompt.asked, QStringList());
            QCOMPARE(window.statusText(), QStringLiteral("Cancelled; %1 was not written.").arg(QDir::toNativeSeparators(path)));
            QVERIFY(!window.progressDialog());
            drawn = pages.drawn;
        } else {
            QString error = QStringLiteral("unchanged");
            QVERIFY(!PageRenderer::writePdf(pages, path, QString(), &error, [](int done, int) { return done < 21; }));
            QCOMPARE(error, QString());
            drawn = pages.drawn;
        }
        // Stopped after page 21 (Cancel during it takes effect by the next
        // page), not after all 200.
        QVERIFY2(drawn >= 21 && drawn <= 22, qPrintable(QString::number(drawn)));
        QCOMPARE(QFile::exists(path), existing);
        if (existing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("before"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
    }

    void savedPdfSaysWhere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.pdf"));
        ScriptedPrompt prompt;
        PrintPreviewWindow window(std::make_unique<CountingDrawing>(30), prompt, nullptr, QStringLiteral("Pages"));
        QVERIFY(window.savePdf(path));
        QCOMPARE(window.statusText(), QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(prompt.asked, QStringList());
        QVERIFY(QFile::exists(path));
    }

    // Typing a page number draws only the page typed, once it is entered.
    void pageSelectorTakesTheWholeNumber()
    {
        ScriptedPrompt prompt;
        auto drawing = std::make_unique<CountingDrawing>(12000);
        CountingDrawing& pages = *drawing;
        PrintPreviewWindow window(std::move(drawing), prompt, nullptr, QStringLiteral("Pages"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(pages.drawn, 1);
        QSpinBox* selector = window.pageSelector();
        selector->setFocus();
        selector->selectAll();
        QTest::keyClicks(selector, QStringLiteral("10000"));
        QCOMPARE(pages.drawn, 1);
        QCOMPARE(window.currentPage(), 0);
        QTest::keyClick(selector, Qt::Key_Return);
        QCOMPARE(window.currentPage(), 9999);
        QCOMPARE(pages.drawn, 2);
    }

    // The preview: one page at a time, chosen with the page selector; a
    // window narrower than the page scrolls it, and the wheel moves the bar
    // with the larger maximum.
    void previewPagesAndScrolling()
    {
        ScriptedPrompt prompt;
        PrintPreviewWindow window(smallSheets(), prompt, nullptr, QStringLiteral("Sheets"));
        window.resize(700, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pageSelector()->maximum(), 2);
        QCOMPARE(window.pageImage().size(), QSize(1123, 794));
        const QImage first = window.pageImage();
        window.pageSelector()->setValue(2);
        QCOMPARE(window.currentPage(), 1);
        QVERIFY(window.pageImage() != first);

        QScrollBar* h = window.horizontalBar();
        QVERIFY(h->isVisible());
        const int inner = window.pagePicture()->parentWidget()->width() * 15;
        QCOMPARE(h->maximum(), int(std::lround((16838 + 250 - inner) / 250.0)));
        QVERIFY(!window.verticalBar()->isVisible());
        window.scrollByWheel(-120);
        QCOMPARE(h->value(), 1);
        QCOMPARE(window.pagePicture()->x(), int(std::lround(-250 / 15.0)));
        window.scrollByWheel(120);
        window.scrollByWheel(120);
        QCOMPARE(h->value(), 0);
    }
};

ORVELTA_TEST(SheetOutputTest)
#include "SheetOutputTest.moc"
