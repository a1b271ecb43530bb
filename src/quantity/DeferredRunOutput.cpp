#include "quantity/DeferredRunOutput.h"

void DeferredRunOutput::showError(const QString& message)
{
    m_messages.push_back({m_rows.size(), message});
}

void DeferredRunOutput::summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes,
                                   float cutVolume, float fillVolume)
{
    m_rows.push_back({row, chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume});
}

void DeferredRunOutput::replay(ErrorSink& errors, QuantityRunListener* sheet) const
{
    size_t message = 0;
    for (size_t i = 0; i <= m_rows.size(); ++i) {
        while (message < m_messages.size() && m_messages[message].beforeRow == i)
            errors.showError(m_messages[message++].text);
        if (i < m_rows.size() && sheet) {
            const Row& r = m_rows[i];
            sheet->summaryRow(r.row, r.chainage, r.cutArea, r.fillArea, r.hasVolumes, r.cutVolume, r.fillVolume);
        }
    }
}
