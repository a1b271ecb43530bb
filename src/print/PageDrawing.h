#pragma once

#include <QSize>

class PageSurface;

// A drawing of one or more pages of the same size, drawn on a page surface
// one page at a time; the preview, the printer and the PDF file run it.
class PageDrawing {
public:
    virtual ~PageDrawing() = default;
    // At least 1.
    virtual int pageCount() const = 0;
    // Width and height of every page in whole millimetres.
    virtual QSize pageSizeMm() const = 0;
    // Starts the drawing with setPage and draws page 'page' (0-based).
    virtual void drawPage(PageSurface& surface, int page) const = 0;
};
