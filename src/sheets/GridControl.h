#pragma once

#include "sheets/CellTable.h"
#include "sheets/GridModel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class GridDelegate;
class GridModel;
class GridView;
class QKeyEvent;
class QMouseEvent;
class Recordset;

// Whether the sheet has opened the cell for editing.
enum class CellState { Idle, Editing };

// The grid of the data sheets and the quantity sheets: a table view over
// the sheet's own model, offering the grid operations and notifications
// that the sheets are written against (Text, Rows, Cols, topRow, gotoCell,
// updateRow, selItem, ... and editEnded, keyDown, cellClick, ...).
//
// Rows and columns are 0-based; -1 addresses the header row or the row-header
// column. Sizes are pixels (the layouts' "grid units").
//
// Selection of rows or columns by their headers is the grid's own (selRowCount,
// selItem); the block that the sheets highlight is painted through
// setHighlight.
class GridControl : public QWidget, public CellTable {
    Q_OBJECT
public:
    explicit GridControl(QWidget* parent = nullptr);

    // Binding and display.
    void setDataSource(Recordset* recordset);
    void setUpdateTable(const QString& table);
    void refresh();
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    int rows() const override;
    int cols() const override;
    void setCols(int cols); // unbound grids only
    int currentRow() const;
    int currentCol() const;
    void setRow(int row);
    void setCol(int col);
    int topRow() const;
    int bottomRow() const;
    void setTopRow(int row);
    void setBottomRow(int row);

    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;

    void setColWidth(int col, int width);
    int colWidth(int col) const;
    // A share of the width the columns without a share leave.
    void setColWidthPercent(int col, int percent);
    // The width of the column's title and the rows in view, at least minimum.
    void fitColWidth(int col, int minimum);
    // The width that shows every column: header, columns, scroll bar.
    int preferredWidth() const;
    // One notch of the mouse wheel: rotation below 1 scrolls down by two
    // rows, 1 or more up by two (one at the ends of the grid).
    void wheelStep(int rotation);
    // The horizontal alignment of the column's cells and of its cell editor.
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    // How the column shows stored numbers (the editor always opens on the
    // full stored value).
    void setNumberDisplay(int col, NumberDisplay display);
    void deleteCols(int first, int count);

    void setRowForeColor(int row, const QColor& colour);
    void setCellForeColor(int row, int col, const QColor& colour);
    void setCellBackColor(int row, int col, const QColor& colour);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    // The background of every cell of a header: Qt::Horizontal the column
    // titles, Qt::Vertical the row-header column. setCellBackColor(-1, col, ...)
    // colours one title over it.
    void setHeaderColour(Qt::Orientation orientation, const QColor& colour);
    // The colour of column col's title; col -1: of the row-header column.
    QColor headerColour(int col) const;

    bool colEditable(int col) const;
    void setColEditable(int col, bool editable);
    int colKind(int col) const;
    void setCellState(int row, int col, CellState state);
    CellState cellState(int row, int col) const;

    int editSelStart() const;
    int editSelLength() const;
    void setEditSelStart(int pos);
    void setEditSelLength(int length);
    void startEdit();
    void endEdit();
    bool isEditing() const;
    // The text in the open cell editor ("" when none).
    QString editorText() const;
    // The open cell editor; nullptr when none.
    QWidget* editor() const;

    void gotoCell(int row, int col);
    // Stores row's edited texts with one UPDATE keyed by the row's ID.
    // Throws DbError when the value or the database refuses.
    void updateRow(int row);
    // Deletes the row's record. Throws DbError.
    void deleteRow(int row);
    bool rowPending(int row) const;
    QList<int> pendingRows() const;
    void clearSelection();
    int selRowCount() const;
    int selColCount() const;
    // The i-th selected row (or column when no row is selected), i from 1.
    int selItem(int i) const;
    // Header selection as a user's click on a row or column header does it.
    void selectRows(const QList<int>& selection);
    void selectCols(const QList<int>& selection);

    int frozenCols() const { return m_frozenCols; }
    void setFrozenCols(int cols);
    bool freeze() const { return m_freeze; }
    void setFreeze(bool on);
    // The view that shows the frozen columns (visible while frozen).
    GridView* frozenView() const { return m_frozenView; }

    void addRows(int row);
    void setCellEmphasis(int row, int col, bool on);
    void setCellToolTip(int row, int col, const QString& text);
    QString cellToolTip(int row, int col) const;

    // Painting of the highlighted block in (column, row) cell coordinates; an
    // empty rect removes it.
    void setHighlight(const QRect& block);
    QRect highlight() const;

    // Shift, Ctrl and Alt of the last key or mouse event.
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    GridView* view() const { return m_view; }
    GridModel* model() const { return m_model; }
    // The cell under a point of the view's viewport.
    QPoint cellPosition(int row, int col) const;

    // Called by GridView and GridDelegate.
    enum class EditorKey { Consumed, ToEditor, Default };
    EditorKey editorKeyPress(QKeyEvent* event);
    void notifyEditStarting();
    void viewKeyPress(GridView* view, QKeyEvent* event);
    void viewMousePressing(GridView* view, QMouseEvent* event);
    void viewMousePressed(GridView* view, QMouseEvent* event);
    void viewMouseMove(GridView* view, QMouseEvent* event);
    void viewMouseRelease(GridView* view, QMouseEvent* event);
    void viewDoubleClick(int row, int col);
    void viewEditorClosed(GridView* view);
    void viewCurrentChanged(GridView* view, const QModelIndex& current, const QModelIndex& previous);

signals:
    void editEnded(int row, int col);
    void editStarting();
    void cellHover(int row, int col);
    // previousRow: the row that was current before (the row being left).
    void currentCellChanged(int row, int col, int previousRow);
    void cellClick(int row, int col);
    void cellDoubleClick(int row, int col);
    // A key pressed: key is the Qt key (Shift+Tab arrives as Tab with
    // Shift), modifiers only Shift, Ctrl and Alt. Handlers set consumed to
    // keep the key from the grid's own handling.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool& consumed);
    // A character typed (code above 30) without Ctrl or Alt.
    void keyPress(int character, bool& consumed);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void cellChanged(int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPercentWidths();
    int percentMinimum(int col) const;
    void updateFrozenGeometry();
    void rowHeaderPressed(int row);
    void colHeaderPressed(int col);
    GridView* editingView() const;
    bool handleKeyDown(QKeyEvent* event);

    GridModel* m_model;
    GridView* m_view;
    GridView* m_frozenView;
    GridDelegate* m_delegate;
    GridDelegate* m_frozenDelegate;
    GridDelegate* delegateInUse() const;
    bool m_redraw = true;
    int m_frozenCols = 0;
    bool m_freeze = false;
    Qt::KeyboardModifiers m_modifiers;
    int m_hoverRow = -2;
    int m_hoverCol = -2;
    int m_lastRowHeader = -1;
    int m_lastColHeader = -1;
    QList<int> m_selRows; // sorted
    QList<int> m_selCols; // sorted
    QHash<int, int> m_percent;
    QHash<qint64, CellState> m_cellState;
};
