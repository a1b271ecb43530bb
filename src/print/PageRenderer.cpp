#include "print/PageRenderer.h"

#include "core/OutputFile.h"
#include "print/PageDrawing.h"
#include "print/PageSurface.h"

#include <QDir>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

QPageLayout PageRenderer::pageLayout(const QSize& mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? QSizeF(mm.height(), mm.width()) : QSizeF(mm);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QImage PageRenderer::previewImage(const PageDrawing& drawing, int page)
{
    const QSize mm = drawing.pageSizeMm();
    const QSize twips = PageSurface::pageSizeTwips(mm.width(), mm.height());
    const double perPixel = PageSurface::kTwipsPerInch / PageSurface::kScreenDpi;
    QImage image(int(std::lround(twips.width() / perPixel)), int(std::lround(twips.height() / perPixel)),
                 QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(PageSurface::kScreenDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageSurface surface;
    surface.setTarget(&painter, PageSurface::kScreenDpi, PageSurface::kScreenDpi);
    drawing.drawPage(surface, page);
    return image;
}

bool PageRenderer::drawPages(const PageDrawing& drawing, QPagedPaintDevice& device, const Progress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PageSurface surface;
    surface.setTarget(&painter, device.logicalDpiX(), device.logicalDpiY());
    const int count = drawing.pageCount();
    const QPageRanges ranges = device.pageRanges();
    bool first = true;
    for (int page = 0; page < count; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page + 1))
            continue;
        if (!first && !device.newPage())
            return false;
        first = false;
        drawing.drawPage(surface, page);
        if (progress && !progress(page + 1, count))
            return false;
    }
    return painter.end();
}

bool PageRenderer::writePdf(const PageDrawing& drawing, const QString& path, const QString& title, QString* error,
                            const Progress& progress)
{
    bool stopped = false;
    const Progress watch = [&](int done, int count) {
        stopped = progress && !progress(done, count);
        return !stopped;
    };
    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        return false;
    }
    {
        QPdfWriter writer(&file.device());
        writer.setResolution(kPdfDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Orvelta"));
        writer.setPageLayout(pageLayout(drawing.pageSizeMm()));
        if (!drawPages(drawing, writer, watch)) {
            file.fail(stopped ? QStringLiteral("stopped") : QStringLiteral("the PDF could not be drawn"));
            *error = stopped ? QString() : file.errorText();
            return false;
        }
    }
    if (!file.commit()) {
        *error = file.errorText();
        return false;
    }
    return true;
}
