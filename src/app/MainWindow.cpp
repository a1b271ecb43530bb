#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/HelpWindow.h"
#include "app/ProgressWindow.h"
#include "app/ProjectOpener.h"
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "plot/SectionViewer.h"
#include "print/preview/PrintPreviewWindow.h"
#include "quantity/ProjectEngines.h"
#include "sheets/DataSheet.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/QuantityReportWindow.h"
#include "sheets/QuantitySummarySheet.h"
#include "widgets/ChildPlacement.h"
#include "widgets/GuiResources.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace {

// The rules of updateMenus. An entry is enabled when it has a handler and
// its rule allows it.
enum Rule {
    Always,
    WhileSheet,    // the active child is a data sheet
    SheetCommand,  // the active data sheet offers the entry's edit command
    WithPackage,   // packageId > 0
    WithSection,   // sectionId > 0
};

enum Flag { None = 0, SeparatorAfter = 1, Checkable = 2, Checked = 4 };

struct MenuEntry {
    const char* menu;
    MenuCommand command;
    const char* name; // the QAction's object name
    const char* caption;
    const char* shortcut;
    Rule rule;
    int flags;
};

const MenuEntry kEntries[] = {
    {"&File", MenuCommand::FileOpen, "mnuFileOpen", "&Open DB...", "Ctrl+O", Always, None},
    {"&File", MenuCommand::FileSave, "mnuFileSave", "&Save", "Ctrl+S", Always, SeparatorAfter},
    {"&File", MenuCommand::FileProperties, "mnuFileProperties", "Propert&ies", "", Always, SeparatorAfter},
    {"&File", MenuCommand::FileImportLevels, "mnuFileImportLevels", "Import Levels...", "", WithSection, None},
    {"&File", MenuCommand::FileImportLandXml, "mnuFileImportLandXml", "Import LandXML...", "", WithSection, None},
    {"&File", MenuCommand::FileExportLandXml, "mnuFileExportLandXml", "Export LandXML...", "", WithSection, SeparatorAfter},
    {"&File", MenuCommand::FilePageSetup, "mnuFilePageSetup", "Page Set&up...", "", Always, None},
    {"&File", MenuCommand::FilePrint, "mnuFilePrint", "&Print...", "", Always, SeparatorAfter},
    {"&File", MenuCommand::FileExit, "mnuFileExit", "E&xit", "", Always, None},
    {"&Edit", MenuCommand::EditUndo, "mnuEditUndo", "&Undo", "Ctrl+Z", SheetCommand, SeparatorAfter},
    {"&Edit", MenuCommand::EditCut, "mnuEditCut", "Cu&t", "Ctrl+X", SheetCommand, None},
    {"&Edit", MenuCommand::EditCopy, "mnuEditCopy", "&Copy", "Ctrl+C", SheetCommand, None},
    {"&Edit", MenuCommand::EditPaste, "mnuEditPaste", "&Paste", "Ctrl+V", SheetCommand, SeparatorAfter},
    {"&Edit", MenuCommand::EditTransform, "mnuEditTransform", "T&ransform...", "Ctrl+T", SheetCommand, SeparatorAfter},
    {"&Edit", MenuCommand::EditAdd, "mnuEditAdd", "&Add", "Ctrl+N", WhileSheet, None},
    {"&Edit", MenuCommand::EditDelete, "mnuEditDelete", "&Delete", "Ctrl+D", WhileSheet, None},
    {"&Edit", MenuCommand::EditSelect, "mnuEditSelect", "&Select", "", WhileSheet, None},
    {"&View", MenuCommand::ViewToolbar, "mnuViewToolbar", "&Toolbar", "", Always, Checkable | Checked},
    {"&View", MenuCommand::ViewStatusBar, "mnuViewStatusBar", "Status &Bar", "", Always, Checkable | Checked},
    {"&View", MenuCommand::ViewDetail, "mnuViewDetail", "Filter Window", "", WhileSheet, Checkable | SeparatorAfter},
    {"&View", MenuCommand::LockColumn, "mnuLockColumn", "Lock/Unlock Column", "Ctrl+F3", WhileSheet, None},
    {"&View", MenuCommand::ViewFreeze, "mnuViewFreeze", "Freeze/Unfreeze Column", "", WhileSheet, None},
    {"&View", MenuCommand::ViewRefresh, "mnuViewRefresh", "&Refresh", "", WhileSheet, None},
    {"&Data", MenuCommand::DataPackage, "mnuDataPackage", "Package", "", Always, SeparatorAfter},
    {"&Data", MenuCommand::DataSections, "mnuDataSections", "Sections", "", WithPackage, SeparatorAfter},
    {"&Data", MenuCommand::DataDesignSummary, "mnuDataDesignSummary", "Design Profile Values", "", WithSection, SeparatorAfter},
    {"&Data", MenuCommand::DataDesign, "mnuDataDesign", "Design Levels", "", WithSection, None},
    {"&Data", MenuCommand::DataInitial, "mnuDataInitial", "Initial Levels", "", WithSection, None},
    {"&Data", MenuCommand::DataExecuted, "mnuDataExecuted", "Executed Levels", "", WithSection, SeparatorAfter},
    {"&Data", MenuCommand::DataOutlets, "mnuDataOutlets", "Outlets", "", WithSection, None},
    {"&Output", MenuCommand::OutputViewLSec, "mnuOutputViewLSec", "View L Section", "", WithSection, None},
    {"&Output", MenuCommand::OutputViewXSec, "mnuOutputViewXSec", "View X Section", "", WithSection, None},
    {"&Output", MenuCommand::OutputViewQty, "mnuOutputViewQty", "View Quantity", "", WithSection, SeparatorAfter},
    {"&Output", MenuCommand::OutputLSection, "mnuOutputLSection", "Plot L Section", "", WithSection, None},
    {"&Output", MenuCommand::OutputXSection, "mnuOutputXSection", "Plot X Section", "", WithSection, None},
    {"&Output", MenuCommand::OutputQtyPrint, "mnuOutputQtyPrint", "Print Quantity", "", WithSection, None},
    {"&Output", MenuCommand::OutputQuantity, "mnuOutputQuantity", "Export Quantity Sheet", "", WithSection, None},
    {"&Output", MenuCommand::OutputExportDxf, "mnuOutputExportDxf", "Export DXF...", "", WithSection, None},
    {"&Output", MenuCommand::OutputVolumeMethod, "mnuOutputVolumeMethod", "Volume Method...", "", WithSection, None},
    {"&Output", MenuCommand::OutputEarthworkFactors, "mnuOutputEarthworkFactors", "Earthwork Factors...", "", WithSection, None},
    {"&Output", MenuCommand::OutputMassHaul, "mnuOutputMassHaul", "Mass Haul Diagram", "", WithSection, None},
    {"&Tools", MenuCommand::ToolsOptions, "mnuToolsOptions", "&Options...", "", Always, None},
    {"&Window", MenuCommand::WindowNewWindow, "mnuWindowNewWindow", "&New Window", "", Always, SeparatorAfter},
    {"&Window", MenuCommand::WindowCascade, "mnuWindowCascade", "&Cascade", "", Always, None},
    {"&Window", MenuCommand::WindowTileHorizontal, "mnuWindowTileHorizontal", "Tile &Horizontal", "", Always, None},
    {"&Window", MenuCommand::WindowTileVertical, "mnuWindowTileVertical", "Tile &Vertical", "", Always, None},
    {"&Window", MenuCommand::WindowArrangeIcons, "mnuWindowArrangeIcons", "&Arrange Icons", "", Always, None},
    {"&Help", MenuCommand::HelpContents, "mnuHelpContents", "&Contents", "F1", Always, SeparatorAfter},
    {"&Help", MenuCommand::HelpAbout, "mnuHelpAbout", "&About ", "", Always, None},
};

