#pragma once

class Database;

enum class DeletedRows { Packages, Sections };

// Removes every row left without its owner after packages or sections were
// deleted. After packages, the sections of vanished packages go first so that
// their level, design and quantity rows are orphans too. Each statement
// commits on its own. Throws DbError.
void cleanOrphans(const Database& db, DeletedRows deleted);
