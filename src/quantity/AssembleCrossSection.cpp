#include "quantity/AssembleCrossSection.h"

#include "quantity/ComputeAreaTable.h"
#include "quantity/MergeHalfSection.h"
#include "quantity/SideSlopeEnd.h"

void AssembleCrossSection(SectionGeometry& g, const CrossSectionSides& sides,
                          const QList<QuantityDefinition>& definitions, HalfSection& left, HalfSection& right)
{
    // The design lists have one slot beyond a full template, so the slope
    // end point always has its slot.
    if (sides.LeftSlope)
        g.LeftDesign[g.LeftDesignCount] = SideSlopeEnd(g.LeftGround.data(), SectionGeometry::kGroundSlots,
                                                       sides.LeftEdgeOffset, sides.LeftEdgeLevel, sides.LeftRatio);
    if (sides.RightSlope)
        g.RightDesign[g.RightDesignCount] =
            SideSlopeEnd(g.RightGround.data(), SectionGeometry::kGroundSlots, sides.RightEdgeOffset,
                         sides.RightEdgeLevel, sides.RightRatio);

    MergeHalfSection(g.LeftGround.data(), int(g.LeftGround.size()), g.LeftDesign.data(), int(g.LeftDesign.size()),
                     g.LeftExecuted.data(), int(g.LeftExecuted.size()), left);
    MergeHalfSection(g.RightGround.data(), int(g.RightGround.size()), g.RightDesign.data(),
                     int(g.RightDesign.size()), g.RightExecuted.data(), int(g.RightExecuted.size()), right);
    ComputeAreaTable(left, right, definitions, g.AreaDetails, g.QuantityValues);
}
