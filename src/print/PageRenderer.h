#pragma once

#include <QImage>
#include <QString>

#include <functional>

class PageDrawing;
class QPageLayout;
class QPagedPaintDevice;
class QSize;

// Runs a page drawing on its targets: the preview picture of one page, every
// page on a paged device (a printer, a PDF writer), and a PDF file.
class PageRenderer {
public:
    // PDF files are written at this resolution.
    static constexpr int kPdfDpi = 1200;

    // The page picture of the preview: the page at 96 dots per inch, its size
    // the page's twips / 15, white under the drawing.
    // The paper of a drawing page: its size (a standard paper when the size
    // matches one), landscape when wider than high, no margins.
    static QPageLayout pageLayout(const QSize& pageMm);
    static QImage previewImage(const PageDrawing& drawing, int page);
    // Told after each page drawn: the pages done and the page count. false
    // stops the drawing there.
    using Progress = std::function<bool(int done, int count)>;

    // Every page on the device, one device page per drawing page, the origin
    // at the paper's corner; only the pages of the device's page ranges
    // (numbered from 1) when it has any, as a print dialog sets them. The
    // caller has set the device up (paper, margins 0 or a full-page
    // printer). false when it cannot be painted on or the progress stopped
    // it.
    static bool drawPages(const PageDrawing& drawing, QPagedPaintDevice& device, const Progress& progress = {});
    // Every page into one PDF file, as an OutputFile: written beside its
    // final name and renamed when complete, so a failure or a stop leaves no
    // partial file (nor touches an existing one); a device or read-only
    // target is refused. false with *error naming the file and the reason,
    // or with *error empty when the progress stopped it.
    static bool writePdf(const PageDrawing& drawing, const QString& path, const QString& title, QString* error,
                         const Progress& progress = {});
};