// The entries of the edit commands passed to the active data sheet.
const std::pair<MenuCommand, EditCommand> kEditCommands[] = {
    {MenuCommand::EditCopy, EditCommand::Copy}, {MenuCommand::EditCut, EditCommand::Cut},
    {MenuCommand::FileSave, EditCommand::Save}, {MenuCommand::EditPaste, EditCommand::Paste},
    {MenuCommand::EditUndo, EditCommand::Undo}, {MenuCommand::EditTransform, EditCommand::Transform},
};

const QString kTitle = QStringLiteral("Orvelta");

} // namespace

MainWindow::MainWindow(ApplicationState& state, ProjectDocument& document, Prompt& prompt, ErrorSink& errors,
                       ProjectOpener& opener, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_prompt(prompt),
      m_errors(errors),
      m_opener(opener),
      m_programFolder(programFolder),
      m_document(document),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_endProgram([](int code) { QCoreApplication::exit(code); })
{
    GuiResources::load();
    connect(&m_document, &ProjectDocument::enginesReplaced, this, &MainWindow::followEngines);
    connect(&m_document, &ProjectDocument::changed, this, &MainWindow::documentChanged);
    followEngines();
    setObjectName(QStringLiteral("MainWindow"));
    showTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/icons/Orvelta.png")));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { childActivated(); });
    m_mdi->viewport()->installEventFilter(this);

    // The entries that work from the start; the others are wired as their
    // windows arrive.
    for (const auto& [entry, command] : kEditCommands) {
        const EditCommand c = command;
        m_handlers.insert(entry, [this, c] { handleEditCommand(c); });
        m_commands.insert(entry, c);
    }
    m_handlers.insert(MenuCommand::FileOpen, [this] { openDatabaseCommand(); });
    m_handlers.insert(MenuCommand::FilePageSetup, [this] { pageSetup(); });
    m_handlers.insert(MenuCommand::FilePrint, [this] { print(); });
    m_handlers.insert(MenuCommand::FileExit, [this] { exitProgram(); });
    m_handlers.insert(MenuCommand::ViewToolbar, [this] {
        m_mainToolBar->setVisible(action(MenuCommand::ViewToolbar)->isChecked());
    });
    m_handlers.insert(MenuCommand::ViewStatusBar, [this] {
        statusBar()->setVisible(action(MenuCommand::ViewStatusBar)->isChecked());
    });
    m_handlers.insert(MenuCommand::LockColumn, [this] {
        if (DataSheet* sheet = activeDataSheet())
            sheet->lockColumns();
    });
    m_handlers.insert(MenuCommand::ViewFreeze, [this] {
        if (DataSheet* sheet = activeDataSheet())
            sheet->freezeCol();
    });
    m_handlers.insert(MenuCommand::ViewRefresh, [this] {
        if (DataSheet* sheet = activeDataSheet())
            sheet->refreshData();
    });
    m_handlers.insert(MenuCommand::WindowCascade, [this] { cascadeChildren(); });
    m_handlers.insert(MenuCommand::WindowTileHorizontal, [this] { tileChildren(Qt::Horizontal); });
    m_handlers.insert(MenuCommand::WindowTileVertical, [this] { tileChildren(Qt::Vertical); });
    m_handlers.insert(MenuCommand::WindowArrangeIcons, [this] { arrangeIcons(); });
    m_handlers.insert(MenuCommand::HelpContents, [this] { helpContents(); });
    m_handlers.insert(MenuCommand::HelpAbout, [this] { about(); });

    createMenusAndToolbars();
    // The load step: the menus for no package and no section.
    updateMenus();
}

MainWindow::~MainWindow()
{
    // The child windows are destroyed by QWidget's destructor, after this
    // object's part is gone; the activation signal they cause must not reach
    // childActivated() then.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void MainWindow::createMenusAndToolbars()
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& e : kEntries) {
        const QString menuCaption = QString::fromLatin1(e.menu);
        QMenu*& menu = menus[menuCaption];
        if (!menu) {
            menu = menuBar()->addMenu(menuCaption);
            menu->setObjectName(QStringLiteral("mnu") + QString(menuCaption).remove(QLatin1Char('&')));
        }
        const MenuCommand command = e.command;
        QAction* a = menu->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        if (*e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        a->setCheckable(e.flags & Checkable);
        a->setChecked(e.flags & Checked);
        connect(a, &QAction::triggered, this, [this, command] { runEntry(command); });
        m_entries.insert(command, a);
        m_rules.insert(command, e.rule);
        if (e.flags & SeparatorAfter)
            menu->addSeparator();
    }
    m_editMenu = menus.value(QStringLiteral("&Edit"));
    m_windowMenu = menus.value(QStringLiteral("&Window"));
    m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::rebuildWindowList);

    // The section toolbar's ordering of the initial levels has no menu entry
    // of its own; it is kept as an entry so that it is wired like the others.
    auto* initialSet = new QAction(QStringLiteral("Set Initial Levels in order"), this);
    initialSet->setObjectName(QStringLiteral("InitialSet"));
    m_entries.insert(MenuCommand::InitialSet, initialSet);
    m_rules.insert(MenuCommand::InitialSet, WithSection);

    m_mainToolBar = addToolBar(QStringLiteral("Toolbar"));
    m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_mainToolBar->setMovable(false);
    m_mainToolBar->setIconSize(QSize(24, 24));
    addToolbarButton(m_mainToolBar, QStringLiteral("Open"), QStringLiteral("Open"), MenuCommand::FileOpen, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Save"), QStringLiteral("Save"), MenuCommand::FileSave, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Print"), QStringLiteral("Print"), MenuCommand::FilePrint, {});
    m_mainToolBar->addSeparator();
    addToolbarButton(m_mainToolBar, QStringLiteral("Packages"), QStringLiteral("Packages"),
                     MenuCommand::DataPackage, {});
    m_mainToolBar->addSeparator();
    addToolbarButton(m_mainToolBar, QStringLiteral("Cut"), QStringLiteral("Cut"), MenuCommand::EditCut, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Copy"), QStringLiteral("Copy"), MenuCommand::EditCopy, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Paste"), QStringLiteral("Paste"), MenuCommand::EditPaste, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Undo"), QStringLiteral("Undo"), MenuCommand::EditUndo, {});
    m_mainToolBar->addSeparator();
    addToolbarButton(m_mainToolBar, QStringLiteral("Filter"), QStringLiteral("Find"), MenuCommand::ViewDetail, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Help"), QStringLiteral("Help"), MenuCommand::HelpContents, {});
    m_mainToolBar->addSeparator();
    addToolbarButton(m_mainToolBar, QStringLiteral("Add"), QStringLiteral("Add"), MenuCommand::EditAdd, {});
    addToolbarButton(m_mainToolBar, QStringLiteral("Delete"), QStringLiteral("Delete"), MenuCommand::EditDelete, {});

    addToolBarBreak();
    m_sectionToolBar = addToolBar(QStringLiteral("Section"));
    m_sectionToolBar->setObjectName(QStringLiteral("sectionToolBar"));
    m_sectionToolBar->setMovable(false);
    m_sectionToolBar->setIconSize(QSize(24, 24));
    addToolbarButton(m_sectionToolBar, QStringLiteral("Profile"), QStringLiteral("Profile"),
                     MenuCommand::DataDesignSummary, QStringLiteral("Design Profile Values"));
    addToolbarButton(m_sectionToolBar, QStringLiteral("DesignLevels"), QStringLiteral("DesignLevels"),
                     MenuCommand::DataDesign, QStringLiteral("Design Levels"));
    addToolbarButton(m_sectionToolBar, QStringLiteral("InitialLevels"), QStringLiteral("InitialLevels"),
                     MenuCommand::DataInitial, QStringLiteral("Initial Levels"));
    addToolbarButton(m_sectionToolBar, QStringLiteral("InitialSet"), QStringLiteral("InitialSet"),
                     MenuCommand::InitialSet, QStringLiteral("Set Initial Levels in order"));
    m_sectionToolBar->addSeparator();
    addToolbarButton(m_sectionToolBar, QStringLiteral("Lsection"), QStringLiteral("Lsection"),
                     MenuCommand::OutputViewLSec, QStringLiteral("Longitudinal Section"));
    addToolbarButton(m_sectionToolBar, QStringLiteral("Xsection"), QStringLiteral("Xsection"),
                     MenuCommand::OutputViewXSec, QStringLiteral("Cross Section"));
    addToolbarButton(m_sectionToolBar, QStringLiteral("QuantityReport"), QStringLiteral("QuantityReport"),
                     MenuCommand::OutputViewQty, QStringLiteral("View Quantity Report"));
    // These two carry their caption beside the icon.
    for (const QString& key : {QStringLiteral("Lsection"), QStringLiteral("Xsection")}) {
        QAction* a = m_buttons.value(key);
        a->setText(a->toolTip());
        if (auto* button = qobject_cast<QToolButton*>(m_sectionToolBar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    m_sectionToolBar->addSeparator();
    m_useExecutedLevelsBox = new QCheckBox(QStringLiteral("Executed Lvl"), m_sectionToolBar);
    m_useExecutedLevelsBox->setObjectName(QStringLiteral("useExecutedLevelsBox"));
    m_useExecutedLevelsBox->setChecked(false);
    m_document.session().setUseExecutedLevels(false);
    m_sectionToolBar->addWidget(m_useExecutedLevelsBox);
    connect(m_useExecutedLevelsBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_document.session().setUseExecutedLevels(checked); });

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setMinimumWidth(60);
        bar->addWidget(m_panels[i], 1);
    }
}

void MainWindow::addToolbarButton(QToolBar* bar, const QString& key, const QString& icon, MenuCommand entry,
                               const QString& tooltip)
{
    QAction* a = bar->addAction(QIcon(QStringLiteral(":/icons/%1.png").arg(icon)), key);
    // openButton, designLevelsButton, ...
    a->setObjectName(key.at(0).toLower() + key.mid(1) + QStringLiteral("Button"));
    a->setToolTip(tooltip.isEmpty() ? key : tooltip);
    connect(a, &QAction::triggered, this, [this, entry] {
        QAction* target = action(entry);
        // A checkable entry changes its check mark as its menu entry would.
        if (target->isCheckable())
            target->setChecked(!target->isChecked());
        runEntry(entry);
    });
    m_buttons.insert(key, a);
    m_buttonEntries.insert(key, entry);
}

QAction* MainWindow::action(MenuCommand command) const
{
    QAction* entry = m_entries.value(command);
    Q_ASSERT_X(entry, "MainWindow::action", "every command has an entry");
    return entry;
}

QAction* MainWindow::toolbarButton(const QString& key) const
{
    return m_buttons.value(key);
}

void MainWindow::setEntryHandler(MenuCommand command, std::function<void()> handler)
{
    Q_ASSERT_X(m_entries.contains(command), "MainWindow::setEntryHandler", "every command has an entry");
    m_handlers.insert(command, std::move(handler));
    updateMenus();
}

void MainWindow::runEntry(MenuCommand command)
{
    const auto handler = m_handlers.constFind(command);
    if (handler == m_handlers.constEnd())
        return;
    try {
        (*handler)();
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    } catch (const std::exception& e) {
        // Commands are not allowed to take the program down with them.
        m_errors.showError(QString::fromLocal8Bit(e.what()));
    }
}

void MainWindow::updateMenus()
{
    const bool package = m_document.session().packageId() > 0;
    const bool section = m_document.session().sectionId() > 0;
    const DataSheet* sheet = m_sheetActive ? activeDataSheet() : nullptr;
    const EditCommands offered = sheet ? sheet->enabledCommands() : EditCommands();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        bool allowed = true;
        switch (m_rules.value(it.key())) {
        case WhileSheet: allowed = m_sheetActive; break;
        case SheetCommand: allowed = offered.testFlag(m_commands.value(it.key())); break;
        case WithPackage: allowed = package; break;
        case WithSection: allowed = section; break;
        default: break;
        }
        it.value()->setEnabled(allowed && m_handlers.contains(it.key()));
    }
    m_editMenu->menuAction()->setEnabled(m_sheetActive);
    m_sectionToolBar->setVisible(section);

    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(action(m_buttonEntries.value(it.key()))->isEnabled());
    // Add and Delete are shown only while a data sheet is active.
    m_buttons.value(QStringLiteral("Add"))->setVisible(m_sheetActive);
    m_buttons.value(QStringLiteral("Delete"))->setVisible(m_sheetActive);
}

