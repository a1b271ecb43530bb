#pragma once

#include <QHash>
#include <QMainWindow>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>

class ApplicationState;
class DataSheet;
class ErrorSink;
class frmHelp;
class frmProgress;
class ProjectEngines;
class ProjectOpener;
class Prompt;
class QAction;
class QCheckBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

// The main window: a multiple-document window holding every sheet, viewer
// and report as a child window. It owns the menus, the main toolbar
// tbToolBar, the section toolbar tbBlockBar with the "Executed Lvl" check
// box, and the status bar; it keeps the current package and section and
// shows them in its caption, and passes edit commands to the active data
// sheet.
//
// Every menu entry and toolbar button works through the handler of its
// entry. An entry without a handler (its window is not part of the program
// yet) stays disabled whatever its rule in UpdateMenus says; SetEntryHandler
// wires it.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(ApplicationState& state, Prompt& prompt, ErrorSink& errors, ProjectOpener& opener,
            const QString& programFolder, QWidget* parent = nullptr);
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // A menu entry by its name ("mnuFileOpen", ...); the section toolbar's
    // InitialSet button is the entry "InitialSet". Null for unknown names.
    QAction* action(const QString& entryName) const;
    // A toolbar button by its key ("Open", "Profile", ...).
    QAction* toolbarButton(const QString& key) const;
    QToolBar* tbToolBar() const { return m_tbToolBar; }
    QToolBar* tbBlockBar() const { return m_tbBlockBar; }
    QCheckBox* chkUseExecutedLevel() const { return m_chkUseExecutedLevel; }

    // Makes the entry work: the handler runs when the entry or its toolbar
    // button is chosen. For the checkable "mnuViewDetail" the handler shows
    // the filter window when the entry is checked and closes it when not.
    void SetEntryHandler(const QString& entryName, std::function<void()> handler);
    bool HasHandler(const QString& entryName) const { return m_handlers.contains(entryName); }
    // ShowAreaDetails of the quantity summary, for its row double-clicks.
    void SetAreaDetailsHandler(std::function<void(float)> handler) { m_areaDetails = std::move(handler); }
    // How the program ends (File > Exit, a failed profile load after the
    // open-database command): QCoreApplication::exit unless replaced.
    void SetEndProgram(std::function<void(int)> endProgram) { m_endProgram = std::move(endProgram); }

    void SetEngines(std::unique_ptr<ProjectEngines> engines);
    ProjectEngines* Engines() const { return m_engines.get(); }

    // Text panels 1 to 3 of the status bar.
    void SetStatusPanel(int panel, const QString& text);
    QString StatusPanel(int panel) const;

    // Window geometry in twips, as the settings keep it.
    void ApplyGeometryTwips(const QRectF& twips);
    QRectF GeometryTwips() const;

    // Enables the package- and section-level entries and shows the section
    // toolbar by the current package and section; enables the sheet entries
    // while a data sheet is the active child.
    void UpdateMenus();
    // A row-header double-click of a sheet: chooses the current package or
    // section, or opens the area calculation of a quantity summary row.
    void DoubleClickHandler(int& Row);
    // Edit commands by number (1 copy, 2 cut, 3 paste, 4 save, 5 undo,
    // 6 transform) to the active data sheet.
    void HandleEditCommand(int iMenuEvtNo);

    void OpenDatabaseCommand();
    // Prints an image of the window as it appears on the screen, scaled to
    // fit the printer's page; false when the printer cannot be painted on.
    static bool PrintWindowImage(QWidget* window, QPrinter& printer);
    QPrinter& Printer() { return *m_printer; }
    frmHelp* HelpWindow() const { return m_help; }
    void HelpContents();

    // The services the child windows report through: the error list, the
    // message boxes and the one progress window (made on first use).
    ErrorSink& Errors() const { return m_errors; }
    Prompt& Prompts() const { return m_prompt; }
    frmProgress& Progress();

    // The active child window, when it is a data sheet.
    DataSheet* ActiveDataSheet() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct EntryRule;
    void CreateMenusAndToolbars();
    void AddToolbarButton(QToolBar* bar, const QString& key, const QString& icon, const QString& entry,
                          const QString& tooltip);
    void RunEntry(const QString& entryName);
    void ChildActivated();
    void RebuildWindowList();
    void Print();
    void PageSetup();
    void About();
    void Exit();
    void TileChildren(Qt::Orientation orientation);
    void ArrangeIcons();
    QMdiSubWindow* ActiveChild() const;

    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    ProjectOpener& m_opener;
    QString m_programFolder;
    std::unique_ptr<ProjectEngines> m_engines;
    std::unique_ptr<QPrinter> m_printer;

    QMdiArea* m_mdi = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QToolBar* m_tbToolBar = nullptr;
    QToolBar* m_tbBlockBar = nullptr;
    QCheckBox* m_chkUseExecutedLevel = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    frmHelp* m_help = nullptr;         // owned as a child window
    frmProgress* m_progress = nullptr; // owned as a child window

    QHash<QString, QAction*> m_entries;
    // Which rule of UpdateMenus governs each entry, by name.
    QHash<QString, int> m_rules;
    QHash<QString, QAction*> m_buttons;
    // Toolbar key -> the entry whose handler and state it follows.
    QHash<QString, QString> m_buttonEntries;
    QHash<QString, std::function<void()>> m_handlers;
    std::function<void(float)> m_areaDetails;
    std::function<void(int)> m_endProgram;
    bool m_sheetActive = false;
};
