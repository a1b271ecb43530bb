#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Routes the mouse wheel to the active window that declares
// `Q_INVOKABLE void scrollByWheel(int rotation)`: the data sheet, the report
// window and the typical-section window. One window is hooked at a time; a
// wheel event over it (or any of its children) is delivered to its
// scrollByWheel with the rotation (+-120 a notch, positive away from the
// user), and is not scrolled by the child as well.
class WheelScroller : public QObject {
    Q_OBJECT
public:
    static void hook(QWidget* window);
    // Unhooks window when it is the hooked one; nullptr unhooks whatever is hooked.
    static void unhook(QWidget* window = nullptr);
    static QWidget* hookedWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static WheelScroller& instance();
    QPointer<QWidget> m_window;
    bool m_installed = false;
};
