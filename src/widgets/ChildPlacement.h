#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where child windows go in the main window's child-window area: always
// wholly inside it, at a size they can be worked in. Plain geometry in the
// area's coordinates, so that it is tested without a screen.
namespace ChildPlacement {

// The step down and right from one window to the next (about a title bar).
constexpr int kStep = 26;

// A new child window: one step down and right of the last one opened (at
// the area's top left when there is none), at the size it wants cut to the
// area. When the step would leave it smaller than it wants and smaller than
// `usable`, it starts again at the top left.
QRect newChild(const QRect& area, const QSize& wanted, const QSize& usable, const std::optional<QPoint>& last);

// Window > Cascade: each window one step further down and right, at the size
// it wants as far as the area allows; the steps start again at the top left
// before a window would get smaller than `usable`.
QList<QRect> cascade(const QRect& area, const QList<QSize>& wanted, const QSize& usable);

} // namespace ChildPlacement
