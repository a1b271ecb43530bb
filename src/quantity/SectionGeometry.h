#pragma once

#include "design/DesignPoint.h"
#include "quantity/AreaDetailTable.h"
#include "quantity/GroundPoint.h"

#include <array>

// The cross-section of the last chainage computed, read by the section
// viewer, the area calculation window and the cross-section sheets.
//
// Point lists run from the centre line outwards; slot 0 lies on the centre
// line. Every slot without a point holds (0, 0), and a list ends at its first
// slot whose level is not greater than 0.
struct SectionGeometry {
    // Surveyed points read per side.
    static constexpr int kGroundSlots = 36;
    // One more ground slot than points read: the point by which the ground is
    // extended when a side slope outruns the survey.
    static constexpr int kGroundListSlots = kGroundSlots + 1;
    static constexpr int kExecutedSlots = 36;
    // Template points per side.
    static constexpr int kDesignSlots = 21;
    // One more design slot: the side-slope end point after a full template.
    static constexpr int kDesignListSlots = kDesignSlots + 1;
    static constexpr int kQuantitySlots = 42;
    // Quantity columns numbered 1 to 42 like the quantity definitions (slot 0
    // is unused): 1 cut area, 2 fill area, 3 to 6 the executed-level areas.
    using QuantitySlots = std::array<float, kQuantitySlots + 1>;

    std::array<GroundPoint, kGroundListSlots> LeftGround{};
    std::array<GroundPoint, kGroundListSlots> RightGround{};
    std::array<GroundPoint, kExecutedSlots> LeftExecuted{};
    std::array<GroundPoint, kExecutedSlots> RightExecuted{};
    // Template points, then the side-slope end point, then empty slots.
    std::array<DesignPoint, kDesignListSlots> LeftDesign{};
    std::array<DesignPoint, kDesignListSlots> RightDesign{};
    // Number of template points (the slope end point is not counted).
    int LeftDesignCount = 0;
    int RightDesignCount = 0;
    QuantitySlots QuantityValues{};
    AreaDetailTable AreaDetails;

    // Every list and value back to empty.
    void clear()
    {
        LeftGround.fill({});
        RightGround.fill({});
        LeftExecuted.fill({});
        RightExecuted.fill({});
        LeftDesign.fill({});
        RightDesign.fill({});
        LeftDesignCount = 0;
        RightDesignCount = 0;
        QuantityValues.fill(0.0f);
        AreaDetails.clear();
    }
};
