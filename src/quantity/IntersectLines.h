#pragma once

// The intersection of the infinite line through (x1, y1), (x2, y2) with the
// infinite line through (x3, y3), (x4, y4), in Single arithmetic.
//
// Each line is written A·x + B·y + C = 0 with A = y2 − y1, B = x1 − x2,
// C = y1·x2 − x1·y2; with D = A1·B2 − A2·B1 the intersection is
// x = (C2·B1 − C1·B2) / D, y = (A2·C1 − A1·C2) / D. Every intermediate value
// is rounded to Single, as the stored areas were always computed. Returns
// false (x, y untouched) when D is exactly 0: the lines are parallel.
bool intersectLines(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& x,
                    float& y);
