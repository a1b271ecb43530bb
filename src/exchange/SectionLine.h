#pragma once

#include <QPointF>

#include <vector>

// A line of the cross-section from left to right, as the exports write it:
// the left line from its outermost point in to the centre line with
// negative offsets, then the right line outwards; the centre-line point
// that both lines hold is taken once. x is the offset, y the level.
template <typename Point>
std::vector<QPointF> sectionLine(const std::vector<Point>& left, const std::vector<Point>& right)
{
    std::vector<QPointF> points;
    points.reserve(left.size() + right.size());
    for (size_t i = left.size(); i-- > 0;)
        points.emplace_back(-double(left[i].offset), double(left[i].level));
    for (size_t i = 0; i < right.size(); ++i) {
        const bool sharedCentre = i == 0 && !left.empty() && left[0].offset == 0 && right[0].offset == 0
                                  && left[0].level == right[0].level;
        if (!sharedCentre)
            points.emplace_back(double(right[i].offset), double(right[i].level));
    }
    return points;
}
