#include "MainWindowFixture.h"
#include "SheetInput.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "db/Single.h"
#include "quantity/ProjectEngines.h"
#include "app/HelpWindow.h"
#include "app/ImportLevelsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/SurveyExchangeCommands.h"
#include "db/NumberFormat.h"
#include "sheets/QuantityReportWindow.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/FilterWindow.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/TypicalSectionWindow.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotMapping.h"
#include "plot/SectionViewer.h"
#include "widgets/Twips.h"
#include "print/PageDrawing.h"
#include "print/LongSectionSheets.h"
#include "print/QuantityReport.h"
#include "sheets/QuantitySummarySheet.h"
#include "print/CrossSectionSheets.h"
#include "print/preview/PrintPreviewWindow.h"
#include "quantity/VolumeMethod.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <memory>

Q_DECLARE_METATYPE(VolumeMethod)

namespace {

// The program's main window on the sample project, wired as start-up wires it.
struct WiredMain : MainWindowFixture {
    WiredMain() : MainWindowFixture({.engines = Engines::Started}) {}
    DataSheetWindow* activeSheet() const { return dynamic_cast<DataSheetWindow*>(main->activeDataSheet()); }
    void trigger(MenuCommand entry)
    {
        QAction* a = main->action(entry);
        QVERIFY(a);
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        a->trigger();
        settle();
    }
    // A user's double-click on the row header of a sheet row.
    static void doubleClickRowHeader(DataSheetWindow* sheet, int row)
    {
        QHeaderView* header = sheet->grid()->view()->verticalHeader();
        const QPoint p(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
};

// A user's click on the viewer's drawing at (position, level): offset in a
// cross-section, chainage in the longitudinal section.
void clickViewerAt(SectionViewer* v, double position, double level)
{
    const PlotMapping& m = v->mapping();
    const bool cross = v->mode() == SectionViewer::Mode::CrossSection;
    const double u = cross ? m.offsetToU(position) : m.chainageToU(position);
    const QPointF surface = m.toSurface(QPointF(u, m.levelToV(level)));
    QTest::mouseClick(v->canvas(), Qt::LeftButton, {},
                      QPoint(int(std::lround(Twips::toPixels(surface.x()))), int(std::lround(Twips::toPixels(surface.y())))));
}

// Changes the point at (position, level) in the viewer to the level typed,
// as the user does: select, C, type, Enter.
void changeLevelInViewer(SectionViewer* v, double position, double level, const QString& typed)
{
    clickViewerAt(v, position, level);
    QTest::keyClick(v->canvas(), Qt::Key_C);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Change);
    v->levelEdit()->selectAll();
    QTest::keyClicks(v->levelEdit(), typed);
    QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    WiredMain::settle();
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
}

// The column of a sheet by its heading.
int columnOf(const GridControl* g, const QString& heading)
{
    for (int c = 0; c < g->cols(); ++c) {
        if (g->text(-1, c) == heading)
            return c;
    }
    return -1;
}

// The first row of a sheet whose chainage (and offset, when one is given) are these.
int rowAt(const GridControl* g, double chainage, std::optional<double> offset)
{
    const int offsetColumn = columnOf(g, QStringLiteral("Offset"));
    for (int r = 0; r < g->rows(); ++r) {
        if (g->text(r, 0).toDouble() == chainage && (!offset || g->text(r, offsetColumn).toDouble() == *offset))
            return r;
    }
    return -1;
}

} // namespace

class MainCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void choosingPackageAndSectionThroughTheSheets();
    void sectionSheetsOpenFromMenuAndToolbar_data();
    void sectionSheetsOpenFromMenuAndToolbar();
    void designProfileValuesKeepsOnePicture();
    void viewersOpenFromMenuAndToolbar_data();
    void viewersOpenFromMenuAndToolbar();
    void addOnThePackageSheet();
    void childWindowsStayInsideTheAreaAtAUsableSize();
    void deletingAPackageRefreshesTheSheetsOfItsRows();
    void filterWindowFollowsItsEntry();
    void initialSetOrdersTheLevels();
    void undoEntryFollowsWhatCanBeUndone();
    void deleteInOneSheetLeavesTheEditsOfAnother_data();
    void deleteInOneSheetLeavesTheEditsOfAnother();
    void writesInOneSheetShowInTheOthers_data();
    void writesInOneSheetShowInTheOthers();
    void viewerEditsShowInTheOpenSheet_data();
    void viewerEditsShowInTheOpenSheet();
    void staleRowSaveAsks_data();
    void staleRowSaveAsks();
    void everyWriteReachesTheOtherWindows_data();
    void everyWriteReachesTheOtherWindows();
    void plotXSectionOpensTheSheets();
    void plotXSectionFollowsTheOptions_data();
    void plotXSectionFollowsTheOptions();
    void f1OpensTheActiveWindowsHelpPage();
    void plotXSectionRefusesBadLevels();
    void plotLSectionFollowsTheOptions_data();
    void plotLSectionFollowsTheOptions();
    void printQuantityOpensTheReport_data();
    void printQuantityOpensTheReport();
};

void MainCommandsTest::choosingPackageAndSectionThroughTheSheets()
{
    WiredMain w;
    QVERIFY(!w.main->action(MenuCommand::DataSections)->isEnabled());
    w.main->toolbarButton(QStringLiteral("Packages"))->trigger();
    WiredMain::settle();
    DataSheetWindow* packages = w.activeSheet();
    QVERIFY(packages);
    QCOMPARE(sheetName(packages->sheetKind()), QStringLiteral("Package"));
    QVERIFY(w.main->action(MenuCommand::EditAdd)->isEnabled());

    WiredMain::doubleClickRowHeader(packages, 0);
    QCOMPARE(w.session.packageId(), 1);
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Orvelta - Demo Package"));
    DataSheetWindow* sections = w.activeSheet();
    QVERIFY(sections);
    QCOMPARE(sheetName(sections->sheetKind()), QStringLiteral("Sections"));
    QCOMPARE(w.main->mdiArea()->subWindowList().size(), 1);

    WiredMain::doubleClickRowHeader(sections, 0);
    QCOMPARE(w.session.sectionId(), 1);
    QCOMPARE(w.main->windowTitle(), QStringLiteral("Orvelta - Demo Package - Main Canal"));
    QVERIFY(w.main->sectionToolBar()->isVisible());
    QVERIFY(w.main->action(MenuCommand::DataInitial)->isEnabled());
    QVERIFY(w.errors.messages.isEmpty());
}

