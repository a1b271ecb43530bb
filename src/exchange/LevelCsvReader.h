#pragma once

#include "quantity/LevelCsv.h"

#include <QByteArray>

class QFile;
class QIODevice;

// Reads a level file as a spreadsheet, a level book or a total station
// writes it: a header naming the columns Chainage, Offset and Level (and
// Bank for Executed), or their other names (Ch, Station, Sta, KM, Distance
// along; Off, O/S; RL, Elevation, Elev, Z, Height), matched without case and
// in any order, with or without a unit in brackets, other columns ignored;
// then one row per point. A line starting with "#" is a comment. Comma,
// semicolon or tab separate the fields (the header decides which); fields
// may be quoted, with "" for a quote inside. Numbers take "." as decimal
// point, or "," when the separator is ";"; a number grouped by thousands is
// refused with its own message. Chainages may be stations, km + metres
// ("5+000.00"), offsets may carry their side ("L10", "10R"). A UTF-8
// byte-order mark is skipped and UTF-16 text (spreadsheets' "Unicode text")
// is read too.
//
// The chainage unit is the user's, else the header's: a unit in brackets,
// "KM", or metres for "Station" and "Sta" without one, as survey tools
// write stations (LevelCsv::unit and unitNote say which, and why).
//
// The file is read as a stream (LevelFileText), one record at a time: a line
// longer than kMaxLineBytes or with more than kMaxFields fields is reported
// and the file is read no further, so that no file, whatever it holds, makes
// the reading take more than a bounded amount of memory beside its good rows.
//
// Every row is checked on its own and against the rows above it: numbers,
// the level check's limits, and (chainage, offset) repeated within the file.
// Checks against the table come later (LevelTableWriter).
class LevelCsvReader {
public:
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    static constexpr int kMaxFields = 16384; // the columns a spreadsheet holds

    // Opens the level file at path for reading: a regular file only. A named
    // pipe, a device or a folder is refused without waiting on it. false with
    // the reason in *error when it cannot.
    static bool open(QFile& file, const QString& path, QString* error);
    // unit: the user's (Unstated: the header's, if it gives one). Chainages
    // in metres are divided by 1000 into the km the program uses; the others
    // are read as km.
    static LevelCsv read(QIODevice& device, LevelTable table, ChainageUnit unit);
    static LevelCsv read(const QByteArray& data, LevelTable table, ChainageUnit unit);
};
