#pragma once

#include "print/SheetParameters.h"

#include <QSizeF>

#include <vector>

// Where a block stands on its page: the top-left corner of the block, in
// millimetres on the paper.
struct SheetPlacement {
    int block = 0;      // index into the blocks laid out
    float x = 0;
    float y = 0;
};

struct SheetPage {
    std::vector<SheetPlacement> blocks;
};

// Lays blocks of the given sizes (mm) out on sheets: stacked downward from
// the top of the drawing area in columns, at most sectionsPerSheet a page.
// A block that would end below the drawing area opens a new column to the
// right when that column fits, otherwise a new page; a block larger than
// the drawing area stands alone at the top of its page.
class SheetLayout {
public:
    static std::vector<SheetPage> pages(const std::vector<QSizeF>& sizes, const SheetParameters& p);
};
