#pragma once

#include "sheets/SheetKind.h"

class ApplicationState;
class ErrorSink;
class ProjectDocument;
class Prompt;
class QMdiArea;
class DataSheetWindow;

// The sheet layouts: one procedure per kind of data sheet. Each takes a new,
// not yet loaded DataSheetWindow, gives it its query and name, loads it, shapes
// the grid's columns and shows it. A sheet whose query fails is reported
// through showError, is not shown, and is deleted; the procedures then return
// false.
namespace SheetLayouts {

// A new sheet window for the main window's child-window area.
DataSheetWindow* newSheet(QMdiArea* area, ApplicationState& state, ProjectDocument& document, Prompt& prompt,
                          ErrorSink& errors);

bool showPackageSheet(DataSheetWindow* window);
bool showSectionsSheet(DataSheetWindow* window);
bool showDesignDetailsSheet(DataSheetWindow* window);
bool showDesignLevelsSheet(DataSheetWindow* window);
// table: Initial or Executed.
bool showLevelSheet(DataSheetWindow* window, SheetKind table);
// The current section's outlets by chainage, laid out like the level sheets.
bool showOutletsSheet(DataSheetWindow* window);

// "Design Profile Values": the DesignDetails sheet, the typical-section
// window beside it, and the child windows tiled horizontally.
bool showDesignProfileValues(QMdiArea* area, ApplicationState& state, ProjectDocument& document, Prompt& prompt,
                             ErrorSink& errors);
// Child windows one above the other, each the area's full width.
void tileHorizontally(QMdiArea* area);

// The row's text becomes black; called right before the row is written.
void colourRow(DataSheetWindow* window, int row);

} // namespace SheetLayouts
