#include "db/Statement.h"

#include "db/DbError.h"
#include "db/ProjectUpgrade.h"
#include "db/SqlDialect.h"

#include <QFile>

#include <sqlite3.h>

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    if (!db)
        throw DbError(QStringLiteral("The project database is not open."));
    const QByteArray text = translateSql(sql).toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    if (!m_stmt)
        throw DbError(QStringLiteral("Empty statement."));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::fail(int rc) const
{
    const char* file = sqlite3_db_filename(m_db, "main");
    const QString path = file ? QString::fromUtf8(file) : QString();
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // A locked file with an upgrade's copy beside it is being upgraded:
        // the copy exists only while the upgrade holds the lock (the copy of
        // a killed upgrade goes at the next opening of the file).
        if (QFile::exists(ProjectUpgrade::temporaryPath(path)))
            throw DbError(upgradeRunningMessage(path), true, path);
        throw DbError(lockedMessage(path), true, path);
    }
    // SQLite refuses to write a file that was renamed over or deleted
    // since it was opened, as an upgrade does when it replaces the file.
    if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DBMOVED)
        throw DbError(replacedMessage(path), false, path);
    if (primary == SQLITE_READONLY)
        throw DbError(readOnlyMessage(path), false, path);
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    // The file itself is open: what cannot be opened is the journal that
    // SQLite makes beside it for every change.
    if (primary == SQLITE_CANTOPEN)
        message = QStringLiteral("The project database \"%1\" cannot be changed: the journal file beside it cannot be "
                                 "made (%2). Make its folder writable and try again.")
                      .arg(path, message);
    throw DbError(message, false, path);
}

QString Statement::readOnlyMessage(const QString& path)
{
    return QStringLiteral("The project database \"%1\" is read-only: the change cannot be saved. Make the file "
                          "writable and open it again to change it.")
        .arg(path);
}

QString Statement::upgradeRunningMessage(const QString& path)
{
    return QStringLiteral("The project database \"%1\" is being upgraded by another program: the change cannot be "
                          "saved now. Try again when the upgrade has finished.")
        .arg(path);
}

QString Statement::replacedMessage(const QString& path)
{
    return QStringLiteral("The project database \"%1\" was replaced (by an upgrade) or moved while it was open: the "
                          "change was not saved. Open the file again to change it.")
        .arg(path);
}

QString Statement::lockedMessage(const QString& path)
{
    return QStringLiteral("The project database \"%1\" is locked by another program. Close it there and try again.")
        .arg(path);
}

Statement& Statement::bind(int index, double value)
{
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (value.isNull())
        return bindNull(index);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    default:
        return bind(index, value.toString());
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt); // leaves the statement ready to run again; rc is the error
    fail(rc);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // sqlite3_reset only repeats the error of the last step, which step()
    // has already thrown; clearing bindings cannot fail.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString Statement::columnDeclType(int column) const
{
    const char* type = sqlite3_column_decltype(m_stmt, column);
    return type ? QString::fromLatin1(type).toUpper() : QString();
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

double Statement::columnNumber(int column, int* type) const
{
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    *type = sqlite3_value_type(value);
    return sqlite3_value_double(value);
}

bool Statement::columnStoredNumber(int column, double& number) const
{
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    const int type = sqlite3_value_type(value);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return false;
    number = sqlite3_value_double(value);
    return true;
}

QByteArray Statement::columnBytes(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    default:
        return QVariant(columnText(column));
    }
}

QVariant Statement::value(const QString& name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name));
    return value(column);
}
