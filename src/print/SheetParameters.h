#pragma once

#include <QSize>

// The paper of the cross-section sheets, in millimetres: an A4 landscape
// page, the frame at the printable margins, the title block along the
// bottom of the frame, the room between the frame and the blocks, the gap
// between blocks and the most blocks on one page.
struct SheetParameters {
    int paperWidthMm = 297;
    int paperHeightMm = 210;
    float marginMm = 10;
    float titleHeightMm = 16;
    float paddingMm = 3;
    float gapMm = 6;
    int sectionsPerSheet = 4;   // at least 1

    QSize pageSizeMm() const { return QSize(paperWidthMm, paperHeightMm); }
    // The area inside the frame above the title block that the blocks take.
    float drawLeft() const { return marginMm + paddingMm; }
    float drawTop() const { return marginMm + paddingMm; }
    float drawRight() const { return float(paperWidthMm) - marginMm - paddingMm; }
    float drawBottom() const { return float(paperHeightMm) - marginMm - titleHeightMm - paddingMm; }
    float drawWidth() const { return drawRight() - drawLeft(); }
    float drawHeight() const { return drawBottom() - drawTop(); }
};
