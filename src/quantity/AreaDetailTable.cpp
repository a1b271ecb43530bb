#include "quantity/AreaDetailTable.h"

#include "db/NumberFormat.h"

static_assert(AreaDetailTable::kColumns <= 64, "one bit per column in Row::written");

QString AreaDetailTable::text(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= kColumns || !has(row, column))
        return QString();
    return NumberFormat::generalText(m_rowData[size_t(row)].cells[size_t(column)], column <= 3 ? 7 : 15);
}
