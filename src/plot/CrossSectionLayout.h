#pragma once

#include "plot/PlotScene.h"

#include <QList>

#include <vector>

struct CrossSection;

// The picture of one chainage in cross-section mode, at one plot unit per
// metre both ways, computed from the chainage's cross-section:
// the table under the picture (design, existing and, with executed levels,
// final distances and levels), its row titles, the level axis, and the
// design (red), existing (blue) and executed (green) lines with their values
// in the table.
//
// Picture layout in plot units: the label column from x 0.25 to 3.75, the
// data area from x 4.0 to 4.0 + leftExtent + rightExtent with the centre
// line at 4.0 + leftExtent; the table from y 0.25 up by tableHeight, its top
// the datum line at level datumLevel.
class CrossSectionLayout {
public:
    static constexpr double kOriginY = 0.25;
    static constexpr double kFrameX = 0.25;
    static constexpr double kHeadRoom = 3.5;
    // Values of a point closer than this to the last labelled point of the
    // same side are left out, so that the rotated numbers do not overprint.
    static constexpr double kLabelGap = 0.27;
    // The note of a chainage without executed levels while they are in use.
    static constexpr const char* kNoExecutedLevels = "No executed levels at this chainage";
    // Only the first design points count for the extents of the design.
    static constexpr int kDesignExtentPoints = 13;

    // chainageText names the chainage in the note shown when it has no point.
    CrossSectionLayout(const CrossSection& section, bool executedLevels, const QString& chainageText);

    bool hasPoints() const { return m_hasPoints; }
    // Executed levels are in use and the chainage has none: the picture
    // shows the ground and the note, without design line or areas.
    bool executedMissing() const { return m_executedMissing; }
    float minLevel() const { return m_minLevel; }
    float maxLevel() const { return m_maxLevel; }
    float leftExtent() const { return m_leftExtent; }
    float rightExtent() const { return m_rightExtent; }
    int datumLevel() const { return m_datumLevel; }
    double tableHeight() const { return m_tableHeight; }
    double centreX() const { return m_leftExtent + 4.0; }
    const PlotScene& scene() const { return m_scene; }

    // The value labels and the line of one side pair, for tests and for the
    // drawing: centre at xc, datum at yDatum, the two table rows from yRow.
    template <typename Point>
    void addLine(double xc, double yDatum, double yRow, const std::vector<Point>& left,
                 const std::vector<Point>& right, const QColor& colour);

private:
    void measure(const CrossSection& section);
    bool drawableLevels(const CrossSection& section, bool executedLevels) const;
    void addFrame(bool executedLevels);
    void addLinePoints(double xc, double yDatum, double yRow, const QList<QPointF>& offsetsLevelsLeft,
                       const QList<QPointF>& offsetsLevelsRight, const QColor& colour);

    bool m_hasPoints = false;
    bool m_executedMissing = false;
    float m_minLevel = 9999;
    float m_maxLevel = 0;
    float m_leftExtent = 0;
    float m_rightExtent = 0;
    int m_datumLevel = 0;
    double m_tableHeight = 7;
    PlotScene m_scene;
};

template <typename Point>
void CrossSectionLayout::addLine(double xc, double yDatum, double yRow, const std::vector<Point>& left,
                                 const std::vector<Point>& right, const QColor& colour)
{
    const auto points = [](const std::vector<Point>& line) {
        QList<QPointF> points;
        points.reserve(qsizetype(line.size()));
        for (const Point& p : line)
            points.append(QPointF(p.offset, p.level));
        return points;
    };
    addLinePoints(xc, yDatum, yRow, points(left), points(right), colour);
}
