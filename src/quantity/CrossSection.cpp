#include "quantity/CrossSection.h"

#include <algorithm>

std::vector<DesignPoint> CrossSection::Side::designPoints() const
{
    std::vector<DesignPoint> points;
    points.reserve(designTemplate.size() + 1);
    points.assign(designTemplate.begin(), designTemplate.end());
    if (slopeEnd)
        points.push_back(*slopeEnd);
    return points;
}

std::vector<DesignPoint> CrossSection::Side::designLine() const
{
    std::vector<DesignPoint> points = designPoints();
    const auto end = std::find_if(points.begin(), points.end(), [](const DesignPoint& p) { return !(p.level > 0); });
    points.erase(end, points.end());
    return points;
}

void CrossSection::Side::clear()
{
    ground.clear();
    executed.clear();
    designTemplate.clear();
    slopeEnd.reset();
}

void CrossSection::clear()
{
    chainage = 0;
    left.clear();
    right.clear();
    quantityValues.fill(0.0f);
    areaDetails.clear();
}
