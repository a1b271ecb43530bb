#include "quantity/SectionScan.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace {

QString columnsOf(SectionScan::Table table)
{
    return table == SectionScan::Table::Initial ? QStringLiteral("Chainage, Offset, [Level] FROM Initial")
                                                : QStringLiteral("Chainage, Offset, [Level], Bank FROM Executed");
}

const QString kOrder = QStringLiteral(" ORDER BY Chainage, Offset, ID");

StoredValue storedValue(const Statement& st, int column)
{
    StoredValue v;
    int type = SQLITE_NULL;
    // The number SQLite reads from the value, as the old per-chainage
    // queries read it (the leading number of a text).
    const double number = st.columnNumber(column, &type);
    switch (type) {
    case SQLITE_NULL:
        return v;
    case SQLITE_TEXT:
        v.kind = StoredValue::Kind::Text;
        v.bytes = st.columnBytes(column);
        break;
    case SQLITE_BLOB:
        v.kind = StoredValue::Kind::Blob;
        v.bytes = st.columnBytes(column);
        break;
    default:
        v.kind = StoredValue::Kind::Number;
        break;
    }
    v.number = number;
    return v;
}

// v set to a number: a value read earlier into the same row may have left
// bytes, which a number has none of.
void setNumber(StoredValue& v, double number)
{
    v.kind = StoredValue::Kind::Number;
    v.number = number;
    if (!v.bytes.isNull())
        v.bytes = QByteArray();
}

// The same as assigning from, touching bytes only where there are any.
void assignRow(LevelRow& to, const LevelRow& from)
{
    to.chainage.assign(from.chainage);
    to.offset.assign(from.offset);
    to.level.assign(from.level);
    to.bank.assign(from.bank);
}

} // namespace

SectionScan::SectionScan(const Database& db, Table table, qint64 sectionId, std::optional<double> chainage)
    : m_st(db.prepare(QStringLiteral("SELECT ") + columnsOf(table) + QStringLiteral(" WHERE SectionID=?")
                      + (chainage ? QStringLiteral(" AND Chainage=?") : QString()) + kOrder)),
      m_table(table)
{
    m_st.bind(1, sectionId);
    if (chainage)
        m_st.bind(2, *chainage);
}

QString SectionScan::chainageSql(Table table)
{
    return QStringLiteral("SELECT ") + columnsOf(table) + QStringLiteral(" WHERE SectionID=? AND Chainage=?") + kOrder;
}

// Inline in the loops that read rows: it runs for every row.
Q_ALWAYS_INLINE void SectionScan::readRow(const Statement& st, Table table, LevelRow& row)
{
    // Nearly every row holds numbers only: they are set in place. Any other
    // row is read again value by value.
    double chainage = 0, offset = 0, level = 0;
    if (!st.columnStoredNumber(0, chainage) || !st.columnStoredNumber(1, offset) || !st.columnStoredNumber(2, level)) {
        row = readRow(st, table);
        return;
    }
    setNumber(row.chainage, chainage);
    setNumber(row.offset, offset);
    setNumber(row.level, level);
    if (table == Table::Executed)
        row.bank = storedValue(st, 3);
    else if (!row.bank.isNull())
        row.bank = StoredValue();
}

LevelRow SectionScan::readRow(const Statement& st, Table table)
{
    // Built in place: no value is moved or assigned.
    return LevelRow{storedValue(st, 0), storedValue(st, 1), storedValue(st, 2),
                    table == Table::Executed ? storedValue(st, 3) : StoredValue()};
}

std::vector<LevelRow> SectionScan::readAll(Statement& st, Table table)
{
    std::vector<LevelRow> rows;
    while (st.step())
        readRow(st, table, rows.emplace_back());
    return rows;
}

bool SectionScan::readRows(std::vector<LevelRow>& rows)
{
    // The rows are read over those the list holds; held counts them, so
    // that the loop adds a row only past the end.
    size_t held = rows.size();
    size_t count = 0;
    const auto nextSlot = [&]() -> LevelRow& {
        if (count == held) {
            rows.emplace_back();
            ++held;
        }
        return rows[count];
    };
    // The first row of the next chainage has been read already.
    if (m_hasLookahead) {
        assignRow(nextSlot(), m_lookahead);
        ++count;
        m_hasLookahead = false;
    }
    while (!m_end) {
        if (!m_st.step()) {
            m_end = true;
            m_st.reset();
            break;
        }
        LevelRow& row = nextSlot();
        readRow(m_st, m_table, row);
        if (count > 0 && !(row.chainage == rows.front().chainage)) {
            assignRow(m_lookahead, row);
            m_hasLookahead = true;
            break;
        }
        ++count;
    }
    rows.resize(count);
    if (count == 0)
        return false;
    if (m_visitor)
        m_visitor(rows);
    return true;
}

bool SectionScan::readGroup()
{
    for (;;) {
        ChainageGroup group;
        if (!m_spareRows.empty()) {
            group.rows = std::move(m_spareRows.back());
            m_spareRows.pop_back();
        }
        if (!readRows(group.rows)) {
            recycle(group);
            return false;
        }
        group.chainage.assign(group.rows.front().chainage);
        if (group.chainage.isNull()) {
            recycle(group);
            continue;
        }
        m_anyChainage = true;
        m_window.push_back(std::move(group));
        return true;
    }
}

const ChainageGroup* SectionScan::find(const StoredValue& key)
{
    while (m_window.empty() || !(key < m_window.back().chainage)) {
        if (!readGroup())
            break;
    }
    for (const ChainageGroup& group : m_window) {
        if (group.chainage == key)
            return &group;
    }
    return nullptr;
}

const ChainageGroup* SectionScan::next(const StoredValue* after)
{
    for (const ChainageGroup& group : m_window) {
        if (!after || *after < group.chainage)
            return &group;
    }
    while (readGroup()) {
        const ChainageGroup& group = m_window.back();
        if (!after || *after < group.chainage)
            return &group;
    }
    return nullptr;
}

void SectionScan::dropBefore(const StoredValue& key)
{
    while (!m_window.empty() && m_window.front().chainage < key) {
        recycle(m_window.front());
        m_window.pop_front();
    }
}

void SectionScan::finish()
{
    do {
        for (ChainageGroup& group : m_window)
            recycle(group);
        m_window.clear();
    } while (readGroup());
}

void SectionScan::recycle(ChainageGroup& group)
{
    // The window holds a few groups at a time: a few spare lists are enough.
    constexpr size_t kSpares = 4;
    if (m_spareRows.size() == kSpares)
        return;
    m_spareRows.push_back(std::move(group.rows));
}