void MainCommandsTest::sectionSheetsOpenFromMenuAndToolbar_data()
{
    QTest::addColumn<MenuCommand>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("rows");
    QTest::newRow("initial") << MenuCommand::DataInitial << "InitialLevels" << "Initial" << 2121;
    QTest::newRow("design levels") << MenuCommand::DataDesign << "DesignLevels" << "DesignLevels" << 5;
    QTest::newRow("executed") << MenuCommand::DataExecuted << "" << "Executed" << 0;
    QTest::newRow("outlets") << MenuCommand::DataOutlets << "" << "Outlets" << 0;
}

void MainCommandsTest::sectionSheetsOpenFromMenuAndToolbar()
{
    QFETCH(MenuCommand, entry);
    QFETCH(QString, button);
    QFETCH(QString, sheet);
    QFETCH(int, rows);
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.main->updateMenus();
    for (QAction* a : {w.main->action(entry), button.isEmpty() ? nullptr : w.main->toolbarButton(button)}) {
        if (!a)
            continue;
        QVERIFY(a->isEnabled());
        a->trigger();
        WiredMain::settle();
        DataSheetWindow* opened = w.activeSheet();
        QVERIFY(opened);
        QCOMPARE(sheetName(opened->sheetKind()), sheet);
        QCOMPARE(opened->grid()->rows(), rows);
    }
}

void MainCommandsTest::viewersOpenFromMenuAndToolbar_data()
{
    QTest::addColumn<MenuCommand>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("longSection");
    QTest::addColumn<QString>("caption");
    QTest::newRow("L section") << MenuCommand::OutputViewLSec << "Lsection" << true << "Longitudinal Section";
    QTest::newRow("X section") << MenuCommand::OutputViewXSec << "Xsection" << false << "Cross Section";
}

// Every command opens a new viewer of the current section.
void MainCommandsTest::viewersOpenFromMenuAndToolbar()
{
    QFETCH(MenuCommand, entry);
    QFETCH(QString, button);
    QFETCH(bool, longSection);
    QFETCH(QString, caption);
    WiredMain w;
    QVERIFY(!w.main->action(entry)->isEnabled());
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    // As choosing the section does: the quantity chainages follow Initial.
    w.session.setQuantityResyncNeeded(true);
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.main->updateMenus();
    int opened = 0;
    for (QAction* a : {w.main->action(entry), w.main->toolbarButton(button)}) {
        QVERIFY(a->isEnabled());
        a->trigger();
        WiredMain::settle();
        QMdiSubWindow* sub = w.main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto* viewer = qobject_cast<SectionViewer*>(sub->widget());
        QVERIFY(viewer);
        QCOMPARE(viewer->mode(), longSection ? SectionViewer::Mode::LongSection : SectionViewer::Mode::CrossSection);
        QCOMPARE(viewer->windowTitle(), caption);
        QCOMPARE(viewer->chainageCursor().count(), 101);
        QCOMPARE(w.main->mdiArea()->subWindowList().size(), ++opened);
        // The first drawing fills the child-window area.
        if (opened == 1)
            QCOMPARE(sub->geometry(), w.main->mdiArea()->viewport()->rect());
    }
}

void MainCommandsTest::designProfileValuesKeepsOnePicture()
{
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::DataDesignSummary);
    w.main->toolbarButton(QStringLiteral("Profile"))->trigger();
    WiredMain::settle();
    int pictures = 0, sheets = 0;
    for (QMdiSubWindow* child : w.main->mdiArea()->subWindowList()) {
        pictures += qobject_cast<TypicalSectionWindow*>(child->widget()) ? 1 : 0;
        sheets += dynamic_cast<DataSheetWindow*>(child->widget()) ? 1 : 0;
    }
    QCOMPARE(pictures, 1);
    QCOMPARE(sheets, 2);
}

void MainCommandsTest::deletingAPackageRefreshesTheSheetsOfItsRows()
{
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* levels = w.activeSheet();
    QVERIFY(levels);
    QCOMPARE(levels->grid()->rows(), 2121);
    w.trigger(MenuCommand::DataPackage);
    DataSheetWindow* packages = w.activeSheet();
    QVERIFY(packages && packages != levels);
    packages->grid()->selectRows({0});
    w.prompt.answers = {Prompt::Answer::Yes};
    w.trigger(MenuCommand::EditDelete);
    QCOMPARE(w.prompt.asked.value(0), QStringLiteral("Surely delete 1 record(s) from the database?\nWith them go "
                                                     "1 section, 2121 level rows and 6 design rows."));
    QCOMPARE(w.session.database().scalar(QStringLiteral("SELECT COUNT(*) FROM Initial")).toInt(), 0);
    // The Initial sheet no longer shows the rows that went.
    QCOMPARE(levels->grid()->rows(), 0);
    QCOMPARE(packages->grid()->rows(), 0);
}

