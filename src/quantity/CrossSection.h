#pragma once

#include "design/DesignPoint.h"
#include "quantity/AreaDetailTable.h"
#include "quantity/GroundPoint.h"

#include <array>
#include <optional>
#include <vector>

// The computed cross-section of one chainage: the ground, executed and
// design lines of each side, the quantity values and the area calculation
// table. A value: QuantityEngine::crossSection makes one, and it stays as it
// was made whatever is computed after it.
//
// Every line runs from the centre line outwards, its offsets the distance
// from the centre line (>= 0 on both sides); the centre point, where the
// survey has one, is the first point of both sides.
struct CrossSection {
    // Surveyed points read per side; the points beyond them are reported
    // and left out.
    static constexpr int kGroundPoints = 36;
    static constexpr int kExecutedPoints = 36;
    // Template points per side.
    static constexpr int kTemplatePoints = 21;
    static constexpr int kQuantityColumns = 42;
    // The quantity values by column number, 1 to 42 like the quantity
    // definitions (slot 0 is unused): 1 cut area, 2 fill area, 3 to 6 the
    // areas to the executed levels. Each a Single sum.
    using QuantityValues = std::array<float, kQuantityColumns + 1>;

    struct Side {
        // The surveyed points nearest the centre line up to the first one
        // without a level, at most kGroundPoints, every one with a level
        // above 0; then, when the side slope runs beyond the last of them,
        // the point where the slope reaches that point's level.
        std::vector<GroundPoint> ground;
        // The executed levels in the same way, at most kExecutedPoints;
        // empty when executed levels took no part.
        std::vector<GroundPoint> executed;
        // The design template as the profile made it, at most
        // kTemplatePoints: the centre point first. A point of a failed
        // formula or a missing design level has no level (0 or less).
        std::vector<DesignPoint> designTemplate;
        // Where the side slope from the outer template edge meets the
        // ground; none when the side has no slope (too few ground points or
        // no template width).
        std::optional<DesignPoint> slopeEnd;

        // The template points, then the slope end.
        std::vector<DesignPoint> designPoints() const;
        // The design line as drawn and exported: designPoints() up to the
        // first point without a level.
        std::vector<DesignPoint> designLine() const;
        // Every list emptied, keeping the room it had.
        void clear();
    };

    // The chainage rounded to 3 decimals, as the messages and displays name it.
    float chainage = 0;
    Side left;
    Side right;
    QuantityValues quantityValues{};
    AreaDetailTable areaDetails;

    float cutArea() const { return quantityValues[1]; }
    float fillArea() const { return quantityValues[2]; }

    // Everything back to empty, keeping the room of the lists and the table.
    void clear();
};
