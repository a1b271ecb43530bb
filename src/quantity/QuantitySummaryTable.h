#pragma once

#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"

#include <vector>

// The quantity summary kept whole as a run produces it: its chainage rows
// and the totals. The run reports the totals last, so complete() tells a
// finished summary from one that a failure cut short.
class QuantitySummaryTable : public QuantityRunListener {
public:
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override;
    void summaryTotals(int row, float totalCutVolume, float totalFillVolume) override;

    const std::vector<QuantitySummaryRow>& rows() const { return m_rows; }
    float totalCutVolume() const { return m_totalCut; }
    float totalFillVolume() const { return m_totalFill; }
    bool complete() const { return m_complete; }
    void clear();

private:
    std::vector<QuantitySummaryRow> m_rows;
    float m_totalCut = 0;
    float m_totalFill = 0;
    bool m_complete = false;
};
