#include "quantity/AssembleCrossSection.h"

#include "quantity/ComputeAreaTable.h"
#include "quantity/MergeHalfSection.h"
#include "quantity/SideSlopeEnd.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// The side's slope end, when it has a slope, and its half-section.
void assembleSide(CrossSection::Side& side, bool slope, float edgeOffset, float edgeLevel, float ratio,
                  HalfSection& half)
{
    if (slope)
        side.slopeEnd = sideSlopeEnd(side.ground, edgeOffset, edgeLevel, ratio);
    // The design line as the merge reads it, the template and then its slope
    // end, in room of its own on the stack: nothing is allocated per chainage.
    std::array<DesignPoint, CrossSection::kTemplatePoints + 1> design;
    const size_t templatePoints = std::min(side.designTemplate.size(), size_t(CrossSection::kTemplatePoints));
    std::copy_n(side.designTemplate.begin(), templatePoints, design.begin());
    size_t designPoints = templatePoints;
    if (side.slopeEnd)
        design[designPoints++] = *side.slopeEnd;
    mergeHalfSection(side.ground, std::span(design.data(), designPoints), side.executed, half);
}

} // namespace

void assembleCrossSection(CrossSection& section, const CrossSectionSides& sides,
                          const QList<QuantityDefinition>& definitions, HalfSection& left, HalfSection& right)
{
    assembleSide(section.left, sides.leftSlope, sides.leftEdgeOffset, sides.leftEdgeLevel, sides.leftRatio, left);
    assembleSide(section.right, sides.rightSlope, sides.rightEdgeOffset, sides.rightEdgeLevel, sides.rightRatio,
                 right);
    computeAreaTable(left, right, definitions, section.areaDetails, section.quantityValues);
}
