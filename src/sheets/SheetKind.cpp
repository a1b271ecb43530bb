#include "sheets/SheetKind.h"

QString sheetName(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Package: return QStringLiteral("Package");
    case SheetKind::Sections: return QStringLiteral("Sections");
    case SheetKind::DesignDetails: return QStringLiteral("DesignDetails");
    case SheetKind::DesignLevels: return QStringLiteral("DesignLevels");
    case SheetKind::Initial: return QStringLiteral("Initial");
    case SheetKind::Executed: return QStringLiteral("Executed");
    case SheetKind::Outlets: return QStringLiteral("Outlets");
    case SheetKind::QuantitySummary: return QStringLiteral("QuantitySummary");
    case SheetKind::QuantityDetails: return QStringLiteral("QuantityDetails");
    }
    return QString();
}
