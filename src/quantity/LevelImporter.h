#pragma once

#include "quantity/LevelCsv.h"

#include <optional>
#include <vector>

struct EngineContext;
class Database;
class QuantityEngine;

// Imports a level file into the current section: every row is checked (the
// file's own checks, then against the table) before anything is written;
// only a file without a single bad row is appended. After an import into
// Initial the section's quantity chainages are synchronised, as after an edit
// of the levels, in the same transaction as the rows.
//
// A file whose chainage unit was not stated is read as km and imported only
// while its chainages lie near the section's: no further outside the
// section's chainages than the section is long, or within kEmptySectionReach
// of chainage 0 for a section without levels. A file of metres read as km
// lies far beyond, and is refused until its unit is given.
class LevelImporter {
public:
    static constexpr double kEmptySectionReach = 10; // km

    // Chainages of a file too far from the section's to be taken for km
    // without the user saying so.
    struct UnitDoubt {
        ChainageRange file;
        std::optional<ChainageRange> section; // none: the section has no levels
        // "The file's chainages run from 2020 to 5000 km, ..." naming both ranges.
        QString text() const;
    };

    struct Result {
        int rowsWritten = 0;
        // The bad rows in file order, the first LevelCsv::kListedProblems
        // of them; empty when the rows were written.
        std::vector<LevelProblem> problems;
        int unlistedProblems = 0; // bad rows beyond those
        int problemCount() const { return int(problems.size()) + unlistedProblems; }
        // Set when the file was refused for its unit; nothing was written.
        std::optional<UnitDoubt> unitDoubt;
    };

    LevelImporter(const Database& db, EngineContext& context, QuantityEngine& quantity);
    // Throws DbError when the database fails; nothing is written then.
    Result import(const LevelCsv& csv);
    // What import would report, without writing: the unit doubt, or the
    // file's bad rows with its points already in the table. Throws DbError.
    Result check(const LevelCsv& csv) const;

private:
    static void addStoredPoints(Result& result, const LevelCsv& csv, const std::vector<LevelProblem>& stored);
    std::optional<ChainageRange> sectionChainages() const;
    std::optional<UnitDoubt> unitDoubt(const LevelCsv& csv) const;

    const Database& m_db;
    EngineContext& m_context;
    QuantityEngine& m_quantity;
};
