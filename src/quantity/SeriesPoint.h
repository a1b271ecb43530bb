#pragma once

#include "quantity/LevelLimits.h"

#include <QList>

#include <cmath>

// One point of a series of the longitudinal section. interpolated is set
// only for design points without a DesignLevels row of their own.
struct SeriesPoint {
    float chainage = 0;
    float level = 0;
    bool interpolated = false;

    // Whether the longitudinal drawings (sheets and DXF) draw the point: a
    // level of 0 or below stands for no level, and one beyond the drawn
    // range is left out.
    bool isDrawn() const { return std::isfinite(level) && level > 0 && level <= LevelLimits::kMaxDrawnLevel; }
};

// The series of the longitudinal section, each in chainage order: the design
// level at every DesignQty chainage, the existing ground at the centre line
// and at the outermost left and right points of every surveyed chainage, and
// the executed level at the centre line.
struct LongSectionSeries {
    QList<SeriesPoint> design;
    QList<SeriesPoint> centre;
    QList<SeriesPoint> left;
    QList<SeriesPoint> right;
    QList<SeriesPoint> executedCentre;
};
