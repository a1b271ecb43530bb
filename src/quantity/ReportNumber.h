#pragma once

#include <QString>

// Numbers of the quantity summary and the area calculation: a fixed count of
// decimals, no grouping, and a value that shows as zero without its sign.
// The windows show them with the regional decimal separator; exported files
// and orvelta-cli write "." so that any spreadsheet reads them.
namespace ReportNumber {

enum class Style { Regional, Plain };

QString text(double value, int decimals, Style style);

} // namespace ReportNumber
