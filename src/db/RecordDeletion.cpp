#include "db/RecordDeletion.h"

#include "db/Database.h"
#include "db/NumberFormat.h"

#include <QStringList>

void RecordDeletion::deleteByIds(const Database& db, const QString& deleteQuery, const QList<qint64>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << NumberFormat::longText(id);
    QString sql = deleteQuery;
    db.execute(sql.replace(QStringLiteral("<paramID>"), texts.join(QStringLiteral(", "))));
}
