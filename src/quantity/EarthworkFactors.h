#pragma once

#include <QtGlobal>

class Database;

// The earthwork factors of a design, stored with it (table DesignFactors,
// one row per DesignID; a design without a row has both factors 1).
//   cutBulking     the volume that one bank m³ of cut makes once dug and
//                  placed (loose, or compacted if the engineer measures so)
//   fillShrinkage  the volume of that placed material that one m³ of fill
//                  takes up (more than 1 where the fill shrinks as it is
//                  compacted)
// The balance sets the cut against the fill in fill measure: adjusted cut =
// cut × cutBulking / fillShrinkage. Cut and fill as computed from the
// cross-sections are bank volumes.
struct EarthworkFactors {
    double cutBulking = 1;
    double fillShrinkage = 1;

    // The factor of the adjusted cut.
    double cutFactor() const { return cutBulking / fillShrinkage; }
    // Both factors lie within [kMinimum, kMaximum].
    bool isValid() const;
    static constexpr double kMinimum = 0.5;
    static constexpr double kMaximum = 2.0;

    // Throws DbError; a file without the table gives the defaults.
    static EarthworkFactors read(const Database& db, qint64 designId);
    // The table must exist: Database adds it to older files when they are
    // opened for writing. Throws DbError.
    static void write(const Database& db, qint64 designId, const EarthworkFactors& factors);
};
