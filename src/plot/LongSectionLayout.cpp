#include "plot/LongSectionLayout.h"

#include "db/NumberFormat.h"
#include "plot/LevelAxis.h"
#include "plot/PlotMapping.h"
#include "quantity/LevelLimits.h"

#include <algorithm>
#include <cmath>

namespace {

struct RowTitle {
    const char* text;
    double y; // above the bottom of the table
};

constexpr RowTitle kTitles[] = {
    {"OGL (RIGHT)", 1.1}, {"OGL (LEFT)", 2.85}, {"OGL (CENTRE)", 4.6}, {"DESIGN LEVEL (M)", 6.6},
};
constexpr RowTitle kChainageTitle = {"CHAINAGE(KM)", 8.1};
constexpr RowTitle kExecutedTitles[] = {{"FINAL LEVEL (M)", 8.35}, {"CHAINAGE(KM)", 10}};
constexpr double kTitleWidth = 3.1;

const QColor kBlack(0, 0, 0);
const QColor kGrey(150, 150, 150);

} // namespace

LongSectionLayout::LongSectionLayout(const LongSectionSeries& series, float first, float span, float minLevel,
                                     float maxLevel, bool executedLevels, double surfaceWidth)
    : m_first(first), m_last(first + span), m_width(surfaceWidth), m_tableHeight(executedLevels ? 10.5 : 8.75)
{
    m_datumLevel = LevelAxis::datumLevel(minLevel);
    // Bounded as the level axis is, whatever range it is given.
    if (maxLevel > m_datumLevel)
        m_surfaceHeight = LevelLimits::drawnLevel(maxLevel) - m_datumLevel + 11;
    m_scene.width = surfaceWidth;
    m_scene.height = m_surfaceHeight.value_or(0);

    const double y0 = kOriginY;
    // Chainages go in the "CHAINAGE(KM)" row, the top row of the table.
    const double chainageRow = y0 + m_tableHeight - 1.75;
    addSeries(series.design, y0 + 5.25, kBlack, Kind::Design, chainageRow);
    addSeries(series.centre, y0 + 3.5, QColor(255, 0, 0), Kind::Ground, 0);
    addSeries(series.left, y0 + 1.75, QColor(0, 0, 255), Kind::Ground, 0);
    addSeries(series.right, y0, QColor(255, 0, 255), Kind::Ground, 0);
    if (executedLevels)
        addSeries(series.executedCentre, y0 + 7, QColor(0, 255, 0), Kind::Ground, 0);
    addFrame(executedLevels, minLevel, maxLevel);
}

std::pair<qsizetype, qsizetype> LongSectionLayout::visibleRun(const QList<SeriesPoint>& points, float first,
                                                               float last)
{
    const auto begin = std::lower_bound(points.cbegin(), points.cend(), first,
                                        [](const SeriesPoint& p, float c) { return p.chainage < c; });
    const auto end = std::upper_bound(begin, points.cend(), last,
                                      [](float c, const SeriesPoint& p) { return c < p.chainage; });
    return {begin - points.cbegin(), end - points.cbegin()};
}

int LongSectionLayout::scrollMaximum(int chainageCount, int chainagesInside)
{
    return chainageCount - chainagesInside > 0 ? chainageCount - chainagesInside + 1 : 0;
}

double LongSectionLayout::windowSpan(double surfaceWidthTwips)
{
    return (surfaceWidthTwips / PlotMapping::kPlotUnit - (kOriginX + 0.5)) / PlotMapping::kUnitsPerChainage;
}

void LongSectionLayout::addSeries(const QList<SeriesPoint>& points, double yRow, const QColor& colour, Kind kind,
                                  double chainageRow)
{
    const auto [begin, end] = visibleRun(points, m_first, m_last);
    if (end - begin < 2)
        return;
    const double yDatum = kOriginY + m_tableHeight;
    QList<QPointF> line;
    double lastLabel = -99;
    for (qsizetype i = begin; i < end; ++i) {
        const SeriesPoint& p = points[i];
        const double x = PlotMapping::kUnitsPerChainage * (p.chainage - m_first) + kOriginX;
        line.append(QPointF(x, p.level - m_datumLevel + yDatum));
        const double ax = x - 0.225;
        if (std::fabs(ax - lastLabel) <= kLabelGap)
            continue;
        lastLabel = ax;
        const QColor levelColour = kind == Kind::Design ? (p.interpolated ? kGrey : kBlack) : colour;
        m_scene.verticalText(NumberFormat::fixedText(p.level, 3), {ax, yRow + 0.15}, levelColour);
        if (kind == Kind::Design)
            m_scene.verticalText(NumberFormat::fixedText(p.chainage, 3), {ax, chainageRow + 0.15}, kBlack);
    }
    m_scene.polyline(line, colour);
}

void LongSectionLayout::addFrame(bool executedLevels, float minLevel, float maxLevel)
{
    const double x0 = kOriginX - 3.5;
    const double y0 = kOriginY;
    const double h = m_tableHeight;
    const double w = PlotMapping::kUnitsPerChainage * double(m_last - m_first);
    m_scene.segment({x0, y0}, {x0 + 3.5, y0}, kBlack);
    m_scene.segment({x0, y0}, {x0, y0 + h}, kBlack);
    m_scene.segment({x0 + 3.5, y0 + h}, {x0, y0 + h}, kBlack);
    QList<double> rowLines = {1.75, 3.5, 5.25, 7};
    if (executedLevels)
        rowLines << 8.75;
    for (double y : rowLines)
        m_scene.segment({x0, y0 + y}, {x0 + 3.5 + w, y0 + y}, kBlack);
    for (const RowTitle& t : kTitles)
        m_scene.text(QLatin1String(t.text), {x0 + 0.3, y0 + t.y}, kBlack, kTitleWidth);
    if (executedLevels) {
        for (const RowTitle& t : kExecutedTitles)
            m_scene.text(QLatin1String(t.text), {x0 + 0.3, y0 + t.y}, kBlack, kTitleWidth);
    } else {
        m_scene.text(QLatin1String(kChainageTitle.text), {x0 + 0.3, y0 + kChainageTitle.y}, kBlack, kTitleWidth);
    }
    m_scene.segment({x0 + 3.5, y0}, {x0 + 3.5 + w, y0}, kBlack);
    m_scene.segment({x0 + 3.5, y0 + h}, {x0 + 3.5 + w, y0 + h}, kBlack);
    if (maxLevel >= minLevel)
        LevelAxis::add(m_scene, x0, y0, h, minLevel, maxLevel);
}
