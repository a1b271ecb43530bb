#pragma once

#include "quantity/LevelCsv.h"

#include <vector>

struct EngineContext;
class Database;
class QuantityEngine;

// Imports a level file into the current section: every row is checked (the
// file's own checks, then against the table) before anything is written;
// only a file without a single bad row is appended. After an import into
// Initial the section's quantity chainages are synchronised, as after an edit
// of the levels, in the same transaction as the rows.
class LevelImporter {
public:
    struct Result {
        int rowsWritten = 0;
        // Every bad row in file order; empty when the rows were written.
        std::vector<LevelProblem> problems;
    };

    LevelImporter(const Database& db, EngineContext& context, QuantityEngine& quantity);
    // Throws DbError when the database fails; nothing is written then.
    Result import(const LevelCsv& csv);

private:
    const Database& m_db;
    EngineContext& m_context;
    QuantityEngine& m_quantity;
};
