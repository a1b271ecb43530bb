#include "app/MainCommands.h"

#include "app/RecordCommands.h"
#include "app/core/ApplicationState.h"
#include "app/core/ProjectEngines.h"
#include "app/frmMain.h"
#include "app/frmProgress.h"
#include "sheets/dlgSearchWindow.h"
#include "sheets/frmDataGrid.h"
#include "sheets/modGridStyles.h"

#include <QAction>

#include <functional>

namespace {

// Opens a new sheet through its layout; a row-header double-click on it
// chooses the current package or section. The handler runs after the
// click's own event handling, since it closes the sheet it came from.
void openSheet(frmMain& main, ApplicationState& state, const std::function<bool(frmDataGrid*)>& layout)
{
    frmDataGrid* sheet = modGridStyles::NewSheet(main.mdiArea(), state, main.Prompts(), main.Errors());
    QObject::connect(sheet, &frmDataGrid::rowHeaderDoubleClicked, &main, [&main](int row) {
        int r = row;
        main.DoubleClickHandler(r);
    }, Qt::QueuedConnection);
    layout(sheet);
}

void wireSheets(frmMain& main, ApplicationState& state)
{
    using namespace modGridStyles;
    const auto sheetEntry = [&](const char* entry, std::function<bool(frmDataGrid*)> layout) {
        main.SetEntryHandler(QLatin1String(entry), [&main, &state, layout] { openSheet(main, state, layout); });
    };
    sheetEntry("mnuDataPackage", ShowPackageSheet);
    sheetEntry("mnuDataSections", ShowSectionsSheet);
    sheetEntry("mnuDataDesign", ShowDesignLevelsSheet);
    sheetEntry("mnuDataInitial", [](frmDataGrid* w) { return ShowLevelSheet(w, QStringLiteral("Initial")); });
    sheetEntry("mnuDataExecuted", [](frmDataGrid* w) { return ShowLevelSheet(w, QStringLiteral("Executed")); });
    sheetEntry("mnuDataOutlets", ShowOutletsSheet);
    main.SetEntryHandler(QStringLiteral("mnuDataDesignSummary"), [&main, &state] {
        ShowDesignProfileValues(main.mdiArea(), state, main.Prompts(), main.Errors());
    });
}

void wireRecordCommands(frmMain& main, ApplicationState& state)
{
    main.SetEntryHandler(QStringLiteral("mnuEditAdd"),
                         [&main, &state] { RecordCommands::Add(main.ActiveDataSheet(), state, main.Prompts()); });
    main.SetEntryHandler(QStringLiteral("mnuEditDelete"),
                         [&main, &state] { RecordCommands::Delete(main.ActiveDataSheet(), state, main.Prompts()); });
    main.SetEntryHandler(QStringLiteral("InitialSet"), [&main, &state] {
        RecordCommands::InitialSet(main.ActiveDataSheet(), state, main.Prompts(), [&main] {
            if (ProjectEngines* engines = main.Engines()) {
                engines->Quantities().SetProgressSink(&main.Progress());
                engines->Quantities().OrderInitialLevels();
            }
        });
    });
}

// "Filter Window" is checkable: checked shows the filter window for the
// active sheet, unchecked closes it; closing the window unchecks the entry.
void wireFilterWindow(frmMain& main)
{
    main.SetEntryHandler(QStringLiteral("mnuViewDetail"), [&main] {
        QAction* entry = main.action(QStringLiteral("mnuViewDetail"));
        if (!entry->isChecked()) {
            dlgSearchWindow::CloseFilterWindow();
            return;
        }
        auto* filter = new dlgSearchWindow(main.mdiArea(), &main);
        QObject::connect(filter, &dlgSearchWindow::unloaded, entry, [entry] { entry->setChecked(false); });
        filter->show();
    });
}

} // namespace

void MainCommands::Wire(frmMain& main, ApplicationState& state)
{
    wireSheets(main, state);
    wireRecordCommands(main, state);
    wireFilterWindow(main);
}
