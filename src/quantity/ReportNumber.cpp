#include "quantity/ReportNumber.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// value * 10^decimals with its digits, for a value that a Single holds and
// that is small enough for every digit to be exact; nullopt for any other
// value. The summary's chainages, areas and volumes are Singles: for them
// the product is exact (24 bits times the 10 bits of 1000 fit in a double),
// so its rounding below is the rounding of the exact decimal value.
std::optional<double> exactScaled(double value, int decimals)
{
    constexpr double kLimit = 1e12;
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < kLimit) || double(float(value)) != value)
        return std::nullopt;
    constexpr double kScale[] = {1, 10, 100, 1000};
    return value * kScale[decimals];
}

// The text QLocale::c() gives with 'f' for a value exactScaled takes:
// the exact value rounded to the decimals, halves away from zero.
QString plainText(double scaled, int decimals)
{
    const double rounded = std::round(scaled);
    const long long units = static_cast<long long>(std::fabs(rounded));
    long long divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    char buffer[48];
    const char* sign = rounded < 0 ? "-" : "";
    const int n = decimals == 0
                      ? std::snprintf(buffer, sizeof buffer, "%s%lld", sign, units)
                      : std::snprintf(buffer, sizeof buffer, "%s%lld.%0*lld", sign, units / divisor, decimals,
                                      units % divisor);
    return QString::fromLatin1(buffer, n);
}

} // namespace

namespace ReportNumber {

QString text(double value, int decimals, Style style)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    if (style == Style::Plain) {
        if (const std::optional<double> scaled = exactScaled(value, decimals))
            return plainText(*scaled, decimals);
    }
    return localeText(value, decimals, style);
}

QString localeText(double value, int decimals, Style style)
{
    QLocale locale = style == Style::Plain ? QLocale::c() : QLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace ReportNumber
