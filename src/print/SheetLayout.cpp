#include "print/SheetLayout.h"

#include <algorithm>

std::vector<SheetPage> SheetLayout::pages(const std::vector<QSizeF>& sizes, const SheetParameters& p)
{
    const int perSheet = std::max(p.sectionsPerSheet, 1);
    std::vector<SheetPage> pages;
    float x = 0, y = 0, columnWidth = 0;
    int onPage = 0;
    for (int i = 0; i < int(sizes.size()); ++i) {
        const float w = float(sizes[size_t(i)].width()), h = float(sizes[size_t(i)].height());
        bool newPage = pages.empty() || onPage == perSheet;
        if (!newPage && y + h > p.drawBottom() + 1e-3f) {
            const float nextX = x + columnWidth + p.gapMm;
            if (nextX + w > p.drawRight() + 1e-3f) {
                newPage = true;
            } else {
                x = nextX;
                y = p.drawTop();
                columnWidth = 0;
            }
        }
        if (newPage) {
            pages.emplace_back();
            x = p.drawLeft();
            y = p.drawTop();
            columnWidth = 0;
            onPage = 0;
        }
        pages.back().blocks.push_back(SheetPlacement{i, x, y});
        y += h + p.gapMm;
        columnWidth = std::max(columnWidth, w);
        ++onPage;
    }
    return pages;
}
