#include "plot/TypedNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

std::optional<double> typedNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A group separator is refused: "1,250" must not become 1250.
    QLocale regional;
    regional.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = regional.toDouble(trimmed, &ok);
    if (!ok)
        value = plain.toDouble(trimmed, &ok);
    // Beyond the range of the Single columns it could not be stored.
    if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return value;
}
