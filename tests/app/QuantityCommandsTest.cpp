#include "MainWindowFixture.h"
#include "TestProject.h"
#include "TestRegistry.h"
#include "CliResult.h"

#include "app/EarthworkFactorsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "app/QuantityCommands.h"
#include "app/QuantityExportDialog.h"
#include "plot/MassHaulWindow.h"
#include "plot/SectionViewer.h"
#include "db/NumberFormat.h"
#include "quantity/ProjectEngines.h"
#include "quantity/VolumeMethod.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/QuantityReportWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(VolumeMethod)

namespace {

// The program's main window on the sample project, wired as start-up wires
// it, with section 1 ("Main Canal") current.
struct QuantityMain : MainWindowFixture {
    explicit QuantityMain(const Setup& setup = {}) : MainWindowFixture(setup)
    {
        session.selectPackage(1);
        session.selectSection(1);
        main->updateMenus();
    }
    QuantityReportWindow* activeReport() const
    {
        QMdiSubWindow* child = main->mdiArea()->currentSubWindow();
        return child ? qobject_cast<QuantityReportWindow*>(child->widget()) : nullptr;
    }
    QuantityReportWindow* viewQuantity()
    {
        QAction* entry = main->action(MenuCommand::OutputViewQty);
        if (!entry->isEnabled())
            return nullptr;
        entry->trigger();
        settle();
        return activeReport();
    }
    void doubleClickRowHeader(QuantityReportWindow* report, int row)
    {
        QHeaderView* header = report->grid()->view()->verticalHeader();
        report->grid()->setTopRow(std::max(0, row - 2));
        const QPoint p(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

} // namespace

class QuantityCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void entriesAreEnabledWithASection();
    void viewQuantityShowsTheSummary();
    void summaryByTheProjectsVolumeMethod_data();
    void summaryByTheProjectsVolumeMethod();
    void earthworkFactorsAreStored();
    void massHaulWindowShowsTheCommandsFigures_data();
    void massHaulWindowShowsTheCommandsFigures();
    void massHaulAndLongSectionShareTheirChainages_data();
    void massHaulAndLongSectionShareTheirChainages();
    void summaryRowDoubleClick_data();
    void summaryRowDoubleClick();
    void summaryFollowsTheSavesOfTheSheets_data();
    void summaryFollowsTheSavesOfTheSheets();
    void summaryFollowsTheRunsThatChangeItsAreas_data();
    void summaryFollowsTheRunsThatChangeItsAreas();
    void exportAsksBeforeReplacing_data();
    void exportAsksBeforeReplacing();
    void exportRefusesAFolder();
    void exportDialogOffersTheAreaFile();
    void exportWritesAWorkbook();
};

void QuantityCommandsTest::entriesAreEnabledWithASection()
{
    QuantityMain f;
    for (MenuCommand entry : {MenuCommand::OutputViewQty, MenuCommand::OutputQuantity, MenuCommand::ToolsOptions})
        QVERIFY2(f.main->action(entry)->isEnabled(), qPrintable(f.main->action(entry)->objectName()));
    QVERIFY(f.main->toolbarButton(QStringLiteral("QuantityReport"))->isEnabled());
    // Without a section the quantity entries are off; the options are not.
    f.session.clearSelection();
    f.main->updateMenus();
    QVERIFY(!f.main->action(MenuCommand::OutputViewQty)->isEnabled());
    QVERIFY(!f.main->action(MenuCommand::OutputQuantity)->isEnabled());
    QVERIFY(f.main->action(MenuCommand::ToolsOptions)->isEnabled());
}

void QuantityCommandsTest::viewQuantityShowsTheSummary()
{
    QuantityMain f;
    // The section toolbar's button runs the same command.
    f.main->toolbarButton(QStringLiteral("QuantityReport"))->trigger();
    QuantityMain::settle();
    QuantityReportWindow* report = f.activeReport();
    QVERIFY(report);
    QCOMPARE(report->sheetKind(), SheetKind::QuantitySummary);
    QCOMPARE(report->grid()->rows(), 101 + 1);
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    // The status bar carries the run's totals, which are the totals row's.
    const int totals = report->grid()->rows() - 1;
    QCOMPARE(f.main->statusPanel(1),
             QStringLiteral("Cutting Volume : ") + report->grid()->text(totals, 3) + QStringLiteral(" cum"));
    QCOMPARE(f.main->statusPanel(2),
             QStringLiteral("Filling Volume : ") + report->grid()->text(totals, 4) + QStringLiteral(" cum"));
    QVERIFY(f.main->statusPanel(3).startsWith(QStringLiteral("Time : ")));
    // The progress window has come and gone.
    QVERIFY(!f.main->progress().isVisible());
    // Every column in view, and as tall as the child-window area.
    GridControl* g = report->grid();
    QVERIFY(g->view()->columnViewportPosition(4) + g->colWidth(4) <= g->view()->viewport()->width());
    QCOMPARE(report->parentWidget()->height(), f.main->mdiArea()->viewport()->height());
}

void QuantityCommandsTest::summaryByTheProjectsVolumeMethod_data()
{
    QTest::addColumn<VolumeMethod>("method");
    QTest::addColumn<QString>("title");
    QTest::newRow("prismoidal") << VolumeMethod::Prismoidal << QStringLiteral("Quantity Summary (Prismoidal)");
    QTest::newRow("simpson") << VolumeMethod::Simpson << QStringLiteral("Quantity Summary (Simpson's rule)");
    QTest::newRow("end-area") << VolumeMethod::EndArea << QStringLiteral("Quantity Summary");
}

// The method chosen for the project is stored in it; the summary computes
// by it, names it, and shows the figures that orvelta-cli prints for it.
void QuantityCommandsTest::summaryByTheProjectsVolumeMethod()
{
    QFETCH(VolumeMethod, method);
    QFETCH(QString, title);
    QuantityMain f;
    QVERIFY(f.main->action(MenuCommand::OutputVolumeMethod)->isEnabled());
    QuantityCommands::setVolumeMethod(*f.main, method);
    QCOMPARE(VolumeMethods::read(f.session.database()), method);
    QuantityReportWindow* report = f.viewQuantity();
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), title);
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
    const CliResult cli = runCli({QStringLiteral("quantities"), f.session.database().path(), QStringLiteral("--section"),
                                  QStringLiteral("1")});
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.err.join(u'\n')));
    GridControl* g = report->grid();
    QCOMPARE(g->rows(), cli.out.size() - 1);
    for (int row = 0; row < g->rows(); ++row) {
        const QStringList cells = cli.out[row + 1].split(u',');
        for (int col : {3, 4}) {
            // The window writes the numbers in the user's format, the CLI in
            // plain digits: the same figures to the last decimal shown.
            const QString shown = g->text(row, col);
            QCOMPARE(shown.isEmpty(), cells[col].isEmpty());
            QCOMPARE(QLocale().toDouble(shown), cells[col].toDouble());
        }
    }
    QCOMPARE(f.main->statusPanel(1), QStringLiteral("Cutting Volume : ") + g->text(g->rows() - 1, 3)
                                         + QStringLiteral(" cum"));
}

