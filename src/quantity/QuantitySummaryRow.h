#pragma once

#include "quantity/ReportNumber.h"

#include <QStringList>

// One chainage row of the quantity summary, and the texts of the summary as
// the window shows them: the chainage, areas and volumes with 3 decimals (the
// first row has no volumes), then a totals row holding only the two volume
// totals with 2 decimals. The window, the export and orvelta-cli all take
// their cells from here.
struct QuantitySummaryRow {
    float chainage = 0;
    float cutArea = 0;
    float fillArea = 0;
    bool hasVolumes = false;
    float cutVolume = 0;
    float fillVolume = 0;

    static constexpr int kColumns = 5;
    // "Chainage", "Cut Area", "Fill Area", "Cut Volume", "Fill Volume".
    static QStringList titles();
    QStringList cells(ReportNumber::Style style) const;
    // The plain cells joined by commas, appended to line as UTF-8.
    void appendCsv(QByteArray& line) const;
    // The same line written so that it ends at end, when no cell takes
    // QLocale: returns where it starts, or nullptr (appendCsv writes any
    // row). A summary of many rows is written this way.
    static constexpr int kMaxFastCsv = kColumns * (ReportNumber::kMaxFastPlainText + 1);
    char* csvEndingAt(char* end) const;

    // Chainage and area cells empty; the totals in columns 3 and 4.
    static QStringList totalsCells(float totalCutVolume, float totalFillVolume, ReportNumber::Style style);

private:
    // appendCsv a cell at a time.
    void appendCells(QByteArray& line) const;
};
