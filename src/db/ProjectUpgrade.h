#pragma once

#include <QString>

// Rewrites a project file of 1 KB cipher pages into one of 4 KB pages with
// the level indexes: sqlcipher_export into a temporary file beside it, an
// integrity check and a table-by-table row count of the result, then an
// atomic rename over the original. The original is untouched until the
// rename, so a failure at any step leaves it as it was.
class ProjectUpgrade {
public:
    enum class Result {
        Upgraded,
        AlreadyCurrent, // 4 KB pages and level indexes already
        Failed,         // *error says why; the file is unchanged
    };

    static Result upgradeFile(const QString& path, const QString& password, QString* error);
};
