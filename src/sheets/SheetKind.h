#pragma once

#include <QString>

// The kinds of grid window: the tables a data sheet shows, and the two
// quantity sheets of the report window.
enum class SheetKind {
    Package,
    Sections,
    DesignDetails,
    DesignLevels,
    Initial,
    Executed,
    Outlets,
    QuantitySummary,
    QuantityDetails,
};

// The sheet's name: its caption and, for a data sheet, the table it shows
// and writes ("Package", "Initial", ...). Always one of these fixed names,
// so it may stand in SQL text.
QString sheetName(SheetKind kind);
