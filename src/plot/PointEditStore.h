#pragma once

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
class PointEditStore {
public:
    PointEditStore(const Database& db, qint32 sectionId);

    // The offsets next to u among the points of the chainage: the greatest at
    // or left of u and the least right of it.
    std::optional<double> groundOffsetAtOrBelow(float chainage, double u) const;
    std::optional<double> groundOffsetAbove(float chainage, double u) const;
    // The level of the first point of the chainage at that offset.
    std::optional<double> groundLevelAt(float chainage, double offset) const;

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
