#pragma once

#include "quantity/ReportNumber.h"

#include <QString>

struct CrossSection;

// The area calculation of one cross-section as the area calculation window
// shows it: 10 columns, or 19 with executed levels in
// use, one row per table row, then the summary row. Grid column <- table
// column: 0 <- 0, 1 <- 1, 2 <- 2, 3..9 <- 4..10; with executed levels also
// 10 <- 3 and 11..18 <- 11..18. The window and orvelta-cli both show it
// through this class. The cross-section must outlive the grid.
class AreaDetailsGrid {
public:
    AreaDetailsGrid(const CrossSection& section, bool executedLevels);

    int columnCount() const;
    // Table rows, then the summary row.
    int rowCount() const;
    bool isSummaryRow(int row) const;
    // The column titles as orvelta-cli and the quantity sheet export write
    // them: the executed-level columns have none there.
    static QString title(int column);
    // The titles the window shows: title(), and those of the executed-level
    // columns 10 to 18.
    static QString shownTitle(int column);
    // The cell with 3 decimals (the regional decimal separator unless the
    // style is Plain), or "" where the window shows nothing: an unwritten
    // offset, a level not above 0, any other value that is 0.
    QString text(int row, int column, ReportNumber::Style style = ReportNumber::Style::Regional) const;
    // Summary cells that are marked as totals.
    bool emphasised(int row, int column) const;

private:
    const CrossSection& m_section;
    bool m_executed;
};
