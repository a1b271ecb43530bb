#include "widgets/Twips.h"

#include <cmath>

QRect Twips::toPixels(const QRectF& twips)
{
    return QRect(int(std::lround(toPixels(twips.left()))), int(std::lround(toPixels(twips.top()))),
                 int(std::lround(toPixels(twips.width()))), int(std::lround(toPixels(twips.height()))));
}

QRectF Twips::fromPixels(const QRect& pixels)
{
    return QRectF(fromPixels(double(pixels.left())), fromPixels(double(pixels.top())),
                  fromPixels(double(pixels.width())), fromPixels(double(pixels.height())));
}
