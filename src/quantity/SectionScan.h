#pragma once

#include "quantity/ChainageGroup.h"

#include "db/Statement.h"

#include <deque>
#include <functional>
#include <optional>
#include <span>

class Database;

// One ordered read of a section's rows of Initial or Executed (chainage,
// offset, ID: the order of the covering index, so no row is read from the
// table), handed out one chainage at a time.
//
// Every row read passes the row visitor first, a chainage's rows at a time
// and in the order read (the level check sees all of them, also those of
// chainages nobody asks for, and of rows without a chainage). The groups read are kept
// in a small window until they are dropped; lookups move forward only, as
// the quantity run walks the chainages in order. Rows without a chainage
// reach the visitor but form no group. Throws DbError.
class SectionScan {
public:
    enum class Table { Initial, Executed };
    // Called once for each run of rows with one chainage, before the group
    // is handed out.
    using RowVisitor = std::function<void(std::span<const LevelRow>)>;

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
    // The same into row, replacing the values it held.
    static void readRow(const Statement& st, Table table, LevelRow& row);
    // Reads the rows of the next chainage into rows, overwriting the rows
    // it holds, and shows them to the visitor; false at the end of the rows.
    bool readRows(std::vector<LevelRow>& rows);
    // Reads the next group into the window; false at the end of the rows.
    bool readGroup();
    // Keeps the row list of a group that is dropped, so that the next group
    // read overwrites its rows instead of building new ones.
    void recycle(ChainageGroup& group);

    Statement m_st;
    Table m_table;
    RowVisitor m_visitor;
    std::deque<ChainageGroup> m_window;
    std::vector<std::vector<LevelRow>> m_spareRows;
    // The first row of the next chainage, read with the rows before it.
    LevelRow m_lookahead;
    bool m_hasLookahead = false;
    bool m_end = false;
    bool m_anyChainage = false;
};
