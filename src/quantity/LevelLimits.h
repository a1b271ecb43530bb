#pragma once

#include <QString>

#include <cmath>

// The acceptance limits of the level check (checkLevels): a point is good
// when |offset| <= kMaxOffset and kMinLevel <= level <= kMaxLevel. The
// Initial level check, imported rows and the points edited in the viewer are
// held to them; the design-level check keeps the level limits in its SQL
// text.
namespace LevelLimits {
constexpr double kMaxOffset = 100;
constexpr double kMinLevel = 50;
constexpr double kMaxLevel = 200;

// The problem of a value outside its limits, in the words a level file's
// row and an edited point are refused with ("Level 230.5 is outside 50 to
// 200"), or null text for a value within them. The value is the one to be
// stored (a Single); name is the column: Level or Bank.
QString levelProblem(const QString& name, double level);
QString offsetProblem(double offset);

// The drawings (viewer, sheets) give every metre of level its own axis
// label: a level beyond this magnitude (no survey on earth has one; a
// formula can make one) is not drawn, so that no drawing grows with the
// value of a level.
constexpr double kMaxDrawnLevel = 10000;
inline bool drawable(double level)
{
    return std::fabs(level) <= kMaxDrawnLevel;   // false for inf and NaN too
}
// The level clamped into the drawn range, for arithmetic that must stay
// bounded whatever it is given.
inline double drawnLevel(double level)
{
    return std::isnan(level) ? 0.0 : std::fmax(-kMaxDrawnLevel, std::fmin(kMaxDrawnLevel, level));
}
} // namespace LevelLimits
