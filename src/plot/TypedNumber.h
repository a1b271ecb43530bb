#pragma once

#include <QString>

#include <optional>

// A number typed into one of the viewer's boxes: the whole text, blanks
// around it aside, in the regional format the boxes show or with "." as the
// decimal point, within the range of a Single. None for anything else, so
// that a typing slip is refused instead of being read as 0.
std::optional<double> typedNumber(const QString& text);
