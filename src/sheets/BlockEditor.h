#pragma once

#include "sheets/Transform.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QUndoStack>

#include <optional>

class CellTable;

// Copy, cut, paste and Transform over a block of cells, and the two-step
// undo of these edits and of single-cell edits. Blocks are in (column, row)
// cell coordinates; texts of several cells separate cells by a tab and rows
// by CR LF, as the clipboard holds them.
//
// Undo keeps what each edit replaced, the newest two edits only; undoing
// puts the replaced texts back and nothing is redone.
class BlockEditor {
public:
    explicit BlockEditor(CellTable& cells);
    ~BlockEditor();
    BlockEditor(const BlockEditor&) = delete;
    BlockEditor& operator=(const BlockEditor&) = delete;

    // The block's text, without a trailing separator; rows past the last one
    // are left out.
    QString copy(const QRect& block) const;
    // The block's text, after which its cells are emptied; undoable.
    QString cut(const QRect& block);
    // Writes text from (row, col) on; values that fall outside the table are
    // dropped. Undoable.
    void paste(int row, int col, const QString& text);
    // Every cell of the block becomes the operand (Set) or its leading
    // number with the operand added, subtracted or multiplied; undoable.
    void transform(const QRect& block, const Transform& transform);
    // Keeps the cell's text before the user edits it in place.
    void captureCell(int row, int col);

    bool canUndo() const { return m_stack.canUndo(); }
    // Its canUndoChanged tells when canUndo() changes.
    const QUndoStack& undoStack() const { return m_stack; }
    // Nothing can be undone any more: the rows the kept texts were taken
    // from have moved (rows deleted, added or read again), and pasting the
    // texts back by position would write them over other records.
    void forgetEdits() { m_stack.clear(); }
    // The cells (columns by rows) that the next undo restores.
    std::optional<QRect> undoCells() const;
    // Restores the texts that the newest edit not yet undone replaced.
    void undo();
    // Esc in an open cell: when the newest edit not yet undone is the
    // capture of this cell, its text is written back and the edit is spent.
    bool revertCell(int row, int col);

    // Writes text in the shape copy() gives from (row, col) on and returns
    // the texts it replaced, in the same shape (cells outside the table as
    // empty texts), so that pasting them at the same cell restores them.
    QString pasteText(int row, int col, QString text);

private:
    class RestoreCommand;
    void push(int row, int col, const QString& replaced);
    RestoreCommand* newest() const;

    CellTable& m_cells;
    QUndoStack m_stack;
};
