#pragma once

#include <QString>

// The two survey tables of a section that levels are imported into.
enum class LevelTable { Initial, Executed };

// The table's name in SQL; one of two fixed names, never typed text.
inline QString levelTableName(LevelTable table)
{
    return table == LevelTable::Executed ? QStringLiteral("Executed") : QStringLiteral("Initial");
}

// The table as the Data menu names it.
inline QString levelTableCaption(LevelTable table)
{
    return table == LevelTable::Executed ? QStringLiteral("Executed Levels") : QStringLiteral("Initial Levels");
}
