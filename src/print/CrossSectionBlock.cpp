#include "print/CrossSectionBlock.h"

#include "quantity/LevelLimits.h"
#include "quantity/SectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename List>
std::vector<SheetPoint> leadingPoints(const List& list)
{
    std::vector<SheetPoint> points;
    for (const auto& p : list) {
        if (!(p.level > 0))
            break;
        points.push_back(SheetPoint{p.offset, p.level});
    }
    return points;
}

} // namespace

CrossSectionBlock CrossSectionBlock::fromGeometry(float chainage, const SectionGeometry& g, bool executed)
{
    CrossSectionBlock b;
    b.chainage = chainage;
    b.leftDesign = leadingPoints(g.LeftDesign);
    b.rightDesign = leadingPoints(g.RightDesign);
    b.leftGround = leadingPoints(g.LeftGround);
    b.rightGround = leadingPoints(g.RightGround);
    if (executed) {
        b.leftExecuted = leadingPoints(g.LeftExecuted);
        b.rightExecuted = leadingPoints(g.RightExecuted);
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
    // A design slot without a level among the first 13 is skipped here,
    // although it ends the drawn design line.
    for (int i = 0; i < kMeasuredDesignSlots; ++i) {
        if (g.LeftDesign[size_t(i)].level > 0) {
            widen(g.LeftDesign[size_t(i)].level);
            b.leftExtent = std::max(b.leftExtent, g.LeftDesign[size_t(i)].offset);
        }
        if (g.RightDesign[size_t(i)].level > 0) {
            widen(g.RightDesign[size_t(i)].level);
            b.rightExtent = std::max(b.rightExtent, g.RightDesign[size_t(i)].offset);
        }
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
