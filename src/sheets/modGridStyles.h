#pragma once

#include <QString>

class ApplicationState;
class ErrorSink;
class Prompt;
class QMdiArea;
class frmDataGrid;

// The sheet layouts: one procedure per kind of data sheet. Each takes a new,
// not yet loaded frmDataGrid, gives it its query and name, loads it, shapes
// the grid's columns and shows it. A sheet whose query fails is reported
// through ShowError, is not shown, and is deleted; the procedures then return
// false.
namespace modGridStyles {

// A new sheet window for the main window's child-window area.
frmDataGrid* NewSheet(QMdiArea* area, ApplicationState& state, Prompt& prompt, ErrorSink& errors);

bool ShowPackageSheet(frmDataGrid* window);
bool ShowSectionsSheet(frmDataGrid* window);
bool ShowDesignDetailsSheet(frmDataGrid* window);
bool ShowDesignLevelsSheet(frmDataGrid* window);
// table: "Initial" or "Executed".
bool ShowLevelSheet(frmDataGrid* window, const QString& table);
// The current section's outlets by chainage, laid out like the level sheets.
bool ShowOutletsSheet(frmDataGrid* window);

// "Design Profile Values": the DesignDetails sheet, the typical-section
// window beside it, and the child windows tiled horizontally.
bool ShowDesignProfileValues(QMdiArea* area, ApplicationState& state, Prompt& prompt, ErrorSink& errors);
// Child windows one above the other, each the area's full width.
void TileHorizontally(QMdiArea* area);

// The row's text becomes black; called right before the row is written.
void ColourRow(frmDataGrid* window, int row);

} // namespace modGridStyles
