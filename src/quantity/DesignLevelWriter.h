#pragma once

#include "quantity/ImportedLevels.h"

#include <QtGlobal>

#include <vector>

class Database;

// Puts checked design levels of a file into the DesignLevels table of a
// section: first the check against the chainages the table already holds,
// then the rows appended, within the import's transaction.
class DesignLevelWriter {
public:
    DesignLevelWriter(const Database& db, qint32 sectionId);

    // One problem for every row whose chainage the section's DesignLevels
    // already holds, named by its place in the file. Throws DbError.
    std::vector<LevelProblem> chainagesAlreadyStored(const std::vector<DesignLevelRow>& rows,
                                                     const RowPlaces& places) const;
    // Appends the rows in file order; a database error (DbError) rolls every
    // one of them back.
    void append(const std::vector<DesignLevelRow>& rows) const;

private:
    const Database& m_db;
    qint32 m_sectionId;
};
