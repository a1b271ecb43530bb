#include "widgets/CloseLabel.h"

#include <QMouseEvent>

CloseLabel::CloseLabel(QWidget* parent) : QLabel(QStringLiteral("X"), parent)
{
    setObjectName(QStringLiteral("closeLabel"));
    setAlignment(Qt::AlignCenter);
    setFixedSize(20, 18);
    setAutoFillBackground(true);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setBackground(QColor(255, 255, 255));
}

QColor CloseLabel::background() const
{
    return palette().color(QPalette::Window);
}

void CloseLabel::setBackground(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void CloseLabel::mousePressEvent(QMouseEvent* event)
{
    setBackground(QColor(190, 190, 190));
    event->accept();
}

void CloseLabel::mouseReleaseEvent(QMouseEvent* event)
{
    setBackground(QColor(255, 255, 255));
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