// The dialog shows the stored factors and the adjusted-cut factor they
// give; what it returns is stored with the design.
void QuantityCommandsTest::earthworkFactorsAreStored()
{
    QuantityMain f;
    QVERIFY(f.main->action(MenuCommand::OutputEarthworkFactors)->isEnabled());
    EarthworkFactorsDialog dialog(EarthworkFactors::read(f.session.database(), 1));
    QCOMPARE(dialog.cutBulkingBox()->value(), 1.0);
    dialog.cutBulkingBox()->setValue(1.25);
    dialog.fillShrinkageBox()->setValue(1.1);
    // Out of range is clamped by the box.
    dialog.fillShrinkageBox()->setValue(7);
    QCOMPARE(dialog.factors().fillShrinkage, EarthworkFactors::kMaximum);
    dialog.fillShrinkageBox()->setValue(1.1);
    QuantityCommands::setEarthworkFactors(*f.main, dialog.factors());
    const EarthworkFactors stored = EarthworkFactors::read(f.session.database(), 1);
    QVERIFY(qAbs(stored.cutFactor() - 1.25 / 1.1) < 1e-6);
}

void QuantityCommandsTest::massHaulWindowShowsTheCommandsFigures_data()
{
    QTest::addColumn<double>("freeHaul");
    QTest::addColumn<double>("balanceLine");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << 0.0 << 0.0 << QStringList();
    QTest::newRow("free haul, balance line, costs")
        << 120.0 << -400.0
        << QStringList{u"--free-haul"_qs, u"120"_qs, u"--balance-line"_qs, u"-400"_qs, u"--borrow-cost"_qs,
                       u"4"_qs, u"--overhaul-cost"_qs, u"0.02"_qs};
}

