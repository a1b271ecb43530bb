#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

class Database;

// The statements by which the viewer selects and edits points: the existing
// ground points (Initial) of one chainage in cross-section mode and the
// design levels (DesignLevels) in longitudinal mode. Every value is bound as
// a number; values written pass through the Single rule, the old values
// that select the row are matched as given. Each edit is one
// statement, committed as it runs; a failure reaches the caller as DbError
// and leaves the table as it was. The edits return the rows they changed.
class LevelPointStore {
public:
    LevelPointStore(const Database& db, qint32 sectionId);

    // The offsets next to u among the points of the chainage: the greatest at
    // or left of u and the least right of it.
    std::optional<double> groundOffsetAtOrBelow(float chainage, double u) const;
    std::optional<double> groundOffsetAbove(float chainage, double u) const;
    // The level of the first point of the chainage at that offset.
    std::optional<double> groundLevelAt(float chainage, double offset) const;

    // What keeps a ground point from being stored at (offset, level) of the
    // chainage, in the words a level file's rows are refused with: values
    // outside the level check's limits, and an offset the chainage already
    // has, which the level check refuses too. A change names the stored
    // offset of the point it moves (replacing), whose own row is no obstacle.
    // Empty when the point may be stored. Throws DbError.
    QStringList groundProblems(float chainage, double offset, double level,
                               std::optional<double> replacing = std::nullopt) const;
    // The same for a design level: its level, and a chainage that has a
    // design level already (the first row of a chainage is the one in force,
    // so a second would be stored but never used).
    QStringList designLevelProblems(double chainage, double level,
                                    std::optional<double> replacing = std::nullopt) const;

    int changeGround(float chainage, double oldOffset, double oldLevel, double offset, double level) const;
    int addGround(float chainage, double offset, double level) const;
    int deleteGround(float chainage, double oldOffset, double oldLevel) const;

    int changeDesignLevel(double oldChainage, double oldLevel, double chainage, double level) const;
    int addDesignLevel(double chainage, double level) const;
    int deleteDesignLevel(double oldChainage, double oldLevel) const;

private:
    std::optional<double> groundValue(const char* sql, float chainage, double value) const;

    const Database& m_db;
    qint32 m_section;
};
