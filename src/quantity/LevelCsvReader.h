#pragma once

#include "quantity/LevelCsv.h"

#include <QByteArray>

// Reads a level file as a spreadsheet or a level book writes it: a header
// naming the columns Chainage, Offset and Level (and Bank for Executed),
// matched without case and in any order, other columns ignored; then one row
// per point. Comma, semicolon or tab separate the fields (the header decides
// which); fields may be quoted, with "" for a quote inside. Numbers take "."
// as decimal point, or "," when the separator is ";". A UTF-8 byte-order mark
// is skipped and UTF-16 text (spreadsheets' "Unicode text") is read too.
//
// Every row is checked on its own and against the rows above it: numbers,
// the level check's limits, and (chainage, offset) repeated within the file.
// Checks against the table come later (LevelTableWriter).
class LevelCsvReader {
public:
    // Chainages in ChainageUnit::Metres are divided by 1000 into the km the
    // program uses; the others are read as km.
    static LevelCsv read(const QByteArray& data, LevelTable table, ChainageUnit unit);
};
