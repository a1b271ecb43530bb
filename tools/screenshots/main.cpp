// Opens a project, drives the main window through its states and writes a
// picture of every window to OUTDIR, so that they can be looked at without
// a screen.
#include "sheets/DataSheet.h"
#include "widgets/MessageBoxPrompt.h"
#include "app/Startup.h"
#include "app/ErrorListWindow.h"
#include "app/ProjectChooser.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "app/AboutWindow.h"
#include "app/OptionsDialog.h"
#include "app/QuantityCommands.h"
#include "app/DrawingExportDialog.h"
#include "app/QuantityExportDialog.h"
#include "plot/MassHaulWindow.h"
#include "app/ImportLevelsDialog.h"
#include "app/SurveyExchangeCommands.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/GridControl.h"
#include "sheets/QuantityReportWindow.h"
#include "core/ApplicationState.h"
#include "print/preview/PrintPreviewWindow.h"
#include "core/ExportFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Stands in for a data sheet so that the package and section can be chosen
// as the user chooses them.
class PickSheet : public QTableWidget, public DataSheet {
public:
    PickSheet(SheetKind kind, qint32 record) : QTableWidget(3, 4), m_kind(kind), m_record(record)
    {
        setWindowTitle(sheetName(kind));
    }
    SheetKind sheetKind() const override { return m_kind; }
    qint32 currentSelectedRecord() override { return m_record; }
    void perform(EditCommand) override {}
    void lockColumns() override {}
    void freezeCol() override {}
    void refreshData() override {}
    void seekRecord(qint32) override {}
    QList<qint32> selectedRecords() override { return {m_record}; }
    bool deleteSelected(const QString&) override { return false; }

private:
    SheetKind m_kind;
    qint32 m_record;
};

QString g_out;

