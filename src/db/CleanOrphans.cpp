#include "db/CleanOrphans.h"

#include "db/Database.h"

#include <QStringList>

void cleanOrphans(const Database& db, DeletedRows deleted)
{
    static const QStringList statements = {
        QStringLiteral("DELETE * FROM Sections WHERE [PackageID] NOT IN (SELECT ID FROM Package)"),
        QStringLiteral("DELETE * FROM DesignLevels WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
        QStringLiteral("DELETE * FROM DesignDetails WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
        QStringLiteral("DELETE * FROM DesignQty WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
        QStringLiteral("DELETE * FROM Executed WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
        QStringLiteral("DELETE * FROM Initial WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
        QStringLiteral("DELETE * FROM Outlets WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"),
    };
    const int first = deleted == DeletedRows::Packages ? 0 : 1;
    for (int i = first; i < statements.size(); ++i)
        db.execute(statements.at(i));
}
