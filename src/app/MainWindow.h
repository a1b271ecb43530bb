#pragma once

#include "app/MenuCommand.h"
#include "document/ProjectDocument.h"
#include "quantity/QuantityStatusBar.h"
#include "sheets/EditCommand.h"

#include <QHash>
#include <QMap>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>

class ApplicationState;
class DataSheet;
class ErrorSink;
class HelpWindow;
class ProgressWindow;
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
// and report as a child window. It owns the menus, the main toolbar, the
// section toolbar with the "Executed Lvl" check box, and the status bar; it
// keeps the current package and section and shows them in its caption, and
// passes edit commands to the active data sheet.
//
// Every menu entry and toolbar button works through the handler of its
// entry. An entry without a handler (its window is not part of the program
// yet) stays disabled whatever its rule in updateMenus says; setEntryHandler
// wires it.
class MainWindow : public QMainWindow, public QuantityStatusBar {
    Q_OBJECT
public:
    MainWindow(ApplicationState& state, ProjectDocument& document, Prompt& prompt, ErrorSink& errors,
               ProjectOpener& opener, const QString& programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // The entry of a command; the section toolbar's initialSet button is the
    // entry of MenuCommand::InitialSet. The entry's object name stays its
    // mnu-prefixed name (mnuFileOpen, ...) for whatever finds it by name.
    QAction* action(MenuCommand command) const;
    // A toolbar button by its key ("Open", "Profile", ...).
    QAction* toolbarButton(const QString& key) const;
    QToolBar* mainToolBar() const { return m_mainToolBar; }
    // Shown while a section is current.
    QToolBar* sectionToolBar() const { return m_sectionToolBar; }
    QCheckBox* useExecutedLevelsBox() const { return m_useExecutedLevelsBox; }

    // Makes the entry work: the handler runs when the entry or its toolbar
    // button is chosen. For the checkable MenuCommand::ViewDetail the handler
    // shows the filter window when the entry is checked and closes it when not.
    void setEntryHandler(MenuCommand command, std::function<void()> handler);
    bool hasHandler(MenuCommand command) const { return m_handlers.contains(command); }
    // ShowAreaDetails of the quantity summary, for its row double-clicks.
    void setAreaDetailsHandler(std::function<void(float)> handler) { m_areaDetails = std::move(handler); }
    // How the program ends (File > Exit, a failed profile load after the
    // open-database command): QCoreApplication::exit unless replaced.
    void setEndProgram(std::function<void(int)> endProgram) { m_endProgram = std::move(endProgram); }

    // The open project: its data, its engines and the notices of its
    // changes, which every child window follows.
    ProjectDocument& document() { return m_document; }

    // Text panels 1 to 3 of the status bar; a quantity run writes its
    // totals and time there. A change to what the current section's
    // quantities are made of adds " (out of date)" to the totals.
    void setStatusPanel(int panel, const QString& text);
    QString statusPanel(int panel) const;
    void setPanelText(int panel, const QString& text) override { setStatusPanel(panel, text); }

    // Window geometry in twips, as the settings keep it.
    void applyGeometryTwips(const QRectF& twips);
    QRectF geometryTwips() const;
    // Without stored geometry: centred on its screen's available area, at
    // 80 % of its width and height.
    void placeForFirstStart();

    // Enables the package- and section-level entries and shows the section
    // toolbar by the current package and section; enables the sheet entries
    // while a data sheet is the active child.
    void updateMenus();
    // A row-header double-click of a sheet, acted on in the active child:
    // its selected record becomes the current package or section, or the
    // area calculation of the summary row opens; nothing in other children.
    void chooseRow(int row);
    // An edit command to the active data sheet; Save with another child
    // active says "Disabled".
    void handleEditCommand(EditCommand command);

    void openDatabaseCommand();
    // Prints an image of the window as it appears on the screen, scaled to
    // fit the printer's page; false when the printer cannot be painted on.
    static bool printWindowImage(QWidget* window, QPrinter& printer);
    QPrinter& printer() { return *m_printer; }
    HelpWindow* helpWindow() const { return m_help; }
    // Help > Contents (F1): the help page of the active window where it has
    // one (the page window, the section viewer), else the contents.
    void helpContents();

    // The services the child windows report through: the error list, the
    // message boxes and the one progress window (made on first use).
    ErrorSink& errors() const { return m_errors; }
    Prompt& prompts() const { return m_prompt; }
    ProgressWindow& progress();

    // The active child window, when it is a data sheet.
    DataSheet* activeDataSheet() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Places each new child window when it is first shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The caption: the program, then the selection (" - package - section").
    void showTitle(const QString& selection);
    void followEngines();
    void documentChanged(const ProjectChange& change);
    void createMenusAndToolbars();
    void addToolbarButton(QToolBar* bar, const QString& key, const QString& icon, MenuCommand entry,
                          const QString& tooltip);
    void runEntry(MenuCommand command);
    void childActivated();
    void rebuildWindowList();
    void print();
    void pageSetup();
    void about();
    void exitProgram();
    void tileChildren(Qt::Orientation orientation);
    void cascadeChildren();
    void keepChildrenInside();
    void placeNewChild(QMdiSubWindow* child);
    void followDocument(QWidget* content);
    // The size a child window is best worked in: what it asks for, a data
    // sheet as tall as the area, and never below a usable size.
    QSize wantedSize(QMdiSubWindow* child) const;
    void arrangeIcons();
    QMdiSubWindow* activeChild() const;

    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    ProjectOpener& m_opener;
    QString m_programFolder;
    ProjectDocument& m_document;
    std::unique_ptr<QPrinter> m_printer;

    QMdiArea* m_mdi = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowListActions;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_sectionToolBar = nullptr;
    QCheckBox* m_useExecutedLevelsBox = nullptr;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    HelpWindow* m_help = nullptr;         // owned as a child window
    ProgressWindow* m_progress = nullptr; // owned as a child window

    QMap<MenuCommand, QAction*> m_entries;
    // Which rule of updateMenus governs each entry.
    QMap<MenuCommand, int> m_rules;
    // The edit command of each edit entry.
    QMap<MenuCommand, EditCommand> m_commands;
    QHash<QString, QAction*> m_buttons;
    // Toolbar key -> the entry whose handler and state it follows.
    QHash<QString, MenuCommand> m_buttonEntries;
    QMap<MenuCommand, std::function<void()>> m_handlers;
    std::function<void(float)> m_areaDetails;
    std::function<void(int)> m_endProgram;
    bool m_sheetActive = false;
    QPointer<QMdiSubWindow> m_lastPlaced;
};
