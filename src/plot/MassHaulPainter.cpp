#include "plot/MassHaulPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeftMargin = 70;
constexpr double kBottomMargin = 34;
constexpr double kTopMargin = 10;
constexpr double kRightMargin = 10;
const QColor kForward(70, 130, 220, 90);
const QColor kBackward(240, 150, 40, 90);

// A round step of the scale, about a fifth of span.
double scaleStep(double span)
{
    if (!(span > 0))
        return 1;
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= rough)
            return m * power;
    }
    return 10 * power;
}

} // namespace

MassHaulPainter::MassHaulPainter(const MassHaul::Diagram& diagram, const MassHaul::Parameters& parameters)
    : m_diagram(diagram), m_parameters(parameters)
{
    m_low = m_high = parameters.balanceLine;
    for (const MassHaul::Ordinate& o : diagram.ordinates) {
        m_low = std::min(m_low, o.ordinate);
        m_high = std::max(m_high, o.ordinate);
    }
    if (m_high - m_low < 1) {
        m_high += 0.5;
        m_low -= 0.5;
    }
    setVisible(sectionStart(), sectionEnd());
}

double MassHaulPainter::sectionStart() const
{
    return m_diagram.ordinates.empty() ? 0 : m_diagram.ordinates.front().metres;
}

double MassHaulPainter::sectionEnd() const
{
    return m_diagram.ordinates.empty() ? 1 : m_diagram.ordinates.back().metres;
}

void MassHaulPainter::setVisible(double fromMetres, double toMetres)
{
    m_from = fromMetres;
    m_to = toMetres > fromMetres ? toMetres : fromMetres + 1;
}

QRectF MassHaulPainter::plotArea(const QRectF& rect)
{
    return rect.adjusted(kLeftMargin, kTopMargin, -kRightMargin, -kBottomMargin);
}

double MassHaulPainter::xOf(double metres, const QRectF& plot) const
{
    return plot.left() + (metres - m_from) / (m_to - m_from) * plot.width();
}

double MassHaulPainter::yOf(double ordinate, const QRectF& plot) const
{
    return plot.bottom() - (ordinate - m_low) / (m_high - m_low) * plot.height();
}

void MassHaulPainter::paint(QPainter& painter, const QRectF& rect) const
{
    const QRectF plot = plotArea(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintAxes(painter, plot);
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    paintLoops(painter, plot);

    const double line = yOf(m_parameters.balanceLine, plot);
    painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), line), QPointF(plot.right(), line));

    // Only the points near the stretch shown are drawn: a long section
    // scrolls as fast as a short one.
    const auto& o = m_diagram.ordinates;
    const auto first = std::lower_bound(o.begin(), o.end(), m_from,
                                        [](const MassHaul::Ordinate& a, double x) { return a.metres < x; });
    const auto last = std::upper_bound(o.begin(), o.end(), m_to,
                                       [](double x, const MassHaul::Ordinate& a) { return x < a.metres; });
    QPolygonF curve;
    for (auto it = first == o.begin() ? first : first - 1; it != o.end() && it <= last; ++it)
        curve << QPointF(xOf(it->metres, plot), yOf(it->ordinate, plot));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPolyline(curve);

    painter.setPen(QPen(Qt::darkRed, 2));
    for (const MassHaul::Loop& loop : m_diagram.loops) {
        if (!loop.hasChord)
            continue;
        const double level = m_parameters.balanceLine + (loop.forward ? loop.chordLevel : -loop.chordLevel);
        painter.drawLine(QPointF(xOf(loop.chordFrom, plot), yOf(level, plot)),
                         QPointF(xOf(loop.chordTo, plot), yOf(level, plot)));
    }
    paintBalancePoints(painter, plot);
    paintPlan(painter, plot);
    painter.restore();
}

void MassHaulPainter::paintPlan(QPainter& painter, const QRectF& plot) const
{
    if (!m_plan || m_plan->moves.empty())
        return;
    double largest = 0;
    for (const HaulPlan::Move& m : m_plan->moves)
        largest = std::max(largest, m.volume);
    const QColor colour(20, 120, 60);
    // The arrows take turns on three rows, so that neighbours do not hide
    // each other.
    int row = 0;
    for (const HaulPlan::Move& m : m_plan->moves) {
        const double from = xOf((m.from.from + m.from.to) / 2, plot);
        const double to = xOf((m.to.from + m.to.to) / 2, plot);
        const double y = plot.top() + 12 + 10 * (row++ % 3);
        const double width = 1 + 4 * m.volume / largest;
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(from, y), QPointF(to, y));
        const double head = to > from ? -8 : 8;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF{QPointF(to, y), QPointF(to + head, y - 4 - width / 2),
                                      QPointF(to + head, y + 4 + width / 2)});
        painter.setBrush(Qt::NoBrush);
    }
}

void MassHaulPainter::paintLoops(QPainter& painter, const QRectF& plot) const
{
    const auto& o = m_diagram.ordinates;
    const double line = yOf(m_parameters.balanceLine, plot);
    painter.setPen(Qt::NoPen);
    for (const MassHaul::Loop& loop : m_diagram.loops) {
        if (loop.to < m_from || loop.from > m_to)
            continue;
        QPolygonF shape;
        shape << QPointF(xOf(loop.from, plot), line);
        const auto inside = std::upper_bound(o.begin(), o.end(), loop.from,
                                             [](double x, const MassHaul::Ordinate& a) { return x < a.metres; });
        for (auto it = inside; it != o.end() && it->metres < loop.to; ++it)
            shape << QPointF(xOf(it->metres, plot), yOf(it->ordinate, plot));
        shape << QPointF(xOf(loop.to, plot), line);
        painter.setBrush(loop.forward ? kForward : kBackward);
        painter.drawPolygon(shape);
    }
    painter.setBrush(Qt::NoBrush);
}

void MassHaulPainter::paintAxes(QPainter& painter, const QRectF& plot) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(plot);
    const QFontMetricsF metrics(painter.font());
    const double vStep = scaleStep(m_high - m_low);
    for (double v = std::ceil(m_low / vStep) * vStep; v <= m_high; v += vStep) {
        const double y = yOf(v, plot);
        painter.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
        painter.drawText(QRectF(plot.left() - 70, y - 8, 64, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(v, 'f', 0));
    }
    const double hStep = scaleStep(m_to - m_from);
    for (double x = std::ceil(m_from / hStep) * hStep; x <= m_to; x += hStep) {
        const double px = xOf(x, plot);
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        painter.drawText(QRectF(px - 40, plot.bottom() + 4, 80, metrics.height()), Qt::AlignHCenter,
                         MassHaul::chainageText(x));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4 + metrics.height(), plot.width(), metrics.height()),
                     Qt::AlignHCenter, QStringLiteral("Chainage (km)   ·   ordinate: adjusted m³"));
}

void MassHaulPainter::paintBalancePoints(QPainter& painter, const QRectF& plot) const
{
    const double line = yOf(m_parameters.balanceLine, plot);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    for (double x : m_diagram.balancePoints) {
        if (x < m_from || x > m_to)
            continue;
        const QPointF at(xOf(x, plot), line);
        painter.drawEllipse(at, 3.5, 3.5);
        painter.drawText(QRectF(at.x() - 40, at.y() + 5, 80, 16), Qt::AlignHCenter, MassHaul::chainageText(x));
    }
    painter.setBrush(Qt::NoBrush);
}
