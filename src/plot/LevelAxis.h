#pragma once

struct PlotScene;

// The level axis on the right edge of the label column of both tables: a
// vertical line from the datum line up, "DATUM" and the datum level beside
// its foot, then every whole metre above it with a tick. The datum is one
// metre below the lowest level drawn, and the axis runs two whole metres
// above the highest. Levels are taken clamped to LevelLimits::kMaxDrawnLevel,
// so that the axis stays bounded whatever it is given.
class LevelAxis {
public:
    static int datumLevel(float minLevel);
    static int topLevel(float maxLevel);
    // The axis of a table whose bottom-left corner is (x0, y0) and whose
    // height is tableHeight, for levels from minLevel to maxLevel.
    static void add(PlotScene& scene, double x0, double y0, double tableHeight, float minLevel, float maxLevel);
};
