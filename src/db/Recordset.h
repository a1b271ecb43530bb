#pragma once

#include "db/Statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class Database;

// A client-side record set: the rows of a query with a current position
// (1-based absolute position, BOF before the first row, EOF after the last),
// find, filter and requery, and rows written back one at a time by an
// UPDATE keyed by their ID.
//
// Opening reads the first page of rows and no more: the rows are read in
// pages as they are asked for, in the query's order, and kept until the next
// requery. A query of at most one page is counted by that read; a longer one
// is counted (one COUNT) the first time anything needs the number of rows or
// a row beyond the first page, so that opening a large query costs no more
// than opening a small one. The rows keep the positions they had when the query
// ran: a row written back with a new value of a field the query is ordered
// by stays where it was (it is held apart and left out of the pages read
// after it), and a deleted row closes up the rows after it.
//
// Rows are numbered from 0 in the calls that take a row; the current position
// is the old engine's 1-based absolute position.
class Recordset {
public:
    // Told when the rows are counted after the first page: the number of
    // rows grows from known to count.
    class CountListener {
    public:
        virtual ~CountListener() = default;
        virtual void rowsAboutToBeCounted(int known, int count) = 0;
        virtual void rowsCounted() = 0;
    };

    Recordset() = default;

    // Runs sql on db: its fields and its first page of rows. Throws DbError.
    void open(const Database& db, const QString& sql);
    // Runs the query again (with the filter in force); the rows are read
    // again as they are asked for.
    void requery();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const Database* database() const { return m_db; }
    const QString& source() const { return m_sql; }

    // Restricts the rows to those matching criteria, an SQL condition on the
    // record set's own fields (for example "[District] = 'North'"); "" removes
    // the filter. A rejected condition throws DbError and leaves the rows and
    // the filter as they were.
    void setFilter(const QString& criteria);
    const QString& filter() const { return m_filter; }

    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    QString fieldName(int column) const { return m_fields.value(column); }
    int fieldIndex(const QString& name) const; // -1 when absent (case-insensitive)
    // The declared column type of a field that comes straight from a table
    // ("REAL", "INTEGER", "TEXT"), "" for computed fields.
    QString fieldType(int column) const { return m_types.value(column); }

    // The number of rows, counted first when not yet. Throws DbError.
    int recordCount() const
    {
        countRows();
        return m_rowCount;
    }
    // The rows known without counting: every row once counted, else those of
    // the first page.
    int knownCount() const { return m_rowCount; }
    bool countPending() const { return m_countPending; }
    // Counts the rows when not yet counted, telling the listener. Throws
    // DbError.
    void countRows() const;
    // Takes the rows of countSql() counted elsewhere (on another connection)
    // as countRows() would take its own count; nothing when already counted.
    void takeCount(qint64 counted) const;
    // Not owned; nullptr for none.
    void setCountListener(CountListener* listener) { m_countListener = listener; }

    bool bof() const { return m_rowCount == 0 || m_position < 0; }
    bool eof() const
    {
        if (m_countPending && m_position >= m_rowCount)
            countRows();
        return m_rowCount == 0 || m_position >= m_rowCount;
    }
    int absolutePosition() const { return bof() || eof() ? 0 : m_position + 1; }
    void setAbsolutePosition(int position); // 1..recordCount
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Current row's fields. Throws DbError at BOF or EOF or for an unknown name.
    QVariant field(int column) const;
    QVariant field(const QString& name) const;

    // A field of a row (0-based), read with its page when it is not yet.
    // Throws DbError when the page cannot be read.
    QVariant value(int row, int column) const { return cells(row)[std::size_t(column)]; }
    void setValue(int row, int column, const QVariant& v) { cells(row)[std::size_t(column)] = v; }

    // The statement that counts the rows of the query with the filter in
    // force.
    QString countSql() const;

    // Rows read in one page.
    static constexpr int kPageRows = 256;
    // Pages read so far (for tests and benchmarks).
    int pagesRead() const { return m_pagesRead; }

    // Moves to the first row from startRow (0-based) on whose field equals
    // value; true when found, otherwise the position is left at EOF.
    bool find(const QString& fieldName, const QVariant& value, int startRow = 0);

    // Whether the query (with the filter in force) has a row whose ID is id,
    // asked of the database rather than of the rows read. Throws DbError.
    bool hasId(qint64 id) const;

