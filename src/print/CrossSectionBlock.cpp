#include "print/CrossSectionBlock.h"

#include "quantity/LevelLimits.h"
#include "quantity/CrossSection.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename Point>
std::vector<SheetPoint> sheetPoints(const std::vector<Point>& line)
{
    std::vector<SheetPoint> points;
    points.reserve(line.size());
    for (const Point& p : line)
        points.push_back(SheetPoint{p.offset, p.level});
    return points;
}

} // namespace

CrossSectionBlock CrossSectionBlock::fromCrossSection(const CrossSection& section, bool executed)
{
    CrossSectionBlock b;
    b.chainage = section.chainage;
    b.leftGround = sheetPoints(section.left.ground);
    b.rightGround = sheetPoints(section.right.ground);
    if (executed) {
        b.leftExecuted = sheetPoints(section.left.executed);
        b.rightExecuted = sheetPoints(section.right.executed);
        b.executedMissing = b.leftExecuted.empty() && b.rightExecuted.empty();
    }
    if (!b.executedMissing) {
        b.leftDesign = sheetPoints(section.left.designLine());
        b.rightDesign = sheetPoints(section.right.designLine());
        b.cutArea = section.quantityValues[1];
        b.fillArea = section.quantityValues[2];
        b.executedCutArea = section.quantityValues[3];
        b.executedFillArea = section.quantityValues[4];
    }
    const auto widen = [&b](float level) {
        b.minLevel = std::min(b.minLevel, level);
        b.maxLevel = std::max(b.maxLevel, level);
    };
    for (const SheetPoint& p : b.leftGround)
        widen(p.level);
    for (const SheetPoint& p : b.rightGround)
        widen(p.level);
    b.leftExtent = b.leftGround.empty() ? 0.0f : b.leftGround.back().offset;
    b.rightExtent = b.rightGround.empty() ? 0.0f : b.rightGround.back().offset;
    // A design point without a level among the first 13 is skipped here,
    // although it ends the drawn design line.
    const auto measureDesign = [&](const CrossSection::Side& side, float& extent) {
        const std::vector<DesignPoint> points = side.designPoints();
        const size_t measured = std::min(points.size(), size_t(kMeasuredDesignPoints));
        for (size_t i = 0; i < measured; ++i) {
            if (points[i].level > 0) {
                widen(points[i].level);
                extent = std::max(extent, points[i].offset);
            }
        }
    };
    if (!b.executedMissing) {
        measureDesign(section.left, b.leftExtent);
        measureDesign(section.right, b.rightExtent);
    }
    return b;
}

bool CrossSectionBlock::drawable() const
{
    const auto inRange = [](const std::vector<SheetPoint>& line) {
        return std::all_of(line.begin(), line.end(), [](const SheetPoint& p) { return LevelLimits::drawable(p.level); });
    };
    return hasLevels() && LevelLimits::drawable(minLevel) && LevelLimits::drawable(maxLevel) && inRange(leftExecuted)
           && inRange(rightExecuted);
}

int CrossSectionBlock::datum() const
{
    return int(std::floor(LevelLimits::drawnLevel(minLevel))) - 1;
}

int CrossSectionBlock::axisTop() const
{
    return int(std::floor(LevelLimits::drawnLevel(maxLevel))) + 2;
}
