#include "db/ChainageMark.h"

#include "db/Database.h"

#include <QStringList>

#include <sqlite3.h>

namespace {

// A level-only update moves nothing: only a changed chainage or section
// can change the list of chainages. The mark has no NOT NULL constraint on
// purpose: a trigger that writes a constrained column makes SQLite open a
// statement journal for every row a statement writes to Initial, which
// made each such write about twenty times dearer; a mark that another
// program set to NULL counts as moved, and the next write starts it again.
QStringList markStatements()
{
    const QString move = QStringLiteral("BEGIN UPDATE ChainageWrites SET Mark = coalesce(Mark, 0) + 1; END");
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS ChainageWrites (Mark INTEGER)"),
        QStringLiteral("INSERT INTO ChainageWrites (Mark) SELECT 0 WHERE NOT EXISTS (SELECT * FROM ChainageWrites)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS QuantitySync (SectionID INTEGER PRIMARY KEY, Mark INTEGER NOT NULL)"),
    };
    for (const char* table : {"Initial", "DesignQty"}) {
        const QString name = QLatin1String(table);
        statements << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1ChainageInsert AFTER INSERT ON %1 %2").arg(name, move)
                   << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1ChainageDelete AFTER DELETE ON %1 %2").arg(name, move)
                   << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1ChainageUpdate AFTER UPDATE OF Chainage, SectionID ON %1 "
                                     "WHEN NEW.Chainage IS NOT OLD.Chainage OR NEW.SectionID IS NOT OLD.SectionID %2")
                          .arg(name, move);
    }
    return statements;
}

bool setTriggers(const Database& db, bool on)
{
    int now = 0;
    return sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, &now) == SQLITE_OK
           && (now != 0) == on;
}

} // namespace

bool ChainageMark::isPresent() const
{
    Statement st = m_db.prepare(QStringLiteral(
        "SELECT count(*) FROM main.sqlite_master WHERE (type='table' AND name IN ('ChainageWrites', 'QuantitySync')) "
        "OR (type='trigger' AND name LIKE '%ChainageInsert')"));
    return st.step() && st.columnInt64(0) == 4;
}

void ChainageMark::add() const
{
    Transaction tx(m_db);
    for (const QString& statement : markStatements())
        m_db.execute(statement);
    tx.commit();
}

bool ChainageMark::moved(qint64 section) const
{
    if (!isPresent())
        return true;
    Statement st = m_db.prepare(QStringLiteral(
        "SELECT (SELECT Mark FROM main.ChainageWrites) IS NULL "
        "OR (SELECT Mark FROM main.ChainageWrites) IS NOT (SELECT Mark FROM main.QuantitySync WHERE SectionID=?)"));
    st.bind(1, section);
    return !st.step() || st.columnInt64(0) != 0;
}

void ChainageMark::recordSync(qint64 section) const
{
    if (m_db.isReadOnly() || !isPresent())
        return;
    Statement st = m_db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO main.QuantitySync (SectionID, Mark) SELECT ?, Mark FROM main.ChainageWrites "
        "WHERE Mark IS NOT NULL"));
    st.bind(1, section);
    st.run();
}

ChainageMark::BulkInsert::BulkInsert(const Database& db) : m_db(db)
{
    if (!m_db.inTransaction() || !ChainageMark(m_db).isPresent())
        return;
    // Triggers of the file or temporary ones beside the mark's would be
    // held off too.
    Statement others = m_db.prepare(QStringLiteral(
        "SELECT count(*) FROM (SELECT name FROM main.sqlite_master WHERE type='trigger' AND tbl_name='Initial' "
        "UNION ALL SELECT name FROM sqlite_temp_master WHERE type='trigger' AND tbl_name='Initial') "
        "WHERE name NOT IN ('InitialChainageInsert', 'InitialChainageDelete', 'InitialChainageUpdate')"));
    if (!others.step() || others.columnInt64(0) != 0)
        return;
    m_held = setTriggers(m_db, false);
    if (!m_held)
        setTriggers(m_db, true);
}

ChainageMark::BulkInsert::~BulkInsert()
{
    if (m_held)
        setTriggers(m_db, true);
}

void ChainageMark::BulkInsert::inserted(qint64 rows) const
{
    if (!m_held || rows == 0)
        return;
    Statement st = m_db.prepare(QStringLiteral("UPDATE main.ChainageWrites SET Mark = coalesce(Mark, 0) + ?"));
    st.bind(1, rows);
    st.run();
}
