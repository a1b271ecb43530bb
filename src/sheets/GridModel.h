#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include "db/BackgroundCount.h"
#include "db/Recordset.h"

#include <functional>

// How a column shows the numbers it holds, in the regional number format:
// as stored (the shortest form), with 3 decimals (chainages, offsets,
// levels), or with the significant digits a Single holds and no trailing
// zeros (design parameters such as slopes, whose decimals vary).
enum class NumberDisplay { AsStored, ThreeDecimals, Significant };

// The table model of a data sheet: one row per record of a Recordset, one
// column per field that the sheet shows. A record set of more than one page
// of rows shows its first page until its rows are counted: the views ask
// for the count once they have painted (fetchMore), which runs on a thread
// of its own (BackgroundCount) while the window goes on, and anything that
// needs every row counts them first (countedRows), waiting for that count
// when it is running. Rows counted in the background come to the views a
// step at a time (kRowsPerStep), each step one event of the window's
// thread: the views' headers keep an entry per row, and taking millions at
// once would hold the window up. (Each step also costs the headers a pass
// over every row they hold, some 13 ms at 3.3 million rows, which no
// step size takes away.) Cell edits are held here as text
// (pending) until writeRow() stores the row; the recordset keeps the values
// last read from or written to the database.
//
// Colours: a row text colour, per-cell text and background colours, and the
// highlighted block, which is a rectangle rather than per-cell colours so
// that a block over a whole column of a large sheet costs nothing.
class GridModel : public QAbstractTableModel, private Recordset::CountListener {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Binds the recordset (not owned; nullptr unbinds). Keeps the removed
    // columns when the fields are the same as before.
    void setRecordset(Recordset* recordset);
    Recordset* recordset() const { return m_recordset; }
    // The recordset was requeried or filtered: drop pending edits and colours
    // of rows and show its rows again.
    void reload();
    void setTable(const QString& table) { m_table = table; }
    const QString& table() const { return m_table; }

    // The rows shown: those known so far.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Every row, counted first when not yet. When the count fails (the file
    // locked by another program) the grid keeps the rows known so far until
    // its record set is bound again, and says so once (countFailed).
    int countedRows();
    // Whether the rows are being counted on the count's own thread.
    bool counting() const { return m_count.isRunning(); }
    // Rows the views are told of in one step once the background count
    // has come: a few milliseconds of the headers' work.
    static constexpr int kRowsPerStep = 1 << 16;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString text(int row, int col) const;
    // Sets a cell's text as pending; no signal other than dataChanged.
    void setText(int row, int col, const QString& text);
    QString title(int col) const;
    void setTitle(int col, const QString& title);

    // Removes grid columns only; the recordset keeps its fields.
    void deleteCols(int first, int count);
    int fieldOfColumn(int col) const { return m_columns.value(col, -1); }

    bool colEditable(int col) const { return !m_locked.contains(col); }
    void setColEditable(int col, bool editable);
    // The horizontal alignment of the column's cells (left unless set); the
    // cells are centred vertically.
    Qt::Alignment colAlignment(int col) const { return m_alignment.value(col, Qt::AlignLeft); }
    void setColAlignment(int col, Qt::Alignment alignment);
    // Applies to stored numbers only: text typed and not yet stored shows as
    // typed, and the cell editor and text() keep the full stored value.
    void setNumberDisplay(int col, NumberDisplay display);
    NumberDisplay numberDisplay(int col) const { return m_display.value(col, NumberDisplay::AsStored); }
    // What the cell shows.
    QString displayText(int row, int col) const;

    void setRowForeColor(int row, const QColor& colour);
    void setCellForeColor(int row, int col, const QColor& colour);
    void setCellBackColor(int row, int col, const QColor& colour);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    // The background of a header's cells; a colour given to one column
    // title (setHeaderCellBackColor) shows over it.
    void setHeaderColour(Qt::Orientation orientation, const QColor& colour);
    void setHeaderCellBackColor(int col, const QColor& colour);
    QColor headerColour(Qt::Orientation orientation, int section) const;

    // The highlighted block in (column, row) coordinates; an empty rect means none.
    void setHighlight(const QRect& block);
    QRect highlight() const { return m_highlight; }
    // Rows chosen by clicking row headers, painted as selected.
    void setSelectedRows(const QList<int>& rows);
    // Columns chosen by clicking column headers: their header cells are
    // painted as selected.
    void setSelectedCols(const QList<int>& cols);

    void setEmphasis(int row, int col, bool on);
    // The text shown when the mouse rests on the cell ("" for none).
    void setToolTip(int row, int col, const QString& text);

