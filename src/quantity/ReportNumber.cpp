#include "quantity/ReportNumber.h"

#include <QLocale>

#include <cmath>

namespace ReportNumber {

QString text(double value, int decimals, Style style)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    QLocale locale = style == Style::Plain ? QLocale::c() : QLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace ReportNumber
