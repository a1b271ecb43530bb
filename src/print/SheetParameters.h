#pragma once

#include "print/PageSurface.h"

#include <QSize>

#include <cmath>

// The layout of the cross-section sheets, in drawing units (one metre of
// offset or level is one unit, PageSurface::kDrawingScale millimetres on
// paper): the page frame, where the first block stands, the gap between
// blocks and the most blocks on one page.
struct SheetParameters {
    // An A4 landscape page, 297 x 210 mm: 49.5 x 35 units at 6 mm a unit.
    float pageWidth = 49.5f;
    float pageHeight = 35.0f;
    float firstX = 1.0f;
    // With a gap of 2 the axis of the first block starts topY + gap - 1 =
    // 1.5 units below the frame, and blocks stand one unit apart.
    float topY = 0.5f;
    float gap = 2.0f;
    int sectionsPerSheet = 4;   // at least 1

    // The page that setPage receives: the frame times the drawing scale, so
    // that the frame is the page's edge.
    QSize pageSizeMm() const
    {
        return QSize(int(std::lround(pageWidth * PageSurface::kDrawingScale)),
                     int(std::lround(pageHeight * PageSurface::kDrawingScale)));
    }
};