    bool rowPending(int row) const { return m_pending.contains(row); }
    int pendingRowCount() const { return int(m_pending.size()); }
    QList<int> pendingRows() const { return m_pending.keys(); }
    // The typed texts not yet stored: row -> grid column -> text.
    QMap<int, QHash<int, QString>> pendingEdits() const { return m_pending; }
    // Makes texts pending again whose rows were written in a transaction
    // that the database then rolled back.
    void restorePendingEdits(const QMap<int, QHash<int, QString>>& edits);
    // The typed texts of a row not yet stored, with the record they belong to
    // and the row that showed it.
    struct RecordEdits {
        qint64 id;
        int row;
        QHash<int, QString> cells;
        QHash<int, QVariant> read; // what the edits stand on (noteChangedElsewhere)
    };
    // The pending edits by record; empty when the rows have no ID field
    // (then every pending row is in unplaced).
    QList<RecordEdits> pendingRecordEdits(int* unplaced) const;
    // After the rows were read again: makes the edits pending on the rows
    // that now show their records, looked for first within reach rows of
    // where they were. Returns how many records are no longer among the
    // rows (deleted, or outside the filter), whose edits are dropped.
    // Throws DbError when the rows cannot be read.
    int placeRecordEdits(const QList<RecordEdits>& edits, int reach);
    // Stores row: pending texts are converted to their column's type (empty
    // text is Null, REAL and INTEGER columns take numbers only) and the row
    // goes to the database with one UPDATE keyed by its ID. A row without
    // pending edits already holds what the database holds and is not written.
    // Throws DbError; on failure the row stays pending and unchanged.
    // Once rows were stored elsewhere while edits were pending here
    // (noteChangedElsewhere), a row's edits are checked against the database
    // before it is stored: a cell whose stored value is no longer the one
    // the sheet showed when its edit began was changed meanwhile. Then the
    // handler is asked; TakeStored drops the row's edits and shows what is
    // stored, and the row is not written. Without a handler the edits are
    // written. The check ends when no edits are pending any more.
    void writeRow(int row);
    // Rows of the table were stored elsewhere and are about to be read
    // again: every pending cell keeps what it showed until now as the value
    // its edit stands on (the first such value, when this comes again).
    void noteChangedElsewhere();
    struct StaleCell {
        int col;
        QVariant read;   // what the sheet showed when the edit began
        QVariant stored; // what the database holds now
        QString typed;
    };
    enum class StaleChoice { KeepMine, TakeStored };
    using StaleRowHandler = std::function<StaleChoice(int row, const QList<StaleCell>& cells)>;
    void setStaleRowHandler(StaleRowHandler handler) { m_staleRowHandler = std::move(handler); }
    // Deletes the row's record from the database and the row from the grid.
    void deleteRow(int row);
    // Adds empty rows up to index row (only for an unbound grid).
    void addRows(int row);
    // Unbound grids (no recordset) keep their texts here.
    void setUnboundColumns(int cols);

signals:
    // A cell's text was changed by the user through the cell editor.
    void cellEdited(int row, int col);
    // The rows could not be counted; the grid shows known rows only.
    void countFailed(int known, const QString& message);

private:
    static qint64 key(int row, int col) { return (qint64(row) << 16) | quint16(col); }
    bool validCell(const QModelIndex& index) const;
    QVariant storedValue(int row, int col) const;
    QString storedText(int row, int col) const;
    void emitRow(int row);
    void rowsAboutToBeCounted(int known, int count) override;
    void rowsCounted() override;
    // The count's result, from the count's thread or from here.
    void takeCount(const BackgroundCount::Result& result);
    void countHere();
    // Tells the views of the next step of the rows counted, and asks for
    // the step after it as the next event.
    void showMoreRows();
    void showEveryRow();
    void shiftRowsAfterDelete(int row);
    int rowOfRecord(int idField, qint64 id, int near, int reach) const;
    // Whether a row with pending edits may be written: true unless cells of
    // it changed elsewhere and the handler chose the stored values, which
    // the row then shows.
    bool keepsEditsOf(int row);

    Recordset* m_recordset = nullptr;
    BackgroundCount m_count;
    bool m_countFailed = false;
    // The rows of the recordset the views know of: those known when it was
    // bound, then those counted, step by step.
    int m_shown = 0;
    QString m_table;
    QStringList m_fieldsSeen;
    QList<int> m_columns;                    // grid column -> recordset field
    QMap<int, QHash<int, QString>> m_pending; // row -> grid column -> typed text
    // row -> grid column -> the stored value a pending cell's edit stands on,
    // kept from the first change elsewhere while it is pending
    QMap<int, QHash<int, QVariant>> m_read;
    StaleRowHandler m_staleRowHandler;
    bool m_changedElsewhere = false;
    QHash<int, QString> m_titles;
    QHash<int, Qt::Alignment> m_alignment; // horizontal flags only
    QHash<int, NumberDisplay> m_display;
    QList<int> m_locked;
    QHash<int, QColor> m_rowFore;
    QHash<qint64, QColor> m_cellFore;
    QHash<qint64, QColor> m_cellBack;
    QColor m_headerRowColour, m_headerColColour;
    QHash<int, QColor> m_headerCellColour;
    QRect m_highlight;
    QList<int> m_selectedRows; // sorted
    QList<int> m_selectedCols;
    QHash<qint64, bool> m_emphasis;
    QHash<qint64, QString> m_toolTips;
    // Unbound grids (quantity sheets): texts by cell.
    int m_unboundRows = 0;
    int m_unboundCols = 0;
    QHash<qint64, QString> m_unbound;
};
