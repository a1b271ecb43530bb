#pragma once

#include "core/ProgressSink.h"

#include <QtGlobal>

#include <algorithm>

// The values of a long loop handed to a progress sink only when the bar
// they show moves: the range is cut into steps of maximum / kSteps items
// (one item at least), and a value is passed on when it enters the next
// step, and at the maximum itself. A loop over any number of items so
// updates the bar at most 2 × kSteps + 1 times. Values beyond the maximum
// (items found on the way) are shown as the maximum but still counted in
// steps, so whatever goes with the bar (a caption naming the item) moves on.
class ProgressSteps {
public:
    static constexpr int kSteps = 200;

    explicit ProgressSteps(ProgressSink& sink) : m_sink(sink) {}

    void setMaximum(int maximum)
    {
        m_maximum = std::max(maximum, 0);
        m_stepSize = std::max(m_maximum / kSteps, 1);
        m_shownStep = -1;
        m_shownMaximum = false;
    }
    // True when the value was passed on.
    bool update(int value)
    {
        const int step = std::max(value, 0) / m_stepSize;
        const bool atMaximum = value == m_maximum && !m_shownMaximum;
        if (step == m_shownStep && !atMaximum)
            return false;
        m_shownStep = step;
        m_shownMaximum = m_shownMaximum || value == m_maximum;
        m_sink.updateValue(std::clamp(value, 0, m_maximum));
        return true;
    }

private:
    ProgressSink& m_sink;
    int m_maximum = 0;
    int m_stepSize = 1;
    int m_shownStep = -1;
    bool m_shownMaximum = false;
};
