#pragma once

// The acceptance limits of the level check (checkLevels): a point is good
// when |offset| <= kMaxOffset and kMinLevel <= level <= kMaxLevel. The
// Initial level check and imported rows are held to them; the design-level
// check keeps the level limits in its SQL text.
namespace LevelLimits {
constexpr double kMaxOffset = 100;
constexpr double kMinLevel = 50;
constexpr double kMaxLevel = 200;
} // namespace LevelLimits
