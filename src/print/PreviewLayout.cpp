#include "print/PreviewLayout.h"

#include <cmath>

namespace {

// One axis: the bar's maximum and the picture's edge at value 0.
void axis(int inner, int picture, bool& visible, int& maximum, int& edge)
{
    visible = picture > inner;
    if (!visible) {
        maximum = 0;
        edge = (inner - picture) / 2;
        return;
    }
    maximum = int(std::lround(double(picture + PreviewLayout::kStepTwips - inner) / PreviewLayout::kStepTwips));
    edge = 0;
}

} // namespace

std::optional<PreviewLayout> PreviewLayout::compute(const QSize& inner, const QSize& picture)
{
    if (inner.width() <= kBarTwips || inner.height() <= kBarTwips)
        return std::nullopt;
    PreviewLayout l;
    const int w = inner.width(), h = inner.height();
    l.verticalBar = QRect(w - kBarTwips, 0, kBarTwips, h - kBarTwips);
    l.horizontalBar = QRect(0, h - kBarTwips, w - kBarTwips, kBarTwips);
    l.printButton = QRect(w - kBarTwips, h - kBarTwips, kBarTwips, kBarTwips);
    int left = 0, top = 0;
    axis(w, picture.width(), l.horizontalVisible, l.horizontalMaximum, left);
    axis(h, picture.height(), l.verticalVisible, l.verticalMaximum, top);
    l.picture = QPoint(left, top);
    return l;
}
