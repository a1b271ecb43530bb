#include "db/Database.h"

#include "db/ChainageMark.h"
#include "db/Credentials.h"
#include "db/DbError.h"
#include "db/KeyDerivation.h"
#include "db/ProjectUpgrade.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <QStringList>

#include <utility>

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

// A reader's wait for a lock: as the busy timeout, but over once it is
// asked to stop.
int waitUnlessStopped(void* stop, int tries)
{
    constexpr int kSleepMs = 10;
    if (static_cast<const std::atomic_bool*>(stop)->load() || tries * kSleepMs >= kBusyTimeoutMs)
        return 0;
    sqlite3_sleep(kSleepMs);
    return 1;
}

// A reader's progress check, every kStopCheckSteps steps of a statement:
// non-zero interrupts it.
constexpr int kStopCheckSteps = 1000;
int stopRequested(void* stop)
{
    return static_cast<const std::atomic_bool*>(stop)->load() ? 1 : 0;
}

// The salt of the connection's file (KeyDerivation), read through the
// connection's own handle of the file: opening the file again and closing
// it would drop every lock this process holds on it, POSIX locks being the
// process's. Empty when the file is shorter.
QByteArray fileSalt(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return QByteArray();
    QByteArray salt(KeyDerivation::kSaltBytes, '\0');
    if (file->pMethods->xRead(file, salt.data(), int(salt.size()), 0) != SQLITE_OK)
        return QByteArray();
    return salt;
}

QString describeOpenFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open the project database \"%1\": %2").arg(path, reason);
}

// The indexes of the level tables, two for each. One covers the columns
// that the quantity run and the sheets read in chainage, offset and ID order
// (ID before Level, so that equal offsets keep the order in which they were
// entered). The other holds the section alone: a sheet counts a section's
// rows from it, reading a fraction of the pages the covering one takes.
struct LevelIndex {
    const char* name;
    const char* table;
    QStringList columns;
};

const LevelIndex kLevelIndexes[] = {
    {"ixInitial", "Initial",
     {QStringLiteral("SectionID"), QStringLiteral("Chainage"), QStringLiteral("Offset"), QStringLiteral("ID"),
      QStringLiteral("Level")}},
    {"ixExecuted", "Executed",
     {QStringLiteral("SectionID"), QStringLiteral("Chainage"), QStringLiteral("Offset"), QStringLiteral("ID"),
      QStringLiteral("Level"), QStringLiteral("Bank")}},
    {"ixInitialSection", "Initial", {QStringLiteral("SectionID")}},
    {"ixExecutedSection", "Executed", {QStringLiteral("SectionID")}},
};

QStringList indexColumns(const Database& db, const char* index)
{
    QStringList columns;
    Statement st = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(QLatin1String(index)));
    while (st.step())
        columns << st.columnText(2);
    return columns;
}

bool tableExists(const Database& db, const char* table)
{
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    st.bind(1, QString::fromLatin1(table));
    return st.step() && st.columnInt64(0) > 0;
}

// The page size in the header of the file's rollback journal; 0 when there
// is no journal or its header is incomplete (SQLite then ignores it). The
// header is not encrypted: 8 bytes of magic, then four 32-bit big-endian
// fields and the page size at byte 24. A hot journal is rolled back by the
// first read, which must use the journal's page size: pages of another size
// overrun the cipher's buffers.
int journalPageSize(const QString& path)
{
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    QFile journal(path + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = journal.read(28);
    if (header.size() < 28 || !header.startsWith(magic))
        return 0;
    return int(qFromBigEndian<quint32>(header.constData() + 24));
}

} // namespace

Database::~Database()
{
    close();
}

