#include "quantity/InitialLevelCheck.h"

#include "db/NumberFormat.h"
#include "db/Single.h"
#include "quantity/LevelCheck.h"
#include "quantity/LevelLimits.h"

#include <cfloat>
#include <cmath>

namespace {

// A stored value in a message: its Single text, a Null as empty text.
QString storedText(const StoredValue& v)
{
    return v.isNull() ? QString() : Single::text(v.number);
}

// Whether the row's values are numbers in the accepted ranges, which have
// no fault and are accepted: numbers in these ranges are finite and held by
// a Single (a NaN fails the comparisons). Nearly every row is one.
bool soundPoint(const LevelRow& row)
{
    return row.chainage.isNumber() && row.offset.isNumber() && row.level.isNumber()
           && std::fabs(row.chainage.number) <= double(FLT_MAX) && std::fabs(row.offset.number) <= LevelLimits::kMaxOffset
           && row.level.number >= LevelLimits::kMinLevel && row.level.number <= LevelLimits::kMaxLevel;
}

// Whether two rows are points of one chainage at one offset. The rows
// arrive in chainage and offset order: such points are neighbours. Before
// the first row the previous one holds Nulls, which match nothing. The
// offsets are compared first: neighbours nearly always differ there.
bool sameOffset(const LevelRow& row, const LevelRow& previous)
{
    return row.offset.number == previous.offset.number && row.chainage.number == previous.chainage.number
           && row.chainage.isNumber() && row.offset.isNumber() && previous.chainage.isNumber()
           && previous.offset.isNumber();
}

} // namespace

bool InitialLevelCheck::accepted(const LevelRow& row)
{
    if (row.level.isNull() || row.offset.isNull())
        return false;
    // The offset's magnitude is that of the number read from it (SQLite's
    // abs of a text); a level stored as text or blob sorts above every
    // number, so it counts as above the range.
    if (std::fabs(row.offset.number) > LevelLimits::kMaxOffset)
        return false;
    if (!row.level.isNumber())
        return false;
    return row.level.number >= LevelLimits::kMinLevel && row.level.number <= LevelLimits::kMaxLevel;
}

QString InitialLevelCheck::message(const LevelRow& row)
{
    const QString chainage = row.chainage.isNull() ? QString() : NumberFormat::fixedText(row.chainage.number, 3);
    return QStringLiteral("Chainage [") + chainage + QStringLiteral("], Offset [") + storedText(row.offset)
           + QStringLiteral("], Level [") + storedText(row.level)
           + QStringLiteral("]: Null, Negative, Zero Values or Values not in acceptable range in Initial Levels.");
}

void InitialLevelCheck::check(std::span<const LevelRow> rows)
{
    if (rows.empty())
        return;
    // Within the rows the one before is at hand; only the last is kept for
    // the next call.
    const LevelRow* previous = &m_previous;
    bool previousSame = m_previousSame;
    for (const LevelRow& row : rows) {
        if (!soundPoint(row))
            checkValues(row);
        const bool same = sameOffset(row, *previous);
        if (same)
            reportSameOffset(row, *previous, previousSame);
        previousSame = same;
        previous = &row;
    }
    m_previousSame = previousSame;
    // The messages name no bank: it is not kept.
    m_previous.chainage.assign(rows.back().chainage);
    m_previous.offset.assign(rows.back().offset);
    m_previous.level.assign(rows.back().level);
}

void InitialLevelCheck::checkValues(const LevelRow& row)
{
    // A value that is no number is named as such, not as out of range.
    const QString fault = LevelCheck::initialFault(row);
    if (!fault.isEmpty())
        m_messages << LevelCheck::initialMessage(row, fault);
    else if (!accepted(row))
        m_messages << message(row);
}

void InitialLevelCheck::reportSameOffset(const LevelRow& row, const LevelRow& previous, bool previousSame)
{
    // Each of the points is reported, the first of them once.
    const QString problem = QStringLiteral("Another point of this chainage has the same offset");
    if (!previousSame)
        m_messages << LevelCheck::initialMessage(previous, problem);
    m_messages << LevelCheck::initialMessage(row, problem);
}
