#pragma once

#include <QFrame>

class QVBoxLayout;
class TitleStrip;

// The body of a borderless dialog: a raised frame with the title strip
// across its top and a layout below it for the dialog's own controls. The
// frame stands in for the border the window system would otherwise draw.
class BorderlessFrame : public QFrame {
    Q_OBJECT
public:
    BorderlessFrame(const QString& title, QWidget* dialog);
    TitleStrip* titleStrip() const { return m_title; }
    QVBoxLayout* body() const { return m_body; }

private:
    TitleStrip* m_title;
    QVBoxLayout* m_body;
};