void Database::adopt(Database& other)
{
    if (&other == this)
        return;
    close();
    m_db = std::exchange(other.m_db, nullptr);
    m_path = std::exchange(other.m_path, QString());
    m_pageSize = other.m_pageSize;
    m_readOnly = std::exchange(other.m_readOnly, false);
    m_rawKey = std::exchange(other.m_rawKey, QByteArray());
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
    m_readOnly = false;
    m_stop = nullptr;
    Credentials::wipe(m_rawKey);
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
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        *error = describeOpenFailure(path, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        close();
        return false;
    }
    // SQLCipher would derive the same key from the password; keyed with it
    // already derived, this connection and every reader skip that work.
    const QByteArray salt = fileSalt(m_db);
    QByteArray passphrase = password.toUtf8();
    QByteArray rawKey = salt.isEmpty() ? QByteArray() : KeyDerivation::rawKey(passphrase, salt);
    Credentials::wipe(passphrase);
    if (rawKey.isEmpty()) {
        *error = describeOpenFailure(path, QStringLiteral("wrong password or not a project database."));
        close();
        return false;
    }
    if (!keyAndCheck(rawKey, journalPageSize(path), error) || !hasTables(error)) {
        Credentials::wipe(rawKey);
        *error = describeOpenFailure(path, *error);
        close();
        return false;
    }
    m_rawKey = std::move(rawKey);
    m_path = path;
    m_readOnly = !writable;
    // A read-only file is used as it is: reads work, only slower without
    // the level indexes, and every write is refused with a message.
    if (m_readOnly) {
        try {
            shadowQuantities();
        } catch (const DbError& e) {
            *error = describeOpenFailure(path, e.description());
            close();
            return false;
        }
    } else {
        removeUpgradeLeftovers();
        upgradeSchemaQuietly();
    }
    return true;
}

bool Database::create(const QString& path, const QString& password, QString* error)
{
    close();
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("The file \"%1\" already exists; it is not overwritten.").arg(path);
        return false;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK || !keyAndCheck(password.toUtf8(), kPageSize, error)) {
        if (rc != SQLITE_OK)
            *error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        close();
        return false;
    }
    m_path = path;
    return true;
}

bool Database::openReader(const ReaderKey& key, QString* error, const std::atomic_bool* stop)
{
    close();
    m_stop = stop;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(key.path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        *error = describeOpenFailure(key.path, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        close();
        return false;
    }
    if (key.rawKey.isEmpty() || !keyAndCheck(key.rawKey, key.pageSize, error) || !hasTables(error)) {
        if (key.rawKey.isEmpty())
            *error = QStringLiteral("wrong password or not a project database.");
        *error = describeOpenFailure(key.path, *error);
        close();
        return false;
    }
    m_path = key.path;
    m_readOnly = true;
    return true;
}

bool Database::keyAndCheck(QByteArray key, int knownPageSize, QString* error)
{
    // SQLCipher keeps its own copy of the key, and wipes it when done.
    const int keyed = sqlite3_key(m_db, key.constData(), int(key.size()));
    Credentials::wipe(key);
    if (keyed != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    if (m_stop) {
        sqlite3_busy_handler(m_db, waitUnlessStopped, const_cast<std::atomic_bool*>(m_stop));
        sqlite3_progress_handler(m_db, kStopCheckSteps, stopRequested, const_cast<std::atomic_bool*>(m_stop));
    } else {
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    // The page size must be set before the first read. A wrong key, or a
    // page size other than the file's, shows only at that read. A raw key
    // is used as it is and a passphrase derived once per connection, so
    // trying the older page size after the newer costs no second
    // derivation. A page size known beforehand (a new file, a file with a
    // journal, a reader's) is the only one tried.
    const auto readSchema = [this](int pageSize) {
        m_pageSize = pageSize;
        const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
        const int set = sqlite3_exec(m_db, pragma.constData(), nullptr, nullptr, nullptr);
        if (set != SQLITE_OK)
            return set;
        return sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    };
    int rc = SQLITE_NOTADB;
    if (knownPageSize == 0) {
        rc = readSchema(kPageSize);
        if (rc == SQLITE_NOTADB)
            rc = readSchema(kLegacyPageSize);
    } else if (knownPageSize == kPageSize || knownPageSize == kLegacyPageSize) {
        rc = readSchema(knownPageSize);
    }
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

bool Database::hasLevelIndexes() const
{
    for (const LevelIndex& index : kLevelIndexes) {
        if (tableExists(*this, index.table) && indexColumns(*this, index.name) != index.columns)
            return false;
    }
    return true;
}

void Database::addLevelIndexes() const
{
    Transaction tx(*this);
    for (const LevelIndex& index : kLevelIndexes) {
        if (!tableExists(*this, index.table) || indexColumns(*this, index.name) == index.columns)
            continue;
        QStringList columns;
        for (const QString& column : index.columns)
            columns << u'[' + column + u']';
        execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name)));
        execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                    .arg(QLatin1String(index.name), QLatin1String(index.table), columns.join(QStringLiteral(", "))));
    }
    tx.commit();
}

