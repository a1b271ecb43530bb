#pragma once

#include "sheets/SheetKind.h"

#include <QString>

// What the main window needs of the quantity report window when the user
// double-clicks one of its rows: its kind (QuantitySummary or
// QuantityDetails) and the text of a cell of its grid (column 0 of the
// summary holds the chainage of the row).
class QuantitySummarySheet {
public:
    virtual ~QuantitySummarySheet() = default;
    virtual SheetKind sheetKind() const = 0;
    virtual QString cellText(int row, int col) const = 0;
};
