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
#include "app/QuantityExportDialog.h"
#include "plot/MassHaulWindow.h"
#include "app/ImportLevelsDialog.h"
#include "app/SurveyExchangeCommands.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/GridControl.h"
#include "sheets/QuantityReportWindow.h"
#include "core/ApplicationState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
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
        ProjectChooser chooser(state, QFileInfo(project).absolutePath());
        chooser.show();
        save(&chooser, QStringLiteral("chooser"));
    }

    MessageBoxPrompt prompt;
    ErrorListWindow errors(state);
    Startup startup(state, prompt, errors, [&] { state.session.setDatabasePath(project); },
                    ProgramFolders::locate(programFolder, QString()));
    if (!startup.run())
        return 1;
    MainWindow& main = *startup.mainWindow();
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
    if (QWidget* page = main.findChild<QWidget*>(QStringLiteral("PrintPreviewWindow")))
        save(page, QStringLiteral("sheets-window"));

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
    if (MassHaulWindow* massHaul = QuantityCommands::showMassHaul(main, state)) {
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
    state.session.setUseExecutedLevels(true);
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
    main.chooseRow(2);
    QCoreApplication::processEvents();
    if (QMdiSubWindow* areas = main.mdiArea()->currentSubWindow()) {
        areas->resize(980, 500);
        save(areas, QStringLiteral("area-details-executed"));
    }
    state.session.setUseExecutedLevels(false);
    // The message that reports the export, grabbed and closed.
    QTimer::singleShot(300, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            save(box, QStringLiteral("export-message"));
            box->close();
        }
    });
    QuantityCommands::exportQuantitySheet(main, state, QDir(g_out).filePath(QStringLiteral("export.csv")), true);
    {
        QuantityExportDialog dialog(QDir(g_out).filePath(QuantityCommands::suggestedFileName(state)), &main);
        dialog.show();
        save(&dialog, QStringLiteral("export-dialog"));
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
        SurveyExchangeCommands::importLevels(main, state, dialogs);
    }

    main.helpContents();
    if (HelpWindow* help = main.helpWindow()) {
        save(help, QStringLiteral("help"));
        for (const char* page : {"quantities", "options"}) {
            help->showPage(QDir(programFolder).filePath(QStringLiteral("help/%1.html").arg(QLatin1String(page))));
            save(help, QStringLiteral("help-") + QLatin1String(page));
        }
    }
    return 0;
}
