#pragma once

// One row of a half cross-section: an offset from the centre line and the
// levels of the three lines there. A level of 0 means that line has no value
// at this offset.
struct HalfSectionRow {
    float offset = 0;
    float groundLevel = 0;
    float designLevel = 0;
    float executedLevel = 0;
};
