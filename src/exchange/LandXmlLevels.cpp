#include "exchange/LandXmlLevels.h"

#include <utility>

QStringList LandXmlAlignment::surfaceNames() const
{
    QStringList names;
    for (const LandXmlSurface& surface : surfaces)
        names << surface.name;
    return names;
}

int LandXmlLevels::alignmentsWithData(bool designProfile) const
{
    int n = 0;
    for (const LandXmlAlignment& a : alignments) {
        if (a.crossSects > 0 || (designProfile && a.pvis > 0))
            ++n;
    }
    return n;
}

QString LandXmlLevels::unitText() const
{
    if (linearUnit.isEmpty())
        return QStringLiteral("metres (the file gives no Units)");
    if (linearUnit == QLatin1String("meter"))
        return QStringLiteral("metres");
    const std::pair<const char*, const char*> words[] = {
        {"millimeter", "millimetres"},
        {"centimeter", "centimetres"},
        {"kilometer", "kilometres"},
        {"foot", "feet"},
        {"USSurveyFoot", "US survey feet"},
        {"inch", "inches"},
        {"mile", "miles"},
    };
    QString name = linearUnit;
    for (const auto& [unit, word] : words) {
        if (linearUnit == QLatin1String(unit))
            name = QLatin1String(word);
    }
    return name + QStringLiteral(", converted to metres");
}
