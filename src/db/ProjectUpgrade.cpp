#include "db/ProjectUpgrade.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Row counts of every table, in name order: the export must carry them all.
QStringList tableCounts(const Database& db)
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

// Writes the folder entry of a rename to disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool exportInto(Database& source, const QString& target, const QString& password, QString* error)
{
    try {
        // The key is bound, never written into the statement.
        Statement attach = source.prepare(QStringLiteral("ATTACH DATABASE ? AS upgraded KEY ?"));
        attach.bind(1, target).bind(2, password);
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

bool checkResult(const QString& target, const QString& password, const QStringList& counts, QString* error)
{
    Database result;
    if (!result.open(target, password, error))
        return false;
    try {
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

} // namespace

ProjectUpgrade::Result ProjectUpgrade::upgradeFile(const QString& path, const QString& password, QString* error)
{
    const QString target = path + QStringLiteral(".upgrading");
    QStringList counts;
    {
        Database source;
        if (!source.open(path, password, error))
            return Result::Failed;
        if (source.pageSize() == Database::kPageSize && source.hasLevelIndexes())
            return Result::AlreadyCurrent;
        // Opening has added the level indexes where it could; the export
        // copies them with the tables.
        try {
            if (!source.hasLevelIndexes())
                source.addLevelIndexes();
            counts = tableCounts(source);
        } catch (const DbError& e) {
            *error = e.description();
            return Result::Failed;
        }
        // A file left by an upgrade that was cut short is no project file.
        QFile::remove(target);
        // The connection may open files but not create them: the target
        // starts as an empty file, which SQLite takes as a new database.
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write %1: %2").arg(target, empty.errorString());
            return Result::Failed;
        }
        empty.close();
        if (!exportInto(source, target, password, error)) {
            QFile::remove(target);
            return Result::Failed;
        }
    }
    if (!checkResult(target, password, counts, error)) {
        QFile::remove(target);
        return Result::Failed;
    }
    QFile::setPermissions(target, QFileInfo(path).permissions());
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("the rewritten file could not replace the original.");
        QFile::remove(target);
        return Result::Failed;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return Result::Upgraded;
}
