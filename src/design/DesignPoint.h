#pragma once

// One point of a design template: Offset is the distance from the centre
// line (>= 0, growing outwards on either side), Level the design level there.
struct DesignPoint {
    float Offset = 0;
    float Level = 0;
};
