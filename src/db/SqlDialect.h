#pragma once

#include <QString>

// The program's statements are written in the old engine's dialect; every
// statement passes through translateSql before it is prepared.
//   DELETE * FROM t        -> DELETE FROM t
//   isNull(x)              -> (x IS NULL)
//   TRUE / FALSE           -> 1 / 0
// Text inside single-quoted literals and [bracketed] names is left untouched.
// Derived tables, INSERT ... SELECT, NOT IN subqueries, DISTINCT and the
// aggregates are accepted by SQLite as they stand.
QString translateSql(const QString& jetSql);
