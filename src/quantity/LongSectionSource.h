#pragma once

#include "quantity/SectionScan.h"
#include "quantity/SeriesPoint.h"

#include <QtGlobal>

class Database;
class DesignEngine;

// What the longitudinal section reads from the project: the series, once
// when the window opens (the design series again after an edit), and the
// level range of the window shown, at every drawing. Section and chainages
// are bound as numbers. Database failures reach the caller as DbError.
class LongSectionSource {
public:
    LongSectionSource(const Database& db, DesignEngine& design, qint32 sectionId);

    // The design level at every DesignQty chainage, interpolated or not.
    QList<SeriesPoint> designSeries();
    // The ground at the centre line and at the outermost points of each side,
    // and the executed centre line. Every Initial row of the section read
    // for it is shown to alsoVisit too (the level check), in one read.
    void loadGround(LongSectionSeries& series, const SectionScan::RowVisitor& alsoVisit = {});

    struct LevelRange {
        float min = 9999;
        float max = 0;
    };
    // Lowest and highest level of the design levels and of every surveyed
    // point (and, with executed levels, every executed point) whose chainage
    // lies in [first, last]; levels that are no number or beyond
    // LevelLimits::kMaxDrawnLevel take no part.
    LevelRange levelRange(float first, float last, bool executedLevels);

private:
    QList<SeriesPoint> readSeries(const QString& sql);

    const Database& m_db;
    DesignEngine& m_design;
    qint32 m_section;
};
