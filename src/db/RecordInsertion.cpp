#include "db/RecordInsertion.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "db/Statement.h"

#include <exception>

namespace {

void insertOwned(const Database& db, const QString& sql, qint32 id, qint64 owner)
{
    Statement insert = db.prepare(sql);
    insert.bind(1, qint64(id));
    insert.bind(2, owner);
    insert.run();
}

// Runs the INSERT n times: one prepared statement and one commit for the
// batch (up to 32767 rows) instead of one of each per row. Rows inserted
// before a refused one stay, as they would with a commit per row; a failed
// commit rolls the batch back, so that later writes of the sheets do not end
// up inside it.
void insertRows(const Database& db, const QString& sql, int n)
{
    if (n < 1)
        return;
    Statement st = db.prepare(sql);
    Transaction transaction(db);
    std::exception_ptr refusal;
    try {
        for (; n >= 1; --n) {
            st.run();
            st.reset();
        }
    } catch (const DbError&) {
        refusal = std::current_exception();
    }
    transaction.commit();
    if (refusal)
        std::rethrow_exception(refusal);
}

} // namespace

void RecordInsertion::addPackage(const Database& db, qint32 id, qint64 phase)
{
    insertOwned(db, QStringLiteral("INSERT INTO Package (ID, PHASE) VALUES (?, ?)"), id, phase);
}

void RecordInsertion::addSection(const Database& db, qint32 id, qint32 packageId)
{
    insertOwned(db, QStringLiteral("INSERT INTO Sections (ID, PackageID) VALUES (?, ?)"), id, qint64(packageId));
}

void RecordInsertion::addSectionRows(const Database& db, const QString& table, qint32 sectionId,
                                     std::optional<double> chainage, int n)
{
    const QString sql = chainage
        ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ([SectionID], Chainage) VALUES (")
            + NumberFormat::longText(sectionId) + QStringLiteral(",") + Single::text(*chainage) + QStringLiteral(")")
        : QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ([SectionID]) VALUES (")
            + NumberFormat::longText(sectionId) + QStringLiteral(")");
    insertRows(db, sql, n);
}
