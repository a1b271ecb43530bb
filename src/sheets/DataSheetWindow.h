#pragma once

#include "sheets/BlockEditor.h"
#include "sheets/DataSheet.h"
#include "sheets/GridModel.h"
#include "sheets/RowStore.h"
#include "sheets/Transform.h"
#include "db/Recordset.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ApplicationState;
class Database;
class ErrorSink;
class GridControl;
class Prompt;
class ProjectDocument;
struct ProjectChange;

// A data sheet: one table of the project shown and edited in a grid, as a
// child window of the main window. The layouts (SheetLayouts) set the query
// and kind, load it and show it. Edited rows are written back row by row
// (RowStore); the dirty flag says that the grid holds changes not yet
// stored.
//
// Editing: a rectangular block chosen with mouse and keyboard, copy, cut and
// paste as tab-separated text, a two-step undo and Transform over the block
// (BlockEditor), spreadsheet keys and the wheel. The window wires the grid's
// notifications to them.
class DataSheetWindow : public QWidget, public DataSheet {
    Q_OBJECT
public:
    using TransformChooser = std::function<std::optional<Transform>(QWidget* owner)>;

    // area: the main window's child-window area the sheet is shown in
    // (nullptr: a window of its own). The sheet shows and writes the rows of
    // the document's project, and follows its changes: a change it
    // announces to the rows this sheet shows is read again
    // (refreshKeepingEdits).
    DataSheetWindow(ApplicationState& state, ProjectDocument& document, Prompt& prompt, ErrorSink& errors,
                    QMdiArea* area);
    ~DataSheetWindow() override;

    // Set by the layouts before the window is loaded. The query may hold
    // "<paramSectionID>", replaced by the current section's ID whenever it
    // is opened.
    void setSheetQuery(const QString& query) { m_sheetQuery = query; }
    const QString& sheetQuery() const { return m_sheetQuery; }
    // The table shown; it is also the caption.
    void setSheetKind(SheetKind kind);

    // DataSheet
    SheetKind sheetKind() const override { return m_kind; }
    // Every command, Undo only while there is an edit to undo.
    EditCommands enabledCommands() const override;
    qint32 currentSelectedRecord() override;
    void perform(EditCommand command) override;
    void lockColumns() override;
    void freezeCol() override;
    void refreshData() override;
    // The sheet's table was changed from another window: its rows are read
    // again and its unsaved edits stay unsaved, on the rows that now show
    // their records. Edits of records that are gone are dropped, and the
    // user is told.
    void refreshKeepingEdits();
    void seekRecord(qint32 id) override;
    QList<qint32> selectedRecords() override;
    bool deleteSelected(const QString& consequence) override { return deleteRows(QString(), consequence); }

    // The opening steps: header style, the recordset opened on the sheet's
    // query and bound to the grid. A failing query is reported through
    // showError; the result is false and the window should not be shown.
    bool load();
    void loadFormData();
    // Shows only the rows that match filter ("" all rows); false when it was
    // not applied (the database refused it, which has been said, or pending
    // edits could not be stored).
    bool filterData(const QString& filter);
    // Stores pending edits before records are added; false when they could
    // not all be stored (the failure has been shown).
    bool saveBeforeAdd();
    // Writes every changed row in one transaction; false (and still dirty)
    // when a row was refused, which has been reported.
    bool saveAllRows();
    // Deletes the records of the selected rows after asking; with a query,
    // by running it with "<paramID>" replaced by their IDs.
    bool deleteRecord(const QString& deleteQuery) { return deleteRows(deleteQuery, QString()); }
    // One notch of the mouse wheel (WheelScroller), for the grid's wheelStep.
    Q_INVOKABLE void scrollByWheel(int rotation);

    // Shows the sheet as a child window of its area.
    void showSheet();
    // Wide enough for every column.
    QSize sizeHint() const override;
    ProjectDocument& document() { return m_document; }
    // The section that was current when the sheet was loaded: the one whose
    // rows it shows.
    qint32 sectionId() const { return m_sectionId; }
    QMdiSubWindow* subWindow() const { return m_subWindow; }

    bool dirty() const { return m_dirty; }
    GridControl* grid() const { return m_grid; }
    Recordset& recordset() { return m_rows; }
    const BlockEditor& blockEditor() const { return m_editor; }

