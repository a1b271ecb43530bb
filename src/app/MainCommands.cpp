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
#include "db/DbError.h"
#include "print/CrossSectionSheets.h"
#include "print/LongSectionSheets.h"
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
    DataSheetWindow* sheet =
        SheetLayouts::newSheet(main.mdiArea(), state, main.document(), main.prompts(), main.errors());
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
        showDesignProfileValues(main.mdiArea(), state, main.document(), main.prompts(), main.errors());
    });
}

// Edit > Add and Delete work on the active sheet; the document tells the
// other windows what they wrote (a data sheet keeps its unsaved edits,
// unsaved: only its own save stores them).
void deleteRecords(MainWindow& main)
{
    RecordCommands::deleteRecords(main.activeDataSheet(), main.document(), main.prompts());
}

void addRecords(MainWindow& main)
{
    RecordCommands::addRecords(main.activeDataSheet(), main.document(), main.prompts());
}

// Orders the initial levels of every section.
void initialSet(MainWindow& main)
{
    DataSheet* active = main.activeDataSheet();
    RecordCommands::initialSet(active, main.document(), main.prompts(), [&main, active] {
        if (ProjectEngines* engines = main.document().engines()) {
            engines->quantityEngine().setProgressSink(&main.progress());
            main.document().orderInitialLevels(dynamic_cast<const QObject*>(active));
        }
    });
}

void wireRecordCommands(MainWindow& main)
{
    main.setEntryHandler(MenuCommand::EditAdd, [&main] { addRecords(main); });
    main.setEntryHandler(MenuCommand::EditDelete, [&main] { deleteRecords(main); });
    main.setEntryHandler(MenuCommand::InitialSet, [&main] { initialSet(main); });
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
void wireViewers(MainWindow& main)
{
    const auto viewerEntry = [&](MenuCommand entry, SectionViewer::Mode mode) {
        main.setEntryHandler(entry, [&main, mode] {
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

// "Plot X Section" and "Plot L Section": the sheets of the current section
// in the page window, which prints them or saves them as PDF.
void wireSheetPrinting(MainWindow& main, ApplicationState& state)
{
    // "Plot X Section": the cross-section sheets, by the options of the
    // X Section tab.
    main.setEntryHandler(MenuCommand::OutputXSection, [&main, &state] {
        ProjectDocument& document = main.document();
        if (!document.engines() || document.session().sectionId() <= 0)
            return;
        auto sheets = std::make_unique<CrossSectionSheets>(CrossSectionSheets::options(state.settings));
        QString error;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const CrossSectionSheets::Load loaded = sheets->load(document, main.errors(), &error);
        QApplication::restoreOverrideCursor();
        // Bad levels: the level check has listed them in the error list.
        if (loaded == CrossSectionSheets::Load::DatabaseFailed)
            main.errors().showError(error);
        if (loaded != CrossSectionSheets::Load::Done)
            return;
        MainCommands::showPageWindow(main, std::move(sheets),
                                     QStringLiteral("Cross Sections - ") + document.session().sectionDescription());
    });
    // "Plot L Section": the longitudinal-section sheets, by the options of
    // the L Section tab.
    main.setEntryHandler(MenuCommand::OutputLSection, [&main, &state] {
        ProjectDocument& document = main.document();
        ProjectEngines* engines = document.engines();
        const ProjectSession& session = document.session();
        if (!engines || session.sectionId() <= 0)
            return;
        std::unique_ptr<LongSectionSheets> sheets;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            sheets = LongSectionSheets::load(session.database(), engines->quantityEngine(), engines->designEngine(),
                                             session.sectionId(), session.useExecutedLevels(), state.settings);
        } catch (const DbError& e) {
            main.errors().showError(e.descriptionWithFile());
        }
        QApplication::restoreOverrideCursor();
        if (sheets)
            MainCommands::showPageWindow(main, std::move(sheets),
                                         QStringLiteral("Longitudinal Section - ") + session.sectionDescription());
    });
}

} // namespace

void MainCommands::showPageWindow(MainWindow& main, std::unique_ptr<PageDrawing> drawing, const QString& title)
{
    auto* window = new PrintPreviewWindow(std::move(drawing), main.prompts(), &main.printer(), title);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setProjectPath(main.document().session().databasePath());
    QMdiSubWindow* child = main.mdiArea()->addSubWindow(window);
    child->setGeometry(QRect(QPoint(0, 0), main.mdiArea()->size() * 0.9));
    child->show();
}

void MainCommands::wire(MainWindow& main, ApplicationState& state)
{
    wireSheets(main, state);
    wireRecordCommands(main);
    wireFilterWindow(main);
    wireViewers(main);
    wireSheetPrinting(main, state);
    SurveyExchangeCommands::wire(main);
    QuantityCommands::wire(main, state);
    DrawingExportCommands::wire(main, state.settings);
}