// Output > "Mass Haul Diagram" with the design's factors and the project's
// method: every figure of the window, its CSV and its page are those of
// orvelta-cli masshaul with the same settings.
void QuantityCommandsTest::massHaulWindowShowsTheCommandsFigures()
{
    QFETCH(double, freeHaul);
    QFETCH(double, balanceLine);
    QFETCH(QStringList, options);
    QuantityMain f;
    QuantityCommands::setEarthworkFactors(*f.main, {1.15, 1.05});
    QuantityCommands::setVolumeMethod(*f.main, VolumeMethod::Prismoidal);
    QVERIFY(f.main->action(MenuCommand::OutputMassHaul)->isEnabled());
    f.main->action(MenuCommand::OutputMassHaul)->trigger();
    QuantityMain::settle();
    QMdiSubWindow* child = f.main->mdiArea()->currentSubWindow();
    auto* window = child ? qobject_cast<MassHaulWindow*>(child->widget()) : nullptr;
    QVERIFY(window);
    window->setFreeHaul(freeHaul);
    window->setBalanceLine(balanceLine);
    if (freeHaul > 0)
        window->setCosts(4, 0.02);
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
    const CliResult cli = runCli(QStringList{u"masshaul"_qs, f.session.database().path(), u"--section"_qs,
                                             u"1"_qs} + options);
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.err.join(u'\n')));

    const qsizetype header = cli.out.indexOf(MassHaul::loopTitles().join(u','));
    QTableWidget* table = window->loopTable();
    QVERIFY(table->rowCount() > 0);
    QCOMPARE(cli.out[header + table->rowCount() + 1], u"End,Chainage,Borrow,Waste"_qs);
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < table->columnCount(); ++col)
            cells << table->item(row, col)->text();
        QCOMPARE(cells.join(u','), cli.out[header + 1 + row]);
    }

    const QString csv = f.path("masshaul.csv");
    QString error;
    QVERIFY2(window->saveCsv(csv, &error), qPrintable(error));
    QCOMPARE(QString::fromUtf8(contents(csv)).split(u'\n', Qt::SkipEmptyParts), cli.out);

    // The page, read back by poppler: the caption, a balance point and the
    // first loop's figures.
    const QString pdf = f.path("masshaul.pdf");
    QVERIFY2(window->savePdf(pdf, &error), qPrintable(error));
    QProcess text;
    text.start(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    if (!text.waitForFinished(30000))
        QSKIP("pdftotext is not installed");
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY(page.contains(u"Mass Haul Diagram : Main Canal"_qs));
    QVERIFY2(page.contains(cli.out[header + 1].split(u',').mid(0, 5).join(u' ')), qPrintable(page.left(2000)));
    if (freeHaul == 0)
        return;

    // The haul plan with the window's costs: its table and its CSV are the
    // lines of orvelta-cli haulplan with the same costs.
    window->setWasteCost(3);
    window->computePlan();
    QVERIFY(window->plan() && window->plan()->solved);
    const CliResult plan = runCli({u"haulplan"_qs, f.session.database().path(), u"--section"_qs, u"1"_qs,
                                   u"--haul-cost"_qs, u"0.02"_qs, u"--borrow-cost"_qs, u"4"_qs, u"--waste-cost"_qs,
                                   u"3"_qs, u"--free-haul"_qs, u"120"_qs});
    QVERIFY2(plan.exitCode == 0, qPrintable(plan.err.join(u'\n')));
    QTableWidget* moves = window->planTable();
    QCOMPARE(moves->rowCount(), plan.out.size());
    for (int row = 0; row < moves->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < moves->columnCount(); ++col)
            cells << moves->item(row, col)->text();
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        QCOMPARE(cells.join(u','), plan.out[row]);
    }
    const QString planCsv = f.path("plan.csv");
    QVERIFY2(window->savePlanCsv(planCsv, &error), qPrintable(error));
    QCOMPARE(QString::fromUtf8(contents(planCsv)).split(u'\n', Qt::SkipEmptyParts), plan.out);
    // Another free haul makes another diagram, and the plan is gone.
    window->setFreeHaul(200);
    QVERIFY(!window->plan());
}

