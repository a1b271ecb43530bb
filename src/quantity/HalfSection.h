#pragma once

#include "quantity/HalfSectionRow.h"
#include "quantity/SectionGeometry.h"

#include <array>

// The merged rows of one side of a cross-section: row 0 on the centre line,
// the following rows by increasing offset, one per point of the ground,
// design or executed line (points at the same offset share a row).
struct HalfSection {
    // Every point of the three lists can make its own row, plus the centre
    // row, so the merge can never run out of rows.
    static constexpr int kRows = 1 + SectionGeometry::kGroundListSlots + SectionGeometry::kDesignListSlots
                                 + SectionGeometry::kExecutedSlots;

    std::array<HalfSectionRow, kRows> rows{};
    int count = 0;

    void clear()
    {
        for (int i = 0; i < count; ++i)
            rows[i] = HalfSectionRow{};
        count = 0;
    }
};
