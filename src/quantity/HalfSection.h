#pragma once

#include "quantity/CrossSection.h"
#include "quantity/HalfSectionRow.h"

#include <array>

// The merged rows of one side of a cross-section: row 0 on the centre line,
// the following rows by increasing offset, one per point of the ground,
// design or executed line (points at the same offset share a row). The
// quantity engine's working rows, from which the area table is computed;
// rows[0] to rows[count - 1] are in use.
struct HalfSection {
    // Every point of the three lines can make its own row (the ground with
    // its slope-end point, the template with its slope end), plus the centre
    // row, so the merge can never run out of rows.
    static constexpr int kRows = 1 + (CrossSection::kGroundPoints + 1) + (CrossSection::kTemplatePoints + 1)
                                 + CrossSection::kExecutedPoints;

    std::array<HalfSectionRow, kRows> rows{};
    int count = 0;

    void clear()
    {
        for (int i = 0; i < count; ++i)
            rows[i] = HalfSectionRow{};
        count = 0;
    }
};
