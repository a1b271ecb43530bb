#pragma once

#include <QString>

// Number formats shared by SQL text, messages and displays.
namespace NumberFormat {

// A value as the old engine's 32-bit float column holds it: rounded to float,
// then to the double nearest that float's 7-significant-digit text. Every
// value written to a REAL column passes through this, so that a value read
// back and written into "Chainage=" selects its own row.
double toSingle(double value);

// General format with at most `digits` significant digits, "." as decimal
// point, no grouping, trailing zeros dropped; exponent form ("1E-05",
// "1.234568E+07") below 1E-04 and from 10^digits up.
QString generalText(double value, int digits);

// A Single value in SQL text and messages: generalText of toSingle, 7 digits.
QString singleText(double value);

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
