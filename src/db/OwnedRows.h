#pragma once

#include "db/CleanOrphans.h"

#include <QList>
#include <QString>

class Database;

// The rows that belong to packages or sections, which go with them when they
// are deleted (cleanOrphans removes them): the sections of the packages, and
// the level, design, outlet and quantity rows of the sections.
struct OwnedRows {
    qint64 sections = 0;   // of the packages
    qint64 levels = 0;     // Initial and Executed
    qint64 design = 0;     // DesignLevels and DesignDetails
    qint64 outlets = 0;
    qint64 quantities = 0; // DesignQty

    bool any() const { return sections + levels + design + outlets + quantities > 0; }
    // "With them go 1 section, 2121 level rows and 101 quantity rows."; ""
    // when nothing goes with them.
    QString describe() const;
};

// Counts what belongs to the packages or sections with these IDs. Throws DbError.
OwnedRows ownedRows(const Database& db, DeletedRows owners, const QList<qint32>& ids);
