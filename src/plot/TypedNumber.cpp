#include "plot/TypedNumber.h"

#include <QLocale>

#include <cmath>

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
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
