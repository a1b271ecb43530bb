#pragma once

#include <QMainWindow>

class QTextBrowser;

// The help window: the program's HTML help pages, with back, forward and
// contents buttons. Owned by the main window, not modal.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the page (a local file), false when it does not exist. The
    // Contents button shows index.html beside it.
    bool showPage(const QString& file);
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
    QString m_contents;
};
