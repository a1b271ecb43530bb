#pragma once

#include "db/Statement.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <atomic>

struct sqlite3;

// The one connection to the project database (database): a SQLCipher file
// keyed with DatabasePassword. Statements are written in the old dialect and
// translated before they are prepared (translateSql).
//
// New files use 4 KB cipher pages; files of 1 KB pages (the SQLCipher
// default of earlier files) still open. The level tables' indexes cover
// every column the ordered reads take, so those reads never touch the table;
// a writable file made before gets them, and the chainage mark
// (ChainageMark), when it is opened.
class Database {
public:
    static constexpr int kPageSize = 4096;
    static constexpr int kLegacyPageSize = 1024;

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Takes over other's connection; other is left closed.
    void adopt(Database& other);

    // Opens path with password. Refuses a missing or empty file before keying
    // (SQLCipher would otherwise create a new database), and reads the schema
    // right after keying so that a wrong password is found at once. A file
    // without write permission opens read-only and is left exactly as it is.
    // A writable file loses what a killed upgrade left beside it.
    // On failure returns false, leaves the file unchanged and sets *error.
    // The key is derived from the password once (KeyDerivation) and the
    // connection keyed with the result, which it keeps for readers.
    bool open(const QString& path, const QString& password, QString* error);

    // What another connection needs to read the same file without deriving
    // its key again: the file, its cipher page size and its raw key. The
    // key is never logged or shown.
    struct ReaderKey {
        QString path;
        int pageSize = kPageSize;
        QByteArray rawKey;
    };
    // The key of the open file; empty when closed or made by create().
    ReaderKey readerKey() const { return {m_path, m_pageSize, m_rawKey}; }
    // Opens key.path read-only with the raw key, for reads on a thread of
    // their own (a connection is used by one thread at a time). A wrong key
    // or a file that is not a project fails as open() does. Once *stop is
    // set (from any thread), a statement of the connection ends with an
    // interruption and a wait for a lock ends at once.
    bool openReader(const ReaderKey& key, QString* error, const std::atomic_bool* stop = nullptr);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    // Opened from a file without write permission: every write to the file
    // fails; the quantity areas are kept in a temporary copy of DesignQty.
    bool isReadOnly() const { return m_readOnly; }
    // The cipher page size of the open file (kPageSize or kLegacyPageSize).
    int pageSize() const { return m_pageSize; }
    // Whether Initial and Executed have their indexes: one that covers the
    // ordered reads and one of the section alone for counting.
    bool hasLevelIndexes() const;
    // Adds those indexes of Initial and Executed that are missing and
    // replaces any of their names that holds other columns, in one
    // transaction. Throws DbError.
    void addLevelIndexes() const;

    Statement prepare(const QString& sql) const;
    void execute(const QString& sql) const;           // runs one statement; throws DbError
    QVariant scalar(const QString& sql) const;        // first column of the first row; null when none
    int changes() const;                              // rows changed by the last statement
    // Rows changed since the connection opened, by every statement that
    // completed (also those of a transaction later rolled back).
    qint64 totalChanges() const;

    // Explicit transactions, used only where a run writes many computed
    // rows at once (a quantity run's areas, a sheet's save of many rows).
    void begin() const;
    void commit() const;
    void rollback() const;
    // True while an explicit transaction is open.
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }

    // Creates a new, empty, keyed database file; used by create-db only.
    bool create(const QString& path, const QString& password, QString* error);

private:
    // knownPageSize: the file's page size when known before reading, else 0.
    // Keys the connection with key, a passphrase or a raw key.
    bool keyAndCheck(QByteArray key, int knownPageSize, QString* error);
    bool configure(QString* error);
    bool hasTables(QString* error);
    // Removes the temporary copy (and its journal) of an upgrade that was
    // killed, never that of one still running.
    void removeUpgradeLeftovers() const;
    // Gives a writable file of an earlier version the level indexes, the
    // chainage mark and the ProjectSettings and DesignFactors tables; a
    // failure leaves it as it was.
    void upgradeSchemaQuietly() const;
    void shadowQuantities() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_pageSize = kPageSize;
    bool m_readOnly = false;
    QByteArray m_rawKey;
    const std::atomic_bool* m_stop = nullptr; // a reader's; see openReader
};

// A write transaction for the scope: begins with BEGIN IMMEDIATE, so that
// the write lock is taken (and waited for) before anything is read, and
// rolls back on scope exit unless commit() was called. Inside a transaction
// that is already open it does nothing: the outer one commits or rolls back
// the work as a whole.
class Transaction {
public:
    explicit Transaction(const Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    const Database& m_db;
    bool m_open = false;
};
