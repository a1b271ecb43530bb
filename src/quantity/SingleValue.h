#pragma once

// The double that a Single's 7-significant-digit text reads back as: the
// number the area table holds for an offset or a level written "with Single
// precision". Gives the same value as NumberFormat::toSingle without going
// through text, so that it can run for every cell of every cross-section.
double singleValue(float value);
