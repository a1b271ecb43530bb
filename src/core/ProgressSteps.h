#pragma once

#include "core/ProgressSink.h"

#include <QtGlobal>

#include <algorithm>

// The values of a long loop handed to a progress sink only when the bar
// they show moves: the range is cut into kSteps steps, and a value is passed
// on when it reaches the next one, so a loop over any number of items updates
// the bar at most kSteps + 1 times, the last time with the maximum itself.
// Values beyond the maximum are shown as the maximum.
class ProgressSteps {
public:
    static constexpr int kSteps = 200;

    explicit ProgressSteps(ProgressSink& sink) : m_sink(sink) {}

    void setMaximum(int maximum)
    {
        m_maximum = std::max(maximum, 0);
        m_shownStep = -1;
    }
    // True when the value was passed on: whatever goes with the bar (a
    // caption naming the item) changes then too.
    bool update(int value)
    {
        const int shown = std::clamp(value, 0, m_maximum);
        const int step = m_maximum > 0 ? int(qint64(shown) * kSteps / m_maximum) : 0;
        if (step == m_shownStep)
            return false;
        m_shownStep = step;
        m_sink.updateValue(shown);
        return true;
    }

private:
    ProgressSink& m_sink;
    int m_maximum = 0;
    int m_shownStep = -1;
};
