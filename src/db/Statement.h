#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on the project connection. Values are bound by
// position (1-based, as SQLite counts); columns are read by position (0-based)
// or by name. Every failing sqlite3_* call throws DbError.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, double value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, qint64(value)); }
    Statement& bind(int index, const QString& value);
    Statement& bindNull(int index);
    // Binds a QVariant by its type: null, integer, floating point or text.
    Statement& bind(int index, const QVariant& value);

    // Advances to the next row; false when there are no more rows.
    bool step();
    // Runs a statement that returns no rows (or ignores them).
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Declared type of a column taken straight from a table, upper case; "" otherwise.
    QString columnDeclType(int column) const;
    int columnIndex(const QString& name) const; // -1 when absent (case-insensitive)
    bool isNull(int column) const;
    double columnDouble(int column) const;
    // SQLite's storage class of the value (SQLITE_NULL, SQLITE_FLOAT, ...).
    int columnType(int column) const;
    // The number SQLite reads from the value (as columnDouble) and, in *type,
    // its storage class (as columnType): one look-up of the column for both.
    double columnNumber(int column, int* type) const;
    // The number of a value stored as an integer or a real (as columnDouble
    // reads it) into number; false, with number untouched, for any other.
    bool columnStoredNumber(int column, double& number) const;
    // The bytes of a text or blob value.
    QByteArray columnBytes(int column) const;
    qint64 columnInt64(int column) const;
    QString columnText(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;

    // The one message for a file that another program keeps locked.
    static QString lockedMessage(const QString& path);
    // The one message for a write to a file opened read-only.
    static QString readOnlyMessage(const QString& path);
    // A write that waited for the lock an upgrade of the file holds.
    static QString upgradeRunningMessage(const QString& path);
    // A write to a file that an upgrade replaced after it was opened.
    static QString replacedMessage(const QString& path);

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};
