#include "db/OwnedRows.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QStringList>

namespace {

// The sections concerned, as a condition on SectionID with one parameter per ID.
QString sectionCondition(DeletedRows owners, const QString& placeholders)
{
    if (owners == DeletedRows::Sections)
        return QStringLiteral("SectionID IN (") + placeholders + u')';
    return QStringLiteral("SectionID IN (SELECT ID FROM Sections WHERE PackageID IN (") + placeholders
        + QStringLiteral("))");
}

qint64 count(const Database& db, const QString& sql, const QList<qint32>& ids)
{
    Statement st = db.prepare(sql);
    for (int i = 0; i < ids.size(); ++i)
        st.bind(i + 1, qint64(ids.at(i)));
    return st.step() ? st.columnInt64(0) : 0;
}

QString counted(qint64 n, const QString& one, const QString& many)
{
    return QString::number(n) + u' ' + (n == 1 ? one : many);
}

} // namespace

QString OwnedRows::describe() const
{
    QStringList parts;
    if (sections > 0)
        parts << counted(sections, QStringLiteral("section"), QStringLiteral("sections"));
    if (levels > 0)
        parts << counted(levels, QStringLiteral("level row"), QStringLiteral("level rows"));
    if (design > 0)
        parts << counted(design, QStringLiteral("design row"), QStringLiteral("design rows"));
    if (outlets > 0)
        parts << counted(outlets, QStringLiteral("outlet"), QStringLiteral("outlets"));
    if (quantities > 0)
        parts << counted(quantities, QStringLiteral("quantity row"), QStringLiteral("quantity rows"));
    if (parts.isEmpty())
        return QString();
    const QString last = parts.takeLast();
    const QString list = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("With them go ") + list + u'.';
}

namespace {

OwnedRows ownedRowsOfBatch(const Database& db, DeletedRows owners, const QList<qint32>& ids)
{
    OwnedRows rows;
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    const QString placeholders = marks.join(u',');
    const QString where = QStringLiteral(" WHERE ") + sectionCondition(owners, placeholders);
    if (owners == DeletedRows::Packages)
        rows.sections = count(db, QStringLiteral("SELECT COUNT(*) FROM Sections WHERE PackageID IN (") + placeholders
                                      + u')', ids);
    const auto tableCount = [&](const char* table) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + where, ids);
    };
    rows.levels = tableCount("Initial") + tableCount("Executed");
    rows.design = tableCount("DesignLevels") + tableCount("DesignDetails");
    rows.outlets = tableCount("Outlets");
    rows.quantities = tableCount("DesignQty");
    return rows;
}

} // namespace

OwnedRows ownedRows(const Database& db, DeletedRows owners, const QList<qint32>& ids)
{
    // In batches that stay below the engine's limit of bound parameters.
    constexpr qsizetype kBatch = 500;
    OwnedRows rows;
    for (qsizetype first = 0; first < ids.size(); first += kBatch) {
        const OwnedRows batch = ownedRowsOfBatch(db, owners, ids.mid(first, kBatch));
        rows.sections += batch.sections;
        rows.levels += batch.levels;
        rows.design += batch.design;
        rows.outlets += batch.outlets;
        rows.quantities += batch.quantities;
    }
    return rows;
}
