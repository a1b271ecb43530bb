#include "print/PageSurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

Qt::PenStyle qtPenStyle(PageLayer::PenStyle style)
{
    switch (style) {
    case PageLayer::PenStyle::Solid:
        return Qt::SolidLine;
    case PageLayer::PenStyle::Dash:
        return Qt::DashLine;
    case PageLayer::PenStyle::Dot:
        return Qt::DotLine;
    case PageLayer::PenStyle::DashDot:
        return Qt::DashDotLine;
    case PageLayer::PenStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case PageLayer::PenStyle::None:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// DrawText's flags as Qt's; the vertical ones count only on a single line.
int qtTextFlags(PageSurface::TextFormat format)
{
    using Flag = PageSurface::TextFlag;
    int flags = format.testFlag(Flag::Center) ? Qt::AlignHCenter
                : format.testFlag(Flag::Right) ? Qt::AlignRight
                                                : Qt::AlignLeft;
    if (format.testFlag(Flag::SingleLine)) {
        flags |= Qt::TextSingleLine;
        flags |= format.testFlag(Flag::Bottom) ? Qt::AlignBottom
                 : format.testFlag(Flag::VCenter) ? Qt::AlignVCenter
                                                   : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format.testFlag(Flag::WordBreak))
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

void PageSurface::setTarget(QPainter* painter, double dpiX, double dpiY)
{
    m_painter = painter;
    m_dpiX = dpiX > 0 ? dpiX : kScreenDpi;
    m_dpiY = dpiY > 0 ? dpiY : kScreenDpi;
}

QSize PageSurface::pageSizeTwips(int widthMm, int heightMm)
{
    return QSize(int(std::lround(std::clamp(widthMm, 1, kMaxPageMm) * double(kTwipsPerMm))),
                 int(std::lround(std::clamp(heightMm, 1, kMaxPageMm) * double(kTwipsPerMm))));
}

void PageSurface::setPage(int widthMm, int heightMm, float leftMargin, float topMargin, float rightMargin,
                          float bottomMargin)
{
    m_pageTwips = pageSizeTwips(widthMm, heightMm);
    m_margins = QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin);
    m_layerCount = 0;
    m_current = 0;
    m_layers.fill(PageLayer{});
    m_targetFill = PageLayer::FillStyle::Transparent;
}

int PageSurface::createLayer(const PageLayer& layer)
{
    if (m_layerCount >= kMaxLayers)
        return -1;
    m_layers[size_t(m_layerCount)] = layer;
    return m_layerCount++;
}

void PageSurface::setLayer(int index)
{
    if (index < 0 || index >= kMaxLayers)
        return;
    m_current = index;
    applyPen();
}

int PageSurface::lineX(float mm) const
{
    return int(std::lround(twipsX(mm) * m_dpiX / kTwipsPerInch));
}

int PageSurface::lineY(float mm) const
{
    return int(std::lround(twipsY(mm) * m_dpiY / kTwipsPerInch));
}

int PageSurface::textX(float mm) const
{
    return int(std::lround(double(mm) * (m_dpiX / kScreenDpi) * kScreenPixelsPerMm * kDrawingScale));
}

int PageSurface::textY(float mm) const
{
    return int(std::lround(double(mm) * (m_dpiY / kScreenDpi) * kScreenPixelsPerMm * kDrawingScale));
}

int PageSurface::fontPixelHeight() const
{
    return int(std::lround(m_layers[size_t(m_current)].fontSize * m_dpiY / 72.0));
}

void PageSurface::applyPen()
{
    if (!m_painter)
        return;
    const PageLayer& layer = m_layers[size_t(m_current)];
    // The width is in device pixels whatever the painter's transformation.
    QPen pen(layer.foreColor, std::max(layer.drawWidth, 1), qtPenStyle(layer.drawStyle));
    pen.setCosmetic(true);
    m_painter->setPen(pen);
    QFont font(layer.fontName);
    font.setPixelSize(std::max(fontPixelHeight(), 1));
    font.setWeight(QFont::Normal);
    m_painter->setFont(font);
}

void PageSurface::outline(float x1, float y1, float x2, float y2)
{
    const int left = lineX(x1), top = lineY(y1), right = lineX(x2), bottom = lineY(y2);
    const PageLayer& layer = m_layers[size_t(m_current)];
    if (m_targetFill == PageLayer::FillStyle::Solid)
        m_painter->setBrush(layer.fillColor);
    else
        m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPolygon(QPolygon({QPoint(left, top), QPoint(right, top), QPoint(right, bottom),
                                     QPoint(left, bottom)}));
    m_painter->setBrush(Qt::NoBrush);
}

void PageSurface::drawBox(float x1, float y1, float x2, float y2)
{
    if (m_painter)
        outline(x1, y1, x2, y2);
}

void PageSurface::drawSolidBox(float x1, float y1, float x2, float y2)
{
    m_targetFill = m_layers[size_t(m_current)].fillStyle;
    if (m_painter)
        outline(x1, y1, x2, y2);
    m_targetFill = PageLayer::FillStyle::Transparent;
}

void PageSurface::drawLine(float x1, float y1, float x2, float y2)
{
    if (m_painter)
        m_painter->drawLine(lineX(x1), lineY(y1), lineX(x2), lineY(y2));
}

void PageSurface::drawPolyLine(const std::vector<double>& points)
{
    if (!m_painter || points.size() < 6)
        return;
    QPolygon polygon;
    polygon.reserve(int(points.size() / 3));
    for (size_t i = 0; i + 1 < points.size(); i += 3)
        polygon << QPoint(lineX(float(points[i])), lineY(float(points[i + 1])));
    m_painter->drawPolyline(polygon);
}

void PageSurface::drawHText(float x1, float y1, float x2, float y2, const QString& text, TextFormat format)
{
    if (!m_painter)
        return;
    if (!format)
        format = TextFlag::Center | TextFlag::Bottom;
    const QRect rect(QPoint(textX(x1), textY(y1)), QPoint(textX(x2), textY(y2)));
    m_painter->drawText(rect.normalized(), qtTextFlags(format), text);
}

void PageSurface::drawText(float x, float y, const QString& text, int angleDegrees)
{
    if (!m_painter)
        return;
    const int ascent = m_painter->fontMetrics().ascent();
    m_painter->save();
    m_painter->translate(textX(x), textY(y));
    // The page's y grows downward, so a counter-clockwise turn is negative.
    m_painter->rotate(-angleDegrees);
    m_painter->drawText(0, ascent, text);
    m_painter->restore();
}

void PageSurface::draw(const PageCommand& c)
{
    using Kind = PageCommand::Kind;
    switch (c.kind) {
    case Kind::SetLayer:
        setLayer(c.layer);
        break;
    case Kind::Box:
        drawBox(c.x1, c.y1, c.x2, c.y2);
        break;
    case Kind::SolidBox:
        drawSolidBox(c.x1, c.y1, c.x2, c.y2);
        break;
    case Kind::Line:
        drawLine(c.x1, c.y1, c.x2, c.y2);
        break;
    case Kind::PolyLine:
        drawPolyLine(c.points);
        break;
    case Kind::HText:
        drawHText(c.x1, c.y1, c.x2, c.y2, c.text, TextFormat::fromInt(c.format));
        break;
    case Kind::Text:
        drawText(c.x1, c.y1, c.text, c.format);
        break;
    }
}