QMdiSubWindow* MainWindow::activeChild() const
{
    // currentSubWindow, not activeSubWindow: the child stays current while
    // another top-level window (the error list, a message box) has focus.
    return m_mdi->currentSubWindow();
}

DataSheet* MainWindow::activeDataSheet() const
{
    QMdiSubWindow* child = activeChild();
    return child ? dynamic_cast<DataSheet*>(child->widget()) : nullptr;
}

void MainWindow::childActivated()
{
    const bool sheet = activeDataSheet() != nullptr;
    if (sheet == m_sheetActive)
        return;
    m_sheetActive = sheet;
    if (!sheet) {
        QAction* filter = action(MenuCommand::ViewDetail);
        if (filter->isChecked()) {
            filter->setChecked(false);
            runEntry(MenuCommand::ViewDetail);
        }
    }
    updateMenus();
}

void MainWindow::handleEditCommand(EditCommand command)
{
    if (DataSheet* sheet = activeDataSheet()) {
        try {
            sheet->perform(command);
        } catch (...) {
            // Edit commands ignore their failures.
        }
        return;
    }
    if (command == EditCommand::Save && activeChild())
        m_prompt.information(QStringLiteral("Disabled"), kTitle);
}

void MainWindow::chooseRow(int row)
{
    QMdiSubWindow* child = activeChild();
    if (!child)
        return;
    DataSheet* sheet = dynamic_cast<DataSheet*>(child->widget());
    if (!sheet) {
        auto* summary = dynamic_cast<QuantitySummarySheet*>(child->widget());
        if (summary && summary->sheetKind() == SheetKind::QuantitySummary) {
            // The chainage cell is in the regional format the grid shows.
            bool numeric = false;
            const float chainage = QLocale().toFloat(summary->cellText(row, 0).trimmed(), &numeric);
            if (numeric && m_areaDetails)
                m_areaDetails(chainage);
        }
        return;
    }
    try {
        const SheetKind kind = sheet->sheetKind();
        if (kind == SheetKind::Package) {
            const qint32 id = sheet->currentSelectedRecord();
            child->close();
            m_document.session().selectPackage(id);
            showTitle(QStringLiteral(" - ") + m_document.session().packageName());
            updateMenus();
            runEntry(MenuCommand::DataSections);
        } else if (kind == SheetKind::Sections) {
            const qint32 id = sheet->currentSelectedRecord();
            child->close();
            m_document.session().selectSection(id);
            showTitle(QStringLiteral(" - ") + m_document.session().packageName() + QStringLiteral(" - ")
                      + m_document.session().sectionDescription());
            for (QLabel* panel : m_panels)
                panel->clear();
            updateMenus();
        }
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
}

void MainWindow::showTitle(const QString& selection)
{
    // A project opened from a file without write permission says so: its
    // sheets show the survey, but no change can be stored.
    const bool readOnly = m_document.session().database().isOpen() && m_document.session().database().isReadOnly();
    setWindowTitle(kTitle + selection + (readOnly ? QStringLiteral(" (read-only)") : QString()));
}

void MainWindow::openDatabaseCommand()
{
    const QString previousPath = m_document.session().databasePath();
    try {
        if (!m_opener.chooseDatabase()) {
            // Cancelled: the open database stays, and so does its path.
            m_document.session().setDatabasePath(previousPath);
            return;
        }
        // The open windows read and write the connection that is about to
        // move to another file: left open, a sheet of the old project would
        // write its rows into the new one by their IDs. Each closes with its
        // own save prompt; one that refuses keeps the old project open.
        m_mdi->closeAllSubWindows();
        if (!m_mdi->subWindowList().isEmpty()) {
            m_document.session().setDatabasePath(previousPath);
            return;
        }
        QString error;
        switch (m_opener.openChosenDatabase(&error)) {
        case ProjectOpener::Result::OpenFailed:
            if (!m_document.session().database().isOpen() || m_document.session().database().path() != m_document.session().databasePath())
                m_document.session().setDatabasePath(m_document.session().database().isOpen() ? m_document.session().database().path() : QString());
            m_prompt.information(error, kTitle);
            return;
        case ProjectOpener::Result::ProfileFailed:
            m_endProgram(1);
            return;
        case ProjectOpener::Result::Opened:
            break;
        }
        m_document.session().clearSelection();
        // No package or section of the new project is current yet.
        showTitle(QString());
        for (QLabel* panel : m_panels)
            panel->clear();
        updateMenus();
    } catch (const DbError& e) {
        m_prompt.information(e.description(), kTitle);
    }
}

void MainWindow::followEngines()
{
    // Every quantity run reports its totals in the status bar, also the runs
    // of the viewer.
    if (ProjectEngines* engines = m_document.engines())
        engines->quantityEngine().setStatusBar(this);
}

void MainWindow::documentChanged(const ProjectChange& change)
{
    // The totals are those of the last run, which the change leaves behind
    // as it leaves an open quantity summary; the next run writes new ones.
    if (!change.changesSectionGeometry(m_document.session().sectionId()))
        return;
    const QString mark = QStringLiteral(" (out of date)");
    for (QLabel* panel : {m_panels[0], m_panels[1]}) {
        if (!panel->text().isEmpty() && !panel->text().endsWith(mark))
            panel->setText(panel->text() + mark);
    }
}

void MainWindow::setStatusPanel(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 3)
        m_panels[panel - 1]->setText(text);
}

