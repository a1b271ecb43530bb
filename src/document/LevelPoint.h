#pragma once

#include <QtGlobal>

// A point the section viewer edits, with the values that select its stored
// row: a ground point of one chainage's cross-section (position: its
// offset) in Initial, or a design level of the longitudinal section
// (position: its chainage) in DesignLevels.
struct LevelPoint {
    enum class Kind { Ground, DesignLevel };
    Kind kind = Kind::Ground;
    qint32 sectionId = 0;
    float chainage = 0; // a ground point's chainage
    double position = 0;
    double level = 0;
};