    // Writes row back to table with one UPDATE of every field except ID (or
    // of the given fields only), keyed by the row's ID field. Values are
    // bound; REAL columns pass through the Single rule. Throws DbError;
    // returns the number of rows changed.
    int updateRow(int row, const QString& table, const QList<int>& onlyColumns = {});

    // What the database holds now in the given fields of row's record, read
    // by its ID field; none when the record no longer exists. Throws DbError.
    std::optional<QVariantList> storedValues(int row, const QString& table, const QList<int>& columns) const;

    // Deletes the record of row from table with one DELETE keyed by its ID
    // field; the row stays in memory (removeRow). Throws DbError.
    void deleteRecord(int row, const QString& table) const;

    // Removes a row from memory only (after the caller deleted it in the db).
    void removeRow(int row);

private:
    using Row = std::vector<QVariant>;

    void load(const QString& sql);
    // The first page of sql's rows and, when there are more, one row beyond.
    std::vector<Row> readFirstRows(const QString& sql) const;
    // The row's index in the rows as the query counted them.
    int snapshotIndex(int row) const;
    Row& cells(int row) const;
    void readPage(int page) const;
    void readEveryPage();
    bool everyPageRead() const;
    // The query of the pages: the source less the held rows, and with
    // afterAnchor only the rows after a given key.
    QString pageSql(bool afterAnchor = false) const;
    QString heldCondition() const;
    // A row read before snapshot index first from which the read of a
    // page can go on (its snapshot index), or -1.
    int anchorBefore(int first) const;
    // The fields whose values place a row exactly in the query's order
    // (ascending, ending with ID), or none.
    std::vector<int> keyColumns() const;
    // Holds the row apart: it keeps its position whatever its record's
    // place in the query's order now is.
    void holdRow(int row);
    // How the count of runs changes when id joins the held IDs (it is not
    // among them).
    int runsJoinedBy(qint64 id) const;
    // Keeps m_heldRuns up to date as an ID joins or leaves m_heldIds.
    void addHeldId(qint64 id);
    void removeHeldId(qint64 id);
    // The runs of consecutive held IDs, each one (first, last).
    std::vector<std::pair<qint64, qint64>> heldIdRuns() const;
    bool ordersBy(int column) const;
    // The ID column for writing row back or deleting it; throws DbError
    // when the record set is closed, the row is out of range or there is no ID.
    int idColumnOf(int row, const char* action) const;

    // The UPDATE statement of the last row written back, run again for the
    // next row that writes the same fields: a save of many rows prepares it
    // once. It belongs to the connection it was prepared on.
    struct PreparedUpdate {
        sqlite3* connection = nullptr;
        QString sql;
        std::optional<Statement> statement;
    };
    static Statement& preparedOnce(PreparedUpdate& prepared, const Database& db, const QString& sql);
    Statement& updateStatement(const QString& sql);
    // The same for the read of a record's stored values before its write.
    Statement& storedStatement(const QString& sql) const;

    const Database* m_db = nullptr;
    QString m_sql;
    QString m_filter;
    QStringList m_fields;
    QStringList m_types;
    QString m_source;     // the query the pages are read from (with the filter)
    QStringList m_order;  // fields of the ORDER BY, lower case; empty: unknown
    std::vector<int> m_keyColumns; // from keyColumns()
    // Rows when the query ran (or were counted), and those less the removed
    // ones; while the count is pending, the rows of the first page.
    mutable int m_snapshotCount = 0;
    mutable int m_rowCount = 0;
    mutable bool m_countPending = false;
    CountListener* m_countListener = nullptr;
    int m_position = -1;
    // Pages read, by page number, kPageRows rows each (the places of held
    // and removed rows in them unused).
    mutable std::map<int, std::vector<Row>> m_pages;
    // Rows held apart.
    // Keys are indexes in the rows as the query counted them.
    mutable std::map<int, Row> m_held;
    // Their IDs, and how many runs of consecutive numbers these form: the
    // page query leaves each run out with one condition.
    std::set<qint64> m_heldIds;
    int m_heldRuns = 0;
    std::vector<int> m_removed; // indexes of removed rows, ascending
    mutable int m_pagesRead = 0;
    PreparedUpdate m_update;
    mutable PreparedUpdate m_stored;
};
