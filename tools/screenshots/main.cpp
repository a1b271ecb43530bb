// Opens a project, drives the main window through its states and writes a
// picture of every window to OUTDIR, so that they can be looked at without
// a screen.
#include "app/DataSheet.h"
#include "app/MessageBoxPrompt.h"
#include "app/Startup.h"
#include "app/dlgErrorForm.h"
#include "app/dlgSelectDB.h"
#include "app/frmHelp.h"
#include "app/frmMain.h"
#include "app/frmProgress.h"
#include "app/frmSplash.h"
#include "app/core/ApplicationState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Stands in for a data sheet so that the package and section can be chosen
// as the user chooses them.
class PickSheet : public QTableWidget, public DataSheet {
public:
    PickSheet(const QString& table, qint32 record) : QTableWidget(3, 4), m_table(table), m_record(record)
    {
        setWindowTitle(table);
    }
    QString strCurrentDataSheet() const override { return m_table; }
    qint32 CurrentSelectedRecord() override { return m_record; }
    void HandleMenuEvent(int) override {}
    void LockColumns() override {}
    void FreezeCol() override {}
    void RefreshData() override {}
    void SeekRecord(qint32) override {}
    void DeleteRecord() override {}

private:
    QString m_table;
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
void saveMenu(frmMain& main, const QString& objectName)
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
        dlgSelectDB chooser(state, programFolder);
        chooser.show();
        save(&chooser, QStringLiteral("chooser"));
    }

    MessageBoxPrompt prompt;
    dlgErrorForm errors(state);
    Startup startup(state, prompt, errors, [&] { state.strDatabasePath = project; }, programFolder);
    if (!startup.Main())
        return 1;
    frmMain& main = *startup.MainWindow();
    main.move(40, 40);
    main.resize(1000, 680);
    save(&main, QStringLiteral("main-start"));

    int row = 0;
    auto* packages = new PickSheet(QStringLiteral("Package"), 1);
    main.mdiArea()->addSubWindow(packages)->show();
    main.DoubleClickHandler(row);
    auto* sections = new PickSheet(QStringLiteral("Sections"), 1);
    main.mdiArea()->addSubWindow(sections)->show();
    main.DoubleClickHandler(row);
    main.SetStatusPanel(1, QStringLiteral("Cut: 1,234.56 cum"));
    main.SetStatusPanel(2, QStringLiteral("Fill: 789.01 cum"));
    auto* sheet = new PickSheet(QStringLiteral("Initial"), 1);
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

    errors.ShowError(QStringLiteral("Chainage : 0.26>Design level cannot be a NUL value."));
    errors.ShowError(QStringLiteral("Chainage 0.3: [Offset -12.000, Level 12.500] level below 50"));
    errors.ShowError(QStringLiteral("Chainage : 1.02>Insufficient levels in design. Lower Design level not found"));
    save(&errors, QStringLiteral("errors"));

    frmSplash splash(&main);
    splash.show();
    save(&splash, QStringLiteral("about"));

    frmProgress progress;
    progress.show();
    progress.SetProperties(QStringLiteral("Computing quantities..."), 100, true);
    progress.UpdateValue(42);
    save(&progress, QStringLiteral("progress"));

    main.HelpContents();
    if (main.HelpWindow())
        save(main.HelpWindow(), QStringLiteral("help"));
    return 0;
}
