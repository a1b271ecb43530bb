#pragma once

#include <QString>

// Number formats shared by SQL text, messages and displays.
namespace NumberFormat {

// General format with at most `digits` significant digits, "." as decimal
// point, no grouping, trailing zeros dropped; exponent form ("1E-05",
// "1.234568E+07") below 1E-04 and from 10^digits up.
QString generalText(double value, int digits);

// A Long (IDs): plain decimal digits with a leading "-" when negative.
QString longText(qint64 value);

// A displayed number: fixed count of decimals, the regional decimal separator
// (of the default QLocale), no grouping.
QString fixedText(double value, int decimals);

// Rounds to a 16-bit integer with halves to the even neighbour; false when
// the value does not fit (-32768..32767).
bool toInteger16(double value, int* result);

// Rounds to `decimals` decimals with halves to the even neighbour, as the old
// engine's Round did.
double roundHalfEven(double value, int decimals);

} // namespace NumberFormat
