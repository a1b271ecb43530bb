#pragma once

// One point of a design template: offset is the distance from the centre
// line (>= 0, growing outwards on either side), level the design level there.
struct DesignPoint {
    float offset = 0;
    float level = 0;
};
