#include "app/MainCommands.h"

#include "app/DrawingExportCommands.h"
#include "app/QuantityCommands.h"
#include "sheets/RecordCommands.h"
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "quantity/ProjectEngines.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "app/SurveyExchangeCommands.h"
#include "sheets/FilterWindow.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/SheetLayouts.h"
#include "plot/SectionViewer.h"
#include "print/CrossSectionSheets.h"
#include "print/preview/PrintPreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

namespace {

// Opens a new sheet through its layout; a row-header double-click on it
// chooses the current package or section. The handler runs after the
// click's own event handling, since it closes the sheet it came from.
void openSheet(MainWindow& main, ApplicationState& state, const std::function<bool(DataSheetWindow*)>& layout)
{
    DataSheetWindow* sheet = SheetLayouts::newSheet(main.mdiArea(), state, main.prompts(), main.errors());
    QObject::connect(sheet, &DataSheetWindow::rowHeaderDoubleClicked, &main, &MainWindow::chooseRow,
                     Qt::QueuedConnection);
    QObject::connect(sheet, &DataSheetWindow::editCommandsChanged, &main, &MainWindow::updateMenus);
    layout(sheet);
}

void wireSheets(MainWindow& main, ApplicationState& state)
{
    using namespace SheetLayouts;
    const auto sheetEntry = [&](MenuCommand entry, std::function<bool(DataSheetWindow*)> layout) {
        main.setEntryHandler(entry, [&main, &state, layout] { openSheet(main, state, layout); });
    };
    sheetEntry(MenuCommand::DataPackage, showPackageSheet);
    sheetEntry(MenuCommand::DataSections, showSectionsSheet);
    sheetEntry(MenuCommand::DataDesign, showDesignLevelsSheet);
    sheetEntry(MenuCommand::DataInitial, [](DataSheetWindow* w) { return showLevelSheet(w, SheetKind::Initial); });
    sheetEntry(MenuCommand::DataExecuted, [](DataSheetWindow* w) { return showLevelSheet(w, SheetKind::Executed); });
    sheetEntry(MenuCommand::DataOutlets, showOutletsSheet);
    main.setEntryHandler(MenuCommand::DataDesignSummary, [&main, &state] {
        showDesignProfileValues(main.mdiArea(), state, main.prompts(), main.errors());
    });
}

// A record command's write, announced through the document once it has run:
// every other window that shows rows of the table reads them again (a data
// sheet keeps its unsaved edits, unsaved: only its own save stores them).
// The active sheet has read its rows already.
void announce(MainWindow& main, const DataSheet* active, SheetKind table, qint32 section = 0)
{
    ProjectChange change;
    change.table = sheetName(table);
    change.sectionId = section;
    change.source = dynamic_cast<const QObject*>(active);
    main.document().notifyChanged(change);
}

// Deletes in the active sheet; every table that may have lost rows with the
// records deleted (those owned by them) is announced.
void deleteRecords(MainWindow& main, ApplicationState& state)
{
    DataSheet* active = main.activeDataSheet();
    if (!active || !RecordCommands::deleteRecords(active, state, main.prompts()))
        return;
    const SheetKind deleted = active->sheetKind();
    for (SheetKind table : {SheetKind::Package, SheetKind::Sections, SheetKind::DesignDetails, SheetKind::DesignLevels,
                            SheetKind::Initial, SheetKind::Executed, SheetKind::Outlets}) {
        if (RecordCommands::affectedByDeletion(deleted, table))
            announce(main, active, table);
    }
}

// Adds to the table of the active sheet.
void addRecords(MainWindow& main, ApplicationState& state)
{
    DataSheet* active = main.activeDataSheet();
    if (!active || !RecordCommands::addRecords(active, state, main.prompts()))
        return;
    announce(main, active, active->sheetKind());
}

// Orders the initial levels of the current section.
void initialSet(MainWindow& main, ApplicationState& state)
{
    DataSheet* active = main.activeDataSheet();
    const bool ordered = RecordCommands::initialSet(active, state, main.prompts(), [&main] {
        if (ProjectEngines* engines = main.document().engines()) {
            engines->quantityEngine().setProgressSink(&main.progress());
            engines->quantityEngine().orderInitialLevels();
        }
    });
    if (ordered)
        announce(main, active, SheetKind::Initial, state.session.sectionId());
}

void wireRecordCommands(MainWindow& main, ApplicationState& state)
{
    main.setEntryHandler(MenuCommand::EditAdd, [&main, &state] { addRecords(main, state); });
    main.setEntryHandler(MenuCommand::EditDelete, [&main, &state] { deleteRecords(main, state); });
    main.setEntryHandler(MenuCommand::InitialSet, [&main, &state] { initialSet(main, state); });
}

// "Filter Window" is checkable: checked shows the filter window for the
// active sheet, unchecked closes it; closing the window unchecks the entry.
void wireFilterWindow(MainWindow& main)
{
    main.setEntryHandler(MenuCommand::ViewDetail, [&main] {
        QAction* entry = main.action(MenuCommand::ViewDetail);
        if (!entry->isChecked()) {
            FilterWindow::closeFilterWindow();
            return;
        }
        auto* filter = new FilterWindow(main.mdiArea(), &main);
        QObject::connect(filter, &FilterWindow::unloaded, entry, [entry] { entry->setChecked(false); });
        filter->show();
    });
}

// "View L Section" and "View X Section" (and the section toolbar's
// Lsection and Xsection) each open a new viewer of the current section.
void wireViewers(MainWindow& main, ApplicationState& state)
{
    const auto viewerEntry = [&](MenuCommand entry, SectionViewer::Mode mode) {
        main.setEntryHandler(entry, [&main, &state, mode] {
            if (!main.document().engines())
                return;
            auto* viewer = new SectionViewer(mode, main.document(), main.errors(), main.progress());
            QMdiSubWindow* sub = main.mdiArea()->addSubWindow(viewer);
            sub->show();
        });
    };
    viewerEntry(MenuCommand::OutputViewLSec, SectionViewer::Mode::LongSection);
    viewerEntry(MenuCommand::OutputViewXSec, SectionViewer::Mode::CrossSection);
}

// "Plot X Section": the cross-section sheets of the current section in the
// page window, which prints them or saves them as PDF.
void wireSheetPrinting(MainWindow& main, ApplicationState& state)
{
    main.setEntryHandler(MenuCommand::OutputXSection, [&main, &state] {
        ProjectEngines* engines = main.document().engines();
        if (!engines || state.session.sectionId() <= 0)
            return;
        auto sheets = std::make_unique<CrossSectionSheets>();
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const CrossSectionSheets::Load loaded = sheets->load(state.session.database(), engines->quantityEngine(),
                                                             state.session.engineContext(), main.errors(), &error);
        QApplication::restoreOverrideCursor();
        // Bad levels: the level check has listed them in the error list.
        if (loaded == CrossSectionSheets::Load::DatabaseFailed)
            main.errors().showError(error);
        if (loaded != CrossSectionSheets::Load::Done)
            return;
        const QString title = QStringLiteral("Cross Sections - ") + state.session.sectionDescription();
        auto* window = new PrintPreviewWindow(std::move(sheets), main.prompts(), &main.printer(), title);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(title);
        QMdiSubWindow* child = main.mdiArea()->addSubWindow(window);
        child->setGeometry(QRect(QPoint(0, 0), main.mdiArea()->size() * 0.9));
        child->show();
    });
}

} // namespace

void MainCommands::wire(MainWindow& main, ApplicationState& state)
{
    wireSheets(main, state);
    wireRecordCommands(main, state);
    wireFilterWindow(main);
    wireViewers(main, state);
    wireSheetPrinting(main, state);
    SurveyExchangeCommands::wire(main, state);
    QuantityCommands::wire(main, state);
    DrawingExportCommands::wire(main, state);
}
