#include "quantity/AssembleCrossSection.h"

#include "quantity/ComputeAreaTable.h"
#include "quantity/MergeHalfSection.h"
#include "quantity/SideSlopeEnd.h"

void assembleCrossSection(SectionGeometry& g, const CrossSectionSides& sides,
                          const QList<QuantityDefinition>& definitions, HalfSection& left, HalfSection& right)
{
    // The design lists have one slot beyond a full template, so the slope
    // end point always has its slot.
    if (sides.leftSlope)
        g.LeftDesign[g.LeftDesignCount] = sideSlopeEnd(g.LeftGround.data(), SectionGeometry::kGroundSlots,
                                                       sides.leftEdgeOffset, sides.leftEdgeLevel, sides.leftRatio);
    if (sides.rightSlope)
        g.RightDesign[g.RightDesignCount] =
            sideSlopeEnd(g.RightGround.data(), SectionGeometry::kGroundSlots, sides.rightEdgeOffset,
                         sides.rightEdgeLevel, sides.rightRatio);

    mergeHalfSection(g.LeftGround.data(), int(g.LeftGround.size()), g.LeftDesign.data(), int(g.LeftDesign.size()),
                     g.LeftExecuted.data(), int(g.LeftExecuted.size()), left);
    mergeHalfSection(g.RightGround.data(), int(g.RightGround.size()), g.RightDesign.data(),
                     int(g.RightDesign.size()), g.RightExecuted.data(), int(g.RightExecuted.size()), right);
    computeAreaTable(left, right, definitions, g.AreaDetails, g.QuantityValues);
}
