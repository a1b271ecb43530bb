#include "quantity/SectionChainages.h"

#include "db/Database.h"
#include "db/Statement.h"

QList<float> SectionChainages::read(const Database& db, qint32 sectionId)
{
    QList<float> chainages;
    Statement st = db.prepare(
        QStringLiteral("SELECT Chainage from DesignQty WHERE SectionID=? AND Chainage IS NOT NULL ORDER BY Chainage"));
    st.bind(1, qint64(sectionId));
    while (st.step())
        chainages.append(float(st.columnDouble(0)));
    return chainages;
}
