#include "db/ProjectUpgrade.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes the folder entry of a rename to disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void removeCopy(const QString& copy)
{
    QFile::remove(copy + QStringLiteral("-journal"));
    QFile::remove(copy);
}

// Exports the committed rows of path into copy, through a connection of its
// own: the one that holds the write lock cannot attach a file.
bool exportInto(const QString& path, const QString& copy, const QString& password, QString* error)
{
    // The connection may open files but not create them: the copy starts
    // as an empty file, which SQLite takes as a new database.
    QFile empty(copy);
    if (!empty.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(copy, empty.errorString());
        return false;
    }
    empty.close();
    Database source;
    if (!source.open(path, password, error))
        return false;
    try {
        // Attached without a key, the copy takes the key of the connection:
        // the password is not handed over again.
        Statement attach = source.prepare(QStringLiteral("ATTACH DATABASE ? AS upgraded"));
        attach.bind(1, copy);
        attach.run();
        source.execute(QStringLiteral("PRAGMA upgraded.cipher_page_size = %1").arg(Database::kPageSize));
        source.scalar(QStringLiteral("SELECT sqlcipher_export('upgraded')"));
        source.execute(QStringLiteral("DETACH DATABASE upgraded"));
    } catch (const DbError& e) {
        *error = e.description();
        return false;
    }
    return true;
}

bool replaceOriginal(const QString& copy, const QString& path, QString* error)
{
    QFile::setPermissions(copy, QFileInfo(path).permissions());
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("the rewritten file could not replace the original.");
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace

QString ProjectUpgrade::temporaryPath(const QString& path)
{
    return path + QStringLiteral(".upgrading");
}

QStringList ProjectUpgrade::tableCounts(const Database& db)
{
    QStringList names;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        while (st.step())
            names << st.columnText(0);
    }
    QStringList counts;
    for (const QString& name : names) {
        const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        counts << name + u'=' + db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoted).toString();
    }
    return counts;
}

bool ProjectUpgrade::checkCopy(const QString& copy, const QString& password, const QStringList& counts,
                               QString* error)
{
    Database result;
    if (!result.open(copy, password, error))
        return false;
    try {
        if (!result.hasLevelIndexes())
            result.addLevelIndexes();
        const QString integrity = result.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QLatin1String("ok")) {
            *error = QStringLiteral("the rewritten file fails the integrity check: ") + integrity;
            return false;
        }
        if (result.pageSize() != Database::kPageSize || !result.hasLevelIndexes()) {
            *error = QStringLiteral("the rewritten file does not have 4 KB pages and the level indexes.");
            return false;
        }
        if (tableCounts(result) != counts) {
            *error = QStringLiteral("the rewritten file does not hold every row of the original.");
            return false;
        }
    } catch (const DbError& e) {
        *error = e.description();
        return false;
    }
    return true;
}

ProjectUpgrade::Result ProjectUpgrade::upgradeFile(const QString& path, const QString& password, QString* error)
{
    // original holds the write lock until it goes out of scope, after the
    // rename or the removal of the copy.
    Database original;
    if (!original.open(path, password, error))
        return Result::Failed;
    if (original.pageSize() == Database::kPageSize && original.hasLevelIndexes())
        return Result::AlreadyCurrent;
    if (original.isReadOnly()) {
        *error = Statement::readOnlyMessage(path);
        return Result::Failed;
    }
    const QString copy = temporaryPath(path);
    QStringList counts;
    try {
        original.begin();
        counts = tableCounts(original);
    } catch (const DbError& e) {
        *error = e.description();
        return Result::Failed;
    }
    // A copy left by an upgrade that was cut short is no project file.
    removeCopy(copy);
    if (!exportInto(path, copy, password, error) || !checkCopy(copy, password, counts, error)
        || !replaceOriginal(copy, path, error)) {
        removeCopy(copy);
        return Result::Failed;
    }
    return Result::Upgraded;
}
