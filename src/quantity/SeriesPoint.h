#pragma once

#include <QList>

// One point of a series of the longitudinal section. interpolated is set
// only for design points without a DesignLevels row of their own.
struct SeriesPoint {
    float chainage = 0;
    float level = 0;
    bool interpolated = false;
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
