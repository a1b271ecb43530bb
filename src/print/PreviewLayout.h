#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The layout of the page preview in twips: the vertical bar at the right
// edge, the horizontal bar at the bottom, the print button in the corner
// between them, and the page picture centred on an axis where it fits, or
// scrolled by the bar of that axis in steps of 250 twips where it does not.
struct PreviewLayout {
    static constexpr int kBarTwips = 260;
    static constexpr int kStepTwips = 250;

    QRect verticalBar;
    QRect horizontalBar;
    QRect printButton;
    bool horizontalVisible = false;
    bool verticalVisible = false;
    int horizontalMaximum = 0;   // 0 when the bar is hidden
    int verticalMaximum = 0;
    // The picture's top-left corner with both bars at 0.
    QPoint picture;

    // Nothing when the inner area is not larger than 260 twips both ways.
    static std::optional<PreviewLayout> compute(const QSize& innerTwips, const QSize& pictureTwips);
    // The picture's left (or top) edge for a bar at value v: -v x 250.
    static int scrolledEdge(int value) { return -value * kStepTwips; }
};
