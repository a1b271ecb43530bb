#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "print/PreviewLayout.h"

class PageDrawing;
class Prompt;
class QLabel;
class QPrinter;
class QProgressDialog;
class QPushButton;
class QScrollBar;
class QSpinBox;

// The page window: the preview of a page drawing, one page at a time, with
// the page selector and "Save as PDF..." above it, and below them the page
// picture with its two scroll bars and the print button ">" in the corner
// between them. Printing and the PDF draw under a progress window that can
// stop them; the strip then says where the file went. The PDF holds every
// page; the print dialog offers a range of pages. The page selector goes to
// a typed page once it is complete (Enter or leaving the field), not to
// every number typed on the way.
class PrintPreviewWindow : public QWidget {
    Q_OBJECT
public:
    // printer: the program's printer (its page setup), or null for a
    // printer of the window's own.
    PrintPreviewWindow(std::unique_ptr<PageDrawing> drawing, Prompt& prompt, QPrinter* printer,
                       const QString& documentTitle, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    const PageDrawing& drawing() const { return *m_drawing; }
    // Shows page 'page' (0-based, clamped to the pages there are).
    void showPage(int page);
    int currentPage() const { return m_page; }
    const QImage& pageImage() const { return m_image; }
    QScrollBar* horizontalBar() const { return m_horizontalBar; }
    QScrollBar* verticalBar() const { return m_verticalBar; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* savePdfButton() const { return m_savePdfButton; }
    QSpinBox* pageSelector() const { return m_pageSelector; }
    // What the strip says about the last PDF file written or stopped.
    QString statusText() const;
    // The progress window of the printing or PDF under way, else null.
    QProgressDialog* progressDialog() const { return m_progress; }
    QWidget* pagePicture() const;

    // One notch of the mouse wheel: the bar with the larger maximum moves one
    // step, forward when rotation < 1; nothing when neither bar has a maximum of 1.
    void scrollByWheel(int rotation);
    // The print button: every page on the printer chosen in the print
    // dialog; with no printer installed, says so and offers the PDF instead.
    void printSheets();
    // Asks for a file name, then savePdf.
    void savePdfAs();
    // Every page into the PDF file; a message naming the file when it cannot
    // be written. Stopped in its progress window, it leaves no file (and an
    // existing one as it was) and returns false.
    bool savePdf(const QString& path);

    // What asks for the PDF file name ("" = cancelled) and what tells
    // whether a printer is installed; dialogs and the system's printer list
    // unless replaced.
    void setPdfPathChooser(std::function<QString()> chooser) { m_choosePdfPath = std::move(chooser); }
    void setPrinterCheck(std::function<bool()> check) { m_hasPrinter = std::move(check); }
    // The open project's file: "Save as PDF..." starts in its folder unless
    // a file was exported elsewhere since.
    void setProjectPath(const QString& path) { m_projectPath = path; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layoutPreview();
    void placePicture();
    // Runs work under a progress window titled 'title'; what it returns.
    bool withProgress(const QString& title, const QString& label,
                      const std::function<bool(const std::function<bool(int, int)>&)>& work);

    std::unique_ptr<PageDrawing> m_drawing;
    Prompt& m_prompt;
    QPrinter* m_printer;
    std::unique_ptr<QPrinter> m_ownPrinter;
    QString m_documentTitle;
    QString m_projectPath;
    std::function<QString()> m_choosePdfPath;
    std::function<bool()> m_hasPrinter;

    QSpinBox* m_pageSelector = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressDialog* m_progress = nullptr;
    QPushButton* m_savePdfButton = nullptr;
    QWidget* m_area = nullptr;
    QLabel* m_picture = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    QPushButton* m_printButton = nullptr;
    QImage m_image;
    int m_page = -1;
    std::optional<PreviewLayout> m_layout;
};
