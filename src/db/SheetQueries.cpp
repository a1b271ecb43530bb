#include "db/SheetQueries.h"

#include "db/NumberFormat.h"

namespace SheetQueries {

QString packages()
{
    return QStringLiteral("Select [Name], [Phase], [District], ID from Package order by [District], [Name]");
}

QString sections(qint32 packageId)
{
    return QStringLiteral("Select [Description], [Title], ID from Sections WHERE [PackageID]=")
        + NumberFormat::longText(packageId) + QStringLiteral(" order by [Description]");
}

QString designDetails(qint32 sectionId)
{
    return QStringLiteral("Select * from DesignDetails WHERE [SectionID]=") + NumberFormat::longText(sectionId)
        + QStringLiteral(" order by Chainage");
}

QString designLevels(qint32 sectionId)
{
    return QStringLiteral("Select * from DesignLevels WHERE [SectionID]=") + NumberFormat::longText(sectionId)
        + QStringLiteral(" ORDER BY Chainage, ID");
}

QString levels(const QString& table, qint32 sectionId)
{
    return QStringLiteral("SELECT Chainage, Offset, [Level], ID from ") + table + QStringLiteral(" WHERE [SectionID]=")
        + NumberFormat::longText(sectionId) + QStringLiteral(" ORDER BY Chainage, Offset, ID");
}

QString outlets(qint32 sectionId)
{
    return QStringLiteral("SELECT Chainage, ID from Outlets WHERE [SectionID]=") + NumberFormat::longText(sectionId)
        + QStringLiteral(" ORDER BY Chainage, ID");
}

} // namespace SheetQueries
