#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

// Window positions, sizes and pointer distances are kept in twips
// (1440 per inch), the unit of the layouts. On a 96-dpi screen 15 twips make
// one pixel; this is the one place that converts.
class Twips {
public:
    static constexpr double kPerInch = 1440.0;
    static constexpr double kScreenDpi = 96.0;
    static constexpr double kPerPixel = kPerInch / kScreenDpi; // 15

    static double toPixels(double twips) { return twips / kPerPixel; }
    static double fromPixels(double pixels) { return pixels * kPerPixel; }
    static QPointF fromPixels(const QPointF& p) { return p * kPerPixel; }
    static QRect toPixels(const QRectF& twips);
    static QRectF fromPixels(const QRect& pixels);
};
