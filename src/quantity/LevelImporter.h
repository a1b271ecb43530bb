#pragma once

#include "quantity/ImportedLevels.h"
#include "quantity/LevelCsv.h"

#include <optional>
#include <vector>

struct EngineContext;
class Database;
class QuantityEngine;

// Imports levels read from a file into the current section: every row is
// checked (the file's own checks, then against the tables) before anything
// is written; only a file without a single bad row is appended. A level
// file (LevelCsv) fills one table; a LandXML file (ImportedLevels) may fill
// Initial, Executed and DesignLevels at once, all in one transaction. After
// an import into Initial the section's quantity chainages are synchronised,
// as after an edit of the levels, in the same transaction as the rows.
//
// A level file whose chainage unit was not stated is read as km and
// imported only while its chainages lie near the section's: no further
// outside the section's chainages than the section is long, or within
// kEmptySectionReach of chainage 0 for a section without levels. A file of
// metres read as km lies far beyond, and is refused until its unit is given.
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

    // The rows written into each table.
    struct Written {
        int initial = 0;
        int executed = 0;
        int designLevels = 0;
    };

    struct Result {
        int rowsWritten = 0; // into all the tables
        Written written;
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
    Result import(const ImportedLevels& levels);
    // What import would report, without writing: the unit doubt, or the
    // file's bad rows with its points already in the table. Throws DbError.
    Result check(const LevelCsv& csv) const;

private:
    // The rows of one import, whatever file they came from.
    struct Rows {
        const std::vector<LevelCsvRow>* initial = nullptr;
        const std::vector<LevelCsvRow>* executed = nullptr;
        const std::vector<DesignLevelRow>* designLevels = nullptr;
        const std::vector<LevelProblem>* problems = nullptr;
        int unlistedProblems = 0;
        const RowPlaces* places = nullptr;
    };

    static Rows rowsOf(const LevelCsv& csv);
    static int rowCount(const Rows& rows);
    // The file's problems and its points already in the tables.
    Result checkRows(const Rows& rows) const;
    Result write(const Rows& rows);
    static void addStoredPoints(Result& result, const Rows& rows, std::vector<LevelProblem> stored);
    // Whether the section's DesignQty chainages are those of its Initial
    // rows, so that rows appended to Initial need only their own chainages
    // added: the section has neither, or the chainage mark has not moved
    // since its last synchronisation and that left no quantity chainage
    // beside Initial's. Throws DbError.
    bool quantityChainagesSynced() const;
    // The rows' chainages, each run of one chainage given once.
    static std::vector<double> chainagesOf(const std::vector<LevelCsvRow>& rows);
    std::optional<ChainageRange> sectionChainages() const;
    std::optional<UnitDoubt> unitDoubt(const LevelCsv& csv) const;

    const Database& m_db;
    EngineContext& m_context;
    QuantityEngine& m_quantity;
};
