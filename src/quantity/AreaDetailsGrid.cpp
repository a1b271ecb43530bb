#include "quantity/AreaDetailsGrid.h"

#include "quantity/CrossSection.h"

namespace {

constexpr int kBaseColumns = 10;
constexpr int kExecutedColumns = 19;
constexpr int kTableColumn[kExecutedColumns] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3, 11, 12, 13, 14, 15, 16, 17, 18};

} // namespace

AreaDetailsGrid::AreaDetailsGrid(const CrossSection& section, bool executedLevels)
    : m_section(section), m_executed(executedLevels)
{
}

int AreaDetailsGrid::columnCount() const
{
    return m_executed ? kExecutedColumns : kBaseColumns;
}

int AreaDetailsGrid::rowCount() const
{
    return m_section.areaDetails.areaDetailRowCount() + 2;
}

bool AreaDetailsGrid::isSummaryRow(int row) const
{
    return row == rowCount() - 1;
}

QString AreaDetailsGrid::title(int column)
{
    static const char* const titles[kBaseColumns] = {"Offset",           "OGL",
                                                     "Design Level",     "Depth of Cut",
                                                     "Depth of Fill",    "Avg Depth of Cut",
                                                     "Avg Depth of Fill", "Horiz Distance",
                                                     "Cut Area",         "Fill Area"};
    return column >= 0 && column < kBaseColumns ? QString::fromLatin1(titles[column]) : QString();
}

QString AreaDetailsGrid::shownTitle(int column)
{
    static const char* const titles[kExecutedColumns - kBaseColumns] = {
        "Executed Level",        "Depth of Cut to Exec",  "Depth of Fill to Exec",
        "Avg Cut to Exec",       "Avg Fill to Exec",      "Executed Cut Area",
        "Executed Fill Area",    "Cut Within Executed",   "Fill Within Executed"};
    if (column >= kBaseColumns && column < kExecutedColumns)
        return QString::fromLatin1(titles[column - kBaseColumns]);
    return title(column);
}

QString AreaDetailsGrid::text(int row, int column, ReportNumber::Style style) const
{
    const auto number = [style](double value) { return ReportNumber::text(value, 3, style); };
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QString();
    if (isSummaryRow(row)) {
        // Cut and fill area, and with executed levels the four executed
        // quantities (slots 3 to 6).
        if (column == 8 || column == 9)
            return number(m_section.quantityValues[size_t(column - 7)]);
        if (m_executed && column >= 15 && column <= 18)
            return number(m_section.quantityValues[size_t(column - 12)]);
        return QString();
    }
    const AreaDetailTable& table = m_section.areaDetails;
    const int t = kTableColumn[column];
    const double v = table.value(row, t);
    bool shown = false;
    if (t == 0)
        shown = table.has(row, t);
    else if (t <= 3)
        shown = v > 0;
    else
        shown = v != 0;
    return shown ? number(v) : QString();
}

bool AreaDetailsGrid::emphasised(int row, int column) const
{
    return isSummaryRow(row) && (column == 8 || column == 9 || (m_executed && column >= 15 && column <= 18));
}