void Database::shadowQuantities() const
{
    // The quantity work stores the areas it computes in DesignQty. For a file
    // that cannot be written, a temporary copy of that table (the same
    // columns, row IDs and indexes) takes the writes: an unqualified name
    // finds the temporary table first. The areas are computed and shown as
    // usual and are gone when the file is closed; the file is not touched.
    const QString table = scalar(QStringLiteral(
                              "SELECT sql FROM main.sqlite_master WHERE type='table' AND name='DesignQty'"))
                              .toString();
    if (table.isEmpty())
        return;
    QStringList columns{QStringLiteral("rowid")};
    {
        Statement st = prepare(QStringLiteral("PRAGMA main.table_info(DesignQty)"));
        while (st.step())
            columns << u'[' + st.columnText(1) + u']';
    }
    static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    execute(QString(table).replace(createTable, QStringLiteral("CREATE TEMP TABLE ")));
    const QString list = columns.join(QStringLiteral(", "));
    execute(QStringLiteral("INSERT INTO temp.DesignQty (%1) SELECT %1 FROM main.DesignQty").arg(list));
    Statement indexes = prepare(QStringLiteral(
        "SELECT sql FROM main.sqlite_master WHERE type='index' AND tbl_name='DesignQty' AND sql IS NOT NULL"));
    while (indexes.step())
        execute(indexes.columnText(0).replace(createIndex, QStringLiteral("CREATE \\1INDEX temp.")));
}

void Database::removeUpgradeLeftovers() const
{
    // An upgrade holds the write lock of the file for as long as its copy
    // exists; a copy found while that lock can be had at once was left by an
    // upgrade that was killed. Nothing is removed while the lock is held.
    const QString copy = ProjectUpgrade::temporaryPath(m_path);
    const QString copyJournal = copy + QStringLiteral("-journal");
    if (!QFileInfo::exists(copy) && !QFileInfo::exists(copyJournal))
        return;
    sqlite3_busy_timeout(m_db, 0);
    const bool locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (!locked)
        return;
    QFile::remove(copyJournal);
    QFile::remove(copy);
    try {
        rollback();
    } catch (const DbError&) {
        // Nothing was written; the engine has ended the transaction already.
    }
}

void Database::upgradeSchemaQuietly() const
{
    // A file that cannot take the indexes or the chainage mark now (locked
    // by another program, full disk) works without them, only slower; they
    // are tried again at the next opening.
    try {
        if (!hasLevelIndexes())
            addLevelIndexes();
        // The project's own settings (the volume method) and the designs'
        // earthwork factors, which files of earlier versions lack; a file
        // without them computes by the defaults.
        execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ProjectSettings ([Key] TEXT PRIMARY KEY, [Value] TEXT)"));
        execute(QStringLiteral("CREATE TABLE IF NOT EXISTS DesignFactors "
                               "(DesignID INTEGER PRIMARY KEY, CutBulking REAL, FillShrinkage REAL)"));
        const ChainageMark mark(*this);
        if (!mark.isPresent())
            mark.add();
    } catch (const DbError&) {
    }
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

qint64 Database::totalChanges() const
{
    return m_db ? qint64(sqlite3_total_changes(m_db)) : 0;
}

void Database::begin() const
{
    // A read-only file takes no write lock; its writes go to temporary
    // tables or are refused one by one.
    execute(m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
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
