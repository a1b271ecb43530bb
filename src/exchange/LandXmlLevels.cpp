#include "exchange/LandXmlLevels.h"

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
    if (metresPerUnit == 1)
        return QStringLiteral("metres");
    return QStringLiteral("%1, converted to metres").arg(linearUnit);
}
