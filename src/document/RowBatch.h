#pragma once

#include <QList>
#include <QString>

// The rows of a sheet that one save or delete writes, in the order they go.
// The document writes them (ProjectDocument::writeRows): every row of a
// batch of several in one transaction, a batch of one row as one statement.
class RowBatch {
public:
    // Where a batch stopped.
    struct Failure {
        enum class Stage {
            Begin,  // the transaction could not start: nothing changed
            Row,    // a row was refused: the rows before it are stored
            Commit, // the database refused the commit: nothing is stored
        };
        Stage stage;
        int row; // the refused row; the first row of the batch otherwise
        QString description;
    };

    virtual ~RowBatch() = default;
    virtual QList<int> rows() const = 0;
    // Stores one row. Throws DbError, and then leaves the row as it was.
    virtual void write(int row) = 0;
    // The database refused the commit: undoes what the writes changed in
    // memory.
    virtual void commitRefused() {}
};
