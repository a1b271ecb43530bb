#include "FakeDataSheet.h"
#include "MainWindowFixture.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "sheets/RecordCommands.h"
#include "sheets/QuantitySummarySheet.h"
#include "app/HelpWindow.h"
#include "app/OptionsDialog.h"
#include "app/MainWindow.h"
#include "widgets/ChildPlacement.h"
#include "app/MenuCommand.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The quantity summary as the main window sees it: chainages in column 0.
class FakeSummary : public QWidget, public QuantitySummarySheet {
public:
    QStringList chainages;
    SheetKind sheetKind() const override { return SheetKind::QuantitySummary; }
    QString cellText(int row, int col) const override { return col == 0 ? chainages.value(row) : QString(); }
};

const QList<MenuCommand> kSectionEntries = {
    MenuCommand::DataDesignSummary, MenuCommand::DataDesign, MenuCommand::DataInitial,
    MenuCommand::DataExecuted, MenuCommand::DataOutlets, MenuCommand::OutputViewLSec,
    MenuCommand::OutputViewXSec, MenuCommand::OutputViewQty, MenuCommand::OutputLSection,
    MenuCommand::OutputXSection, MenuCommand::OutputQtyPrint, MenuCommand::OutputQuantity,
    MenuCommand::OutputExportDxf};

// A main window on the sample project with its own state and prompt.
struct MainFixture : MainWindowFixture {
    explicit MainFixture(bool readOnly = false)
        : MainWindowFixture({.readOnly = readOnly, .engines = Engines::None, .wired = false, .size = {900, 600}})
    {
        main->setEndProgram([this](int code) { endCodes << code; });
    }
    // Adds a child window and makes it the active one.
    QMdiSubWindow* addChild(QWidget* widget)
    {
        QMdiSubWindow* child = main->mdiArea()->addSubWindow(widget);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
        main->mdiArea()->setActiveSubWindow(child);
        QCoreApplication::processEvents();
        return child;
    }
    // Wires every package- and section-level entry to a counter.
    void wireAll()
    {
        for (MenuCommand command :
             kSectionEntries + QList<MenuCommand>{MenuCommand::DataSections, MenuCommand::DataPackage})
            main->setEntryHandler(command, [this, command] { opened << command; });
    }

    QList<MenuCommand> opened;
    QList<int> endCodes;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void menuTree();
    void everyMenuEntryIsOneCommand();
    void updateMenusByState_data();
    void updateMenusByState();
    void unwiredEntriesStayDisabled();
    void choosingPackageThenSection();
    void choosingAnotherPackageKeepsSection();
    void readOnlyProjectSaysSoInTheCaption();
    void doubleClickWithoutSelectionReports();
    void summaryRowOpensAreaDetails();
    void initialSetAsksFirst_data();
    void initialSetAsksFirst();
    void editCommandsReachActiveSheet_data();
    void editCommandsReachActiveSheet();
    void editCommandsWithoutSheet();
    void sheetActivationTogglesSheetControls();
    void viewTogglesAndExecutedLevel();
    void tileHorizontalStacksChildren();
    void printsActiveChildToPdf();
    void helpContents();
    void newWindowBesideAMaximisedOne();
    void windowMenuListsTheWindows();
    void arrangeIconsLinesUpTheMinimised();
    void pageSetupOpensOnTheProgramsPrinter();
    void exitAfterCancelledOptionsWritesNoSettings();
};

