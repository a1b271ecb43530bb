#include "plot/CrossSectionLayout.h"

#include "db/NumberFormat.h"
#include "plot/LevelAxis.h"
#include "quantity/LevelLimits.h"
#include "quantity/CrossSection.h"

#include <algorithm>
#include <cmath>

namespace {

struct RowTitle {
    const char* text;
    double y; // above the bottom of the table
};

constexpr RowTitle kTitles[] = {
    {"DISTANCE (M)", 1.1},   {"DESIGNED LEVEL (M)", 3.1}, {"DISTANCE (M)", 4.6},
    {"EXISTING LEVEL (M)", 6.6}, {"DISTANCE (M)", 8.1},   {"FINAL LEVEL (M)", 10.1},
};
constexpr double kTitleWidth = 3.25;

} // namespace

CrossSectionLayout::CrossSectionLayout(const CrossSection& section, bool executedLevels, const QString& chainageText)
    : m_tableHeight(executedLevels ? 10.5 : 7.0)
{
    measure(section);
    // A level no drawing can hold (a design formula can make one) leaves
    // the picture as empty as a chainage without points, with its own note.
    const bool drawable = !m_hasPoints || drawableLevels(section, executedLevels);
    if (!drawable) {
        m_hasPoints = false;
        m_leftExtent = m_rightExtent = 0;
    }
    const double floorMax = m_hasPoints ? std::floor(m_maxLevel) - m_datumLevel : 0;
    m_scene.width = m_leftExtent + 8.75 + m_rightExtent;
    m_scene.height = floorMax + m_tableHeight + kHeadRoom + 1;
    addFrame(executedLevels);
    if (!m_hasPoints) {
        const QString note = drawable ? QStringLiteral(" has no points to draw.")
                                      : QStringLiteral(" has a level beyond %1 m and cannot be drawn.")
                                            .arg(LevelLimits::kMaxDrawnLevel);
        m_scene.text(QStringLiteral("Chainage ") + chainageText + note,
                     {kFrameX + 3.75, kOriginY + m_tableHeight + kHeadRoom}, Qt::black);
        return;
    }
    const double yDatum = kOriginY + m_tableHeight;
    // Executed levels in use and none at this chainage: the ground alone,
    // with a note in place of the design line, which has no areas to show.
    m_executedMissing = executedLevels && section.left.executed.empty() && section.right.executed.empty();
    if (m_executedMissing) {
        // At the top of the picture, above the ground line.
        m_scene.text(QString::fromLatin1(kNoExecutedLevels), {kFrameX + 3.75, m_scene.height - 0.25}, Qt::black);
        addLine(centreX(), yDatum, kOriginY + 3.5, section.left.ground, section.right.ground, QColor(0, 0, 255));
        return;
    }
    addLine(centreX(), yDatum, kOriginY, section.left.designLine(), section.right.designLine(), QColor(255, 0, 0));
    addLine(centreX(), yDatum, kOriginY + 3.5, section.left.ground, section.right.ground, QColor(0, 0, 255));
    if (executedLevels)
        addLine(centreX(), yDatum, kOriginY + 7, section.left.executed, section.right.executed, QColor(0, 255, 0));
}

void CrossSectionLayout::measure(const CrossSection& section)
{
    const auto take = [this](float level) {
        m_minLevel = std::min(m_minLevel, level);
        m_maxLevel = std::max(m_maxLevel, level);
        m_hasPoints = true;
    };
    // The ground reaches as far as its last point; the executed line takes
    // no part.
    const auto groundExtent = [&](const std::vector<GroundPoint>& line) {
        for (const GroundPoint& p : line)
            take(p.level);
        return line.empty() ? 0.0f : line.back().offset;
    };
    m_leftExtent = groundExtent(section.left.ground);
    m_rightExtent = groundExtent(section.right.ground);
    // A design point without a level is skipped here, though it ends the line.
    const auto designExtent = [&](const CrossSection::Side& side, float& extent) {
        const std::vector<DesignPoint> points = side.designPoints();
        const size_t measured = std::min(points.size(), size_t(kDesignExtentPoints));
        for (size_t i = 0; i < measured; ++i) {
            if (points[i].level > 0) {
                take(points[i].level);
                extent = std::max(extent, points[i].offset);
            }
        }
    };
    designExtent(section.left, m_leftExtent);
    designExtent(section.right, m_rightExtent);
    if (m_hasPoints)
        m_datumLevel = LevelAxis::datumLevel(m_minLevel);
}

