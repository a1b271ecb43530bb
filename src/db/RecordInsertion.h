#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Database;

// The records Edit > "&Add" puts into the project: a package or a section
// with the ID it was given, and batches of empty rows of a section's table.
// Failures reach the caller as DbError.
class RecordInsertion {
public:
    // A package's phase is the year it was added in.
    static void addPackage(const Database& db, qint32 id, qint64 phase);
    static void addSection(const Database& db, qint32 id, qint32 packageId);
    // n rows of table for the section, at the chainage (a Single) when one
    // is given: one prepared statement and one commit for the batch. Rows
    // inserted before a refused one stay; a failed commit rolls the batch
    // back.
    static void addSectionRows(const Database& db, const QString& table, qint32 sectionId,
                               std::optional<double> chainage, int n);
};