QString MainWindow::statusPanel(int panel) const
{
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::applyGeometryTwips(const QRectF& twips)
{
    const QRect px = Twips::toPixels(twips);
    move(px.topLeft());
    resize(px.size());
}

void MainWindow::placeForFirstStart()
{
    const QRect available = screen()->availableGeometry();
    const QSize size = available.size() * 0.8;
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    move(placed.topLeft());
    resize(placed.size());
}

QRectF MainWindow::geometryTwips() const
{
    return Twips::fromPixels(QRect(pos(), size()));
}

void MainWindow::print()
{
    QMdiSubWindow* child = activeChild();
    if (!child)
        return;
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printWindowImage(child, *m_printer);
}

bool MainWindow::printWindowImage(QWidget* window, QPrinter& printer)
{
    const QPixmap image = window->grab();
    QPainter painter;
    if (image.isNull() || !painter.begin(&printer))
        return false;
    // The image keeps its proportions and fills as much of the page as it can.
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    return painter.end();
}

void MainWindow::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    dialog.exec();
}

namespace {

// The help page of a window that has one of its own.
QString helpPageOf(const QMdiSubWindow* child)
{
    const QWidget* window = child ? child->widget() : nullptr;
    if (qobject_cast<const PrintPreviewWindow*>(window))
        return QStringLiteral("page-window.html");
    if (qobject_cast<const SectionViewer*>(window))
        return QStringLiteral("viewer.html");
    return QString();
}

} // namespace

