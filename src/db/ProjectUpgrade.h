#pragma once

#include <QString>
#include <QStringList>

class Database;

// Rewrites a project file of 1 KB cipher pages into one of 4 KB pages with
// the level indexes: sqlcipher_export into a temporary file beside it, an
// integrity check and a table-by-table row count of the result, then an
// atomic rename over the original. The original is untouched until the
// rename, so a failure at any step leaves it as it was.
//
// The upgrade holds the original's write lock from the count of its rows
// until the rename: no other program can change a row that the copy would
// then miss. A writer that comes meanwhile waits for the lock and is then
// refused (Statement names the upgrade in its message).
class ProjectUpgrade {
public:
    enum class Result {
        Upgraded,
        AlreadyCurrent, // 4 KB pages and level indexes already
        Failed,         // *error says why; the file is unchanged
    };

    static Result upgradeFile(const QString& path, const QString& password, QString* error);

    // The temporary file of an upgrade of path. It exists only while an
    // upgrade holds the write lock of path, or when one was killed.
    static QString temporaryPath(const QString& path);

    // "name=count" for every table, in name order.
    static QStringList tableCounts(const Database& db);
    // Whether the file copy is sound, has 4 KB pages and the level indexes
    // and holds exactly the rows counted in counts; adds the level indexes
    // first when the copy lacks them. false with *error otherwise.
    static bool checkCopy(const QString& copy, const QString& password, const QStringList& counts, QString* error);
};
