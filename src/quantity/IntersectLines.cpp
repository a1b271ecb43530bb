#include "quantity/IntersectLines.h"

bool intersectLines(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& x,
                    float& y)
{
    // Each assignment to a float rounds the intermediate to Single.
    const float a1 = y2 - y1;
    const float b1 = x1 - x2;
    const float p1 = y1 * x2;
    const float q1 = x1 * y2;
    const float c1 = p1 - q1;
    const float a2 = y4 - y3;
    const float b2 = x3 - x4;
    const float p2 = y3 * x4;
    const float q2 = x3 * y4;
    const float c2 = p2 - q2;
    const float d1 = a1 * b2;
    const float d2 = a2 * b1;
    const float d = d1 - d2;
    if (d == 0.0f)
        return false;
    const float xn1 = c2 * b1;
    const float xn2 = c1 * b2;
    const float xn = xn1 - xn2;
    const float yn1 = a2 * c1;
    const float yn2 = a1 * c2;
    const float yn = yn1 - yn2;
    x = xn / d;
    y = yn / d;
    return true;
}
