#include "sheets/WheelScroller.h"

#include <QCoreApplication>
#include <QWheelEvent>

WheelScroller& WheelScroller::instance()
{
    static WheelScroller module;
    return module;
}

void WheelScroller::hook(QWidget* window)
{
    WheelScroller& m = instance();
    m.m_window = window;
    if (!m.m_installed && QCoreApplication::instance()) {
        // An application-wide filter sees the wheel before the child under
        // the pointer scrolls by itself.
        QCoreApplication::instance()->installEventFilter(&m);
        m.m_installed = true;
    }
}

void WheelScroller::unhook(QWidget* window)
{
    WheelScroller& m = instance();
    if (window && m.m_window != window)
        return;
    m.m_window = nullptr;
    if (m.m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(&m);
        m.m_installed = false;
    }
}

QWidget* WheelScroller::hookedWindow()
{
    return instance().m_window;
}

bool WheelScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !m_window)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != m_window && !m_window->isAncestorOf(widget)))
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int rotation = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    if (rotation == 0)
        return true;
    // Looked up by name, so that any window declaring scrollByWheel can be hooked.
    QMetaObject::invokeMethod(m_window, "scrollByWheel", Qt::DirectConnection, Q_ARG(int, rotation));
    return true;
}
