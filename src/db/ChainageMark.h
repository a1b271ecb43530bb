#pragma once

#include <QtGlobal>

class Database;

// The file's mark of the quantity chainages' source: a counter that
// triggers move on every write that may change the chainages of Initial or
// DesignQty (a row inserted or deleted, a Chainage or SectionID changed),
// whichever program makes it, and for each section the counter's value at
// which its DesignQty chainages were last made those of Initial. While the
// two are equal the synchronisation has nothing to do.
//
// Files made before the mark get it when they are opened writable, as they
// get the level indexes; a file without it (read-only and made before)
// reports the mark as moved, so it is always synchronised.
class ChainageMark {
public:
    explicit ChainageMark(const Database& db) : m_db(db) {}

    // Whether the file holds the counter, its table of synchronised marks
    // and the triggers.
    bool isPresent() const;
    // Adds those missing in one transaction, a new counter at 0. Throws
    // DbError.
    void add() const;
    // Whether the chainages may have changed since section was last
    // synchronised: always true without the mark.
    bool moved(qint64 section) const;
    // Records that section's DesignQty chainages are now those of Initial
    // (inside the caller's transaction when one is open). A file that
    // cannot be written records nothing.
    void recordSync(qint64 section) const;

    // Held for a bulk insert into Initial inside the caller's transaction:
    // the connection's triggers are off while it lives (statements prepared
    // meanwhile fire none), and inserted(rows) moves the counter at once as
    // far as the rows' own triggers would have, one a row. The triggers
    // stay on, and inserted() does nothing, for a file without the mark or
    // with any other trigger on Initial. Throws DbError.
    class BulkInsert {
    public:
        explicit BulkInsert(const Database& db);
        ~BulkInsert();
        BulkInsert(const BulkInsert&) = delete;
        BulkInsert& operator=(const BulkInsert&) = delete;
        void inserted(qint64 rows) const;

    private:
        const Database& m_db;
        bool m_held = false;
    };

private:
    const Database& m_db;
};
