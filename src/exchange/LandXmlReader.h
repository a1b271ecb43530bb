#pragma once

#include "exchange/LandXmlLevels.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QFile;
class QIODevice;

// Reads the levels of one alignment of a LandXML file (1.0 to 1.2) for the
// import into a section:
//   - its cross-sections (Alignment/CrossSects/CrossSect): the points of one
//     surface into Initial - the one named, by default the first whose name
//     reads as existing ground ("Existing ground", "EG", "OG", "Ground",
//     "Existing", in any case) - and those of another, when named, into
//     Executed. A CrossSectSurf gives its points as PntList2D "offset
//     elevation" pairs, a DesignCrossSectSurf as CrossSectPnt elements;
//     offsets are signed as in the program, left of the centre line negative;
//   - its profile (the first Alignment/Profile/ProfAlign), when asked, into
//     DesignLevels: the PVIs with their vertical curves (VerticalProfile),
//     sampled at every PVI and curve end, at the stations of the file's
//     cross-sections and at the section's chainages, within the profile.
// The alignment read is the one named, else the first that has
// cross-sections (or a profile, when design levels are asked for).
//
// Stations are converted into chainages by the alignment's station
// equations (StationEquations), and every length from the linear unit of
// Units (metric, or feet and US survey feet) into metres, chainages into km.
// The file gives its Units before the alignments, and an alignment its
// station equations before the cross-sections and the profile, as
// exporters write them; a file that does not is refused, since its values
// would be read in the wrong unit or stationing. A cross-section's station
// lies within its alignment, staStart to staStart + length.
//
// Every point is checked as a level file's row is: the level check's
// limits, and (chainage, offset) repeated within the file; each problem
// names the line and the element ("Line 57: CrossSect sta="120.000",
// surface "EG", offset 5: Level 230.5 is outside 50 to 200."). The checks
// against the tables come later (LevelImporter).
//
// The file is read as a stream of tokens (QXmlStreamReader) fed a chunk at a
// time, and only the rows of the alignment read are kept. A DOCTYPE that
// declares entities is refused: LandXML needs none, and their expansion is
// how a small file becomes a huge text; QXmlStreamReader does not fetch
// external entities at all. A token (a text, a tag) longer than
// kMaxTokenBytes, elements nested deeper than kMaxDepth, or more than
// Options::maxPoints points end the reading with a problem, so that no file
// makes it hold more than that beside its good rows.
class LandXmlReader {
public:
    static constexpr qint64 kMaxTokenBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr qint64 kMaxPoints = 4000000;

    struct Options {
        QString alignment;       // empty: the first with something to import
        QString surface;         // into Initial; empty: the first that reads as existing ground
        QString executedSurface; // into Executed; empty: none
        bool designProfile = false;
        // The section's chainages (km) as stored, where the profile is
        // sampled besides the file's own cross-sections.
        std::vector<double> sectionChainages;
        qint64 maxPoints = kMaxPoints;
    };

    // Opens the file for reading: a regular file only, as a level file
    // (LevelCsvReader::open). false with the reason in *error when it cannot.
    static bool open(QFile& file, const QString& path, QString* error);
    static LandXmlLevels read(QIODevice& device, const Options& options);
    static LandXmlLevels read(const QByteArray& data, const Options& options);
    // Whether a surface's name is one of the names of existing ground,
    // without case and with blanks, "_" and "-" alike.
    static bool readsAsExistingGround(const QString& name);
};
