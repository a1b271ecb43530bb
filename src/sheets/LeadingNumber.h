#pragma once

#include <QString>

#include <optional>

// The number at the start of a text, 0 when there is none; every number typed
// into a prompt or a text box, and the numeric value of a cell's text, is read
// this way. Blanks (spaces, tabs, line feeds) are ignored anywhere; then an
// optional sign, digits with "." as the only decimal point, an optional
// exponent introduced by E or D (either case); or the prefixes &H
// (hexadecimal) and &O (octal) for integers. Reading stops at the first
// character that cannot belong to the number.
double leadingNumber(const QString& text);

// The same reading, with no value when the text does not start with a number.
std::optional<double> leadingNumberOf(const QString& text);
