#pragma once

#include <QString>

class Database;

// The ID to give a new Package or Sections row: MAX(ID) + 1, or 1 for an
// empty table. Gaps are not reused. table is one of the program's fixed table
// names, never typed text. Throws DbError.
qint32 nextId(const Database& db, const QString& table);
