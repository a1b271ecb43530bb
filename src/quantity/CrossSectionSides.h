#pragma once

// What the side slopes of one cross-section start from: per side whether a
// slope is drawn (the side has ground data and template width), the outer
// template edge and the side-slope ratio (horizontal per 1 vertical).
struct CrossSectionSides {
    bool LeftSlope = false;
    bool RightSlope = false;
    float LeftEdgeOffset = 0;
    float LeftEdgeLevel = 0;
    float RightEdgeOffset = 0;
    float RightEdgeLevel = 0;
    float LeftRatio = 0;
    float RightRatio = 0;
};
