#pragma once

// One point of a ground or executed-level line of a half cross-section:
// offset is the distance from the centre line (>= 0 on both sides) and level
// the level there.
struct GroundPoint {
    float offset = 0;
    float level = 0;
};
