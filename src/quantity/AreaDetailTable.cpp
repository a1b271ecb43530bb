#include "quantity/AreaDetailTable.h"

#include "db/NumberFormat.h"

static_assert(AreaDetailTable::kColumns <= 64, "one bit per column in m_written");

void AreaDetailTable::clear()
{
    for (int r = 0; r < m_rows; ++r)
        m_written[r] = 0;
    m_rows = 0;
}

QString AreaDetailTable::text(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= kColumns || !has(row, column))
        return QString();
    return NumberFormat::generalText(m_cells[row][column], column <= 3 ? 7 : 15);
}
