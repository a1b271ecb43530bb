#include "plot/ScenePainter.h"

#include "plot/PlotMapping.h"
#include "plot/PlotScene.h"
#include "plot/TextWrap.h"
#include "widgets/Twips.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

QPointF pixelsOf(const PlotMapping& mapping, QPointF plot)
{
    const QPointF twips = mapping.toSurface(plot);
    return {Twips::toPixels(twips.x()), Twips::toPixels(twips.y())};
}

void drawText(QPainter& p, const PlotScene::Text& t, const PlotMapping& mapping)
{
    const QFontMetricsF metrics(p.font(), p.device());
    const QPointF at = pixelsOf(mapping, t.at);
    p.setPen(t.colour);
    if (t.vertical) {
        p.save();
        p.translate(at);
        p.rotate(-90);
        p.drawText(QPointF(0, metrics.ascent()), t.text);
        p.restore();
        return;
    }
    if (t.wrapWidth <= 0) {
        p.drawText(QPointF(at.x(), at.y() + metrics.ascent()), t.text);
        return;
    }
    const double limit = Twips::toPixels(PlotMapping::kPlotUnit * t.wrapWidth);
    const QStringList lines =
        TextWrap::lines(t.text, limit, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
    double y = at.y();
    for (const QString& line : lines) {
        p.drawText(QPointF(at.x(), y + metrics.ascent()), line);
        y += metrics.height() + Twips::toPixels(ScenePainter::kLineGap);
    }
}

} // namespace

QFont ScenePainter::font()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(std::lround(8 * 96 / 72.0)));
    f.setWeight(QFont::Normal);
    return f;
}

void ScenePainter::paint(QImage& canvas, const PlotScene& scene, const PlotMapping& mapping)
{
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    for (const PlotScene::Segment& s : scene.segments) {
        p.setPen(QPen(s.colour, 0));
        p.drawLine(pixelsOf(mapping, s.from), pixelsOf(mapping, s.to));
    }
    for (const PlotScene::Polyline& line : scene.polylines) {
        QPolygonF polygon;
        for (const QPointF& point : line.points)
            polygon << pixelsOf(mapping, point);
        p.setPen(QPen(line.colour, 0));
        p.drawPolyline(polygon);
    }
    for (const PlotScene::Text& t : scene.texts)
        drawText(p, t, mapping);
}

void ScenePainter::xorMarker(QImage& canvas, QPointF surface)
{
    const int side = int(std::lround(Twips::toPixels(kMarkerSide)));
    const int x = int(std::lround(Twips::toPixels(surface.x()))) - side / 2;
    const int y = int(std::lround(Twips::toPixels(surface.y()))) - side / 2;
    QPainter p(&canvas);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(QRect(x, y, side, side), QColor(0, 255, 255));
}
