#pragma once

// The acceptance limits of the level check (checkLevels): a point is good
// when |offset| <= kMaxOffset and kMinLevel <= level <= kMaxLevel. The check
// itself keeps them in its SQL text; imported rows are held to the same.
namespace LevelLimits {
constexpr double kMaxOffset = 100;
constexpr double kMinLevel = 50;
constexpr double kMaxLevel = 200;
} // namespace LevelLimits
