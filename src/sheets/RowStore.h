#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;
class GridModel;

// Writes the edited rows of a sheet's grid model to the project database
// and deletes rows from it, each batch in one transaction.
class RowStore {
public:
    // Where a write or delete stopped.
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

    // beforeWrite runs right before each row is written (the layouts turn
    // the row's text black).
    RowStore(const Database& database, GridModel& model, std::function<void(int row)> beforeWrite);

    // Writes every row with pending edits, in row order. A refused row ends
    // the batch; it and the rows after it stay pending. When the commit
    // fails, the typed values of the batch are pending again.
    std::optional<Failure> saveRows();
    // Writes one row on its own.
    std::optional<Failure> writeRow(int row);
    // Deletes the records of the rows, from the last row up so that the rows
    // still to go keep their numbers. The rows deleted before a refused one
    // stay deleted; a failed commit deletes none of them (the grid then
    // shows stale rows until it is read again).
    std::optional<Failure> deleteRows(QList<int> rows);

private:
    // Runs step for each row inside one transaction, stopping at the first
    // refused row; commitRefused undoes what the caller changed in memory
    // when the commit itself is refused.
    std::optional<Failure> eachInTransaction(const QList<int>& rows, const std::function<void(int row)>& step,
                                             const std::function<void()>& commitRefused);

    const Database& m_database;
    GridModel& m_model;
    std::function<void(int)> m_beforeWrite;
};
