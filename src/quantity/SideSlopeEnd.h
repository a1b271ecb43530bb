#pragma once

#include "design/DesignPoint.h"
#include "quantity/GroundPoint.h"

#include <vector>

// Where the side slope from a template edge (x0, y0) with ratio r (r
// horizontal per 1 vertical) meets the ground line of the same side.
//
// The fill line runs through (x0, y0) and (x0 + 105, y0 − 105 / r), the cut
// line through (x0, y0) and (x0 + 105, y0 + 105 / r); the 105 only fixes the
// direction. The ground segments are searched outwards from the first point
// at or beyond x0, each intersected with the fill line first, then the cut
// line (intersectLines). A meeting point is accepted when
// x0 − 0.0001 ≤ x and Offset(i − 1) < x ≤ Offset(i) + 0.0001, so that a slope
// meeting the ground exactly on a surveyed point is found on the segment that
// ends there.
//
// When the ground ends first, the slope is carried to the level Ln of the
// last ground point: the end point is (x0 + |y0 − Ln| × r, Ln), and the
// ground is extended by that point when it lies beyond the last one. Without
// any ground point the end point is the edge itself.
//
// ground holds the surveyed points of the side from the centre line out,
// each with a level. A ratio of 0 is a vertical side (the two lines become
// the vertical through x0); a negative ratio is taken by its size, since the
// pair of lines is the same either way.
DesignPoint sideSlopeEnd(std::vector<GroundPoint>& ground, float x0, float y0, float r);
