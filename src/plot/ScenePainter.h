#pragma once

#include <QFont>
#include <QPointF>

class QImage;
class PlotMapping;
struct PlotScene;

// Draws a computed scene on the viewer's canvas, a picture in pixels at
// 15 twips a pixel whose height is the surface height of the mapping.
class ScenePainter {
public:
    // 80 twips between wrapped lines.
    static constexpr double kLineGap = 80.0;
    // Side of the selection marker, in twips.
    static constexpr double kMarkerSide = 150.0;

    // 8-point Arial at 96 dots per inch.
    static QFont font();
    static void paint(QImage& canvas, const PlotScene& scene, const PlotMapping& mapping);
    // The marker square centred on a surface position (twips), drawn by
    // XOR with cyan: drawing it twice at one place restores the picture.
    static void xorMarker(QImage& canvas, QPointF surface);
};