void MainCommandsTest::childWindowsStayInsideTheAreaAtAUsableSize()
{
    WiredMain w;
    // A sheet opened before a section is current, as tall as the area then:
    // the section toolbar that appears makes the area smaller.
    w.session.setPackageId(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::DataSections);
    QMdiSubWindow* early = w.activeSheet()->subWindow();
    const int tallBefore = early->height();
    w.session.setSectionId(1);
    w.main->updateMenus();
    WiredMain::settle();
    const QRect area = w.main->mdiArea()->viewport()->rect();
    QVERIFY(area.height() < tallBefore);
    QVERIFY(area.contains(early->geometry()));
    early->close();
    WiredMain::settle();
    const auto inside = [&](const char* what, bool usable = true) {
        for (QMdiSubWindow* child : w.main->mdiArea()->subWindowList()) {
            QVERIFY2(area.contains(child->geometry()), what);
            if (usable)
                QVERIFY2(child->width() >= std::min(320, area.width())
                             && child->height() >= std::min(240, area.height()),
                         what);
        }
    };
    w.trigger(MenuCommand::DataPackage);
    DataSheetWindow* packages = w.activeSheet();
    QVERIFY(packages);
    inside("Package");
    // As tall as the area, and every column in view.
    QCOMPARE(packages->subWindow()->height(), area.height());
    GridControl* g = packages->grid();
    QVERIFY(g->view()->columnViewportPosition(2) + g->colWidth(2) <= g->view()->viewport()->width());
    QVERIFY(g->colWidth(0) >= g->colWidth(1));
    w.trigger(MenuCommand::DataInitial);
    inside("Initial");
    QVERIFY(w.activeSheet()->subWindow()->pos() != packages->subWindow()->pos());
    w.trigger(MenuCommand::DataDesign);
    w.trigger(MenuCommand::DataDesignSummary);
    // Design Profile Values tiles every child window horizontally.
    inside("Design Profile Values", false);
    QCOMPARE(w.main->mdiArea()->subWindowList().size(), 5);
    w.trigger(MenuCommand::WindowCascade);
    inside("Cascade");
    // Nothing pushes the area into scrolling.
    QVERIFY(!w.main->mdiArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!w.main->mdiArea()->verticalScrollBar()->isVisible());
}

void MainCommandsTest::addOnThePackageSheet()
{
    WiredMain w;
    w.trigger(MenuCommand::DataPackage);
    w.trigger(MenuCommand::EditAdd);
    QCOMPARE(w.session.database().scalar(QStringLiteral("SELECT Count(*) FROM Package")).toInt(), 2);
    QCOMPARE(w.activeSheet()->grid()->rows(), 2);
    // The new row is the current one, ready for its name.
    GridControl* grid = w.activeSheet()->grid();
    QCOMPARE(grid->text(grid->currentRow(), 1), QString::number(QDate::currentDate().year()));
    QVERIFY(grid->text(grid->currentRow(), 0).isEmpty());
}

void MainCommandsTest::filterWindowFollowsItsEntry()
{
    WiredMain w;
    w.trigger(MenuCommand::DataPackage);
    QAction* entry = w.main->action(MenuCommand::ViewDetail);
    w.trigger(MenuCommand::ViewDetail);
    QVERIFY(entry->isChecked());
    QVERIFY(FilterWindow::instance());
    // Closing the window itself unchecks the entry.
    FilterWindow::instance()->close();
    WiredMain::settle();
    QVERIFY(!entry->isChecked());
    QVERIFY(!FilterWindow::instance());
    w.trigger(MenuCommand::ViewDetail);
    QVERIFY(FilterWindow::instance());
    w.trigger(MenuCommand::ViewDetail);
    QVERIFY(!entry->isChecked());
    QVERIFY(!FilterWindow::instance());
}

void MainCommandsTest::initialSetOrdersTheLevels()
{
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.main->updateMenus();
    // A point typed without its chainage after the last cross-section, and
    // a right-side offset entered before the centre point of chainage 2.
    w.session.database().execute(QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, 40, 101)"));
    w.session.database().execute(QStringLiteral("UPDATE Initial SET Offset=5 WHERE SectionID=1 AND Chainage=2 AND Offset=-30"));
    w.trigger(MenuCommand::DataInitial);
    w.prompt.answers = {Prompt::Answer::Yes};
    w.main->toolbarButton(QStringLiteral("InitialSet"))->trigger();
    WiredMain::settle();
    QCOMPARE(w.prompt.titles.value(0), QStringLiteral("Set Initial Levels"));
    QCOMPARE(w.session.database().scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE Chainage IS NULL")).toInt(), 0);
    QCOMPARE(w.session.database().scalar(QStringLiteral("SELECT Chainage FROM Initial WHERE Offset=40")).toDouble(), 2.0);
    QCOMPARE(w.session.database().scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE Chainage=2 AND Offset=-5")).toInt(), 1);
}

// Edit > Undo (and its toolbar button) is offered while the active sheet
// has an edit to undo; a delete, which moves the rows, ends that.
void MainCommandsTest::undoEntryFollowsWhatCanBeUndone()
{
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.state.settings.autoSave = false;
    w.main->updateMenus();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* levels = w.activeSheet();
    QVERIFY(levels);
    QAction* undo = w.main->action(MenuCommand::EditUndo);
    QVERIFY(!undo->isEnabled());
    GridControl* g = levels->grid();
    g->gotoCell(3, 2);
    QTest::keyClick(g->view(), Qt::Key_7);
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QVERIFY(undo->isEnabled());
    QVERIFY(w.main->toolbarButton(QStringLiteral("Undo"))->isEnabled());
    g->selectRows({0});
    w.prompt.answers = {Prompt::Answer::Yes};
    w.trigger(MenuCommand::EditDelete);
    QCOMPARE(g->rows(), 2120);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!w.main->toolbarButton(QStringLiteral("Undo"))->isEnabled());
}

namespace {

// Every level row of the project as "ID:level", in ID order.
QStringList storedLevels(const Database& db)
{
    return db.scalar(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT ID || ':' || IFNULL([Level], '') AS r "
                                    "FROM Initial ORDER BY ID)"))
        .toString()
        .split(u' ');
}

} // namespace

void MainCommandsTest::deleteInOneSheetLeavesTheEditsOfAnother_data()
{
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("shownAt");
    // Past the first page of rows read, below the deleted row: the edit
    // moves up with its record.
    QTest::newRow("record kept") << 300 << 0 << 299;
    QTest::newRow("record deleted") << 5 << 5 << -1;
}

