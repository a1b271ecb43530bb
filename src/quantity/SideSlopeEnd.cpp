#include "quantity/SideSlopeEnd.h"

#include "quantity/IntersectLines.h"

#include <cmath>
#include <initializer_list>

namespace {

// Tolerance of the meeting-point test: a point this close beyond the end of
// a segment (or inside the template edge) still lies on it.
constexpr float kMeetTolerance = 0.0001f;

} // namespace

DesignPoint sideSlopeEnd(std::vector<GroundPoint>& ground, float x0, float y0, float r)
{
    const float ratio = std::fabs(r);
    // Second points of the fill and cut lines.
    float x2 = x0;
    float fillY2 = y0 - 105.0f;
    float cutY2 = y0 + 105.0f;
    if (ratio > 0.0f) {
        x2 = x0 + 105.0f;
        const float rise = 105.0f / ratio;
        fillY2 = y0 - rise;
        cutY2 = y0 + rise;
    }

    const size_t n = ground.size();
    size_t i = 0;
    while (i < n && ground[i].offset < x0)
        ++i;
    // The first segment ends at point 1 at the earliest: a survey whose first
    // point already lies beyond the edge is searched from its first segment.
    if (i == 0)
        i = 1;
    for (; i < n; ++i) {
        const GroundPoint& a = ground[i - 1];
        const GroundPoint& b = ground[i];
        for (const float y2 : {fillY2, cutY2}) {
            float x = 0, y = 0;
            if (!intersectLines(a.offset, a.level, b.offset, b.level, x0, y0, x2, y2, x, y))
                continue;
            if (x >= x0 - kMeetTolerance && x > a.offset && x <= b.offset + kMeetTolerance)
                return DesignPoint{x, y};
        }
    }

    // The ground ended without meeting the slope.
    if (n == 0)
        return DesignPoint{x0, y0};
    const float ln = ground.back().level;
    const float run = std::fabs(y0 - ln) * ratio;
    const DesignPoint end{x0 + run, ln};
    if (ground.back().offset < end.offset)
        ground.push_back(GroundPoint{end.offset, end.level});
    return end;
}
