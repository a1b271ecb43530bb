#pragma once

#include "quantity/LevelCsv.h"

#include <QtGlobal>

#include <vector>

class Database;

// Puts checked rows of a level file into the Initial or Executed table of a
// section: first the check against what the table already holds, then the
// rows appended in one transaction, so that they come in all or not at all.
class LevelTableWriter {
public:
    LevelTableWriter(const Database& db, qint32 sectionId, LevelTable table);

    // One problem for every row whose (chainage, offset) the section's table
    // already holds. Throws DbError.
    std::vector<LevelProblem> pointsAlreadyStored(const std::vector<LevelCsvRow>& rows) const;
    // Appends the rows in file order; a database error (DbError) rolls every
    // one of them back.
    void append(const std::vector<LevelCsvRow>& rows) const;

private:
    const Database& m_db;
    qint32 m_sectionId;
    LevelTable m_table;
};
