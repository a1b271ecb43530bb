#pragma once

// One point of a ground or executed-level line of a half cross-section:
// Offset is the distance from the centre line (>= 0 on both sides), Level the
// level there. A Level of 0 or less means the slot holds no point.
struct GroundPoint {
    float Offset = 0;
    float Level = 0;
};
