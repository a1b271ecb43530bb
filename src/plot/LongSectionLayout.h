#pragma once

#include "plot/PlotScene.h"
#include "quantity/SeriesPoint.h"

#include <optional>
#include <utility>

// The picture of the longitudinal section for the window of chainages
// [first, first + span]: the table of levels and chainages under it, its row
// titles, the level axis, and the design line (black, grey labels where the
// level is interpolated), the ground at the centre (red), left (blue) and
// right (magenta) and, with executed levels, the executed centre line
// (green, its levels in the "FINAL LEVEL (M)" row).
//
// Layout in plot units: chainage c at x = 3.75 + 40 (c - first); a level at
// y = 0.25 + tableHeight + (level - datumLevel); the table from y 0.25 up by
// tableHeight (8.75, or 10.5 with executed levels).
class LongSectionLayout {
public:
    static constexpr double kOriginX = 3.75;
    static constexpr double kOriginY = 0.25;
    static constexpr double kLabelGap = 0.27;

    // minLevel and maxLevel: the range of the levels in the window (9999 and
    // 0 when there is none); surfaceWidth in plot units.
    LongSectionLayout(const LongSectionSeries& series, float first, float span, float minLevel, float maxLevel,
                      bool executedLevels, double surfaceWidth);

    int datumLevel() const { return m_datumLevel; }
    double tableHeight() const { return m_tableHeight; }
    // In plot units; none when the window holds no level.
    std::optional<double> surfaceHeight() const { return m_surfaceHeight; }
    const PlotScene& scene() const { return m_scene; }

    // The points of a series inside [first, last], as [begin, end) indexes.
    static std::pair<qsizetype, qsizetype> visibleRun(const QList<SeriesPoint>& points, float first, float last);
    // The greatest value of the window scroll bar: the row at which the last
    // chainage of the section comes into the window. 0 (and the bar off)
    // when every row is inside.
    static int scrollMaximum(int chainageCount, int chainagesInside);
    // Chainage span that a surface of the given width (twips) shows.
    static double windowSpan(double surfaceWidthTwips);

private:
    enum class Kind { Design, Ground };
    void addFrame(bool executedLevels, float minLevel, float maxLevel);
    void addSeries(const QList<SeriesPoint>& points, double yRow, const QColor& colour, Kind kind,
                   double chainageRow);

    float m_first;
    float m_last;
    double m_width;
    int m_datumLevel = 0;
    double m_tableHeight;
    std::optional<double> m_surfaceHeight;
    PlotScene m_scene;
};