void MainWindow::helpContents()
{
    const QDir help(QDir(m_programFolder).filePath(QStringLiteral("help")));
    const QString contents = help.filePath(QStringLiteral("index.html"));
    const QString own = helpPageOf(activeChild());
    const QString page = !own.isEmpty() && QFileInfo(help.filePath(own)).isFile() ? help.filePath(own) : contents;
    if (!m_help)
        m_help = new HelpWindow(this);
    if (!m_help->showPage(page)) {
        m_prompt.message(QStringLiteral("The help file %1 could not be opened: it does not exist.")
                             .arg(QDir::toNativeSeparators(contents)),
                         kTitle, Prompt::Icon::None, Prompt::Buttons::Ok);
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

ProgressWindow& MainWindow::progress()
{
    if (!m_progress)
        m_progress = new ProgressWindow(this);
    return *m_progress;
}

void MainWindow::about()
{
    AboutWindow splash(this);
    splash.exec();
}

void MainWindow::exitProgram()
{
    // Ends through the close of the main window. A sheet that refuses to
    // close (its save prompt cancelled, or its rows refused by the database)
    // keeps the program running, so that typed values are not lost.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // Nothing runs after the main window unloads: the other top-level
    // windows (error list, help) must not keep the program alive.
    m_endProgram(0);
}

void MainWindow::rebuildWindowList()
{
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList();
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children.at(i);
        const QString caption = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(child->windowTitle())
                                      : QStringLiteral("%1 %2").arg(i + 1).arg(child->windowTitle());
        QAction* a = m_windowMenu->addAction(caption);
        a->setCheckable(true);
        a->setChecked(child == activeChild());
        connect(a, &QAction::triggered, this, [this, child] { m_mdi->setActiveSubWindow(child); });
        m_windowListActions << a;
    }
}

void MainWindow::tileChildren(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        if (child->isVisible() && !child->isMinimized())
            children << child;
    if (children.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(children.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* child = children.at(i);
        if (child->isMaximized())
            child->showNormal();
        // Horizontal tiling stacks the windows, each as wide as the area;
        // vertical tiling sets them side by side, each as high as the area.
        if (orientation == Qt::Horizontal) {
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            child->setGeometry(area.left(), top, area.width(), bottom - top);
        } else {
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            child->setGeometry(left, area.top(), right - left, area.height());
        }
    }
}

namespace {

// Below this a child window is hard to work in.
const QSize kUsable(320, 240);

const char* const kPlaced = "orveltaPlaced";

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Polished, the child is a whole QMdiSubWindow (when added it is still
    // being made).
    if (watched == m_mdi->viewport() && event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (watched == m_mdi->viewport() && event->type() == QEvent::Resize) {
        keepChildrenInside();
    } else if (event->type() == QEvent::Show) {
        auto* child = qobject_cast<QMdiSubWindow*>(watched);
        if (child && child->parent() == m_mdi->viewport() && !child->property(kPlaced).toBool()) {
            placeNewChild(child);
            followDocument(child->widget());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QSize MainWindow::wantedSize(QMdiSubWindow* child) const
{
    QWidget* content = child->widget();
    // A drawing uses all the room there is; a sheet is as tall as the area
    // and as wide as its columns.
    if (qobject_cast<SectionViewer*>(content) || qobject_cast<PrintPreviewWindow*>(content))
        return m_mdi->viewport()->size().expandedTo(kUsable);
    QSize size = child->sizeHint();
    if (dynamic_cast<DataSheet*>(content) || dynamic_cast<QuantitySummarySheet*>(content))
        size.setHeight(m_mdi->viewport()->height());
    return size.expandedTo(kUsable);
}

void MainWindow::placeNewChild(QMdiSubWindow* child)
{
    child->setProperty(kPlaced, true);
    std::optional<QPoint> last;
    if (m_lastPlaced && m_lastPlaced != child && m_lastPlaced->isVisible() && !m_lastPlaced->isMinimized())
        last = m_lastPlaced->pos();
    const QRect placed = ChildPlacement::newChild(m_mdi->viewport()->rect(), wantedSize(child), kUsable, last);
    m_lastPlaced = child;
    if (!child->isMaximized()) {
        child->setGeometry(placed);
        return;
    }
    // Opened maximised, as the area opens a window while another is: a
    // geometry set now would paint it out of place over the old one. The
    // place is given to the window restored, which is maximised again.
    child->showNormal();
    child->setGeometry(placed);
    child->showMaximized();
}

// Reports follow the document from when they first show, after the run that
// filled them; sheets and viewers are made on it.
void MainWindow::followDocument(QWidget* content)
{
    if (auto* report = qobject_cast<QuantityReportWindow*>(content))
        report->follow(m_document);
}

void MainWindow::keepChildrenInside()
{
    // The area shrinks when a toolbar appears: the windows move and shrink
    // with it instead of reaching out of it.
    const QRect area = m_mdi->viewport()->rect();
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (!child->isVisible() || child->isMinimized() || child->isMaximized() || area.contains(child->geometry()))
            continue;
        QRect frame(child->geometry().topLeft(), child->size().boundedTo(area.size()));
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
        child->setGeometry(frame);
    }
}

void MainWindow::cascadeChildren()
{
    QList<QMdiSubWindow*> children;
    QList<QSize> wanted;
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (!child->isVisible() || child->isMinimized())
            continue;
        if (child->isMaximized())
            child->showNormal();
        children << child;
        wanted << wantedSize(child);
    }
    const QList<QRect> frames = ChildPlacement::cascade(m_mdi->viewport()->rect(), wanted, kUsable);
    for (int i = 0; i < children.size(); ++i) {
        children.at(i)->setGeometry(frames.at(i));
        children.at(i)->raise();
    }
    if (!children.isEmpty())
        m_lastPlaced = children.last();
}

void MainWindow::arrangeIcons()
{
    const QRect area = m_mdi->viewport()->rect();
    int x = area.left();
    int y = area.bottom();
    for (QMdiSubWindow* child : m_mdi->subWindowList()) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        if (x > area.left() && x + size.width() > area.right()) {
            x = area.left();
            y -= size.height();
        }
        child->move(x, y - size.height() + 1);
        x += size.width();
    }
}