// A value typed into sheet B and not saved, then a row deleted in sheet A
// of the same table: B shows the rows as they are now, with the typed value
// still unsaved on its record (or, when A deleted that record, says that it
// was dropped); nothing of B is stored, and No on closing B discards it.
void MainCommandsTest::deleteInOneSheetLeavesTheEditsOfAnother()
{
    QFETCH(int, edited);
    QFETCH(int, deleted);
    QFETCH(int, shownAt);
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.state.settings.autoSave = false;
    w.main->updateMenus();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* b = w.activeSheet();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* a = w.activeSheet();
    QVERIFY(a && b && a != b);
    const Database& db = w.session.database();
    const QString deletedId = db.scalar(QStringLiteral("SELECT ID FROM Initial ORDER BY Chainage, Offset, ID LIMIT 1 "
                                                       "OFFSET %1").arg(deleted)).toString();
    w.main->mdiArea()->setActiveSubWindow(b->subWindow());
    GridControl* g = b->grid();
    QCOMPARE(g->rows(), 2121);
    g->gotoCell(edited, 2);
    SheetInput::type(g, QStringLiteral("122.2"));
    SheetInput::key(g, Qt::Key_Return);
    QVERIFY(b->dirty());
    const QStringList before = storedLevels(db);

    w.main->mdiArea()->setActiveSubWindow(a->subWindow());
    a->grid()->selectRows({deleted});
    w.prompt.answers = {Prompt::Answer::Yes};
    w.trigger(MenuCommand::EditDelete);
    QStringList expected = before;
    expected.removeIf([&](const QString& r) { return r.startsWith(deletedId + u':'); });
    QCOMPARE(expected.size(), before.size() - 1);
    QCOMPARE(storedLevels(db), expected);
    QCOMPARE(g->rows(), 2120);
    if (shownAt >= 0) {
        QCOMPARE(w.prompt.asked.size(), 1);
        QCOMPARE(g->text(shownAt, 2), QStringLiteral("122.2"));
        QVERIFY(g->rowPending(shownAt));
        QCOMPARE(g->pendingRows().size(), 1);
        QVERIFY(b->dirty());
    } else {
        QCOMPARE(w.prompt.asked.size(), 2);
        QVERIFY2(w.prompt.asked.value(1).startsWith(
                     QStringLiteral("1 row(s) of the Initial sheet had changes not yet saved whose records")),
                 qPrintable(w.prompt.asked.value(1)));
        QVERIFY(g->pendingRows().isEmpty());
        QVERIFY(!b->dirty());
    }
    w.prompt.answers = {Prompt::Answer::No};
    b->subWindow()->close();
    WiredMain::settle();
    QCOMPARE(storedLevels(db), expected);
}

namespace {

// The IDs of the section's initial levels in the sheet's order, as a sheet
// shows them and as the table holds them.
QList<qint64> shownIds(DataSheetWindow* sheet)
{
    QList<qint64> ids;
    const int id = sheet->recordset().fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < sheet->grid()->rows(); ++row)
        ids << sheet->recordset().value(row, id).toLongLong();
    return ids;
}

QList<qint64> storedIds(const Database& db)
{
    QList<qint64> ids;
    Statement st = db.prepare(QStringLiteral("SELECT ID FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset, ID"));
    while (st.step())
        ids << st.columnInt64(0);
    return ids;
}

