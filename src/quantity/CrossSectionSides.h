#pragma once

// What the side slopes of one cross-section start from: per side whether a
// slope is drawn (the side has ground data and template width), the outer
// template edge and the side-slope ratio (horizontal per 1 vertical).
struct CrossSectionSides {
    bool leftSlope = false;
    bool rightSlope = false;
    float leftEdgeOffset = 0;
    float leftEdgeLevel = 0;
    float rightEdgeOffset = 0;
    float rightEdgeLevel = 0;
    float leftRatio = 0;
    float rightRatio = 0;
};
