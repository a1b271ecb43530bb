#pragma once

#include <QByteArray>
#include <QString>

// Numbers of the quantity summary and the area calculation: a fixed count of
// decimals, no grouping, and a value that shows as zero without its sign.
// The windows show them with the regional decimal separator; exported files
// and orvelta-cli write "." so that any spreadsheet reads them.
namespace ReportNumber {

enum class Style { Regional, Plain };

QString text(double value, int decimals, Style style);
// text(value, decimals, Style::Plain) appended to out as UTF-8, without a
// QString on the way.
void appendPlainText(QByteArray& out, double value, int decimals);
// plainTextEndingAt writes at most this many characters.
constexpr int kMaxFastPlainText = 32;
// text(value, decimals, Style::Plain) written so that it ends at end, when
// it takes no QLocale: returns where it starts, or nullptr (nothing
// written) for a value that does. A summary of many rows is written this
// way, a line at a time.
char* plainTextEndingAt(char* end, double value, int decimals);
// The same text as QLocale formats it, without text's zero rule and without
// its own formatting of Singles in the plain style; text must match it
// wherever both apply.
QString localeText(double value, int decimals, Style style);

} // namespace ReportNumber
