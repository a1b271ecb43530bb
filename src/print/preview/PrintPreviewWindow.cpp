#include "print/preview/PrintPreviewWindow.h"

#include "core/ExportFolder.h"
#include "core/Prompt.h"
#include "print/PageDrawing.h"
#include "print/PageRenderer.h"
#include "print/PageSurface.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageRanges>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

int pixels(int twips)
{
    return int(std::lround(Twips::toPixels(twips)));
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(std::unique_ptr<PageDrawing> drawing, Prompt& prompt, QPrinter* printer,
                                       const QString& documentTitle, QWidget* parent)
    : QWidget(parent),
      m_drawing(std::move(drawing)),
      m_prompt(prompt),
      m_printer(printer),
      m_documentTitle(documentTitle),
      m_choosePdfPath([this] {
          return QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                              ExportFolder::filePath(m_projectPath, m_documentTitle + QStringLiteral(".pdf")),
                                              QStringLiteral("PDF files (*.pdf)"));
      }),
      m_hasPrinter([] { return !QPrinterInfo::availablePrinters().isEmpty(); })
{
    setObjectName(QStringLiteral("PrintPreviewWindow"));
    if (!m_printer) {
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer = m_ownPrinter.get();
    }

    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("Page"), this));
    m_pageSelector = new QSpinBox(this);
    m_pageSelector->setObjectName(QStringLiteral("pageSelector"));
    m_pageSelector->setRange(1, m_drawing->pageCount());
    // "10000" typed would otherwise draw pages 1, 10, 100 and 1000 first.
    m_pageSelector->setKeyboardTracking(false);
    strip->addWidget(m_pageSelector);
    m_pageCountLabel = new QLabel(QStringLiteral("of %1").arg(m_drawing->pageCount()), this);
    strip->addWidget(m_pageCountLabel);
    strip->addStretch();
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    strip->addWidget(m_statusLabel);
    m_savePdfButton = new QPushButton(QStringLiteral("Save as PDF..."), this);
    m_savePdfButton->setObjectName(QStringLiteral("savePdfButton"));
    strip->addWidget(m_savePdfButton);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("previewArea"));
    m_area->setAutoFillBackground(true);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->installEventFilter(this);
    m_picture = new QLabel(m_area);
    m_picture->setObjectName(QStringLiteral("pbGraph"));
    m_horizontalBar = new QScrollBar(Qt::Horizontal, m_area);
    m_horizontalBar->setObjectName(QStringLiteral("horizontalBar"));
    m_verticalBar = new QScrollBar(Qt::Vertical, m_area);
    m_verticalBar->setObjectName(QStringLiteral("verticalBar"));
    for (QScrollBar* bar : {m_horizontalBar, m_verticalBar}) {
        bar->setSingleStep(1);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { placePicture(); });
    }
    m_printButton = new QPushButton(QStringLiteral(">"), m_area);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_printButton->setToolTip(QStringLiteral("Print"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addWidget(m_area, 1);

    connect(m_pageSelector, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printSheets(); });
    connect(m_savePdfButton, &QPushButton::clicked, this, [this] { savePdfAs(); });
    showPage(0);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

QWidget* PrintPreviewWindow::pagePicture() const
{
    return m_picture;
}

QString PrintPreviewWindow::statusText() const
{
    return m_statusLabel->text();
}

bool PrintPreviewWindow::withProgress(const QString& title, const QString& label,
                                      const std::function<bool(const std::function<bool(int, int)>&)>& work)
{
    const int count = m_drawing->pageCount();
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, count, this);
    dialog.setWindowTitle(title);
    // Window-modal: setValue keeps the program's windows painted and the
    // Cancel button answering while the pages are drawn.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    m_progress = &dialog;
    const bool done = work([&dialog](int pages, int) {
        dialog.setValue(pages);
        return !dialog.wasCanceled();
    });
    m_progress = nullptr;
    return done;
}

void PrintPreviewWindow::showPage(int page)
{
    page = std::clamp(page, 0, m_drawing->pageCount() - 1);
    if (page == m_page)
        return;
    m_page = page;
    m_image = PageRenderer::previewImage(*m_drawing, page);
    m_picture->setPixmap(QPixmap::fromImage(m_image));
    m_picture->resize(m_image.size());
    const QSignalBlocker block(m_pageSelector);
    m_pageSelector->setValue(page + 1);
    // Every page has the same size: the bars keep their places.
    if (m_layout)
        placePicture();
    else
        layoutPreview();
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        layoutPreview();
    return QWidget::eventFilter(watched, event);
}

