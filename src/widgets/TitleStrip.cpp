#include "widgets/TitleStrip.h"

#include "widgets/Twips.h"

#include <QMouseEvent>

#include <cmath>

TitleStrip::TitleStrip(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("titleStrip"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setMinimumHeight(int(Twips::toPixels(330)));
    setContentsMargins(4, 2, 4, 2);
    setCursor(Qt::SizeAllCursor);
}

void TitleStrip::press(const QPointF& twips)
{
    m_pressTwips = twips;
    m_dragging = true;
}

void TitleStrip::moveTo(const QPointF& twips)
{
    if (!m_dragging)
        return;
    // Both differences are compared as Single, as the layouts were measured.
    const float dx = float(twips.x() - m_pressTwips.x());
    const float dy = float(twips.y() - m_pressTwips.y());
    if (std::fabs(dx) <= float(kThresholdTwips) && std::fabs(dy) <= float(kThresholdTwips))
        return;
    QWidget* w = window();
    w->move(w->pos() + QPoint(int(std::lround(Twips::toPixels(dx))), int(std::lround(Twips::toPixels(dy)))));
}

void TitleStrip::release()
{
    m_dragging = false;
}

void TitleStrip::mousePressEvent(QMouseEvent* event)
{
    press(Twips::fromPixels(event->position()));
    event->accept();
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(Twips::fromPixels(event->position()));
    event->accept();
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* event)
{
    release();
    event->accept();
}
