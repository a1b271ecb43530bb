#include "db/Database.h"

#include "db/DbError.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// How long a statement waits for a file locked by another program before it
// reports the lock.
constexpr int kBusyTimeoutMs = 3000;

// isNull(x) of the old dialect, as a function: 1 when x is NULL.
void jetIsNull(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_int(context, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

QString describeOpenFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open the project database \"%1\": %2").arg(path, reason);
}

} // namespace

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

bool Database::open(const QString& path, const QString& password, QString* error)
{
    close();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        *error = describeOpenFailure(path, QStringLiteral("the file does not exist."));
        return false;
    }
    if (!info.isFile() || info.size() == 0) {
        *error = describeOpenFailure(path, QStringLiteral("the file is empty or not a project database."));
        return false;
    }
    // A file without any write permission is read-only for us even when the
    // operating system would let this user (root) write it.
    const QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const bool writable = info.isWritable() && (info.permissions() & anyWrite);
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        *error = describeOpenFailure(path, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        close();
        return false;
    }
    if (!keyAndCheck(password, error) || !hasTables(error)) {
        *error = describeOpenFailure(path, *error);
        close();
        return false;
    }
    if (!writable) {
        *error = describeOpenFailure(path, QStringLiteral("the file is read-only. Make it writable and open it again."));
        close();
        return false;
    }
    m_path = path;
    return true;
}

bool Database::create(const QString& path, const QString& password, QString* error)
{
    close();
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("The file \"%1\" already exists; it is not overwritten.").arg(path);
        return false;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK || !keyAndCheck(password, error)) {
        if (rc != SQLITE_OK)
            *error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        close();
        return false;
    }
    m_path = path;
    return true;
}

bool Database::keyAndCheck(const QString& password, QString* error)
{
    const QByteArray key = password.toUtf8();
    if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A wrong key shows only at the first read of the file.
    const int rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB) {
        *error = QStringLiteral("wrong password or not a project database.");
        return false;
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        *error = QStringLiteral("the file is locked by another program. Close it there and try again.");
        return false;
    }
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return configure(error);
}

bool Database::hasTables(QString* error)
{
    // A file too short to hold a database reads as an empty one: no project.
    sqlite3_stmt* st = nullptr;
    int tables = 0;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        tables = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (tables == 0) {
        *error = QStringLiteral("wrong password or not a project database.");
        return false;
    }
    return true;
}

bool Database::configure(QString* error)
{
    // Pages are decrypted on every read from the file; a 64 MB page cache keeps
    // a large section decrypted between a sheet's load and its requery.
    int rc = sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    rc = sqlite3_create_function(m_db, "jet_isnull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                           nullptr, jetIsNull, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

Statement Database::prepare(const QString& sql) const
{
    return Statement(m_db, sql);
}

void Database::execute(const QString& sql) const
{
    prepare(sql).run();
}

QVariant Database::scalar(const QString& sql) const
{
    Statement st = prepare(sql);
    if (!st.step())
        return QVariant();
    return st.value(0);
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void Database::begin() const
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit() const
{
    execute(QStringLiteral("COMMIT"));
}

void Database::rollback() const
{
    execute(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Transaction::Transaction(const Database& db) : m_db(db)
{
    if (!m_db.inTransaction()) {
        m_db.begin();
        m_open = true;
    }
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.rollback();
        } catch (const DbError&) {
            // The engine already rolled back (for example after a failed COMMIT).
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_db.commit();
    m_open = false;
}
