#pragma once

#include <QString>

// What the main window needs of the quantity summary window when the user
// double-clicks one of its rows: its sheet name ("QuantitySummary") and the
// text of a cell of its grid scg (column 0 holds the chainage of the row).
class QuantitySummarySheet {
public:
    virtual ~QuantitySummarySheet() = default;
    virtual QString currentDataSheet() const = 0;
    virtual QString scgText(int row, int col) const = 0;
};
