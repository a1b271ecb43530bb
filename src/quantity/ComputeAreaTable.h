#pragma once

#include "design/QuantityDefinition.h"
#include "quantity/AreaDetailTable.h"
#include "quantity/CrossSection.h"
#include "quantity/HalfSection.h"

#include <QList>

// The area calculation of one cross-section from its two half-sections.
//
// Rows: the left half from its outermost row in to row 1, then the right
// half from the centre row out. After each row, where ground and design (or
// ground and executed level) cross between it and the next half-section row,
// the crossing point (intersectLines) is inserted, so that every strip lies
// wholly in cut or wholly in fill. The table's centre row is the right
// half's row 0, completed with the left half's centre levels where the right
// side has none (the centre point belongs to both sides).
//
// Each row with ground and design levels is the outer edge of a strip that
// reaches to its neighbour towards the centre line; a strip's area is the
// trapezoidal rule on depths, (depth(m) + depth(r)) / 2 × width, and goes to
// every quantity definition of that side with startOffset < offset ≤
// endOffset: column 8 + column of the table and slot column of quantityValues.
// Executed-level strips go to table columns 13 to 18 and slots 3 to 6.
//
// quantityValues are Singles (each sum rounded to Single); slot 0 is unused.
// Definitions of a column outside 1 to 42 feed no slot.
void computeAreaTable(const HalfSection& left, const HalfSection& right, const QList<QuantityDefinition>& definitions,
                      AreaDetailTable& table, CrossSection::QuantityValues& quantityValues);
