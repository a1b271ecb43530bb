#include "quantity/ReportNumber.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <optional>

namespace {

// The powers of ten of the decimals a report uses (0 to 3), exact, as pow
// gives them.
constexpr double kPowers[] = {1, 10, 100, 1000};
constexpr int kTableDecimals = 3;

// value * 10^decimals with its digits, for a value that a Single holds and
// that is small enough for every digit to be exact; nullopt for any other
// value. The summary's chainages, areas and volumes are Singles: for them
// the product is exact (24 bits times the 10 bits of 1000 fit in a double),
// so its rounding below is the rounding of the exact decimal value.
std::optional<double> exactScaled(double value, int decimals)
{
    constexpr double kLimit = 1e12;
    if (decimals < 0 || decimals > kTableDecimals || !(std::fabs(value) < kLimit) || double(float(value)) != value)
        return std::nullopt;
    return value * kPowers[decimals];
}

// The text QLocale::c() gives with 'f' for a value exactScaled takes:
// the exact value rounded to the decimals, halves away from zero. Written
// backwards from end; returns where the text starts.
char* plainDigits(double scaled, int decimals, char* end)
{
    const double rounded = std::round(scaled);
    auto units = static_cast<unsigned long long>(std::fabs(rounded));
    char* first = end;
    // The digits from the last; the integer part has at least one.
    for (int digit = 0; digit < decimals || units > 0 || digit == decimals; ++digit) {
        if (digit == decimals && decimals > 0)
            *--first = '.';
        *--first = char('0' + units % 10);
        units /= 10;
    }
    if (rounded < 0)
        *--first = '-';
    return first;
}

// The plain text of a value exactScaled takes, written so that it ends at
// end; nullptr for any other value (QLocale writes those).
char* fastPlainText(double value, int decimals, char* end)
{
    const std::optional<double> scaled = exactScaled(value, decimals);
    return scaled ? plainDigits(*scaled, decimals, end) : nullptr;
}

using PlainBuffer = std::array<char, ReportNumber::kMaxFastPlainText>;

// value, or 0 when it shows as zero with the decimals (no "-0.000").
double withoutSignedZero(double value, int decimals)
{
    const double scale = decimals >= 0 && decimals <= kTableDecimals ? kPowers[decimals] : std::pow(10.0, decimals);
    return std::nearbyint(value * scale) == 0 ? 0 : value;
}

} // namespace

namespace ReportNumber {

QString text(double value, int decimals, Style style)
{
    value = withoutSignedZero(value, decimals);
    if (style == Style::Plain) {
        PlainBuffer buffer;
        char* const end = buffer.data() + buffer.size();
        if (const char* first = fastPlainText(value, decimals, end))
            return QString::fromLatin1(first, end - first);
    }
    return localeText(value, decimals, style);
}

void appendPlainText(QByteArray& out, double value, int decimals)
{
    value = withoutSignedZero(value, decimals);
    PlainBuffer buffer;
    char* const end = buffer.data() + buffer.size();
    if (const char* first = fastPlainText(value, decimals, end))
        out.append(first, end - first);
    else
        out.append(localeText(value, decimals, Style::Plain).toUtf8());
}

char* plainTextEndingAt(char* end, double value, int decimals)
{
    return fastPlainText(withoutSignedZero(value, decimals), decimals, end);
}

QString localeText(double value, int decimals, Style style)
{
    QLocale locale = style == Style::Plain ? QLocale::c() : QLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace ReportNumber
