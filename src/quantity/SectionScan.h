#pragma once

#include "quantity/ChainageGroup.h"

#include "db/Statement.h"

#include <deque>
#include <functional>
#include <optional>

class Database;

// One ordered read of a section's rows of Initial or Executed (chainage,
// offset, ID: the order of the covering index, so no row is read from the
// table), handed out one chainage at a time.
//
// Every row read passes the row visitor first (the level check sees all of
// them, also those of chainages nobody asks for). The groups read are kept
// in a small window until they are dropped; lookups move forward only, as
// the quantity run walks the chainages in order. Rows without a chainage
// reach the visitor but form no group. Throws DbError.
class SectionScan {
public:
    enum class Table { Initial, Executed };
    using RowVisitor = std::function<void(const LevelRow&)>;

    // Every row of the section; with a chainage, the rows of that chainage only.
    SectionScan(const Database& db, Table table, qint64 sectionId, std::optional<double> chainage = std::nullopt);

    void setRowVisitor(RowVisitor visitor) { m_visitor = std::move(visitor); }

    // The group whose chainage equals key, reading on as far as needed;
    // null when the section has none. Keys must not fall below what was
    // dropped.
    const ChainageGroup* find(const StoredValue& key);
    // The first group whose chainage is greater than after (the first group
    // of all when after is null); null at the end.
    const ChainageGroup* next(const StoredValue* after);
    // Forgets the groups whose chainage is below key.
    void dropBefore(const StoredValue& key);
    // Reads the rows left, so that the visitor has seen every row.
    void finish();
    // Whether any row read so far had a chainage.
    bool anyChainage() const { return m_anyChainage; }

    // The rows of one chainage read in full: every row of the group.
    static std::vector<LevelRow> readAll(Statement& st, Table table);
    // The statement of one chainage's rows (section and chainage bound by
    // the caller as parameters 1 and 2).
    static QString chainageSql(Table table);

private:
    static LevelRow readRow(const Statement& st, Table table);
    // The same into row, which holds Null values.
    static void readRow(const Statement& st, Table table, LevelRow& row);
    // Reads the next row into rows and shows it to the visitor; false (and
    // the end marked) when there are no more rows.
    bool stepInto(std::vector<LevelRow>& rows);
    // Reads the next group into the window; false at the end of the rows.
    bool readGroup();
    // Keeps the row list of a group that is dropped, so that the next group
    // read reuses its memory instead of growing a new list row by row.
    void recycle(ChainageGroup& group);

    Statement m_st;
    Table m_table;
    RowVisitor m_visitor;
    std::deque<ChainageGroup> m_window;
    std::vector<std::vector<LevelRow>> m_spareRows;
    std::optional<LevelRow> m_lookahead;
    bool m_end = false;
    bool m_anyChainage = false;
};
