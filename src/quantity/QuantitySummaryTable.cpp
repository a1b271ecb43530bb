#include "quantity/QuantitySummaryTable.h"

void QuantitySummaryTable::summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes,
                                      float cutVolume, float fillVolume)
{
    // The run reports the rows in order from 0.
    m_rows.push_back({chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume});
}

void QuantitySummaryTable::summaryTotals(int, float totalCutVolume, float totalFillVolume)
{
    m_totalCut = totalCutVolume;
    m_totalFill = totalFillVolume;
    m_complete = true;
}

void QuantitySummaryTable::clear()
{
    m_rows.clear();
    m_totalCut = 0;
    m_totalFill = 0;
    m_complete = false;
}
