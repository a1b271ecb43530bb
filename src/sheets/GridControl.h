#pragma once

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

// The grid of the data sheets and the quantity sheets: a table view over
// the sheet's own model, offering the grid operations and notifications
// that the sheets are written against (Text, Rows, Cols, TopRow, GotoCell,
// UpdateRow, SelItem, ... and EditEnded, KeyDown, CellClick, ...).
//
// Rows and columns are 0-based; -1 addresses the header row or the row-header
// column. Sizes are pixels (the layouts' "grid units").
//
// Selection of rows or columns by their headers is the grid's own (SelRowCount,
// SelItem); the block that the sheets highlight is painted through
// SetHighlight.
class GridControl : public QWidget {
    Q_OBJECT
public:
    explicit GridControl(QWidget* parent = nullptr);

    // Binding and display.
    void SetDataSource(Recordset* rs);
    void SetUpdateTable(const QString& table);
    void Refresh();
    void SetRedraw(bool on);
    bool Redraw() const { return m_redraw; }

    int Rows() const;
    int Cols() const;
    void SetCols(int cols); // unbound grids only
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    int TopRow() const;
    int BottomRow() const;
    void SetTopRow(int row);
    void SetBottomRow(int row);

    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);

    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetColWidthPercent(int col, int percent);
    void SetColTextAlign(int col, int code);
    int ColTextAlign(int col) const;
    void DeleteCols(int first, int count);

    void SetRowForeColor(int row, const QColor& colour);
    void SetCellForeColor(int row, int col, const QColor& colour);
    void SetCellBackColor(int row, int col, const QColor& colour);
    QColor CellBackColor(int row, int col) const;
    QColor CellForeColor(int row, int col) const;
    // Style code 3 with a colour: row -1 is the header row, column -1 the
    // row-header column.
    void SetRowStyle(int row, int code, const QColor& colour);
    void SetColStyle(int col, int code, const QColor& colour);
    void SetCellStyle(int row, int col, int code, const QColor& colour);
    QColor HeaderColour(int col) const;

    bool ColEditable(int col) const;
    void SetColEditable(int col, bool editable);
    int ColKind(int col) const;
    void SetCellState(int row, int col, int state);
    int CellState(int row, int col) const;

    int EditSelStart() const;
    int EditSelLength() const;
    void SetEditSelStart(int pos);
    void SetEditSelLength(int length);
    void StartEdit();
    void EndEdit();
    bool IsEditing() const;
    // The text in the open cell editor ("" when none).
    QString EditorText() const;
    // The open cell editor; nullptr when none.
    QWidget* Editor() const;

    void GotoCell(int row, int col);
    // Stores row's edited texts with one UPDATE keyed by the row's ID.
    // Throws DbError when the value or the database refuses.
    void UpdateRow(int row);
    // Deletes the row's record. Throws DbError.
    void DeleteRow(int row);
    bool RowPending(int row) const;
    QList<int> PendingRows() const;
    void ClearSelection();
    int SelRowCount() const;
    int SelColCount() const;
    // The i-th selected row (or column when no row is selected), i from 1.
    int SelItem(int i) const;
    // Header selection as a user's click on a row or column header does it.
    void SelectRows(const QList<int>& rows);
    void SelectCols(const QList<int>& cols);

    int FrozenCols() const { return m_frozenCols; }
    void SetFrozenCols(int cols);
    bool Freeze() const { return m_freeze; }
    void SetFreeze(bool on);
    // The view that shows the frozen columns (visible while frozen).
    GridView* FrozenView() const { return m_frozenView; }

    void AddRows(int row);
    void SetCellEmphasis(int row, int col, bool on);

    // Painting of the highlighted block in (column, row) cell coordinates; an
    // empty rect removes it.
    void SetHighlight(const QRect& block);
    QRect Highlight() const;

    // The modifiers (1 Shift, 2 Ctrl, 4 Alt) of the last key or mouse event.
    int ShiftState() const { return m_shift; }

    GridView* View() const { return m_view; }
    GridModel* Model() const { return m_model; }
    // The cell under a point of the view's viewport.
    QPoint CellPosition(int row, int col) const;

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

    // The key code of the old keyboard interface for a Qt key (13 Enter,
    // 9 Tab, 27 Esc, 33..40 paging and arrows, 46 Delete, 113 F2, ...).
    static int KeyCodeOf(const QKeyEvent* event);
    static int ShiftMaskOf(Qt::KeyboardModifiers modifiers);

signals:
    void EditEnded(int row, int col);
    void EditStarting();
    void CellHover(int row, int col);
    // previousRow: the row that was current before (the row being left).
    void CurrentCellChanged(int row, int col, int previousRow);
    void CellClick(int row, int col);
    void CellDoubleClick(int row, int col);
    // Handlers set consumed to keep the key from the grid's own handling.
    void KeyDown(int keyCode, int shift, bool& consumed);
    void KeyPress(int keyAscii, bool& consumed);
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void CellChanged(int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPercentWidths();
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
    int m_shift = 0;
    int m_hoverRow = -2;
    int m_hoverCol = -2;
    int m_lastRowHeader = -1;
    int m_lastColHeader = -1;
    QList<int> m_selRows; // sorted
    QList<int> m_selCols; // sorted
    QHash<int, int> m_percent;
    QHash<qint64, int> m_cellState;
};