    // The block: anchor and moving end, as (column, row) cells.
    bool blockHighlighted() const { return m_blockHighlighted; }
    QRect block() const;
    bool editMode() const { return m_editMode; }

    // How Transform asks for its operation and value: the transform dialog
    // unless replaced.
    void setTransformChooser(TransformChooser chooser) { m_chooseTransform = std::move(chooser); }
    const TransformChooser& transformChooser() const { return m_chooseTransform; }

signals:
    // A row header was double-clicked: the main window's chooseRow.
    void rowHeaderDoubleClicked(int row);
    // The sheet stopped being the active child window or was closed: the
    // filter window closes and the main window resets its sheet controls.
    void sheetDeactivated();
    void sheetActivated();
    // What enabledCommands() gives has changed.
    void editCommandsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What a key rule did with a key: not its key (the next rule is tried),
    // handled with the key passed on to the grid, or handled and consumed.
    enum class KeyResult { NotMine, Passed, Consumed };
    struct KeyStroke {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool is(Qt::KeyboardModifiers m) const { return modifiers == m; }
    };

    void wireGrid();
    void onEditEnded(int row, int col);
    void onEditStarting();
    void onKeyDown(int key, Qt::KeyboardModifiers modifiers, bool& consumed);
    void onKeyPress(int character, bool& consumed);
    void onCellClick(int row, int col);
    void onMouseDown();
    void onCellHover(int row, int col);
    void onCurrentCellChanged(int row, int col, int previousRow);
    void onCellDoubleClick(int row, int col);
    void onSubWindowActivated(QMdiSubWindow* window);
    void activate();
    void deactivate();

    // The key rules, tried in this order.
    void endBlockOnPlainKey(const KeyStroke& k);
    KeyResult moveCaret(const KeyStroke& k);
    KeyResult pageUp(const KeyStroke& k);
    KeyResult pageDown(const KeyStroke& k);
    KeyResult endKey(const KeyStroke& k);
    KeyResult homeKey(const KeyStroke& k);
    KeyResult extendBlock(const KeyStroke& k);
    KeyResult enterKey(const KeyStroke& k);
    KeyResult tabKey(const KeyStroke& k);
    KeyResult escapeKey(const KeyStroke& k);
    KeyResult deleteKey(const KeyStroke& k);
    KeyResult f2Key(const KeyStroke& k);

    void copyCommand();
    void cutCommand();
    void pasteCommand();
    void undoCommand();
    void transformCommand();

    void highlightBlock(bool on);
    void unpaintBlock();
    void putOnClipboard(const QString& text);
    void saveRule();
    // The row store's write of one row, a refusal reported like
    // saveAllRows reports it; the sheet stays dirty then.
    bool writeRow(int row);
    // What the sheet's saves and deletes change: its table's rows of the
    // section it shows.
    ProjectChange storedChange() const;
    void documentChanged(const ProjectChange& change);
    // The section whose rows the sheet shows; 0 for a table without sections.
    qint32 shownSection() const;
    // Closes an open cell editor and stores the pending rows; false when a
    // row was refused.
    bool storePending();
    void reportRowError(const QString& description, int row);
    void reportRefusal(const RowStore::Failure& failure);
    GridModel::StaleChoice askStaleRow(int row, const QList<GridModel::StaleCell>& cells);
    // Says that the unsaved edits of rows whose records went were dropped.
    void reportDroppedEdits(int rows);
    bool deleteRows(const QString& deleteQuery, const QString& consequence);
    bool deleteRowsOf(const QList<int>& rows);
    bool deleteByQuery(const QString& deleteQuery, const QList<int>& rows);
    // The rows were read again, or some were deleted: the edits kept for
    // Undo can no longer be put back on the rows they were taken from.
    void rowsMoved();
    QString sheetSql() const;
    bool openRecordset();

    ApplicationState& m_state;
    ProjectDocument& m_document;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    const Database& m_database;
    SheetKind m_kind = SheetKind::Package;
    QString m_sheetQuery;
    qint32 m_sectionId = 0;
    // The rows shown: the sheet's query on the database.
    Recordset m_rows;
    GridControl* m_grid = nullptr;
    BlockEditor m_editor;
    RowStore m_store;
    TransformChooser m_chooseTransform;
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
    // A refused row is reported once; it is tried again by the automatic
    // writes only after a cell has changed (saveAllRows always tries).
    int m_refusedRow = -1;
    bool m_changedSinceRefusal = false;
};