// Rows first to first + count - 1 of the section's initial levels as Copy
// gives them.
QString storedBlock(const Database& db, int first, int count)
{
    QStringList lines;
    Statement st = db.prepare(QStringLiteral("SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 "
                                             "ORDER BY Chainage, Offset, ID LIMIT ? OFFSET ?"));
    st.bind(1, qint64(count)).bind(2, qint64(first));
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << (st.value(c).isNull() ? QString() : Single::text(st.value(c).toDouble()));
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void MainCommandsTest::writesInOneSheetShowInTheOthers_data()
{
    QTest::addColumn<MenuCommand>("command");
    QTest::addColumn<int>("rows");
    // 20 points at chainage 1, rows 1050 to 1069: far past the first page
    // of sheet B, and before the place it shows.
    QTest::newRow("Add") << MenuCommand::EditAdd << 2141;
    // The point without a chainage goes from the top to the last
    // cross-section.
    QTest::newRow("initial set") << MenuCommand::InitialSet << 2122;
}

// Sheet B of the initial levels is scrolled far down; a record command in
// sheet A of the same table writes rows. B then shows every row of the
// table in order, at the place it was, and a block copied in B across the
// written rows is what the table holds.
void MainCommandsTest::writesInOneSheetShowInTheOthers()
{
    QFETCH(MenuCommand, command);
    QFETCH(int, rows);
    WiredMain w;
    w.session.setPackageId(1);
    w.session.setSectionId(1);
    w.main->updateMenus();
    const Database& db = w.session.database();
    if (command == MenuCommand::InitialSet)
        w.session.database().execute(
            QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, 40, 101)"));
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* b = w.activeSheet();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* a = w.activeSheet();
    QVERIFY(a && b && a != b);
    GridControl* g = b->grid();
    g->setTopRow(1500);
    g->gotoCell(1505, 1);
    WiredMain::settle();
    QCOMPARE(g->topRow(), 1500);

    w.prompt.inputs = QStringList{QStringLiteral("20"), QStringLiteral("1")};
    w.prompt.answers = {Prompt::Answer::Yes};
    if (command == MenuCommand::InitialSet)
        w.main->toolbarButton(QStringLiteral("InitialSet"))->trigger();
    else
        w.trigger(MenuCommand::EditAdd);
    WiredMain::settle();
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=1")).toInt(), rows);
    QCOMPARE(g->rows(), rows);
    QCOMPARE(shownIds(b), storedIds(db));
    QCOMPARE(shownIds(a), storedIds(db));
    QCOMPARE(g->topRow(), 1500);
    QCOMPARE(g->currentRow(), 1505);

    w.main->mdiArea()->setActiveSubWindow(b->subWindow());
    g->gotoCell(1040, 0);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(g->view(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(g->view(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(g->view(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(b->block(), QRect(QPoint(0, 1040), QPoint(2, 1080)));
    w.trigger(MenuCommand::EditCopy);
    QCOMPARE(QGuiApplication::clipboard()->text(), storedBlock(db, 1040, 41));
}

// Output > Plot X Section opens the page window with every sheet of the
// current section.
void MainCommandsTest::viewerEditsShowInTheOpenSheet_data()
{
    QTest::addColumn<MenuCommand>("sheetEntry");
    QTest::addColumn<MenuCommand>("viewerEntry");
    QTest::addColumn<double>("offset"); // NaN: a design level, which has none
    QTest::addColumn<double>("level"); // where the point is clicked
    QTest::addColumn<QString>("typed");
    QTest::newRow("ground point") << MenuCommand::DataInitial << MenuCommand::OutputViewXSec << 3.0 << 101.0 << "104.25";
    QTest::newRow("design level") << MenuCommand::DataDesign << MenuCommand::OutputViewLSec << qQNaN() << 100.0 << "100.5";
}

// The sheet of a table and a viewer of the section are open; a point
// changed in the viewer shows in the sheet at once, and the sheet keeps its
// place. A stale row there would let a later save of the sheet undo the
// viewer's edit.
void MainCommandsTest::viewerEditsShowInTheOpenSheet()
{
    QFETCH(MenuCommand, sheetEntry);
    QFETCH(MenuCommand, viewerEntry);
    QFETCH(double, offset);
    QFETCH(double, level);
    QFETCH(QString, typed);
    const bool ground = !qIsNaN(offset);
    WiredMain w;
    w.session.selectPackage(1);
    w.session.selectSection(1);
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.main->updateMenus();
    w.trigger(sheetEntry);
    DataSheetWindow* sheet = w.activeSheet();
    QVERIFY(sheet);
    GridControl* g = sheet->grid();
    const int row = rowAt(g, 0, ground ? std::optional<double>(offset) : std::nullopt);
    const int levelColumn = columnOf(g, QStringLiteral("Level"));
    QVERIFY(row >= 0 && levelColumn >= 0);
    QVERIFY(g->text(row, levelColumn) != typed);
    g->gotoCell(row + 1, levelColumn);

    w.trigger(viewerEntry);
    auto* viewer = qobject_cast<SectionViewer*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(viewer);
    changeLevelInViewer(viewer, ground ? offset : 0.0, level, typed);
    QCOMPARE(w.errors.messages, QStringList());

    QCOMPARE(g->text(row, levelColumn), typed);
    QVERIFY(!sheet->dirty());
    QCOMPARE(g->currentRow(), row + 1);
}

void MainCommandsTest::staleRowSaveAsks_data()
{
    QTest::addColumn<bool>("bySheet");        // the other write is another sheet's save, not the viewer's
    QTest::addColumn<double>("otherOffset");  // the point the other window changes, at chainage 0
    QTest::addColumn<int>("answer");          // to the question, when it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("stored");      // the level of offset 3 after the save
    for (const bool bySheet : {false, true}) {
        const char* writer = bySheet ? "another sheet" : "viewer";
        QTest::addRow("%s, keep mine", writer) << bySheet << 3.0 << int(Prompt::Answer::Yes) << true << "122.2";
        QTest::addRow("%s, take the stored values", writer)
            << bySheet << 3.0 << int(Prompt::Answer::No) << true << "104.25";
        // Another record of the sheet changed: nothing to ask.
        QTest::addRow("%s, another point", writer) << bySheet << -3.0 << int(Prompt::Answer::No) << false << "122.2";
    }
}

// A level typed into the Initial sheet and not yet saved; meanwhile the
// viewer, or another sheet of the table, stores the same point. The save
// finds that the stored row is no longer the one the sheet showed, and asks
// whose value stays instead of writing over the other window's edit.
void MainCommandsTest::staleRowSaveAsks()
{
    QFETCH(bool, bySheet);
    QFETCH(double, otherOffset);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, stored);
    WiredMain w;
    w.state.settings.autoSave = false;
    w.session.selectPackage(1);
    w.session.selectSection(1);
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.main->updateMenus();
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* sheet = w.activeSheet();
    QVERIFY(sheet);
    GridControl* g = sheet->grid();
    const int row = rowAt(g, 0, 3.0);
    const int levelColumn = columnOf(g, QStringLiteral("Level"));
    QVERIFY(row >= 0 && levelColumn >= 0);
    const QString shown = g->text(row, levelColumn);
    g->gotoCell(row, levelColumn);
    SheetInput::type(g, QStringLiteral("122.2"));
    SheetInput::key(g, Qt::Key_Return);
    QVERIFY(sheet->dirty());

    w.trigger(bySheet ? MenuCommand::DataInitial : MenuCommand::OutputViewXSec);
    QWidget* other = w.main->mdiArea()->activeSubWindow()->widget();
    // The other window stores the level typed at the offset of chainage 0.
    const auto writeElsewhere = [&](double offset, const QString& typed) {
        if (auto* viewer = qobject_cast<SectionViewer*>(other)) {
            changeLevelInViewer(viewer, offset, 101, typed);
            return;
        }
        auto* second = qobject_cast<DataSheetWindow*>(other);
        QVERIFY(second && second != sheet);
        second->grid()->gotoCell(rowAt(second->grid(), 0, offset), levelColumn);
        SheetInput::type(second->grid(), typed);
        SheetInput::key(second->grid(), Qt::Key_Return);
        QVERIFY(second->saveAllRows());
        WiredMain::settle();
    };
    writeElsewhere(otherOffset, QStringLiteral("104.25"));
    QCOMPARE(w.errors.messages, QStringList());
    // The sheet still holds what was typed, unsaved.
    QCOMPARE(g->text(row, levelColumn), QStringLiteral("122.2"));
    QVERIFY(sheet->dirty());

    w.prompt.asked.clear();
    w.prompt.answers = {Prompt::Answer(answer)};
    sheet->perform(EditCommand::Save);
    WiredMain::settle();
    const QString question =
        QStringLiteral("Row %1 of the Initial sheet was changed in another window after this sheet showed it:\n"
                       "Level: shown %2, now stored 104.25, typed here 122.2\n"
                       "Keep mine (Yes): store what was typed here over the stored values.\n"
                       "Take the stored values (No): drop what was typed in this row.")
            .arg(row + 1)
            .arg(shown);
    QCOMPARE(w.prompt.asked, asked ? QStringList{question} : QStringList());
    const QVariant level = w.session.database().scalar(
        QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Chainage=0 AND Offset=3"));
    QCOMPARE(Single::text(level.toDouble()), stored);
    QCOMPARE(g->text(row, levelColumn), stored);
    QVERIFY(!sheet->dirty());

    // A new edit of the row stands on what the row shows now: edited again
    // while the other window changes another point, it is saved without a
    // question.
    w.prompt.asked.clear();
    g->gotoCell(row, levelColumn);
    SheetInput::type(g, QStringLiteral("123.4"));
    SheetInput::key(g, Qt::Key_Return);
    writeElsewhere(-6.0, QStringLiteral("104.5"));
    QCOMPARE(g->text(row, levelColumn), QStringLiteral("123.4"));
    sheet->perform(EditCommand::Save);
    WiredMain::settle();
    QCOMPARE(w.prompt.asked, QStringList());
    QCOMPARE(Single::text(w.session.database()
                                          .scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 "
                                                                 "AND Chainage=0 AND Offset=3"))
                                          .toDouble()),
             QStringLiteral("123.4"));
}

namespace {

// The rows first to first + count - 1 of a sheet of initial levels as its
// cells hold them, in storedBlock's form.
QString shownBlock(const GridControl* g, int first, int count)
{
    QStringList lines;
    for (int r = first; r < first + count && r < g->rows(); ++r)
        lines << QStringList{g->text(r, 0), g->text(r, 1), g->text(r, 2)}.join(u'\t');
    return lines.join(QStringLiteral("\r\n"));
}

// How the point (3, 101) of chainage 0, or a point at offset 1.5 there, is
// changed: in the Initial sheet, in the cross-section viewer, or by Import
// Levels.
enum class Write { SheetSave, SheetDelete, ViewerChange, ViewerAdd, ViewerDelete, Import };

void writeInTheSheet(WiredMain& w, DataSheetWindow* sheet, Write write)
{
    w.main->mdiArea()->setActiveSubWindow(sheet->subWindow());
    GridControl* g = sheet->grid();
    const int row = rowAt(g, 0, 3.0);
    if (write == Write::SheetSave) {
        g->gotoCell(row, columnOf(g, QStringLiteral("Level")));
        SheetInput::type(g, QStringLiteral("104.25"));
        SheetInput::key(g, Qt::Key_Return);
        w.trigger(MenuCommand::FileSave);
    } else {
        g->selectRows({row});
        w.prompt.answers = {Prompt::Answer::Yes};
        w.trigger(MenuCommand::EditDelete);
    }
}

void writeInTheViewer(SectionViewer* viewer, Write write)
{
    if (write == Write::ViewerChange) {
        changeLevelInViewer(viewer, 3, 101, QStringLiteral("104.25"));
        return;
    }
    if (write == Write::ViewerDelete) {
        clickViewerAt(viewer, 3, 101);
        QTest::keyClick(viewer->canvas(), Qt::Key_D);
        QTest::keyClick(viewer->canvas(), Qt::Key_Y);
        return;
    }
    QTest::keyClick(viewer->canvas(), Qt::Key_A);
    for (QLineEdit* box : {viewer->offsetEdit(), viewer->levelEdit()}) {
        box->selectAll();
        QTest::keyClicks(box, box == viewer->offsetEdit() ? QStringLiteral("1.5") : QStringLiteral("104.25"));
    }
    QTest::keyClick(viewer->levelEdit(), Qt::Key_Return);
}

void importAPoint(WiredMain& w)
{
    const QString csv = w.folder.filePath(QStringLiteral("point.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Chainage,Offset,Level\n0,1.5,104.25\n");
    file.close();
    SurveyExchangeCommands::Dialogs dialogs;
    dialogs.chooseCsvFile = [csv](QWidget*) { return csv; };
    dialogs.confirmImport = [](ImportLevelsDialog& preview) {
        preview.setChainageUnit(ChainageUnit::Kilometres);
        return true;
    };
    SurveyExchangeCommands::importLevels(*w.main, dialogs);
}

} // namespace

void MainCommandsTest::everyWriteReachesTheOtherWindows_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<bool>("totalsOutOfDate"); // the viewer's edits sum the stored areas again
    QTest::newRow("level saved in the sheet") << Write::SheetSave << true;
    QTest::newRow("point deleted in the sheet") << Write::SheetDelete << true;
    QTest::newRow("point changed in the viewer") << Write::ViewerChange << false;
    QTest::newRow("point added in the viewer") << Write::ViewerAdd << false;
    QTest::newRow("point deleted in the viewer") << Write::ViewerDelete << false;
    QTest::newRow("point imported") << Write::Import << true;
}

// The quantity summary, a sheet of the initial levels and a cross-section
// viewer of chainage 0 are open. Whichever way a point of the chainage is
// written, afterwards the sheet shows the rows as stored, the viewer draws
// the chainage with its new areas, the summary says that its figures are
// out of date, and so do the status bar's totals unless the write ran the
// totals again.
void MainCommandsTest::everyWriteReachesTheOtherWindows()
{
    QFETCH(Write, write);
    QFETCH(bool, totalsOutOfDate);
    WiredMain w;
    w.state.settings.autoSave = false;
    w.session.selectPackage(1);
    w.session.selectSection(1);
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.main->updateMenus();
    w.trigger(MenuCommand::OutputViewQty);
    auto* summary = qobject_cast<QuantityReportWindow*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(summary);
    const QString totals = w.main->statusPanel(1);
    QVERIFY(totals.startsWith(QStringLiteral("Cutting Volume : ")));
    w.trigger(MenuCommand::DataInitial);
    DataSheetWindow* sheet = w.activeSheet();
    QVERIFY(sheet);
    w.trigger(MenuCommand::OutputViewXSec);
    auto* viewer = qobject_cast<SectionViewer*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(viewer);
    QCOMPARE(viewer->shownChainage(), 0.0f);
    const Database& db = w.session.database();
    const QString cutQuery = QStringLiteral("SELECT AreaCut FROM DesignQty WHERE SectionID=1 AND Chainage=0");
    const double cutBefore = db.scalar(cutQuery).toDouble();

    switch (write) {
    case Write::SheetSave:
    case Write::SheetDelete: writeInTheSheet(w, sheet, write); break;
    case Write::Import: importAPoint(w); break;
    default: writeInTheViewer(viewer, write); break;
    }
    WiredMain::settle();
    QCOMPARE(w.errors.messages, QStringList());

    const int stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=1")).toInt();
    QCOMPARE(sheet->grid()->rows(), stored);
    QCOMPARE(shownBlock(sheet->grid(), 0, 25), storedBlock(db, 0, 25));
    QVERIFY(!sheet->dirty());
    const double cutAfter = db.scalar(cutQuery).toDouble();
    QVERIFY(cutAfter != cutBefore);
    QCOMPARE(viewer->shownChainage(), 0.0f);
    QCOMPARE(viewer->cutAreaLabel()->text(), NumberFormat::fixedText(cutAfter, 2) + QStringLiteral(" Sqm."));
    QCOMPARE(summary->windowTitle(), QStringLiteral("Quantity Summary (out of date)"));
    QCOMPARE(w.main->statusPanel(1).endsWith(QStringLiteral(" (out of date)")), totalsOutOfDate);
    if (!totalsOutOfDate)
        QVERIFY(w.main->statusPanel(1) != totals);
}

void MainCommandsTest::plotXSectionOpensTheSheets()
{
    WiredMain w;
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::OutputXSection);
    QMdiSubWindow* child = w.main->mdiArea()->activeSubWindow();
    QVERIFY(child);
    auto* window = qobject_cast<PrintPreviewWindow*>(child->widget());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Cross Sections - Main Canal"));
    // 101 chainages, two blocks a page.
    QCOMPARE(window->drawing().pageCount(), 51);
    QVERIFY(!window->pageImage().isNull());
    QCOMPARE(w.errors.messages, QStringList());
}

// Plot X Section reads the X Section tab: "Minor Scale (units)" is the
// scale when the sample's 60 m sections fit at it, otherwise the smallest
// standard one that fits; "Display quantity on Sheet" shows the areas.
void MainCommandsTest::plotXSectionFollowsTheOptions_data()
{
    QTest::addColumn<int>("minorScale");
    QTest::addColumn<bool>("displayQuantity");
    QTest::addColumn<int>("scale");
    QTest::newRow("first run") << 20 << true << 250;
    QTest::newRow("1:500") << 500 << true << 500;
    QTest::newRow("1:100 too large") << 100 << false << 250;
}

void MainCommandsTest::plotXSectionFollowsTheOptions()
{
    QFETCH(int, minorScale);
    QFETCH(bool, displayQuantity);
    QFETCH(int, scale);
    WiredMain w;
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.state.settings.minorScale = minorScale;
    w.state.settings.displayQtyXSection = displayQuantity;
    w.main->updateMenus();
    w.trigger(MenuCommand::OutputXSection);
    QMdiSubWindow* child = w.main->mdiArea()->activeSubWindow();
    QVERIFY(child);
    auto* window = qobject_cast<PrintPreviewWindow*>(child->widget());
    QVERIFY(window);
    const auto* sheets = dynamic_cast<const CrossSectionSheets*>(&window->drawing());
    QVERIFY(sheets);
    QCOMPARE(sheets->scale(), scale);
    QStringList texts;
    for (const PageCommand& c : sheets->pageCommands(0))
        texts << c.text;
    QVERIFY(texts.contains(QStringLiteral("Scale 1:%1").arg(scale)));
    QCOMPARE(!texts.filter(QStringLiteral("Cut area ")).isEmpty(), displayQuantity);
}

// F1 on the page window opens the page window's help page; the help
// window's Contents button goes on to the contents beside it.
void MainCommandsTest::f1OpensTheActiveWindowsHelpPage()
{
    WiredMain w;
    QDir(w.folder.path()).mkpath(QStringLiteral("help"));
    for (const char* name : {"index", "page-window"}) {
        QFile page(w.folder.filePath(QStringLiteral("help/%1.html").arg(QLatin1String(name))));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>" + QByteArray(name) + "</title></head><body></body></html>");
    }
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::OutputXSection);
    QVERIFY(qobject_cast<PrintPreviewWindow*>(w.main->mdiArea()->activeSubWindow()->widget()));
    QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
    QTest::keyClick(w.main->mdiArea()->activeSubWindow()->widget(), Qt::Key_F1);
    HelpWindow* help = w.main->helpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Orvelta Help - page-window"));
    QAction* contents = nullptr;
    for (QAction* a : help->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Contents"))
            contents = a;
    QVERIFY(contents);
    contents->trigger();
    QCOMPARE(help->windowTitle(), QStringLiteral("Orvelta Help - index"));

    // Without a window of its own page, F1 shows the contents.
    w.main->mdiArea()->closeAllSubWindows();
    WiredMain::settle();
    help->browser()->setSource(QUrl());
    w.trigger(MenuCommand::HelpContents);
    QCOMPARE(help->windowTitle(), QStringLiteral("Orvelta Help - index"));
    QCOMPARE(help->browser()->source().fileName(), QStringLiteral("index.html"));
    QVERIFY(w.prompt.asked.isEmpty());
}

// With a level the level check refuses, Plot X Section lists it in the
// error list and opens no page window.
void MainCommandsTest::plotXSectionRefusesBadLevels()
{
    WiredMain w;
    w.session.database().execute(
        QStringLiteral("UPDATE Initial SET [Level]=9e999 WHERE SectionID=1 AND Chainage=0.5 AND Offset=0"));
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.main->updateMenus();
    w.trigger(MenuCommand::OutputXSection);
    QVERIFY(!w.main->mdiArea()->activeSubWindow());
    QCOMPARE(w.errors.messages, QStringList{QStringLiteral("Chainage [0.500], Offset [0], Level [inf]: Level is infinite "
                                                           "or beyond the range of a Single in Initial Levels.")});
}

// Plot L Section opens the longitudinal-section sheets in the page window,
// laid out by the options of the L Section tab.
void MainCommandsTest::plotLSectionFollowsTheOptions_data()
{
    QTest::addColumn<int>("metresPerPage");
    QTest::addColumn<int>("verticalScale");
    QTest::addColumn<bool>("fixedDatum");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("datum");
    QTest::addColumn<int>("shownVerticalScale");
    QTest::addColumn<QSize>("paper");
    const QSize a4(297, 210), a3(420, 297);
    // The sample runs from 0 to 2 km, its levels from 99.6 to 103: 5 m
    // from the datum to the top of the axis.
    QTest::newRow("1000 m a page") << 1000 << 100 << false << 2 << 98 << 100 << a4;
    QTest::newRow("500 m a page") << 500 << 100 << false << 4 << 98 << 100 << a4;
    QTest::newRow("fixed datum 95") << 1000 << 100 << true << 2 << 95 << 100 << a4;
    // 125 mm of levels: more than A4 holds above its table, not A3.
    QTest::newRow("1:40 on A3") << 1000 << 40 << false << 2 << 98 << 40 << a3;
    // 1:10 does not fit A3 either: the next standard scale that fits.
    QTest::newRow("1:10 too tall") << 1000 << 10 << false << 2 << 98 << 50 << a3;
}

void MainCommandsTest::plotLSectionFollowsTheOptions()
{
    QFETCH(int, metresPerPage);
    QFETCH(int, verticalScale);
    QFETCH(bool, fixedDatum);
    QFETCH(int, pages);
    QFETCH(int, datum);
    QFETCH(int, shownVerticalScale);
    QFETCH(QSize, paper);
    WiredMain w;
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.state.settings.metersPerPage = metresPerPage;
    w.state.settings.lSectionScale = verticalScale;
    w.state.settings.fixedDatum = fixedDatum;
    w.state.settings.fixedDatumVal = 95;
    w.main->updateMenus();
    QVERIFY(w.main->action(MenuCommand::OutputLSection)->isEnabled());
    w.trigger(MenuCommand::OutputLSection);
    QMdiSubWindow* child = w.main->mdiArea()->activeSubWindow();
    QVERIFY(child);
    auto* window = qobject_cast<PrintPreviewWindow*>(child->widget());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Longitudinal Section - Main Canal"));
    const auto& sheets = dynamic_cast<const LongSectionSheets&>(window->drawing());
    QCOMPARE(sheets.pageCount(), pages);
    QCOMPARE(sheets.verticalScale(), shownVerticalScale);
    QCOMPARE(sheets.pageSizeMm(), paper);
    // Each page after the first starts at the chainage that ends the one
    // before, and none is longer than the metres a page.
    for (int p = 0; p < pages; ++p) {
        const LongSectionSheets::Page& page = sheets.pages().at(size_t(p));
        QCOMPARE(page.datum, datum);
        QVERIFY(double(page.to - page.from) * 1000 <= metresPerPage + 1e-3);
        if (p > 0)
            QCOMPARE(page.first, sheets.pages().at(size_t(p - 1)).last);
    }
    QCOMPARE(sheets.pages().back().to, 2.0f);
    QVERIFY(!window->pageImage().isNull());
    QCOMPARE(w.errors.messages, QStringList());
}

// Print Quantity asks whether the area calculations follow the rows and
// opens the report in the page window, its cells those of the summary
// window row for row, both by the project's volume method.
void MainCommandsTest::printQuantityOpensTheReport_data()
{
    QTest::addColumn<bool>("withAreas");
    QTest::addColumn<int>("pages");
    QTest::addColumn<VolumeMethod>("method");
    QTest::newRow("summary only") << false << 3 << VolumeMethod::EndArea;
    QTest::newRow("with the area calculations") << true << 70 << VolumeMethod::EndArea;
    QTest::newRow("summary only, Simpson's rule") << false << 3 << VolumeMethod::Simpson;
}

void MainCommandsTest::printQuantityOpensTheReport()
{
    QFETCH(bool, withAreas);
    QFETCH(int, pages);
    QFETCH(VolumeMethod, method);
    WiredMain w;
    QVERIFY(!w.main->document().engines()->designEngine().loadDesignProfile());
    w.main->document().setVolumeMethod(method);
    w.session.setPackageId(1);
    w.session.selectSection(1);
    w.main->updateMenus();
    QVERIFY(w.main->action(MenuCommand::OutputQtyPrint)->isEnabled());
    w.prompt.answers = {withAreas ? Prompt::Answer::Yes : Prompt::Answer::No};
    w.trigger(MenuCommand::OutputQtyPrint);
    QCOMPARE(w.prompt.titles, QStringList{QStringLiteral("Print Quantity")});
    QMdiSubWindow* child = w.main->mdiArea()->activeSubWindow();
    QVERIFY(child);
    auto* window = qobject_cast<PrintPreviewWindow*>(child->widget());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quantity Report - Main Canal"));
    QCOMPARE(window->drawing().pageCount(), pages);
    const auto& report = dynamic_cast<const QuantityReport&>(window->drawing());
    QCOMPARE(report.heading().package, QStringLiteral("Demo Package"));
    QCOMPARE(report.heading().design, QStringLiteral("Canal"));
    QCOMPARE(report.heading().method, method);

    w.trigger(MenuCommand::OutputViewQty);
    auto* summary = dynamic_cast<QuantitySummarySheet*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(summary);
    int row = 0;
    for (const QuantityReport::Line& line : report.lines()) {
        if (line.kind != QuantityReport::Line::Kind::Row && line.kind != QuantityReport::Line::Kind::Totals)
            continue;
        for (int col = 0; col < line.cells.size(); ++col) {
            const QString expected = line.kind == QuantityReport::Line::Kind::Totals && col == 0
                                         ? QStringLiteral("Total")
                                         : summary->cellText(row, col);
            QCOMPARE(line.cells.at(col), expected);
        }
        ++row;
    }
    QCOMPARE(row, 102);
    QCOMPARE(w.errors.messages, QStringList());
}

ORVELTA_TEST(MainCommandsTest)
#include "MainCommandsTest.moc"