void PrintPreviewWindow::layoutPreview()
{
    const QSize inner(int(Twips::fromPixels(m_area->width())), int(Twips::fromPixels(m_area->height())));
    const QSize picture(int(Twips::fromPixels(m_image.width())), int(Twips::fromPixels(m_image.height())));
    m_layout = PreviewLayout::compute(inner, picture);
    if (!m_layout)
        return;
    m_verticalBar->setGeometry(Twips::toPixels(QRectF(m_layout->verticalBar)));
    m_horizontalBar->setGeometry(Twips::toPixels(QRectF(m_layout->horizontalBar)));
    m_printButton->setGeometry(Twips::toPixels(QRectF(m_layout->printButton)));
    m_horizontalBar->setVisible(m_layout->horizontalVisible);
    m_verticalBar->setVisible(m_layout->verticalVisible);
    {
        const QSignalBlocker h(m_horizontalBar), v(m_verticalBar);
        m_horizontalBar->setRange(0, m_layout->horizontalMaximum);
        m_verticalBar->setRange(0, m_layout->verticalMaximum);
        m_horizontalBar->setValue(0);
        m_verticalBar->setValue(0);
    }
    placePicture();
    m_horizontalBar->raise();
    m_verticalBar->raise();
    m_printButton->raise();
}

void PrintPreviewWindow::placePicture()
{
    if (!m_layout)
        return;
    const int left = m_layout->horizontalVisible ? PreviewLayout::scrolledEdge(m_horizontalBar->value())
                                                 : m_layout->picture.x();
    const int top = m_layout->verticalVisible ? PreviewLayout::scrolledEdge(m_verticalBar->value())
                                              : m_layout->picture.y();
    m_picture->move(pixels(left), pixels(top));
}

void PrintPreviewWindow::scrollByWheel(int rotation)
{
    if (m_horizontalBar->maximum() < 1 && m_verticalBar->maximum() < 1)
        return;
    QScrollBar* bar = m_horizontalBar->maximum() > m_verticalBar->maximum() ? m_horizontalBar : m_verticalBar;
    if (rotation < 1)
        bar->setValue(std::min(bar->value() + bar->pageStep(), bar->maximum()));
    else
        bar->setValue(std::max(bar->value() - bar->pageStep(), bar->minimum()));
}

void PrintPreviewWindow::wheelEvent(QWheelEvent* event)
{
    scrollByWheel(event->angleDelta().y());
    event->accept();
}

void PrintPreviewWindow::printSheets()
{
    const QString title = QStringLiteral("Print");
    if (!m_hasPrinter()) {
        if (m_prompt.message(QStringLiteral("No printer is installed. Save the sheets as a PDF file instead?"), title,
                             Prompt::Icon::Question, Prompt::Buttons::YesNo)
            == Prompt::Answer::Yes)
            savePdfAs();
        return;
    }
    // The printer may be the program's, shared with its other printing:
    // the sheets' paper and full-page origin are given back afterwards.
    QPrinter& printer = *m_printer;
    const bool fullPage = printer.fullPage();
    const QPageLayout layout = printer.pageLayout();
    printer.setFullPage(true);
    printer.setPageLayout(PageRenderer::pageLayout(m_drawing->pageSizeMm()));
    printer.setDocName(m_documentTitle);
    // The dialog offers a range of pages; it opens on all of them.
    printer.setPageRanges(QPageRanges());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(1, m_drawing->pageCount());
    bool printed = true;
    bool stopped = false;
    if (dialog.exec() == QDialog::Accepted) {
        printed = withProgress(title, QStringLiteral("Printing %1 pages...").arg(m_drawing->pageCount()),
                               [&](const PageRenderer::Progress& progress) {
                                   return PageRenderer::drawPages(*m_drawing, printer, [&](int done, int count) {
                                       stopped = !progress(done, count);
                                       return !stopped;
                                   });
                               });
        if (stopped) {
            printer.abort();
            printed = true;
            m_statusLabel->setText(QStringLiteral("Printing cancelled."));
        }
    }
    printer.setFullPage(fullPage);
    printer.setPageLayout(layout);
    if (!printed)
        m_prompt.exclamation(QStringLiteral("The sheets could not be printed on %1.").arg(printer.printerName()),
                             title);
}

void PrintPreviewWindow::savePdfAs()
{
    QString path = m_choosePdfPath();
    if (path.isEmpty())
        return;
    ExportFolder::remember(path);
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    savePdf(path);
}

bool PrintPreviewWindow::savePdf(const QString& path)
{
    QString error;
    const QString native = QDir::toNativeSeparators(path);
    const bool written = withProgress(QStringLiteral("Save as PDF"),
                                      QStringLiteral("Writing %1 pages to %2...").arg(m_drawing->pageCount()).arg(native),
                                      [&](const PageRenderer::Progress& progress) {
                                          return PageRenderer::writePdf(*m_drawing, path, m_documentTitle, &error,
                                                                        progress);
                                      });
    if (written)
        m_statusLabel->setText(QStringLiteral("Saved to %1").arg(native));
    else if (error.isEmpty())
        m_statusLabel->setText(QStringLiteral("Cancelled; %1 was not written.").arg(native));
    else
        m_prompt.exclamation(error, QStringLiteral("Save as PDF"));
    return written;
}