void MainWindowTest::menuTree()
{
    MainFixture f;
    QStringList tops;
    for (QAction* a : f.main->menuBar()->actions())
        tops << a->text();
    QCOMPARE(tops, (QStringList{u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Data"_s, u"&Output"_s, u"&Tools"_s, u"&Window"_s, u"&Help"_s}));

    // Captions, shortcuts and separators of one menu, as the user sees it.
    QStringList file;
    for (QAction* a : f.main->findChild<QMenu*>(QStringLiteral("mnuFile"))->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    QCOMPARE(file, (QStringList{u"&Open DB...|Ctrl+O"_s, u"&Save|Ctrl+S"_s, u"-"_s, u"Propert&ies|"_s, u"-"_s,
                                u"Import Levels...|"_s, u"Import LandXML...|"_s, u"Export LandXML...|"_s, u"-"_s,
                                u"Page Set&up...|"_s, u"&Print...|"_s, u"-"_s, u"E&xit|"_s}));
    QCOMPARE(f.main->action(MenuCommand::LockColumn)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F3")));
    QCOMPARE(f.main->action(MenuCommand::HelpContents)->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(f.main->action(MenuCommand::HelpAbout)->text(), QStringLiteral("&About "));
    QVERIFY(f.main->action(MenuCommand::ViewToolbar)->isChecked());
    QVERIFY(f.main->action(MenuCommand::ViewStatusBar)->isChecked());

    QStringList keys;
    for (QAction* a : f.main->mainToolBar()->actions()) {
        if (a->isSeparator())
            continue;
        keys << a->toolTip();
        QVERIFY2(!a->icon().pixmap(24, 24).isNull(), qPrintable(a->toolTip()));
    }
    QCOMPARE(keys, (QStringList{u"Open"_s, u"Save"_s, u"Print"_s, u"Packages"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Undo"_s, u"Filter"_s, u"Help"_s,
                                u"Add"_s, u"Delete"_s}));
    QStringList block;
    for (QAction* a : f.main->sectionToolBar()->actions())
        if (!a->isSeparator() && !a->toolTip().isEmpty())
            block << a->toolTip();
    QCOMPARE(block.mid(0, 7), (QStringList{u"Design Profile Values"_s, u"Design Levels"_s, u"Initial Levels"_s,
                                           u"Set Initial Levels in order"_s, u"Longitudinal Section"_s, u"Cross Section"_s,
                                           u"View Quantity Report"_s}));
    QCOMPARE(f.main->useExecutedLevelsBox()->text(), QStringLiteral("Executed Lvl"));
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta"));
}

// Each command has its own entry with its own object name, and every entry
// of the menus is the entry of a command; InitialSet is in no menu.
void MainWindowTest::everyMenuEntryIsOneCommand()
{
    MainFixture f;
    QSet<QAction*> inMenus;
    for (QAction* top : f.main->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator())
                inMenus << a;
    QSet<QAction*> entries;
    QSet<QString> names;
    for (int i = 0; i <= int(MenuCommand::InitialSet); ++i) {
        QAction* a = f.main->action(MenuCommand(i));
        QVERIFY(a);
        QVERIFY2(!entries.contains(a), qPrintable(a->objectName()));
        QVERIFY2(!names.contains(a->objectName()), qPrintable(a->objectName()));
        entries << a;
        names << a->objectName();
    }
    QAction* initialSet = f.main->action(MenuCommand::InitialSet);
    QVERIFY(!inMenus.contains(initialSet));
    entries.remove(initialSet);
    QCOMPARE(entries, inMenus);
    for (QAction* a : std::as_const(entries))
        QVERIFY2(a->objectName().startsWith(u"mnu"), qPrintable(a->objectName()));
}

void MainWindowTest::updateMenusByState_data()
{
    QTest::addColumn<int>("packageID");
    QTest::addColumn<int>("sectionID");
    QTest::addColumn<bool>("sections");
    QTest::addColumn<bool>("sectionLevel");

    QTest::newRow("no package, no section") << 0 << 0 << false << false;
    QTest::newRow("package only") << 1 << 0 << true << false;
    QTest::newRow("package and section") << 1 << 1 << true << true;
    // A section stays current when another package is chosen.
    QTest::newRow("section kept, package reset") << 0 << 1 << false << true;
}

void MainWindowTest::updateMenusByState()
{
    QFETCH(int, packageID);
    QFETCH(int, sectionID);
    QFETCH(bool, sections);
    QFETCH(bool, sectionLevel);

    MainFixture f;
    f.wireAll();
    f.session.setPackageId(packageID);
    f.session.setSectionId(sectionID);
    f.main->updateMenus();

    QVERIFY(f.main->action(MenuCommand::DataPackage)->isEnabled());
    QCOMPARE(f.main->action(MenuCommand::DataSections)->isEnabled(), sections);
    for (MenuCommand command : kSectionEntries)
        QVERIFY2(f.main->action(command)->isEnabled() == sectionLevel,
                 qPrintable(f.main->action(command)->objectName()));
    QCOMPARE(f.main->sectionToolBar()->isVisible(), sectionLevel);
    QCOMPARE(f.main->toolbarButton(QStringLiteral("Profile"))->isEnabled(), sectionLevel);
    // The sheet entries follow the active child, not the package or section.
    QVERIFY(!f.main->action(MenuCommand::EditCopy)->isEnabled());
    QVERIFY(!f.main->action(MenuCommand::ViewRefresh)->isEnabled());
}

void MainWindowTest::unwiredEntriesStayDisabled()
{
    MainFixture f;
    f.session.setPackageId(1);
    f.session.setSectionId(1);
    f.main->updateMenus();
    QVERIFY(!f.main->action(MenuCommand::DataInitial)->isEnabled());
    QVERIFY(!f.main->toolbarButton(QStringLiteral("InitialLevels"))->isEnabled());
    QVERIFY(!f.main->action(MenuCommand::ToolsOptions)->isEnabled());
    QVERIFY(!f.main->toolbarButton(QStringLiteral("Packages"))->isEnabled());

    f.main->setEntryHandler(MenuCommand::DataInitial, [&] { f.opened << MenuCommand::DataInitial; });
    QVERIFY(f.main->action(MenuCommand::DataInitial)->isEnabled());
    f.main->toolbarButton(QStringLiteral("InitialLevels"))->trigger();
    QCOMPARE(f.opened, QList<MenuCommand>{MenuCommand::DataInitial});
}

void MainWindowTest::choosingPackageThenSection()
{
    MainFixture f;
    f.wireAll();
    f.main->setStatusPanel(1, QStringLiteral("Cut 12 cum"));
    f.main->setStatusPanel(3, QStringLiteral("Fill 4 cum"));

    f.addChild(new FakeDataSheet(SheetKind::Package, 1));
    f.main->chooseRow(0);
    QCoreApplication::processEvents();
    QCOMPARE(f.session.packageId(), 1);
    QCOMPARE(f.session.packageName(), QStringLiteral("Demo Package"));
    QCOMPARE(f.session.packageDistrict(), QStringLiteral("North"));
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta - Demo Package"));
    QVERIFY(f.main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(f.opened, QList<MenuCommand>{MenuCommand::DataSections});
    QVERIFY(f.main->action(MenuCommand::DataSections)->isEnabled());
    QVERIFY(!f.main->sectionToolBar()->isVisible());

    f.addChild(new FakeDataSheet(SheetKind::Sections, 1));
    f.main->chooseRow(0);
    QCoreApplication::processEvents();
    QCOMPARE(f.session.sectionId(), 1);
    QCOMPARE(f.session.sectionDescription(), QStringLiteral("Main Canal"));
    QCOMPARE(f.session.sectionTitle(), QStringLiteral("Main Canal, km 0 to end"));
    QCOMPARE(f.session.designId(), 1);
    QVERIFY(f.session.quantityResyncNeeded());
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta - Demo Package - Main Canal"));
    QVERIFY(f.main->mdiArea()->subWindowList().isEmpty());
    for (int panel = 1; panel <= 3; ++panel)
        QVERIFY(f.main->statusPanel(panel).isEmpty());
    QVERIFY(f.main->sectionToolBar()->isVisible());
    QVERIFY(f.main->action(MenuCommand::OutputViewXSec)->isEnabled());
    QVERIFY(f.errors.messages.isEmpty());
}

void MainWindowTest::readOnlyProjectSaysSoInTheCaption()
{
    MainFixture f(true);
    QVERIFY(f.session.database().isReadOnly());
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta (read-only)"));
    f.wireAll();
    f.addChild(new FakeDataSheet(SheetKind::Package, 1));
    f.main->chooseRow(0);
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta - Demo Package (read-only)"));
    f.addChild(new FakeDataSheet(SheetKind::Sections, 1));
    f.main->chooseRow(0);
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta - Demo Package - Main Canal (read-only)"));
    QVERIFY(QFile::setPermissions(f.project.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void MainWindowTest::choosingAnotherPackageKeepsSection()
{
    MainFixture f;
    f.project.run(QStringLiteral("INSERT INTO Package (ID, [Name], Phase, District) VALUES (2, 'Second', NULL, NULL)"));
    f.wireAll();
    f.session.setPackageId(1);
    f.session.setSectionId(1);
    f.session.setSectionDescription(QStringLiteral("Main Canal"));
    f.main->updateMenus();

    f.addChild(new FakeDataSheet(SheetKind::Package, 2));
    f.main->chooseRow(0);
    QCOMPARE(f.session.packageId(), 2);
    QCOMPARE(f.session.sectionId(), 1);
    // Null Phase and District read as empty text.
    QCOMPARE(f.session.packagePhase(), QString());
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta - Second"));
    QVERIFY(f.main->action(MenuCommand::DataInitial)->isEnabled());
    QVERIFY(f.main->sectionToolBar()->isVisible());
}

void MainWindowTest::doubleClickWithoutSelectionReports()
{
    MainFixture f;
    f.wireAll();
    f.addChild(new FakeDataSheet(SheetKind::Package, 0));
    f.main->chooseRow(3);
    QCoreApplication::processEvents();
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY(f.main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Orvelta"));
    QVERIFY(f.opened.isEmpty());

    // Other sheets do nothing on a row-header double-click.
    auto* levels = new FakeDataSheet(SheetKind::Initial, 5);
    f.addChild(levels);
    f.main->chooseRow(3);
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(f.session.sectionId(), 0);
}

void MainWindowTest::summaryRowOpensAreaDetails()
{
    MainFixture f;
    QList<float> shown;
    f.main->setAreaDetailsHandler([&](float chainage) { shown << chainage; });
    auto* summary = new FakeSummary;
    summary->chainages = {QStringLiteral("0.000"), QStringLiteral("1.250"), QStringLiteral("Total")};
    f.addChild(summary);
    f.main->chooseRow(1);
    f.main->chooseRow(2);
    f.main->chooseRow(7);
    QCOMPARE(shown, QList<float>{1.25f});
    QCOMPARE(f.main->mdiArea()->subWindowList().size(), 1);
}

void MainWindowTest::initialSetAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("yes") << int(Prompt::Answer::Yes) << true;
    QTest::newRow("no") << int(Prompt::Answer::No) << false;
}

void MainWindowTest::initialSetAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, ordered);
    MainFixture f;
    int orderings = 0;
    f.main->setEntryHandler(MenuCommand::InitialSet, [&] {
        RecordCommands::initialSet(f.main->activeDataSheet(), f.document, f.prompt, [&] { ++orderings; });
    });
    f.session.setSectionId(1);
    f.main->updateMenus();
    auto* sheet = new FakeDataSheet(SheetKind::Initial, 1);
    f.addChild(sheet);
    f.prompt.answers = {Prompt::Answer(answer)};
    f.main->toolbarButton(QStringLiteral("InitialSet"))->trigger();
    QCOMPARE(f.prompt.titles, QStringList{QStringLiteral("Set Initial Levels")});
    QCOMPARE(f.prompt.icons, QList<Prompt::Icon>{Prompt::Icon::Question});
    QCOMPARE(orderings, ordered ? 1 : 0);
    QCOMPARE(sheet->calls, ordered ? QStringList{QStringLiteral("RefreshData")} : QStringList());
}

void MainWindowTest::editCommandsReachActiveSheet_data()
{
    QTest::addColumn<MenuCommand>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<EditCommand>("command");
    QTest::newRow("copy") << MenuCommand::EditCopy << "Copy" << EditCommand::Copy;
    QTest::newRow("cut") << MenuCommand::EditCut << "Cut" << EditCommand::Cut;
    QTest::newRow("paste") << MenuCommand::EditPaste << "Paste" << EditCommand::Paste;
    QTest::newRow("save") << MenuCommand::FileSave << "Save" << EditCommand::Save;
    QTest::newRow("undo") << MenuCommand::EditUndo << "Undo" << EditCommand::Undo;
    QTest::newRow("transform") << MenuCommand::EditTransform << "" << EditCommand::Transform;
}

void MainWindowTest::editCommandsReachActiveSheet()
{
    QFETCH(MenuCommand, entry);
    QFETCH(QString, button);
    QFETCH(EditCommand, command);
    MainFixture f;
    auto* sheet = new FakeDataSheet(SheetKind::Initial, 1);
    f.addChild(sheet);
    QVERIFY(f.main->action(entry)->isEnabled());
    f.main->action(entry)->trigger();
    QCOMPARE(sheet->commands, QList<EditCommand>{command});
    if (!button.isEmpty()) {
        f.main->toolbarButton(button)->trigger();
        QCOMPARE(sheet->commands, (QList<EditCommand>{command, command}));
    }
    QVERIFY(f.prompt.asked.isEmpty());
}

void MainWindowTest::editCommandsWithoutSheet()
{
    MainFixture f;
    // No child at all: Save does nothing.
    f.main->action(MenuCommand::FileSave)->trigger();
    QVERIFY(f.prompt.asked.isEmpty());

    // A child that is not a data sheet (a viewer): Save says so, Copy is
    // silent.
    auto* viewer = new QWidget;
    viewer->setWindowTitle(QStringLiteral("Viewer"));
    f.addChild(viewer);
    f.main->handleEditCommand(EditCommand::Copy);
    QVERIFY(f.prompt.asked.isEmpty());
    f.main->action(MenuCommand::FileSave)->trigger();
    QCOMPARE(f.prompt.asked, QStringList{QStringLiteral("Disabled")});
    QCOMPARE(f.prompt.icons, QList<Prompt::Icon>{Prompt::Icon::Information});
}

void MainWindowTest::sheetActivationTogglesSheetControls()
{
    MainFixture f;
    bool filterShown = false;
    f.main->setEntryHandler(MenuCommand::ViewDetail,
                            [&] { filterShown = f.main->action(MenuCommand::ViewDetail)->isChecked(); });
    QMenu* edit = f.main->findChild<QMenu*>(QStringLiteral("mnuEdit"));
    QVERIFY(!edit->menuAction()->isEnabled());
    QVERIFY(!f.main->toolbarButton(QStringLiteral("Add"))->isVisible());

    auto* sheet = new FakeDataSheet(SheetKind::Initial, 1);
    QMdiSubWindow* sheetWindow = f.addChild(sheet);
    QVERIFY(edit->menuAction()->isEnabled());
    QVERIFY(f.main->toolbarButton(QStringLiteral("Add"))->isVisible());
    QVERIFY(f.main->toolbarButton(QStringLiteral("Delete"))->isVisible());
    QVERIFY(f.main->toolbarButton(QStringLiteral("Filter"))->isEnabled());
    for (MenuCommand command :
         {MenuCommand::ViewDetail, MenuCommand::LockColumn, MenuCommand::ViewFreeze, MenuCommand::ViewRefresh})
        QVERIFY2(f.main->action(command)->isEnabled(), qPrintable(f.main->action(command)->objectName()));
    f.main->action(MenuCommand::ViewRefresh)->trigger();
    f.main->action(MenuCommand::LockColumn)->trigger();
    f.main->action(MenuCommand::ViewFreeze)->trigger();
    QCOMPARE(sheet->calls, (QStringList{u"RefreshData"_s, u"LockColumns"_s, u"FreezeCol"_s}));
    f.main->toolbarButton(QStringLiteral("Filter"))->trigger();
    QVERIFY(filterShown);
    QVERIFY(f.main->action(MenuCommand::ViewDetail)->isChecked());

    // Another child becomes active: the sheet's controls go, the filter
    // window closes.
    f.addChild(new QWidget);
    QVERIFY(!edit->menuAction()->isEnabled());
    QVERIFY(!f.main->toolbarButton(QStringLiteral("Add"))->isVisible());
    QVERIFY(!f.main->toolbarButton(QStringLiteral("Filter"))->isEnabled());
    QVERIFY(!f.main->action(MenuCommand::ViewDetail)->isChecked());
    QVERIFY(!filterShown);
    QVERIFY(!f.main->action(MenuCommand::ViewRefresh)->isEnabled());

    f.main->mdiArea()->setActiveSubWindow(sheetWindow);
    QVERIFY(edit->menuAction()->isEnabled());
    sheetWindow->close();
    QCoreApplication::processEvents();
    f.main->mdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    QVERIFY(!edit->menuAction()->isEnabled());
}

void MainWindowTest::viewTogglesAndExecutedLevel()
{
    MainFixture f;
    QVERIFY(f.main->mainToolBar()->isVisible());
    f.main->action(MenuCommand::ViewToolbar)->trigger();
    QVERIFY(!f.main->mainToolBar()->isVisible());
    f.main->action(MenuCommand::ViewToolbar)->trigger();
    QVERIFY(f.main->mainToolBar()->isVisible());
    f.main->action(MenuCommand::ViewStatusBar)->trigger();
    QVERIFY(!f.main->statusBar()->isVisible());

    QVERIFY(!f.session.useExecutedLevels());
    f.main->useExecutedLevelsBox()->setChecked(true);
    QVERIFY(f.session.useExecutedLevels());
    f.main->useExecutedLevelsBox()->setChecked(false);
    QVERIFY(!f.session.useExecutedLevels());
}

void MainWindowTest::tileHorizontalStacksChildren()
{
    MainFixture f;
    QMdiSubWindow* a = f.addChild(new QWidget);
    QMdiSubWindow* b = f.addChild(new QWidget);
    const QRect area = f.main->mdiArea()->viewport()->rect();
    f.main->action(MenuCommand::WindowTileHorizontal)->trigger();
    QCOMPARE(a->width(), area.width());
    QCOMPARE(b->width(), area.width());
    QVERIFY(a->geometry().bottom() < b->geometry().top() || b->geometry().bottom() < a->geometry().top());
    f.main->action(MenuCommand::WindowTileVertical)->trigger();
    QCOMPARE(a->height(), area.height());
    QVERIFY(a->geometry().right() < b->geometry().left() || b->geometry().right() < a->geometry().left());
}

void MainWindowTest::printsActiveChildToPdf()
{
    MainFixture f;
    auto* child = new QWidget;
    child->setAutoFillBackground(true);
    child->resize(300, 200);
    QMdiSubWindow* window = f.addChild(child);

    const QString pdf = f.folder.filePath(QStringLiteral("child.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(MainWindow::printWindowImage(window, printer));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // The page carries an image, not just an empty page.
    QVERIFY(file.size() > 2000);
}

void MainWindowTest::helpContents()
{
    MainFixture f;
    f.main->action(MenuCommand::HelpContents)->trigger();
    QCOMPARE(f.prompt.asked.size(), 1);
    QVERIFY(f.prompt.asked.first().contains(QStringLiteral("index.html")));
    QCOMPARE(f.prompt.icons.first(), Prompt::Icon::None);

    QDir(f.folder.path()).mkpath(QStringLiteral("help"));
    QFile page(f.folder.filePath(QStringLiteral("help/index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Contents</title></head><body><h1>Orvelta help</h1></body></html>");
    page.close();
    f.main->action(MenuCommand::HelpContents)->trigger();
    QCOMPARE(f.prompt.asked.size(), 1);
    QVERIFY(f.main->helpWindow() && f.main->helpWindow()->isVisible());
    QCOMPARE(f.main->helpWindow()->windowTitle(), QStringLiteral("Orvelta Help - Contents"));
}

// A window opened while another is maximised opens maximised, filling the
// area; restored, it has the place and size a new window gets.
void MainWindowTest::newWindowBesideAMaximisedOne()
{
    MainFixture f;
    QMdiSubWindow* first = f.addChild(new QWidget);
    first->showMaximized();
    QCoreApplication::processEvents();
    const QRect area = f.main->mdiArea()->viewport()->rect();
    QCOMPARE(first->geometry(), area);
    auto* content = new QWidget;
    content->resize(500, 300);
    QMdiSubWindow* second = f.addChild(content);
    QVERIFY(second->isMaximized());
    QCOMPARE(second->geometry(), area);
    QVERIFY(second->widget()->geometry().topLeft().x() >= 0);
    second->showNormal();
    QCoreApplication::processEvents();
    QVERIFY(area.contains(second->geometry()));
    QCOMPARE(second->pos(), QPoint(ChildPlacement::kStep, ChildPlacement::kStep));
    QVERIFY(second->width() >= 320 && second->height() >= 240);
}

// The Window menu ends with the open windows, the active one ticked;
// choosing one brings it to the front.
void MainWindowTest::windowMenuListsTheWindows()
{
    MainFixture f;
    auto* first = new QWidget;
    first->setWindowTitle(QStringLiteral("Initial Levels"));
    auto* second = new QWidget;
    second->setWindowTitle(QStringLiteral("Quantity Summary"));
    QMdiSubWindow* a = f.addChild(first);
    QMdiSubWindow* b = f.addChild(second);
    QMenu* menu = f.main->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    const auto listed = [menu] {
        // The entries after the last separator.
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                entries.clear();
            else
                entries << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        }
        return entries;
    };
    emit menu->aboutToShow();
    QCOMPARE(listed(), (QStringList{u"&1 Initial Levels"_s, u"&2 Quantity Summary *"_s}));
    for (QAction* action : menu->actions())
        if (action->text() == u"&1 Initial Levels"_s)
            action->trigger();
    QCOMPARE(f.main->mdiArea()->activeSubWindow(), a);
    // Shown again, the list follows the windows there are.
    b->close();
    MainWindowFixture::settle();
    emit menu->aboutToShow();
    QCOMPARE(listed(), (QStringList{u"&1 Initial Levels *"_s}));
}

// Window > Arrange Icons: the minimised windows side by side along the
// bottom of the area, from its left; a window that is not minimised stays.
void MainWindowTest::arrangeIconsLinesUpTheMinimised()
{
    MainFixture f;
    QMdiSubWindow* open = f.addChild(new QWidget);
    const QRect openAt = open->geometry();
    QMdiSubWindow* a = f.addChild(new QWidget);
    QMdiSubWindow* b = f.addChild(new QWidget);
    a->showMinimized();
    b->showMinimized();
    a->move(300, 40);
    b->move(10, 200);
    f.main->action(MenuCommand::WindowArrangeIcons)->trigger();
    const QRect area = f.main->mdiArea()->viewport()->rect();
    QCOMPARE(a->geometry().left(), area.left());
    QCOMPARE(a->geometry().bottom(), area.bottom());
    QCOMPARE(b->geometry().left(), a->geometry().right() + 1);
    QCOMPARE(b->geometry().bottom(), area.bottom());
    QCOMPARE(open->geometry(), openAt);
}

// File > Page Setup opens the page setup of the printer that later printing
// uses.
void MainWindowTest::pageSetupOpensOnTheProgramsPrinter()
{
    MainFixture f;
    QString title;
    QPrinter* printer = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            printer = dialog->printer();
            dialog->reject();
        }
    });
    f.main->action(MenuCommand::FilePageSetup)->trigger();
    QCOMPARE(title, QStringLiteral("Page Setup"));
    QCOMPARE(printer, &f.main->printer());
}

// Options changed and cancelled, then Exit: the program ends and the
// settings store holds nothing; only Apply or OK write settings.
void MainWindowTest::exitAfterCancelledOptionsWritesNoSettings()
{
    MainFixture f;
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.clear();
    store.sync();
    {
        OptionsDialog options(f.state.settings, f.prompt, [&f] { return f.main->geometryTwips(); }, f.main.get());
        options.minorScaleEdit->setText(QStringLiteral("99"));
        QTest::mouseClick(options.cancelButton, Qt::LeftButton);
    }
    f.main->action(MenuCommand::FileExit)->trigger();
    QCOMPARE(f.endCodes, QList<int>{0});
    store.sync();
    QCOMPARE(store.allKeys(), QStringList());
    QCOMPARE(f.state.settings.minorScale, 20);
}

ORVELTA_TEST(MainWindowTest)
#include "MainWindowTest.moc"
