#pragma once

#include "quantity/LevelRow.h"

#include <QStringList>

#include <span>

// The acceptance check of Initial levels, fed with the rows of a section in
// chainage, offset and ID order: a point is accepted when its Offset and
// Level are not Null, |Offset| <= 100 and 50 <= Level <= 200. Every point
// that is not accepted gets one message, in the order the rows arrive; so
// does a value that is no number (LevelCheck::initialFault), and each of two
// points of one chainage at the same offset.
class InitialLevelCheck {
public:
    // Rows that follow the rows checked before, in their order.
    void check(std::span<const LevelRow> rows);
    void check(const LevelRow& row) { check(std::span<const LevelRow>(&row, 1)); }

    static bool accepted(const LevelRow& row);
    static QString message(const LevelRow& row);

    bool found() const { return !m_messages.isEmpty(); }
    const QStringList& messages() const { return m_messages; }

private:
    // The fault or range message of the row, if any.
    void checkValues(const LevelRow& row);
    // The messages of a row at the offset of the row before it, previousSame
    // whether that one was at the offset of its own previous row.
    void reportSameOffset(const LevelRow& row, const LevelRow& previous, bool previousSame);

    QStringList m_messages;
    // The last row checked (without its bank).
    LevelRow m_previous;
    bool m_previousSame = false;
};