void QuantityCommandsTest::massHaulAndLongSectionShareTheirChainages_data()
{
    QTest::addColumn<QStringList>("moves"); // the user's, in order
    QTest::addColumn<bool>("byTheDiagram");
    QTest::newRow("long section scrolled") << QStringList{u"scroll"_qs} << false;
    QTest::newRow("long section moved by the wheel") << QStringList{u"wheel"_qs, u"wheel"_qs} << false;
    QTest::newRow("diagram zoomed in") << QStringList{u"zoom in"_qs} << true;
    QTest::newRow("diagram zoomed in and scrolled") << QStringList{u"zoom in"_qs, u"scroll"_qs} << true;
    QTest::newRow("diagram zoomed in twice, out, a step on")
        << QStringList{u"zoom in"_qs, u"zoom in"_qs, u"zoom out"_qs, u"step"_qs} << true;
}

// The mass-haul diagram and the longitudinal section of the same section:
// what the user scrolls or zooms one to, the other shows; the long section
// from the quantity chainage at or before the diagram's start, at its own
// scale. Neither answers the other back: the diagram keeps the zoom the
// user gave it, the long section its window.
void QuantityCommandsTest::massHaulAndLongSectionShareTheirChainages()
{
    QFETCH(QStringList, moves);
    QFETCH(bool, byTheDiagram);
    QuantityMain f;
    f.main->action(MenuCommand::OutputViewLSec)->trigger();
    QuantityMain::settle();
    auto* viewer = qobject_cast<SectionViewer*>(f.main->mdiArea()->currentSubWindow()->widget());
    QVERIFY(viewer);
    QCOMPARE(viewer->mode(), SectionViewer::Mode::LongSection);
    f.main->action(MenuCommand::OutputMassHaul)->trigger();
    QuantityMain::settle();
    auto* diagram = qobject_cast<MassHaulWindow*>(f.main->mdiArea()->currentSubWindow()->widget());
    QVERIFY(diagram);
    QVERIFY(viewer->horizontalBar()->isEnabled());
    QCOMPARE(viewer->mapping().currentChainage, 0.0);
    QCOMPARE(diagram->visibleFrom(), 0.0);
    QCOMPARE(diagram->visibleTo(), 2000.0);

    for (const QString& move : moves) {
        if (move == u"scroll"_qs && !byTheDiagram)
            viewer->horizontalBar()->setValue(31); // the window from chainage 0.600
        else if (move == u"wheel"_qs)
            viewer->scrollByWheel(-120);
        else if (move == u"zoom in"_qs)
            diagram->zoomBy(2);
        else if (move == u"zoom out"_qs)
            diagram->zoomBy(0.5);
        else if (move == u"scroll"_qs)
            diagram->scrollBar()->setValue(1234);
        else
            diagram->scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QuantityMain::settle();
    }

    const double first = viewer->mapping().currentChainage;
    if (byTheDiagram) {
        // The window starts at the last chainage at or before the diagram's
        // start (chainages every 20 m); the diagram's stretch is the user's.
        const double from = diagram->visibleFrom();
        QVERIFY(from > 0);
        QCOMPARE(float(first), float(std::floor((from + 0.5) / 20) * 20 / 1000));
        QCOMPARE(diagram->visibleTo() - from, 2000.0 / 2); // every row zooms in by 2 in all
    } else {
        // The diagram shows the window's chainages: to the metre, as far as
        // the section goes.
        QVERIFY(first > 0);
        QVERIFY2(std::fabs(diagram->visibleFrom() - first * 1000) <= 1, qPrintable(QString::number(diagram->visibleFrom())));
        const double to = std::min(2000.0, (first + viewer->windowSpan()) * 1000);
        QVERIFY2(std::fabs(diagram->visibleTo() - to) <= 1, qPrintable(QString::number(diagram->visibleTo())));
    }
    if (moves == QStringList{u"scroll"_qs} && !byTheDiagram)
        QCOMPARE(first, double(0.6f));
}

