#include "widgets/ChildPlacement.h"

#include <algorithm>

namespace ChildPlacement {

namespace {

// The window at top left `at`, cut to what the area leaves from there; none
// when that leaves it smaller than it wants and than `usable`.
std::optional<QRect> fitAt(const QRect& area, const QPoint& at, const QSize& wanted, const QSize& usable)
{
    const QSize room(area.right() + 1 - at.x(), area.bottom() + 1 - at.y());
    const QSize size = wanted.boundedTo(room);
    const QSize needed = wanted.boundedTo(usable).boundedTo(area.size());
    if (size.width() < needed.width() || size.height() < needed.height())
        return std::nullopt;
    return QRect(at, size);
}

} // namespace

QRect newChild(const QRect& area, const QSize& wanted, const QSize& usable, const std::optional<QPoint>& last)
{
    if (last) {
        const QPoint at(std::max(area.left(), last->x() + kStep), std::max(area.top(), last->y() + kStep));
        if (const std::optional<QRect> placed = fitAt(area, at, wanted, usable))
            return *placed;
    }
    return QRect(area.topLeft(), wanted.boundedTo(area.size()));
}

QList<QRect> cascade(const QRect& area, const QList<QSize>& wanted, const QSize& usable)
{
    QList<QRect> frames;
    int step = 0;
    for (const QSize& size : wanted) {
        std::optional<QRect> placed = fitAt(area, area.topLeft() + QPoint(step, step) * kStep, size, usable);
        if (!placed) {
            step = 0;
            placed = QRect(area.topLeft(), size.boundedTo(area.size()));
        }
        frames << *placed;
        ++step;
    }
    return frames;
}

} // namespace ChildPlacement
