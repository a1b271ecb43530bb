#pragma once

#include "sheets/DataSheet.h"
#include "db/Recordset.h"
#include "sheets/UndoRecord.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ApplicationState;
class Database;
class ErrorSink;
class GridControl;
class Prompt;
#include <QMdiArea>
#include <QMdiSubWindow>

// A data sheet: one table of the project shown and edited in a grid, as a
// child window of the main window. The layouts (SheetLayouts) set the query
// and name, load it and show it. Edited rows are written back row by row;
// the dirty flag says that the grid holds changes not yet stored.
//
// Editing: a rectangular block chosen with mouse and keyboard, copy, cut and
// paste as tab-separated text, a two-step undo, Transform over the block,
// spreadsheet keys and the wheel.
class DataSheetWindow : public QWidget, public DataSheet {
    Q_OBJECT
public:
    // area: the main window's child-window area the sheet is shown in
    // (nullptr: a window of its own).
    DataSheetWindow(ApplicationState& state, Prompt& prompt, ErrorSink& errors, QMdiArea* area);
    ~DataSheetWindow() override;

    // Set by the layouts before the window is loaded.
    QString sheetQuery;
    const Database* connection = nullptr;
    void setStrCurrentDataSheet(const QString& name);

    // DataSheet
    QString currentDataSheet() const override { return m_currentDataSheet; }
    qint32 currentSelectedRecord() override;
    void handleMenuEvent(int menuEventNumber) override;
    void lockColumns() override;
    void freezeCol() override;
    void refreshData() override;
    void seekRecord(qint32 id) override;
    void deleteRecord() override { deleteRecord(QString()); }

    // The opening steps: header style, the recordset opened on the sheet's
    // query and bound to the grid. A failing query is reported through
    // showError; the result is false and the window should not be shown.
    bool load();
    void loadFormData();
    void filterData(const QString& filter);
    // Stores pending edits before records are added; false when they could
    // not all be stored (the failure has been shown).
    bool saveBeforeAdd();
    // Writes every changed row in one transaction; false (and still dirty)
    // when a row was refused, which has been reported.
    bool saveAllRows();
    bool deleteRecord(const QString& deleteQuery);
    Q_INVOKABLE void mouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos);

    // Shows the sheet as a child window of its area.
    void showSheet();
    ApplicationState& state() { return m_state; }
    // The section that was current when the sheet was loaded: the one whose
    // rows it shows.
    qint32 sectionId() const { return m_sectionId; }
    QMdiSubWindow* subWindow() const { return m_subWindow; }

    bool dirty() const { return m_dirty; }
    GridControl* grid = nullptr;
    Recordset& recordset() { return m_rs; }

    // The block: anchor (col1, row1) and moving end (col2, row2).
    bool blockHighlighted() const { return m_blockHighlighted; }
    QRect block() const;
    bool editMode() const { return m_editMode; }
    const UndoRecord& newestUndo() const { return m_undo[0]; }
    const UndoRecord& previousUndo() const { return m_undo[1]; }

    // The transform dialog, shown modally; tests and other callers may put
    // their own chooser here. Returns the operation (-1 cancelled, 0 Set,
    // 1 Add, 2 Subtract, 3 Multiply) and the value.
    std::function<std::pair<int, float>(QWidget* owner)> chooseTransform;

    // The grid's text of a block, and paste of such text at the current cell.
    QString copyBlock(int mode);
    QString pasteText(QString s);
    void transformBlock(int operation, float value);
    void undoLastEdit();

signals:
    // A row header was double-clicked: the main window's doubleClickHandler.
    void rowHeaderDoubleClicked(int row);
    // The sheet stopped being the active child window or was closed: the
    // filter window closes and the main window resets its sheet controls.
    void sheetDeactivated();
    void sheetActivated();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onEditEnded(int row, int col);
    void onEditStarting();
    void onKeyDown(int keyCode, int shift, bool& consumed);
    void onKeyPress(int keyAscii, bool& consumed);
    void onCellClick(int row, int col);
    void onMouseDown();
    void onCellHover(int row, int col);
    void onCurrentCellChanged(int row, int col, int previousRow);
    void onCellDoubleClick(int row, int col);
    void onSubWindowActivated(QMdiSubWindow* window);
    void activate();
    void deactivate();

    void highlightBlock(bool on);
    void unpaintBlock();
    void captureUndo();
    void pushUndo(const QString& text, int col, int row);
    void saveRule();
    // colourRow and updateRow of one row, a refusal reported like
    // saveAllRows reports it; the sheet stays dirty then.
    bool writeRow(int row);
    // Closes an open cell editor and stores the pending rows; false when a
    // row was refused.
    bool storePending();
    void reportRowError(const QString& description, int row);
    QString sheetSql() const;
    bool openRecordset();

    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    QString m_currentDataSheet;
    qint32 m_sectionId = 0;
    Recordset m_rs;
    QPointer<QMdiArea> m_area;
    QPointer<QMdiSubWindow> m_subWindow;
    bool m_active = false;

    bool m_dirty = false;
    bool m_blockHighlighted = false;
    int m_col1 = 0, m_col2 = 0, m_row1 = 0, m_row2 = 0;
    bool m_editMode = false;
    bool m_suppressUndo = false;
    bool m_dragSelect = false;
    int m_hoverRow = 0, m_hoverCol = 0;
    UndoRecord m_undo[2]; // newest, previous
    // A refused row is reported once; it is tried again by the automatic
    // writes only after a cell has changed (saveAllRows always tries).
    int m_refusedRow = -1;
    bool m_changedSinceRefusal = false;
};
