#pragma once

#include "design/QuantityDefinition.h"
#include "quantity/CrossSectionSides.h"
#include "quantity/HalfSection.h"
#include "quantity/SectionGeometry.h"

#include <QList>

// The geometric part of a cross-section computation, once its ground,
// executed and template lists are in geometry: the side-slope end points
// (stored after the template points, the ground extended where the slope
// outruns it), the two half-sections, and the area table with the quantity
// values. left and right are the caller's work lists, reused between calls.
void assembleCrossSection(SectionGeometry& geometry, const CrossSectionSides& sides,
                          const QList<QuantityDefinition>& definitions, HalfSection& left, HalfSection& right);
