#pragma once

#include "quantity/LevelCsv.h"
#include "quantity/RowPlaces.h"

#include <vector>

// One design level of a file, as DesignLevels will store it (Singles;
// chainage in km).
struct DesignLevelRow {
    int line = 0;   // line of the element it was read or computed from
    int place = -1; // that element, in ImportedLevels::places
    double chainage = 0;
    double level = 0;
};

// Levels read from one file for the tables of a section, from a format that
// may fill several of them at once (LandXmlReader): each row checked on its
// own and against the rows of the same table above it in the file. The
// chainages are km, their unit known. Nothing of it may be imported unless
// problems is empty (LevelImporter).
struct ImportedLevels {
    std::vector<LevelCsvRow> initial;
    std::vector<LevelCsvRow> executed; // Bank left empty
    std::vector<DesignLevelRow> designLevels;
    // One per bad row or element, in file order; beyond
    // LevelCsv::kListedProblems they are counted, not kept.
    std::vector<LevelProblem> problems;
    int unlistedProblems = 0;
    // The elements the rows came from (their place), for the messages of
    // the check against the tables.
    RowPlaces places;

    int rowCount() const { return int(initial.size() + executed.size() + designLevels.size()); }
    int problemCount() const { return int(problems.size()) + unlistedProblems; }
    bool importable() const { return problemCount() == 0 && rowCount() > 0; }
    void addProblem(int line, const QString& message)
    {
        if (int(problems.size()) < LevelCsv::kListedProblems)
            problems.push_back({line, message});
        else
            ++unlistedProblems;
    }
};
