#pragma once

#include "quantity/LevelTable.h"

#include <QString>

#include <optional>
#include <vector>

// The unit of a file's chainages as the user gave it. Unstated files are
// read as km, the program's unit, and are imported only while their
// chainages lie near the section's (LevelImporter).
enum class ChainageUnit { Unstated, Kilometres, Metres };

// The lowest and the highest of some chainages, in km.
struct ChainageRange {
    double first = 0;
    double last = 0;
};

// One good row of a level file, its values as the table will store them
// (Singles; chainage in km).
struct LevelCsvRow {
    int line = 0; // line of the file on which the row starts (the header is line 1 or later)
    // The element of a file of several tables the row came from (an index
    // into ImportedLevels::places); -1 for a level file, whose lines say it.
    int place = -1;
    double chainage = 0;
    double offset = 0;
    std::optional<double> level;
    std::optional<double> bank; // Executed only
};

// What is wrong with a row ("Line 7: Level 230.5 is outside 50 to 200."), or
// with the whole file (no header, a missing column).
struct LevelProblem {
    int line = 0;
    QString message;
};

// The texts of one of the first rows, as the import preview shows them.
struct LevelCsvPreviewRow {
    int line = 0;
    QString chainage, offset, level, bank;
    std::optional<double> chainageKm; // the chainage to be stored, when it reads as a number
};

// A level file read and checked row by row (LevelCsvReader). Nothing of it
// may be imported unless problems is empty.
struct LevelCsv {
    static constexpr int kPreviewRows = 20;
    // Problems of rows beyond these many are counted, not kept: a file
    // wrong throughout would otherwise hold a message for every line.
    static constexpr int kListedProblems = 1000;

    LevelTable table = LevelTable::Initial;
    // The unit the chainages were read in: the user's, else the one the
    // header gives ("Chainage (m)", "KM", or metres for "Station" without a
    // unit), else Unstated.
    ChainageUnit unit = ChainageUnit::Unstated;
    // Why unit is what it is, as the import preview shows it ("Chainages in
    // km, as the header "Chainage (km)" says."); empty when Unstated.
    QString unitNote;
    // The unit the header gives or stands for, whatever the user said.
    ChainageUnit headerUnit = ChainageUnit::Unstated;
    char separator = ',';
    // Every data row read, good or bad (blank lines are no rows).
    int rowCount = 0;
    std::vector<LevelCsvRow> rows;
    // The chainages of the good rows as they will be stored; none without rows.
    std::optional<ChainageRange> chainages;
    // One per bad row, in file order; problems of the whole file (no header,
    // a missing column) come first.
    std::vector<LevelProblem> problems;
    int unlistedProblems = 0;
    std::vector<LevelCsvPreviewRow> preview;

    bool importable() const { return problems.empty() && !rows.empty(); }
    int problemCount() const { return int(problems.size()) + unlistedProblems; }
    // A bad row's problem, kept while fewer than kListedProblems are.
    void addRowProblem(int line, const QString& message)
    {
        if (int(problems.size()) < kListedProblems)
            problems.push_back({line, message});
        else
            ++unlistedProblems;
    }
};
