#include "app/MainCommands.h"

#include "sheets/RecordCommands.h"
#include "core/ApplicationState.h"
#include "quantity/ProjectEngines.h"
#include "app/MainWindow.h"
#include "app/ProgressWindow.h"
#include "sheets/FilterWindow.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/SheetLayouts.h"

#include <QAction>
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
    QObject::connect(sheet, &DataSheetWindow::rowHeaderDoubleClicked, &main, [&main](int row) {
        int r = row;
        main.doubleClickHandler(r);
    }, Qt::QueuedConnection);
    layout(sheet);
}

void wireSheets(MainWindow& main, ApplicationState& state)
{
    using namespace SheetLayouts;
    const auto sheetEntry = [&](const char* entry, std::function<bool(DataSheetWindow*)> layout) {
        main.setEntryHandler(QLatin1String(entry), [&main, &state, layout] { openSheet(main, state, layout); });
    };
    sheetEntry("mnuDataPackage", showPackageSheet);
    sheetEntry("mnuDataSections", showSectionsSheet);
    sheetEntry("mnuDataDesign", showDesignLevelsSheet);
    sheetEntry("mnuDataInitial", [](DataSheetWindow* w) { return showLevelSheet(w, SheetKind::Initial); });
    sheetEntry("mnuDataExecuted", [](DataSheetWindow* w) { return showLevelSheet(w, SheetKind::Executed); });
    sheetEntry("mnuDataOutlets", showOutletsSheet);
    main.setEntryHandler(QStringLiteral("mnuDataDesignSummary"), [&main, &state] {
        showDesignProfileValues(main.mdiArea(), state, main.prompts(), main.errors());
    });
}

// Deletes in the active sheet; the other sheets that may show rows that
// went (those of the records deleted, or owned by them) are read again.
void deleteRecords(MainWindow& main, ApplicationState& state)
{
    DataSheet* active = main.activeDataSheet();
    if (!active || !RecordCommands::deleteRecords(active, state, main.prompts()))
        return;
    const SheetKind deleted = active->sheetKind();
    for (QMdiSubWindow* child : main.mdiArea()->subWindowList()) {
        auto* sheet = qobject_cast<DataSheetWindow*>(child->widget());
        if (sheet && sheet != dynamic_cast<DataSheetWindow*>(active)
            && RecordCommands::affectedByDeletion(deleted, sheet->sheetKind()))
            sheet->refreshData();
    }
}

void wireRecordCommands(MainWindow& main, ApplicationState& state)
{
    main.setEntryHandler(QStringLiteral("mnuEditAdd"),
                         [&main, &state] { RecordCommands::addRecords(main.activeDataSheet(), state, main.prompts()); });
    main.setEntryHandler(QStringLiteral("mnuEditDelete"), [&main, &state] { deleteRecords(main, state); });
    main.setEntryHandler(QStringLiteral("InitialSet"), [&main, &state] {
        RecordCommands::initialSet(main.activeDataSheet(), state, main.prompts(), [&main] {
            if (ProjectEngines* engines = main.engines()) {
                engines->quantityEngine().setProgressSink(&main.progress());
                engines->quantityEngine().orderInitialLevels();
            }
        });
    });
}

// "Filter Window" is checkable: checked shows the filter window for the
// active sheet, unchecked closes it; closing the window unchecks the entry.
void wireFilterWindow(MainWindow& main)
{
    main.setEntryHandler(QStringLiteral("mnuViewDetail"), [&main] {
        QAction* entry = main.action(QStringLiteral("mnuViewDetail"));
        if (!entry->isChecked()) {
            FilterWindow::closeFilterWindow();
            return;
        }
        auto* filter = new FilterWindow(main.mdiArea(), &main);
        QObject::connect(filter, &FilterWindow::unloaded, entry, [entry] { entry->setChecked(false); });
        filter->show();
    });
}

} // namespace

void MainCommands::wire(MainWindow& main, ApplicationState& state)
{
    wireSheets(main, state);
    wireRecordCommands(main, state);
    wireFilterWindow(main);
}
