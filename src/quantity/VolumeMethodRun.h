#pragma once

#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"
#include "quantity/VolumeMethod.h"

#include <optional>
#include <vector>

class QuantityEngine;

// A quantity run whose summary gives the volumes of a volume method. By
// average end area it is the engine's own run, row for row. By another
// method the run's rows are held until its totals, their volumes computed
// again by the method (the prismoidal mid-sections by the engine), and then
// handed to the listener with the method's totals; the progress captions
// and computed sections reach the listener as the run makes them.
class VolumeMethodRun : private QuantityRunListener {
public:
    VolumeMethodRun(QuantityEngine& engine, VolumeMethod method) : m_engine(engine), m_method(method) {}

    // As QuantityEngine::runQuantities.
    bool run(QuantityRunListener* listener, std::optional<float> chainage = std::nullopt);

    float totalCutVolume() const { return m_totalCut; }
    float totalFillVolume() const { return m_totalFill; }

private:
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override;
    void summaryTotals(int row, float totalCutVolume, float totalFillVolume) override;
    void areasComputed(const CrossSection& section) override;
    void progressCaption(const QString& caption) override;
    bool wantsProgressCaptions() const override;

    QuantityEngine& m_engine;
    VolumeMethod m_method;
    QuantityRunListener* m_listener = nullptr;
    std::vector<QuantitySummaryRow> m_rows;
    float m_totalCut = 0;
    float m_totalFill = 0;
};
