#pragma once

#include "design/QuantityDefinition.h"
#include "quantity/CrossSection.h"
#include "quantity/CrossSectionSides.h"
#include "quantity/HalfSection.h"

#include <QList>

// The geometric part of a cross-section computation, once its ground,
// executed and template lines are in section: the side-slope end points (the
// ground extended where the slope outruns it), the two half-sections, and
// the area table with the quantity values. left and right are the caller's
// work rows, reused between calls.
void assembleCrossSection(CrossSection& section, const CrossSectionSides& sides,
                          const QList<QuantityDefinition>& definitions, HalfSection& left, HalfSection& right);
