#pragma once

#include <QString>

#include <vector>

struct CrossSection;

// One point of a line of a sheet block: distance from the centre line (not
// negative) and level.
struct SheetPoint {
    float offset = 0;
    float level = 0;
};

// The cross-section of one chainage as a sheet block draws it: its lines,
// each running from the centre line outwards (the design line ending before
// its first point without a level), and the level range and extents that
// size the block.
struct CrossSectionBlock {
    float chainage = 0;
    std::vector<SheetPoint> leftDesign, rightDesign;
    std::vector<SheetPoint> leftGround, rightGround;
    std::vector<SheetPoint> leftExecuted, rightExecuted;   // empty unless executed levels are in use
    // Executed levels are in use but the chainage has none: the block
    // draws the ground alone and says so, without design line or areas.
    bool executedMissing = false;
    // The areas of the chainage (m2), as the area calculation shows them:
    // cut and fill, and with executed levels the executed cut and fill.
    float cutArea = 0, fillArea = 0;
    float executedCutArea = 0, executedFillArea = 0;

    // The ground points and the first 13 design points of each side (the
    // executed lines take no part) give the level range; a side's extent is
    // its outermost ground point, raised by any of those design points.
    float minLevel = 9999;
    float maxLevel = 0;
    float leftExtent = 0;
    float rightExtent = 0;

    static constexpr int kMeasuredDesignPoints = 13;

    static CrossSectionBlock fromCrossSection(const CrossSection& section, bool executed);

    // False when no point has a level: such a block has no datum to draw on.
    bool hasLevels() const { return maxLevel > 0; }
    // Whether every level the block draws (its range and the executed line)
    // lies within LevelLimits::kMaxDrawnLevel; a block that does not has no
    // scale to be drawn at.
    bool drawable() const;
    // The level of the table's top line: floor(minLevel) - 1.
    int datum() const;
    // The top of the level axis: floor(maxLevel) + 2. Both are taken from
    // the levels clamped to the drawn range, so that the axis between them
    // stays bounded even for a block that is not drawable.
    int axisTop() const;
};