void QuantityCommandsTest::summaryFollowsTheSavesOfTheSheets_data()
{
    QTest::addColumn<MenuCommand>("sheetEntry");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("outOfDate");
    QTest::newRow("ground level") << MenuCommand::DataInitial << "Level" << "122.2" << true;
    QTest::newRow("design level") << MenuCommand::DataDesign << "Level" << "100.5" << true;
    // A package's district is no part of a cross-section.
    QTest::newRow("package") << MenuCommand::DataPackage << "District" << "North" << false;
}

// The quantity summary is open beside a sheet; a value saved in the sheet
// that the quantities are computed from leaves the summary's figures behind,
// and its caption says so. The status bar is not the only place that knows.
void QuantityCommandsTest::summaryFollowsTheSavesOfTheSheets()
{
    QFETCH(MenuCommand, sheetEntry);
    QFETCH(QString, heading);
    QFETCH(QString, typed);
    QFETCH(bool, outOfDate);
    QuantityMain f;
    f.state.settings.autoSave = false;
    QuantityReportWindow* report = f.viewQuantity();
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("Quantity Summary"));
    const QString cutVolume = f.main->statusPanel(1);
    const QString fillVolume = f.main->statusPanel(2);
    QVERIFY(cutVolume.startsWith(QStringLiteral("Cutting Volume : ")));
    f.main->action(sheetEntry)->trigger();
    QuantityMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(f.main->activeDataSheet());
    QVERIFY(sheet);
    GridControl* g = sheet->grid();
    int column = 0;
    while (column < g->cols() && g->text(-1, column) != heading)
        ++column;
    QVERIFY(column < g->cols());
    g->gotoCell(0, column);
    for (const QChar key : typed)
        QTest::keyClick(g->editor() ? g->editor() : static_cast<QWidget*>(g->view()), key.toLatin1());
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QVERIFY(sheet->dirty());
    f.main->handleEditCommand(EditCommand::Save);
    QuantityMain::settle();
    QVERIFY(!sheet->dirty());
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));

    const QString caption = outOfDate ? QStringLiteral("Quantity Summary (out of date)") : QStringLiteral("Quantity Summary");
    QCOMPARE(report->windowTitle(), caption);
    QCOMPARE(report->parentWidget()->windowTitle(), caption);
    // The volumes in the status bar are the same run's, and say so alike.
    const QString mark = outOfDate ? QStringLiteral(" (out of date)") : QString();
    QCOMPARE(f.main->statusPanel(1), cutVolume + mark);
    QCOMPARE(f.main->statusPanel(2), fillVolume + mark);
}

void QuantityCommandsTest::summaryFollowsTheRunsThatChangeItsAreas_data()
{
    QTest::addColumn<QString>("write"); // what computes and stores the areas again
    QTest::addColumn<bool>("changed");  // the levels of chainage 0 changed by another program first
    for (const char* write : {"summary", "export", "area calculation", "cross-section viewer"}) {
        QTest::addRow("%s, levels as they were", write) << QString::fromLatin1(write) << false;
        QTest::addRow("%s, levels changed elsewhere", write) << QString::fromLatin1(write) << true;
    }
}

