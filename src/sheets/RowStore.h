#pragma once

#include "document/RowBatch.h"

#include <QList>

#include <functional>
#include <optional>

class GridModel;
class ProjectDocument;
struct ProjectChange;

// The edited rows of a sheet's grid model, and rows deleted from it, as the
// batches the document writes (ProjectDocument::writeRows); change is what
// each batch changes.
class RowStore {
public:
    using Failure = RowBatch::Failure;

    // beforeWrite runs right before each row is written (the layouts turn
    // the row's text black).
    RowStore(ProjectDocument& document, GridModel& model, std::function<void(int row)> beforeWrite);

    // Writes every row with pending edits, in row order, in one transaction.
    // A refused row ends the batch; it and the rows after it stay pending.
    // When the commit fails, the typed values of the batch are pending again.
    std::optional<Failure> saveRows(const ProjectChange& change);
    // Writes one row on its own.
    std::optional<Failure> writeRow(int row, const ProjectChange& change);
    // Deletes the records of the rows, from the last row up so that the rows
    // still to go keep their numbers. The rows deleted before a refused one
    // stay deleted; a failed commit deletes none of them (the grid then
    // shows stale rows until it is read again).
    std::optional<Failure> deleteRows(QList<int> rows, const ProjectChange& change);

private:
    ProjectDocument& m_document;
    GridModel& m_model;
    std::function<void(int)> m_beforeWrite;
};
