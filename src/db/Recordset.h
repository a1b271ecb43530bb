#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Database;

// A client-side record set: the rows of a query loaded into memory, with a
// current position (1-based absolute position, BOF before the first row, EOF
// after the last), find, filter and requery, and rows written back one at a
// time by an UPDATE keyed by their ID.
//
// Rows are numbered from 0 in the calls that take a row; the current position
// is the old engine's 1-based absolute position.
class Recordset {
public:
    Recordset() = default;

    // Runs sql on db and loads every row. Throws DbError.
    void open(const Database& db, const QString& sql);
    // Runs the query again (with the filter in force) and reloads the rows.
    void requery();
    void close();
    bool isOpen() const { return m_db != nullptr; }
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

    int recordCount() const { return m_rowCount; }
    bool bof() const { return m_rowCount == 0 || m_position < 0; }
    bool eof() const { return m_rowCount == 0 || m_position >= m_rowCount; }
    int absolutePosition() const { return bof() || eof() ? 0 : m_position + 1; }
    void setAbsolutePosition(int position); // 1..recordCount
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Current row's fields. Throws DbError at BOF or EOF or for an unknown name.
    QVariant field(int column) const;
    QVariant field(const QString& name) const;

    QVariant value(int row, int column) const { return m_cells[std::size_t(row) * m_fields.size() + column]; }
    void setValue(int row, int column, const QVariant& v) { m_cells[std::size_t(row) * m_fields.size() + column] = v; }

    // Moves to the first row from startRow (0-based) on whose field equals
    // value; true when found, otherwise the position is left at EOF.
    bool find(const QString& fieldName, const QVariant& value, int startRow = 0);

    // Writes row back to table with one UPDATE of every field except ID (or
    // of the given fields only), keyed by the row's ID field. Values are
    // bound; REAL columns pass through the Single rule. Throws DbError;
    // returns the number of rows changed.
    int updateRow(int row, const QString& table, const QList<int>& onlyColumns = {}) const;

    // Deletes the record of row from table with one DELETE keyed by its ID
    // field; the row stays in memory (removeRow). Throws DbError.
    void deleteRecord(int row, const QString& table) const;

    // Removes a row from memory only (after the caller deleted it in the db).
    void removeRow(int row);

private:
    void load(const QString& sql);
    // The ID column for writing row back or deleting it; throws DbError
    // when the record set is closed, the row is out of range or there is no ID.
    int idColumnOf(int row, const char* action) const;

    const Database* m_db = nullptr;
    QString m_sql;
    QString m_filter;
    QStringList m_fields;
    QStringList m_types;
    std::vector<QVariant> m_cells; // row-major, m_fields.size() per row
    int m_rowCount = 0;
    int m_position = -1;
};
