#pragma once

#include "print/CrossSectionBlock.h"
#include "print/SheetParameters.h"

#include <vector>

// Where a block stands on its page: x of its left edge (the label column)
// and y of the bottom of its table, in drawing units.
struct SheetPlacement {
    int block = 0;      // index into the blocks laid out
    float x = 0;
    float y = 0;
};

struct SheetPage {
    std::vector<SheetPlacement> blocks;
};

// Lays cross-section blocks out on sheets: stacked downward from topY in
// columns, at most sectionsPerSheet a page. A block whose table would end
// below the page opens a new column to the right when that column fits the
// page, otherwise a new page; a block that does not fit an empty page
// stands alone at the top of its page.
class SheetLayout {
public:
    // Width of the label column and the gap before the data area.
    static constexpr float kLabelWidth = 3.75f;

    // How many drawing units one metre of offset takes: 1, or less when the
    // widest block would not fit between the page's side margins (firstX on
    // either side), so that every block stays whole on its page.
    static float offsetScale(const std::vector<CrossSectionBlock>& blocks, const SheetParameters& p);
    // floor(maxLevel) - datum + tableHeight + gap + 1: how far the bottom of
    // the table moves down from the previous block's.
    static float advance(const CrossSectionBlock& block, float tableHeight, float gap);
    static float width(const CrossSectionBlock& block, float offsetScale);

    static std::vector<SheetPage> pages(const std::vector<CrossSectionBlock>& blocks, const SheetParameters& p,
                                        float tableHeight, float offsetScale);
};
