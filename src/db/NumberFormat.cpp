#include "db/NumberFormat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace NumberFormat {

QString generalText(double value, int digits)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return QString::fromLatin1(buffer);
}

QString longText(qint64 value)
{
    return QString::number(value);
}

QString fixedText(double value, int decimals)
{
    // The regional decimal separator, without grouping, so that a displayed
    // value can be typed back as it stands.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

bool toInteger16(double value, int* result)
{
    if (!std::isfinite(value))
        return false;
    const double rounded = std::nearbyint(value); // default rounding mode: halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return false;
    *result = int(rounded);
    return true;
}

double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

} // namespace NumberFormat
