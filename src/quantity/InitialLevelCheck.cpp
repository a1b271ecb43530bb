#include "quantity/InitialLevelCheck.h"

#include "db/NumberFormat.h"

#include <cmath>

namespace {

// A stored value in a message: its Single text, a Null as empty text.
QString storedText(const StoredValue& v)
{
    return v.isNull() ? QString() : NumberFormat::singleText(v.number);
}

} // namespace

bool InitialLevelCheck::accepted(const LevelRow& row)
{
    if (row.level.isNull() || row.offset.isNull())
        return false;
    // The offset's magnitude is that of the number read from it (SQLite's
    // abs of a text); a level stored as text or blob sorts above every
    // number, so it counts as above the range.
    if (std::fabs(row.offset.number) > 100)
        return false;
    if (!row.level.isNumber())
        return false;
    return row.level.number >= 50 && row.level.number <= 200;
}

QString InitialLevelCheck::message(const LevelRow& row)
{
    const QString chainage = row.chainage.isNull() ? QString() : NumberFormat::fixedText(row.chainage.number, 3);
    return QStringLiteral("Chainage [") + chainage + QStringLiteral("], Offset [") + storedText(row.offset)
           + QStringLiteral("], Level [") + storedText(row.level)
           + QStringLiteral("]: Null, Negative, Zero Values or Values not in acceptable range in Initial Levels.");
}

void InitialLevelCheck::check(const LevelRow& row)
{
    if (!accepted(row))
        m_messages << message(row);
}
