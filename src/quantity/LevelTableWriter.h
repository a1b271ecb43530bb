#pragma once

#include "db/Statement.h"
#include "quantity/LevelCsv.h"
#include "quantity/RowPlaces.h"

#include <QSet>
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
    // already holds, named by its line and its place (element) in the file.
    // Throws DbError.
    std::vector<LevelProblem> pointsAlreadyStored(const std::vector<LevelCsvRow>& rows,
                                                  const RowPlaces& places = RowPlaces()) const;
    // Whether the section's table holds a point at (chainage, offset), the
    // same test as pointsAlreadyStored for one point. Throws DbError.
    bool holdsPoint(double chainage, double offset) const;
    // "offset 3 is already in Initial Levels at chainage 0.000": the problem
    // of a point that the table holds already.
    static QString storedPointProblem(LevelTable table, double chainage, double offset);
    // Appends the rows in file order; a database error (DbError) rolls every
    // one of them back.
    void append(const std::vector<LevelCsvRow>& rows) const;

private:
    // Rows a statement inserts at once; with five columns well within the
    // 999 parameters SQLite allows a statement.
    static constexpr size_t kRowsPerInsert = 64;

    Statement prepareOffsets() const;
    // INSERT of that many rows.
    Statement prepareInsert(size_t rows) const;
    // The offsets stored at the chainage; -0 reads as +0.
    QSet<double> storedOffsets(Statement& offsets, double chainage) const;

    const Database& m_db;
    qint32 m_sectionId;
    LevelTable m_table;
};
