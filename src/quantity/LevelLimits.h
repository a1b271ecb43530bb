#pragma once

#include <QString>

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
} // namespace LevelLimits
