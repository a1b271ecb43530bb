#include "plot/PlotCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear(QSize(609, 305)); // 9135 x 4575 twips
}

void PlotCanvas::clear(QSize size)
{
    m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // 96 dots per inch, so that the 8-point font has the size of the screen's.
    m_image.setDotsPerMeterX(3780);
    m_image.setDotsPerMeterY(3780);
    m_image.fill(Qt::white);
    resize(m_image.size());
    update();
}

void PlotCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect(), m_image, event->rect());
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->position());
}

void PlotCanvas::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event);
}
