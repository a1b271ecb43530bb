#pragma once

#include <QDialog>

class QLabel;

// The About window: the program's picture as the background of a window
// without title bar or border, and the version of this build. A click on
// the window or a character key closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // "Version " + major.minor.revision in plain decimal digits.
    static QString versionText(int major, int minor, int revision);
    QString versionLabelText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_versionLabel;
};
