#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Routes the mouse wheel to the active window that declares
// `Q_INVOKABLE void mouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos)`:
// the data sheet, the report window, the typical-section window, the viewer
// and the page window. One window is hooked at a time; a wheel event over it
// (or any of its children) is delivered to its mouseWheel with the keys mask
// (1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle button), the rotation (+-120 a
// notch, positive away from the user) and the screen position, and is not
// scrolled by the child as well.
class WheelScroller : public QObject {
    Q_OBJECT
public:
    static void hookMouseWheel(QWidget* window);
    // Unhooks window when it is the hooked one; nullptr unhooks whatever is hooked.
    static void unhookMouseWheel(QWidget* window = nullptr);
    static QWidget* hookedWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static WheelScroller& instance();
    QPointer<QWidget> m_window;
    bool m_installed = false;
};
