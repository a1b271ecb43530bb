#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace MassHaul {
struct Ordinate;
}

struct CrossSection;
struct QuantitySummaryRow;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The quantity sheet as an Excel workbook, written with libxlsxwriter to a
// file of its own (the caller moves it into place).
//
// Sheet "Quantities": the heading lines (package, section, design, volume
// method, date), an empty row, the bold column titles (the last frozen row),
// then one row per chainage and the totals row. Every value is a number
// cell holding the value of the CSV sheet's cell, with a number format of
// as many decimals as that cell shows: 3 for the rows, 2 for the totals.
// Sheet "Areas", on request: the same heading lines, then each chainage's
// area calculation in the order of the run, a bold "Chainage" row, the bold
// column titles and the table's rows, an empty row between chainages.
//
// Sheet "Mass haul": the bold column titles (frozen), then the ordinates
// of the mass-haul diagram of the same run, one row per chainage, as
// orvelta-cli masshaul prints them (3 decimals).
//
// The rows reach the file as they come (libxlsxwriter's constant-memory
// mode), so its memory stays the same whatever the size of the section.
class QuantityWorkbook {
public:
    struct Heading {
        QString package;
        QString section;
        QString design;
        QString method;
        QDate date;
    };

    QuantityWorkbook(const QString& fileName, bool withAreas, const Heading& heading);
    ~QuantityWorkbook();
    QuantityWorkbook(const QuantityWorkbook&) = delete;
    QuantityWorkbook& operator=(const QuantityWorkbook&) = delete;

    void summaryRow(const QuantitySummaryRow& row);
    void totals(float totalCutVolume, float totalFillVolume);
    // The area calculation of one chainage; nothing without an Areas sheet.
    void areaBlock(const CrossSection& section, bool executed);

    // The sheet "Mass haul", after the other sheets.
    void massHaul(const std::vector<MassHaul::Ordinate>& ordinates);

    // Writes the file; false with *error the reason in words.
    bool close(QString* error);

private:
    // A cell as the CSV sheet holds it: a number when the text is a plain
    // number (digits, ".", a leading "-"; in the format of its decimals),
    // the text otherwise, nothing when empty.
    void writeCell(lxw_worksheet* sheet, int row, int column, const QString& text, bool bold = false);
    void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format);
    int writeHeading(lxw_worksheet* sheet);
    lxw_format* numberFormat(int decimals, bool bold);
    void keep(int result);

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_quantities = nullptr;
    lxw_worksheet* m_areas = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    QHash<int, lxw_format*> m_numberFormats; // decimals, +100 when bold
    Heading m_heading;
    int m_summaryRow = 0;
    int m_areaRow = 0;
    int m_areaBlocks = 0;
    int m_firstError = 0; // lxw_error
};
