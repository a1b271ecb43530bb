#pragma once

#include "design/DesignPoint.h"
#include "quantity/GroundPoint.h"
#include "quantity/HalfSection.h"

#include <span>

// Merges the ground, design and executed lines of one side into rows by
// increasing offset. Row 0 is the centre line with the levels of slot 0 of
// each list. The ground and executed points keep their surveyed offsets, so
// that a survey without a point on the centre line is interpolated from its
// nearest point where it lies (and is level from the centre line to it).
// Each further row takes the nearest next point: the ground point unless it
// lies beyond the next design or executed point (a next point at
// offset 0 means that list has ended), else the design point by the same
// rule, else the executed point; ties go to ground, then design. The other
// two lines take their point at the same offset when they have one (and move
// on), else the level interpolated linearly between their previous and
// current points, else no level. The merge ends when no list has a point
// left or none can be chosen.
//
// A line also ends before its first point from the second on whose level is
// 0 or less (a NaN level does not end it): the ground and executed lines of
// a cross-section have none, a design template may.
void mergeHalfSection(std::span<const GroundPoint> ground, std::span<const DesignPoint> design,
                      std::span<const GroundPoint> executed, HalfSection& out);