void save(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    w->grab().save(QDir(g_out).filePath(name + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(name));
}

// The main window with one of its menus dropped down.
void saveMenu(MainWindow& main, const QString& objectName)
{
    QMenu* menu = main.findChild<QMenu*>(objectName);
    QAction* top = menu->menuAction();
    const QRect at = main.menuBar()->actionGeometry(top);
    menu->popup(main.menuBar()->mapToGlobal(at.bottomLeft()));
    QCoreApplication::processEvents();
    QPixmap window = main.grab();
    QPixmap popup = menu->grab();
    QPixmap combined(window.width(), qMax(window.height(), popup.height() + at.bottom() + 40));
    combined.fill(Qt::white);
    QPainter p(&combined);
    p.drawPixmap(0, 0, window);
    p.drawPixmap(main.menuBar()->mapTo(&main, at.bottomLeft()), popup);
    p.end();
    combined.save(QDir(g_out).filePath(QStringLiteral("menu-") + objectName + QStringLiteral(".png")));
    menu->hide();
    std::printf("menu %s\n", qPrintable(objectName));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelta"));
    QApplication::setApplicationName(QStringLiteral("Orvelta"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvelta-screenshots PROJECT.mdb OUTDIR\n");
        return 2;
    }
    const QString project = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    g_out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    // The program folder is the one holding Data/ with the project.
    const QString programFolder = QFileInfo(QFileInfo(project).absolutePath()).absolutePath();
    ApplicationState& state = ApplicationState::instance();

    {
        ProjectChooser chooser(QFileInfo(project).absolutePath());
        chooser.show();
        save(&chooser, QStringLiteral("chooser"));
    }

    MessageBoxPrompt prompt;
    ErrorListWindow errors(state);
    Startup startup(state, prompt, errors, [&] { return project; }, ProgramFolders::locate(programFolder, QString()));
    if (!startup.run())
        return 1;
    MainWindow& main = *startup.mainWindow();
    {
        const QRect screen = main.screen()->availableGeometry();
        std::printf("first start: window %dx%d at %d,%d on %dx%d\n", main.width(), main.height(), main.x(), main.y(),
                    screen.width(), screen.height());
        save(&main, QStringLiteral("main-first-start"));
    }
    main.move(40, 40);
    main.resize(1000, 680);
    save(&main, QStringLiteral("main-start"));

    auto* packages = new PickSheet(SheetKind::Package, 1);
    main.mdiArea()->addSubWindow(packages)->show();
    main.chooseRow(0);
    auto* sections = new PickSheet(SheetKind::Sections, 1);
    main.mdiArea()->addSubWindow(sections)->show();
    main.chooseRow(0);
    main.setStatusPanel(1, QStringLiteral("Cut: 1,234.56 cum"));
    main.setStatusPanel(2, QStringLiteral("Fill: 789.01 cum"));
    auto* sheet = new PickSheet(SheetKind::Initial, 1);
    QMdiSubWindow* child = main.mdiArea()->addSubWindow(sheet);
    child->resize(420, 260);
    child->show();
    auto* viewer = new QLabel(QStringLiteral("A window that is not a sheet"));
    viewer->setWindowTitle(QStringLiteral("Viewer"));
    main.mdiArea()->addSubWindow(viewer)->resize(300, 200);
    viewer->show();
    main.mdiArea()->setActiveSubWindow(child);
    QCoreApplication::processEvents();
    save(&main, QStringLiteral("main-section"));
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuView", "mnuData", "mnuOutput", "mnuWindow", "mnuHelp"})
        saveMenu(main, QString::fromLatin1(menu));

    // Output > Plot X Section: the page window with the first sheet.
    main.action(MenuCommand::OutputXSection)->trigger();
    save(&main, QStringLiteral("sheets-preview"));
    if (auto* page = main.findChild<PrintPreviewWindow*>(QStringLiteral("PrintPreviewWindow"))) {
        save(page, QStringLiteral("sheets-window"));
        // The sheets as PDF: the help's picture of a sheet is its first
        // page, by pdftoppm -r 110 -png -f 1 -singlefile.
        page->savePdf(QDir(g_out).filePath(QStringLiteral("cross-sections.pdf")));
        // F1 on the page window: its own help page.
        main.helpContents();
        if (HelpWindow* help = main.helpWindow()) {
            save(help, QStringLiteral("help-f1-page-window"));
            help->hide();
        }
    }

    // The viewers: a cross-section opened while the page window is
    // maximised, then restored; the longitudinal section.
    if (QMdiSubWindow* pages = main.mdiArea()->currentSubWindow()) {
        pages->showMaximized();
        main.action(MenuCommand::OutputViewXSec)->trigger();
        QCoreApplication::processEvents();
        save(&main, QStringLiteral("viewer-over-maximised"));
        if (QMdiSubWindow* cross = main.mdiArea()->currentSubWindow()) {
            cross->showNormal();
            cross->resize(900, 520);
            save(cross, QStringLiteral("viewer-cross-section"));
            if (auto* band = cross->findChild<QWidget*>(QStringLiteral("controlBand")))
                save(band, QStringLiteral("viewer-band"));
        }
        main.mdiArea()->closeAllSubWindows();
        main.action(MenuCommand::OutputViewLSec)->trigger();
        QCoreApplication::processEvents();
        if (QMdiSubWindow* longSection = main.mdiArea()->currentSubWindow()) {
            longSection->resize(900, 520);
            save(longSection, QStringLiteral("viewer-long-section"));
        }
        main.mdiArea()->closeAllSubWindows();
    }

    // Output > Plot L Section: the longitudinal-section sheets.
    main.mdiArea()->closeAllSubWindows();
    main.action(MenuCommand::OutputLSection)->trigger();
    save(&main, QStringLiteral("lsection-preview"));
    // Output > Print Quantity, its question answered No: the report, then
    // the strip after Save as PDF.
    main.mdiArea()->closeAllSubWindows();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    main.action(MenuCommand::OutputQtyPrint)->trigger();
    save(&main, QStringLiteral("quantity-report-preview"));
    if (auto* report = main.findChild<PrintPreviewWindow*>(QStringLiteral("PrintPreviewWindow"))) {
        report->savePdf(QDir(g_out).filePath(QStringLiteral("quantity-report.pdf")));
        save(report, QStringLiteral("quantity-report-saved"));
    }
    main.mdiArea()->closeAllSubWindows();

    errors.showError(QStringLiteral("Chainage : 0.26>Design level cannot be a NUL value."));
    errors.showError(QStringLiteral("Chainage 0.3: [Offset -12.000, Level 12.500] level below 50"));
    errors.showError(QStringLiteral("Chainage : 1.02>Insufficient levels in design. Lower Design level not found"));
    save(&errors, QStringLiteral("errors"));

    AboutWindow splash(&main);
    splash.show();
    save(&splash, QStringLiteral("about"));

    ProgressWindow progress;
    progress.show();
    progress.setProperties(QStringLiteral("Computing quantities..."), 100, true);
    progress.updateValue(42);
    save(&progress, QStringLiteral("progress"));

    // Data > Initial levels: the sheet of the section's surveyed levels, at
    // its top and scrolled to its last row.
    main.mdiArea()->closeAllSubWindows();
    main.action(MenuCommand::DataInitial)->trigger();
    QCoreApplication::processEvents();
    if (QMdiSubWindow* initial = main.mdiArea()->currentSubWindow()) {
        initial->resize(520, 420);
        save(initial, QStringLiteral("initial-sheet"));
        if (auto* levels = qobject_cast<DataSheetWindow*>(initial->widget())) {
            levels->grid()->setTopRow(levels->grid()->rows() - 1);
            save(initial, QStringLiteral("initial-sheet-end"));
        }
    }

    // The mass-haul diagram with a free haul of 150 m and its haul plan.
    main.mdiArea()->closeAllSubWindows();
    if (MassHaulWindow* massHaul = QuantityCommands::showMassHaul(main)) {
        massHaul->setFreeHaul(150);
        massHaul->setCosts(5, 0.02);
        massHaul->setWasteCost(3);
        massHaul->computePlan();
        massHaul->resize(1000, 640);
        save(massHaul, QStringLiteral("mass-haul"));
    }

    // The quantity summary of the section, the area calculation of its
    // second row, and both export files.
    main.mdiArea()->closeAllSubWindows();
    main.action(MenuCommand::OutputViewQty)->trigger();
    QCoreApplication::processEvents();
    save(&main, QStringLiteral("quantity-summary"));
    if (auto* summary = qobject_cast<QuantityReportWindow*>(main.mdiArea()->currentSubWindow()->widget())) {
        summary->grid()->setBottomRow(summary->grid()->rows() - 1);
        save(main.mdiArea()->currentSubWindow(), QStringLiteral("quantity-summary-end"));
        summary->grid()->setTopRow(0);
    }
    main.chooseRow(1);
    QCoreApplication::processEvents();
    save(&main, QStringLiteral("area-details"));
    if (QMdiSubWindow* areas = main.mdiArea()->currentSubWindow()) {
        areas->resize(820, 500);
        save(areas, QStringLiteral("area-details-window"));
    }
    ProjectSession& session = startup.document().session();
    session.setUseExecutedLevels(true);
    // Executed levels 0.3 m below the ground at three chainages of section 1.
    session.database().execute(QStringLiteral(
        "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) SELECT SectionID, Chainage, Offset, "
        "[Level] - 0.3 FROM Initial WHERE SectionID=1 AND Chainage IN (SELECT DISTINCT Chainage FROM Initial "
        "WHERE SectionID=1 ORDER BY Chainage LIMIT 3 OFFSET 95)"));
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
    main.chooseRow(96);
    QCoreApplication::processEvents();
    if (QMdiSubWindow* areas = main.mdiArea()->currentSubWindow()) {
        areas->resize(1640, 500);
        save(areas, QStringLiteral("area-details-executed"));
    }
    // The summary with executed levels: the rows of chainages without them
    // marked, the count above the totals.
    main.action(MenuCommand::OutputViewQty)->trigger();
    QCoreApplication::processEvents();
    if (QMdiSubWindow* executed = main.mdiArea()->currentSubWindow()) {
        executed->resize(560, 460);
        if (auto* summary = qobject_cast<QuantityReportWindow*>(executed->widget()))
            summary->grid()->setBottomRow(summary->grid()->rows() - 1);
        save(executed, QStringLiteral("quantity-summary-executed"));
    }
    session.setUseExecutedLevels(false);
    // The message that reports the export, grabbed and closed.
    QTimer::singleShot(300, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            save(box, QStringLiteral("export-message"));
            box->close();
        }
    });
    QuantityCommands::exportQuantitySheet(main, QDir(g_out).filePath(QStringLiteral("export.csv")), true);
    {
        // Where Export Quantity Sheet starts: the project's folder.
        QuantityExportDialog dialog(
            ExportFolder::filePath(session.databasePath(), QuantityCommands::suggestedFileName(session)), &main);
        dialog.show();
        std::printf("export dialog starts in %s\n", qPrintable(dialog.directory().absolutePath()));
        save(&dialog, QStringLiteral("export-dialog"));
    }
    {
        // Export DXF's dialog with the longitudinal section chosen.
        DrawingExportDialog dialog(ExportFolder::filePath(session.databasePath(), QStringLiteral("Main Canal.dxf")),
                                   &main);
        dialog.show();
        dialog.longSectionOption()->setChecked(true);
        save(&dialog, QStringLiteral("export-dxf-dialog"));
    }
    {
        OptionsDialog options(state.settings, prompt, [&main] { return main.geometryTwips(); }, &main);
        options.show();
        const char* const tabs[] = {"general", "lsection", "xsection", "quantity", "data"};
        for (int i = 0; i < OptionsDialog::kTabs; ++i) {
            options.chooseTab(OptionsDialog::Tab(i));
            save(&options, QStringLiteral("options-") + QLatin1String(tabs[i]));
        }
        // An option changed and applied shows when the dialog opens again.
        options.chooseTab(OptionsDialog::Tab::XSection);
        options.minorScaleEdit->setText(QStringLiteral("25.5"));
        options.apply();
    }
    {
        OptionsDialog options(state.settings, prompt, [&main] { return main.geometryTwips(); }, &main);
        options.show();
        options.chooseTab(OptionsDialog::Tab::XSection);
        save(&options, QStringLiteral("options-reopened"));
        // A text that is no number, refused from another tab: the message,
        // then the dialog on the field's tab with the cursor in it.
        options.verticalScaleEdit->setText(QStringLiteral("abc"));
        options.chooseTab(OptionsDialog::Tab::Quantity);
        QTimer::singleShot(300, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                save(box, QStringLiteral("options-refused-message"));
                box->close();
            }
        });
        options.apply();
        save(&options, QStringLiteral("options-refused"));
    }

    {
        // A level book in metres, "Chainages in metres" left unticked: the
        // preview, then the question about the unit, answered Cancel.
        const QString csv = QDir(g_out).filePath(QStringLiteral("levels-in-metres.csv"));
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly))
            file.write("Chainage;Offset;Level\r\n2020;-5;101,5\r\n2020;0;100,25\r\n2040;0;100,2\r\n");
        file.close();
        SurveyExchangeCommands::Dialogs dialogs;
        dialogs.chooseCsvFile = [csv](QWidget*) { return csv; };
        dialogs.confirmImport = [](ImportLevelsDialog& preview) {
            preview.show();
            save(&preview, QStringLiteral("import-levels"));
            return true;
        };
        QTimer question;
        QObject::connect(&question, &QTimer::timeout, [&question] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question.stop();
                save(box, QStringLiteral("import-levels-unit"));
                box->button(QMessageBox::Cancel)->click();
            }
        });
        question.start(50);
        SurveyExchangeCommands::importLevels(main, dialogs);
    }

    {
        // A level book with a point the section already has, a level out of
        // range and a level that is no number: the preview counts all three
        // and marks their rows.
        const QString csv = QDir(g_out).filePath(QStringLiteral("levels-with-problems.csv"));
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly))
            file.write("Chainage,Offset,Level\n0,0,100\n0.005,0,300\n0.005,1,x\n0.005,2,100\n");
        file.close();
        SurveyExchangeCommands::Dialogs dialogs;
        dialogs.chooseCsvFile = [csv](QWidget*) { return csv; };
        dialogs.confirmImport = [](ImportLevelsDialog& preview) {
            preview.show();
            save(&preview, QStringLiteral("import-levels-problems"));
            return false;
        };
        SurveyExchangeCommands::importLevels(main, dialogs);
    }

    main.mdiArea()->closeAllSubWindows();
    main.helpContents();
    if (HelpWindow* help = main.helpWindow()) {
        save(help, QStringLiteral("help"));
        for (const char* page : {"quantities", "options", "menus", "viewer", "page-window", "import"}) {
            help->showPage(QDir(programFolder).filePath(QStringLiteral("help/%1.html").arg(QLatin1String(page))));
            save(help, QStringLiteral("help-") + QLatin1String(page));
        }
    }
    return 0;
}
