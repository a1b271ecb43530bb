#include "db/GetNextID.h"

#include "db/Database.h"

qint32 nextId(const Database& db, const QString& table)
{
    const QVariant max = db.scalar(QStringLiteral("Select MAX(ID) from ") + table);
    return max.isNull() ? 1 : qint32(max.toLongLong() + 1);
}
