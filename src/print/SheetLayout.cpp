#include "print/SheetLayout.h"

#include <algorithm>
#include <cmath>

float SheetLayout::offsetScale(const std::vector<CrossSectionBlock>& blocks, const SheetParameters& p)
{
    float widest = 0;
    for (const CrossSectionBlock& b : blocks)
        widest = std::max(widest, b.leftExtent + b.rightExtent);
    const float room = p.pageWidth - 2 * p.firstX - kLabelWidth;
    if (widest <= 0 || room <= 0 || widest <= room)
        return 1.0f;
    return room / widest;
}

float SheetLayout::advance(const CrossSectionBlock& block, float tableHeight, float gap)
{
    // axisTop() - 2 is floor(maxLevel), bounded as the axis is.
    return float(block.axisTop() - 2 - block.datum()) + tableHeight + gap + 1;
}

float SheetLayout::width(const CrossSectionBlock& block, float offsetScale)
{
    return kLabelWidth + offsetScale * (block.leftExtent + block.rightExtent);
}

std::vector<SheetPage> SheetLayout::pages(const std::vector<CrossSectionBlock>& blocks, const SheetParameters& p,
                                          float tableHeight, float offsetScale)
{
    // The first block's axis starts topY + gap - 1 below the frame; the last
    // table of a column keeps the same distance from the bottom edge.
    const float lowest = p.pageHeight - std::max(p.topY + p.gap - 1, 0.0f);
    const float rightmost = p.pageWidth - p.firstX;
    const int perSheet = std::max(p.sectionsPerSheet, 1);

    std::vector<SheetPage> pages;
    float x = 0, y = 0, columnWidth = 0;
    int onPage = 0;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const CrossSectionBlock& b = blocks[size_t(i)];
        const float down = advance(b, tableHeight, p.gap);
        const float w = width(b, offsetScale);
        bool newPage = pages.empty() || onPage == perSheet;
        if (!newPage && y + down > lowest) {
            const float nextX = x + columnWidth + p.gap;
            if (nextX + w > rightmost) {
                newPage = true;
            } else {
                x = nextX;
                y = p.topY;
                columnWidth = 0;
            }
        }
        if (newPage) {
            pages.emplace_back();
            x = p.firstX;
            y = p.topY;
            columnWidth = 0;
            onPage = 0;
        }
        y += down;
        columnWidth = std::max(columnWidth, w);
        ++onPage;
        pages.back().blocks.push_back(SheetPlacement{i, x, y});
    }
    return pages;
}
