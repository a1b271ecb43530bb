#include "quantity/VolumeMethodRun.h"

#include "quantity/CrossSection.h"
#include "quantity/QuantityEngine.h"

bool VolumeMethodRun::run(QuantityRunListener* listener, std::optional<float> chainage)
{
    m_rows.clear();
    if (m_method == VolumeMethod::EndArea) {
        const bool done = m_engine.runQuantities(listener, chainage);
        m_totalCut = m_engine.totalCutVolume();
        m_totalFill = m_engine.totalFillVolume();
        return done;
    }
    m_listener = listener;
    m_totalCut = 0;
    m_totalFill = 0;
    // The rows are needed for the method's volumes even when nobody listens.
    const bool done = m_engine.runQuantities(this, chainage);
    m_listener = nullptr;
    if (done)
        m_engine.showVolumes(m_totalCut, m_totalFill);
    return done;
}

void VolumeMethodRun::summaryRow(int, float chainage, float cutArea, float fillArea, bool, float, float)
{
    m_rows.push_back({chainage, cutArea, fillArea, false, 0, 0});
}

void VolumeMethodRun::summaryTotals(int row, float, float)
{
    const VolumeMethods::Areas total = VolumeMethods::applyTo(m_rows, m_method, [this](int i) {
        const CrossSection mid = m_engine.midSection(m_rows[size_t(i) - 1].chainage, m_rows[size_t(i)].chainage);
        return VolumeMethods::Areas{mid.cutArea(), mid.fillArea()};
    });
    m_totalCut = float(total.cut);
    m_totalFill = float(total.fill);
    if (!m_listener)
        return;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QuantitySummaryRow& r = m_rows[i];
        m_listener->summaryRow(int(i), r.chainage, r.cutArea, r.fillArea, r.hasVolumes, r.cutVolume, r.fillVolume);
    }
    m_listener->summaryTotals(row, m_totalCut, m_totalFill);
}

void VolumeMethodRun::areasComputed(const CrossSection& section)
{
    if (m_listener)
        m_listener->areasComputed(section);
}

void VolumeMethodRun::progressCaption(const QString& caption)
{
    if (m_listener)
        m_listener->progressCaption(caption);
}

bool VolumeMethodRun::wantsProgressCaptions() const
{
    return m_listener && m_listener->wantsProgressCaptions();
}