// A quantity summary is open, and every kind of computation that stores a
// chainage's areas runs again. When it stores other areas than the summary
// shows (the file was changed by another program meanwhile) the summary's
// caption says that it is out of date; one that finds the same areas leaves
// it as it is.
void QuantityCommandsTest::summaryFollowsTheRunsThatChangeItsAreas()
{
    QFETCH(QString, write);
    QFETCH(bool, changed);
    QuantityMain f;
    QuantityReportWindow* first = f.viewQuantity();
    QVERIFY(first);
    const QString areaQuery = QStringLiteral("SELECT AreaCut FROM DesignQty WHERE SectionID=1 AND Chainage=0");
    const double area = f.session.database().scalar(areaQuery).toDouble();
    if (changed)
        f.session.database().execute(
            QStringLiteral("UPDATE Initial SET [Level]=[Level]+0.5 WHERE SectionID=1 AND Chainage=0"));
    if (write == QLatin1String("summary")) {
        QVERIFY(f.viewQuantity() != first);
    } else if (write == QLatin1String("export")) {
        f.prompt.answers = {Prompt::Answer::Ok};
        QuantityCommands::exportQuantitySheet(*f.main, f.path("q.csv"), false);
    } else if (write == QLatin1String("area calculation")) {
        f.doubleClickRowHeader(first, 0);
        QCOMPARE(f.activeReport()->windowTitle(), QStringLiteral("Area Calculation for Chainage : 0"));
    } else {
        f.main->action(MenuCommand::OutputViewXSec)->trigger();
    }
    QuantityMain::settle();
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QCOMPARE(f.session.database().scalar(areaQuery).toDouble() != area, changed);
    QCOMPARE(first->windowTitle(),
             changed ? QStringLiteral("Quantity Summary (out of date)") : QStringLiteral("Quantity Summary"));
}

void QuantityCommandsTest::summaryRowDoubleClick_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("region");
    QTest::newRow("a chainage row") << 1 << "Area Calculation for Chainage : 0.02" << "C";
    QTest::newRow("the totals row") << 101 << "" << "C";
    // The grid shows "0,020" there: still a chainage.
    QTest::newRow("a chainage row, decimal comma") << 1 << "Area Calculation for Chainage : 0.02" << "de_DE";
}

void QuantityCommandsTest::summaryRowDoubleClick()
{
    QFETCH(int, row);
    QFETCH(QString, opened);
    QFETCH(QString, region);
    const QLocale previous;
    QLocale::setDefault(QLocale(region));
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });
    QuantityMain f;
    QuantityReportWindow* summary = f.viewQuantity();
    QVERIFY(summary);
    f.doubleClickRowHeader(summary, row);
    QuantityReportWindow* active = f.activeReport();
    QVERIFY(active);
    if (opened.isEmpty()) {
        QCOMPARE(active, summary);
        QCOMPARE(f.main->mdiArea()->subWindowList().size(), 1);
        return;
    }
    QCOMPARE(active->windowTitle(), opened);
    QCOMPARE(active->sheetKind(), SheetKind::QuantityDetails);
    QCOMPARE(active->grid()->cols(), 10);
    // Its summary row holds the areas of the summary's row.
    const int last = active->grid()->rows() - 1;
    QCOMPARE(active->grid()->text(last, 8), summary->grid()->text(row, 1));
    QCOMPARE(active->grid()->text(last, 9), summary->grid()->text(row, 2));
    // A double-click on the area calculation's own rows opens nothing more.
    f.doubleClickRowHeader(active, 1);
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 2);
}

void QuantityCommandsTest::exportAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("withAreas");
    QTest::addColumn<QList<Prompt::Answer>>("answers");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("summary, no") << false << QList<Prompt::Answer>{Prompt::Answer::No} << false;
    QTest::newRow("summary, yes") << false << QList<Prompt::Answer>{Prompt::Answer::Yes} << true;
    QTest::newRow("both, yes then no")
        << true << QList<Prompt::Answer>{Prompt::Answer::Yes, Prompt::Answer::No} << false;
    QTest::newRow("both, yes twice")
        << true << QList<Prompt::Answer>{Prompt::Answer::Yes, Prompt::Answer::Yes} << true;
}