bool CrossSectionLayout::drawableLevels(const CrossSection& section, bool executedLevels) const
{
    if (!LevelLimits::drawable(m_minLevel) || !LevelLimits::drawable(m_maxLevel))
        return false;
    if (!executedLevels)
        return true;
    // The executed line takes no part in the range but is drawn on its axis.
    const auto inRange = [](const std::vector<GroundPoint>& line) {
        return std::all_of(line.begin(), line.end(), [](const GroundPoint& p) { return LevelLimits::drawable(p.level); });
    };
    return inRange(section.left.executed) && inRange(section.right.executed);
}

void CrossSectionLayout::addFrame(bool executedLevels)
{
    const QColor black(Qt::black);
    const double x0 = kFrameX;
    const double y0 = kOriginY;
    const double h = m_tableHeight;
    m_scene.segment({x0, y0}, {x0 + 3.5, y0}, black);
    m_scene.segment({x0, y0}, {x0, y0 + h}, black);
    m_scene.segment({x0, y0 + h}, {x0 + 3.5, y0 + h}, black);
    m_scene.segment({x0 + 3.5, y0}, {x0 + 3.5, y0 + h}, black);
    QList<double> rowLines = {1.5, 3.5, 5};
    if (executedLevels)
        rowLines << 7 << 8.5;
    for (double y : rowLines)
        m_scene.segment({x0, y0 + y}, {x0 + 3.5, y0 + y}, black);

    const int titles = executedLevels ? 6 : 4;
    for (int i = 0; i < titles; ++i)
        m_scene.text(QLatin1String(kTitles[i].text), {x0 + 0.3, y0 + kTitles[i].y}, black, kTitleWidth);

    if (m_hasPoints)
        LevelAxis::add(m_scene, x0, y0, h, m_minLevel, m_maxLevel);

    QList<double> dataLines = {0, 1.5, 3.5, 5, 7};
    if (executedLevels)
        dataLines << 8.5 << 10.5;
    const double right = x0 + 3.75 + m_leftExtent + m_rightExtent;
    for (double y : dataLines)
        m_scene.segment({x0 + 3.75, y0 + y}, {right, y0 + y}, black);
}

void CrossSectionLayout::addLinePoints(double xc, double yDatum, double yRow, const QList<QPointF>& left,
                                       const QList<QPointF>& right, const QColor& colour)
{
    if (left.isEmpty() && right.isEmpty())
        return;
    QList<QPointF> line;
    double lastLabel = -99;
    // Offsets are shown as the stored distance, without sign, on both sides.
    const auto label = [&](double x, double y, QPointF point) {
        line.append(QPointF(x, y));
        const double ax = x - 0.225;
        if (std::fabs(ax - lastLabel) <= kLabelGap)
            return;
        lastLabel = ax;
        m_scene.verticalText(NumberFormat::fixedText(point.x(), 3), {ax, yRow + 0.15}, colour);
        m_scene.segment({x, yRow + 1.3}, {x, yRow + 1.5}, colour);
        m_scene.verticalText(NumberFormat::fixedText(point.y(), 3), {ax, yRow + 1.65}, colour);
        m_scene.segment({x, yRow + 3.3}, {x, yRow + 3.5}, colour);
    };
    for (qsizetype i = left.size() - 1; i >= 0; --i)
        label(xc - left[i].x(), yDatum + left[i].y() - m_datumLevel, left[i]);
    lastLabel = -99;
    for (const QPointF& p : right)
        label(xc + p.x(), yDatum + p.y() - m_datumLevel, p);
    m_scene.polyline(line, colour);
}
