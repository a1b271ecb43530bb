#pragma once

#include <QString>

#include <optional>

class Database;

// The name of the project's typical section (the first design of
// DesignList), which names its picture among the models. None when the
// project has no such design. Throws DbError.
class TypicalSectionName {
public:
    static std::optional<QString> read(const Database& db);
};