void QuantityCommandsTest::exportAsksBeforeReplacing()
{
    QFETCH(bool, withAreas);
    QFETCH(QList<Prompt::Answer>, answers);
    QFETCH(bool, replaced);
    QuantityMain f;
    writeFile(f.path("q.csv"), "old summary");
    writeFile(f.path("q-areas.csv"), "old areas");
    f.prompt.answers = answers;
    f.prompt.answers << Prompt::Answer::Ok;
    QuantityCommands::exportQuantitySheet(*f.main, f.path("q.csv"), withAreas);

    QCOMPARE(f.prompt.asked.first(),
             QStringLiteral("The file %1 already exists. Do you want to replace it?").arg(f.path("q.csv")));
    QCOMPARE(f.prompt.titles.first(), QStringLiteral("Export Quantity Sheet"));
    QCOMPARE(f.prompt.icons.first(), Prompt::Icon::Question);
    QCOMPARE(contents(f.path("q.csv")).startsWith("Package,Demo Package,Section,Main Canal,Date,"), replaced);
    QCOMPARE(contents(f.path("q-areas.csv")).startsWith("Package,"), replaced && withAreas);
    if (replaced) {
        // The last box says what was written.
        QVERIFY2(f.prompt.asked.last().startsWith(QStringLiteral("The quantity sheet was written to ")),
                 qPrintable(f.prompt.asked.last()));
        QCOMPARE(f.prompt.icons.last(), Prompt::Icon::Information);
        QVERIFY(!f.main->statusPanel(1).isEmpty());
    } else {
        QCOMPARE(f.prompt.icons.last(), Prompt::Icon::Question);
        QVERIFY(f.main->statusPanel(1).isEmpty());
    }
}

void QuantityCommandsTest::exportRefusesAFolder()
{
    QuantityMain f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("q.csv")));
    QuantityCommands::exportQuantitySheet(*f.main, f.path("q.csv"), false);
    QCOMPARE(f.prompt.asked.size(), 1);
    QVERIFY2(f.prompt.asked.first().contains(QStringLiteral("is a folder")), qPrintable(f.prompt.asked.first()));
    QCOMPARE(f.prompt.icons.first(), Prompt::Icon::Exclamation);
    // Refused before any work: no run, no status-bar totals.
    QVERIFY(f.main->statusPanel(1).isEmpty());
}

void QuantityCommandsTest::exportDialogOffersTheAreaFile()
{
    QuantityMain f;
    QCOMPARE(QuantityCommands::suggestedFileName(f.session), QStringLiteral("Main Canal.csv"));
    f.session.setSectionDescription(QStringLiteral("Reach 1/2: \"A\""));
    QCOMPARE(QuantityCommands::suggestedFileName(f.session), QStringLiteral("Reach 1_2_ _A_.csv"));

    QuantityExportDialog dialog(f.path("Main Canal.csv"), f.main.get());
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!dialog.withAreas());
    dialog.areasBox()->setChecked(true);
    QVERIFY(dialog.withAreas());
    dialog.show();
    QVERIFY(dialog.areasBox()->isVisible());
    QCOMPARE(QFileInfo(dialog.chosenPath()).fileName(), QStringLiteral("Main Canal.csv"));

    // Choosing the workbook type gives the name its suffix and the box its
    // meaning: the sheet "Areas" instead of a second file.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    const int workbook = types->findText(QStringLiteral("Excel workbooks (*.xlsx)"));
    QVERIFY(workbook >= 0);
    // As a choice of the user: the combo box's signals of a click.
    types->setCurrentIndex(workbook);
    emit types->activated(workbook);
    emit types->textActivated(types->itemText(workbook));
    QTRY_COMPARE(QFileInfo(dialog.chosenPath()).fileName(), QStringLiteral("Main Canal.xlsx"));
    QVERIFY2(dialog.areasBox()->text().contains(QStringLiteral("\"Areas\"")), qPrintable(dialog.areasBox()->text()));
}

void QuantityCommandsTest::exportWritesAWorkbook()
{
    QuantityMain f;
    f.prompt.answers << Prompt::Answer::Ok;
    QuantityCommands::exportQuantitySheet(*f.main, f.path("q.xlsx"), true);
    QCOMPARE(f.prompt.asked, QStringList{QStringLiteral("The quantity sheet was written to %1.").arg(f.path("q.xlsx"))});
    // A zip package (what a workbook is), alone: the areas are inside it.
    QVERIFY(contents(f.path("q.xlsx")).startsWith("PK\x03\x04"));
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("q*")}, QDir::Files), QStringList{QStringLiteral("q.xlsx")});
}

ORVELTA_TEST(QuantityCommandsTest)
#include "QuantityCommandsTest.moc"
