#include "sheets/DataSheetWindow.h"

#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "sheets/GridControl.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"
#include "sheets/LeadingNumber.h"
#include "sheets/WheelScroller.h"
#include "sheets/FilterWindow.h"
#include "sheets/TransformDialog.h"
#include "sheets/SheetLayouts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kHeaderStyleColour(130, 162, 255);
const QColor kUnlockedHeader(255, 162, 130);
const QColor kLockedHeader(255, 102, 51);

QString appTitle()
{
    return QCoreApplication::applicationName();
}

// Pointer shown while rows are written; restored on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

DataSheetWindow::DataSheetWindow(ApplicationState& state, Prompt& prompt, ErrorSink& errors, QMdiArea* area)
    : m_state(state)
    , m_prompt(prompt)
    , m_errors(errors)
    , m_area(area)
{
    setObjectName(QStringLiteral("DataSheetWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    connection = &state.session.database();
    grid = new GridControl(this);
    grid->setObjectName(QStringLiteral("SCGrid1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    resize(480, 360);

    connect(grid, &GridControl::editEnded, this, &DataSheetWindow::onEditEnded);
    connect(grid, &GridControl::editStarting, this, &DataSheetWindow::onEditStarting);
    connect(grid, &GridControl::keyDown, this, &DataSheetWindow::onKeyDown, Qt::DirectConnection);
    connect(grid, &GridControl::keyPress, this, &DataSheetWindow::onKeyPress, Qt::DirectConnection);
    connect(grid, &GridControl::cellClick, this, &DataSheetWindow::onCellClick);
    connect(grid, &GridControl::mouseDown, this, &DataSheetWindow::onMouseDown);
    connect(grid, &GridControl::mouseUp, this, [this] { m_dragSelect = false; });
    connect(grid, &GridControl::cellHover, this, &DataSheetWindow::onCellHover);
    connect(grid, &GridControl::currentCellChanged, this, &DataSheetWindow::onCurrentCellChanged);
    connect(grid, &GridControl::cellDoubleClick, this, &DataSheetWindow::onCellDoubleClick);
    connect(grid, &GridControl::cellChanged, this, [this] { m_dirty = true; });
    connect(grid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::DisplayRole))
                    m_changedSinceRefusal = true;
            });
    if (m_area)
        connect(m_area, &QMdiArea::subWindowActivated, this, &DataSheetWindow::onSubWindowActivated);

    chooseTransform = [](QWidget* owner) {
        TransformDialog dialog(owner ? owner->window() : nullptr);
        dialog.exec();
        return std::make_pair(dialog.TransformOperation, dialog.TransformValue);
    };
}

DataSheetWindow::~DataSheetWindow()
{
    WheelScroller::unhookMouseWheel(this);
    // The grid (a child, deleted after this window's members) must not
    // outlive its binding to the record set.
    grid->setDataSource(nullptr);
}

void DataSheetWindow::setStrCurrentDataSheet(const QString& name)
{
    m_currentDataSheet = name;
    setWindowTitle(name);
    grid->setUpdateTable(name);
}

// ---- loading -------------------------------------------------------------

QString DataSheetWindow::sheetSql() const
{
    QString sql = sheetQuery;
    return sql.replace(QStringLiteral("<paramSectionID>"), NumberFormat::longText(m_state.session.sectionId()));
}

bool DataSheetWindow::openRecordset()
{
    if (!connection) {
        m_errors.showError(QStringLiteral("The project database is not open."));
        return false;
    }
    try {
        Recordset fresh;
        fresh.open(*connection, sheetSql());
        m_rs = std::move(fresh);
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        return false;
    }
    grid->setDataSource(&m_rs);
    return true;
}

bool DataSheetWindow::load()
{
    grid->setRowStyle(-1, 3, kHeaderStyleColour);
    grid->setColStyle(-1, 3, kHeaderStyleColour);
    m_rs.close();
    m_sectionId = m_state.session.sectionId();
    const bool opened = openRecordset();
    m_dirty = false;
    m_blockHighlighted = false;
    return opened;
}

void DataSheetWindow::loadFormData()
{
    if (!storePending())
        return;
    openRecordset();
    m_dirty = false;
    m_blockHighlighted = false;
}

void DataSheetWindow::refreshData()
{
    // A requery reloads every row: typed values are stored first, and a
    // refused one keeps the sheet as it is.
    if (!storePending())
        return;
    try {
        m_rs.requery();
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        return;
    }
    m_blockHighlighted = false;
    grid->refresh();
}

void DataSheetWindow::filterData(const QString& filter)
{
    if (!storePending())
        return;
    try {
        m_rs.setFilter(filter);
    } catch (const DbError& e) {
        m_prompt.message(e.description(), appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return;
    }
    m_blockHighlighted = false;
    grid->refresh();
}

bool DataSheetWindow::saveBeforeAdd()
{
    return storePending();
}

bool DataSheetWindow::storePending()
{
    // A text still in the cell editor (opened by F2 or a double-click) is
    // not in the grid yet; closing the editor puts it there and makes the
    // sheet dirty, before a requery would drop it.
    grid->endEdit();
    return !m_dirty || saveAllRows();
}

// ---- writing rows --------------------------------------------------------

void DataSheetWindow::reportRowError(const QString& description, int row)
{
    m_prompt.message(description + QStringLiteral("\n") + QStringLiteral("Error encountered while updating row ")
                         + QString::number(row + 1),
                     appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
}

bool DataSheetWindow::saveAllRows()
{
    grid->endEdit();
    WaitCursor wait;
    // Rows without edits hold what the database holds; only the changed ones
    // are written, in row order, inside one transaction. A refused row stops
    // the loop: the rows before it are committed, it and those after it stay
    // pending and the sheet stays dirty.
    const QList<int> rows = grid->pendingRows();
    // Kept until the commit succeeds: a rolled-back save must leave the
    // typed values pending, not shown as stored.
    const QMap<int, QHash<int, QString>> edits = grid->model()->pendingEdits();
    int failedRow = -1;
    QString failure;
    try {
        connection->begin();
    } catch (const DbError& e) {
        reportRowError(e.description(), rows.isEmpty() ? 0 : rows.first());
        return false;
    }
    for (int r : rows) {
        try {
            SheetLayouts::colourRow(this, r);
            grid->updateRow(r);
        } catch (const DbError& e) {
            failedRow = r;
            failure = e.description();
            break;
        }
    }
    try {
        connection->commit();
    } catch (const DbError& e) {
        try {
            connection->rollback();
        } catch (const DbError&) {
            // The commit's own failure is the one to report.
        }
        grid->model()->restorePendingEdits(edits);
        reportRowError(e.description(), rows.isEmpty() ? 0 : rows.first());
        m_dirty = true;
        return false;
    }
    if (failedRow >= 0) {
        m_dirty = true;
        m_refusedRow = failedRow;
        m_changedSinceRefusal = false;
        reportRowError(failure, failedRow);
        return false;
    }
    m_dirty = false;
    grid->view()->viewport()->update();
    return true;
}

bool DataSheetWindow::writeRow(int row)
{
    if (row < 0 || row >= grid->rows())
        return true;
    if (row == m_refusedRow && !m_changedSinceRefusal)
        return false;
    try {
        SheetLayouts::colourRow(this, row);
        grid->updateRow(row);
    } catch (const DbError& e) {
        m_dirty = true;
        m_refusedRow = row;
        m_changedSinceRefusal = false;
        reportRowError(e.description(), row);
        return false;
    }
    if (row == m_refusedRow)
        m_refusedRow = -1;
    // Other rows may still hold edits that an earlier write refused.
    m_dirty = !grid->pendingRows().isEmpty();
    return true;
}

void DataSheetWindow::saveRule()
{
    if (m_state.settings.autoSave)
        saveAllRows();
    else
        m_dirty = true;
}

// ---- record commands -----------------------------------------------------

qint32 DataSheetWindow::currentSelectedRecord()
{
    if (grid->selRowCount() < 1)
        return 0;
    try {
        m_rs.setAbsolutePosition(grid->selItem(1) + 1);
        return qint32(m_rs.field(QStringLiteral("ID")).toLongLong());
    } catch (const DbError&) {
        return 0;
    }
}

void DataSheetWindow::seekRecord(qint32 id)
{
    if (m_rs.recordCount() < 1)
        return;
    m_rs.moveFirst();
    try {
        if (m_rs.find(QStringLiteral("ID"), QVariant(qint64(id))))
            grid->gotoCell(m_rs.absolutePosition() - 1, 0);
    } catch (const DbError&) {
        // A sheet without an ID field has nothing to seek.
    }
}

bool DataSheetWindow::deleteRecord(const QString& deleteQuery)
{
    const int n = grid->selRowCount();
    if (n < 1) {
        m_prompt.message(QStringLiteral("No records selected. Select one or more records for deletion!"), appTitle(),
                         Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return false;
    }
    if (m_prompt.message(QStringLiteral("Surely delete %1 record(s) from the database?").arg(n), appTitle(),
                         Prompt::Icon::Question, Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return false;
    // Typed values are stored before rows go; a refusal keeps everything.
    if (!storePending())
        return false;
    WaitCursor wait;
    QList<int> rows;
    for (int i = 1; i <= n; ++i)
        rows << grid->selItem(i);
    try {
        if (deleteQuery.isEmpty()) {
            // From the last row up, so that the rows still to go keep their
            // numbers; one commit for the whole selection. The rows deleted
            // before a refused one stay deleted.
            std::sort(rows.begin(), rows.end(), std::greater<int>());
            connection->begin();
            QString refusal;
            try {
                for (int r : rows)
                    grid->deleteRow(r);
            } catch (const DbError& e) {
                refusal = e.description();
            }
            try {
                connection->commit();
            } catch (const DbError& e) {
                try {
                    connection->rollback();
                } catch (const DbError&) {
                    // The engine had already rolled back.
                }
                // The rows are still in the database: show them again.
                m_rs.requery();
                grid->refresh();
                throw;
            }
            if (!refusal.isEmpty())
                throw DbError(refusal);
        } else {
            QStringList ids;
            for (int r : rows) {
                m_rs.setAbsolutePosition(r + 1);
                ids << NumberFormat::longText(m_rs.field(QStringLiteral("ID")).toLongLong());
            }
            QString sql = deleteQuery;
            connection->execute(sql.replace(QStringLiteral("<paramID>"), ids.join(QStringLiteral(", "))));
            m_rs.requery();
            grid->refresh();
        }
    } catch (const DbError& e) {
        m_prompt.message(e.description(), appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
    }
    grid->clearSelection();
    m_blockHighlighted = false;
    grid->setHighlight(QRect());
    return true;
}

// ---- edit commands -------------------------------------------------------

void DataSheetWindow::handleMenuEvent(int menuEventNumber)
{
    switch (menuEventNumber) {
    case 1:
        copyBlock(0);
        break;
    case 2:
        grid->setRedraw(false);
        copyBlock(1);
        grid->setRedraw(true);
        saveRule();
        break;
    case 3: {
        if (grid->currentRow() < 0 || grid->currentCol() < 0)
            break;
        grid->endEdit();
        grid->setRedraw(false);
        pushUndo(QString(), grid->currentCol(), grid->currentRow());
        m_undo[0].text = pasteText(QGuiApplication::clipboard()->text());
        grid->setRedraw(true);
        saveRule();
        break;
    }
    case 4:
        saveAllRows();
        break;
    case 5:
        grid->endEdit();
        grid->setRedraw(false);
        undoLastEdit();
        grid->setRedraw(true);
        saveRule();
        break;
    case 6: {
        if (!m_blockHighlighted || !chooseTransform)
            break;
        const auto [operation, value] = chooseTransform(this);
        if (operation == -1)
            break;
        grid->setRedraw(false);
        transformBlock(operation, value);
        grid->setRedraw(true);
        saveRule();
        break;
    }
    default:
        break;
    }
}

QRect DataSheetWindow::block() const
{
    return QRect(QPoint(std::min(m_col1, m_col2), std::min(m_row1, m_row2)),
                 QPoint(std::max(m_col1, m_col2), std::max(m_row1, m_row2)));
}

void DataSheetWindow::highlightBlock(bool on)
{
    if (!on) {
        grid->setHighlight(QRect());
        return;
    }
    QRect b = block();
    // Painting stops at the last row.
    if (b.bottom() >= grid->rows())
        b.setBottom(grid->rows() - 1);
    grid->setHighlight(b.isValid() ? b : QRect());
}

void DataSheetWindow::unpaintBlock()
{
    highlightBlock(false);
    m_blockHighlighted = false;
}

void DataSheetWindow::pushUndo(const QString& text, int col, int row)
{
    m_undo[1] = m_undo[0];
    m_undo[0].text = text;
    m_undo[0].col = col;
    m_undo[0].row = row;
    m_undo[0].valid = true;
}

void DataSheetWindow::captureUndo()
{
    const int row = grid->currentRow();
    const int col = grid->currentCol();
    pushUndo(grid->text(row, col), col, row);
}

QString DataSheetWindow::copyBlock(int mode)
{
    const QRect b = block();
    const int rows = grid->rows();
    QString text;
    for (int r = b.top(); r <= b.bottom() && r < rows; ++r) {
        if (r > b.top())
            text += QStringLiteral("\r\n");
        for (int c = b.left(); c <= b.right(); ++c) {
            if (c > b.left())
                text += u'\t';
            text += grid->text(r, c);
            if (mode != 0)
                grid->setText(r, c, QString());
        }
    }
    if (mode == 0 || mode == 1) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
    if (mode == 1 || mode == 2)
        pushUndo(text, b.left(), b.top());
    return text;
}

QString DataSheetWindow::pasteText(QString s)
{
    // Rows end with CR LF; a lone LF or CR (text from programs that end lines
    // so) ends a row too.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    const int startCol = grid->currentCol();
    int r = grid->currentRow();
    int c = startCol;
    const int cols = grid->cols();
    const int rows = grid->rows();
    QString replaced;
    qsizetype pos = 0;
    const qsizetype len = s.size();
    // The replaced text keeps the shape of the pasted text, cells that fall
    // outside the grid included (as empty texts), so that pasting it at the
    // same cell puts every replaced text back where it was.
    for (;;) {
        const qsizetype t = s.indexOf(u'\t', pos);
        const qsizetype n = s.indexOf(u'\n', pos);
        const bool inside = c < cols && r < rows && c >= 0 && r >= 0;
        if (t >= 0 && (n < 0 || t < n)) {
            if (inside) {
                replaced += grid->text(r, c);
                grid->setText(r, c, s.mid(pos, t - pos));
            }
            replaced += u'\t';
            c += 1;
            pos = t + 1;
        } else if (n >= 0) {
            if (inside) {
                replaced += grid->text(r, c);
                grid->setText(r, c, s.mid(pos, n - pos));
            }
            replaced += QStringLiteral("\r\n");
            r += 1;
            c = startCol;
            pos = n + 1;
        } else {
            if (inside) {
                replaced += grid->text(r, c);
                grid->setText(r, c, s.mid(pos));
            }
            replaced += QStringLiteral("\r\n");
            return replaced;
        }
        if (pos >= len)
            return replaced;
    }
}

void DataSheetWindow::transformBlock(int operation, float value)
{
    const QRect b = block();
    const int rows = grid->rows();
    QString undoText;
    for (int r = b.top(); r <= b.bottom() && r < rows; ++r) {
        for (int c = b.left(); c <= b.right(); ++c) {
            const QString cell = grid->text(r, c);
            undoText += cell;
            undoText += c < b.right() ? QStringLiteral("\t") : QStringLiteral("\r\n");
            // The operand is the 32-bit value widened to double: Add 0.1 to 1
            // gives 1.10000000149012, while Set 0.1 gives 0.1.
            const double operand = double(value);
            switch (operation) {
            case 0:
                grid->setText(r, c, NumberFormat::generalText(operand, 7));
                break;
            case 1:
                grid->setText(r, c, NumberFormat::generalText(leadingNumber(cell) + operand, 15));
                break;
            case 2:
                grid->setText(r, c, NumberFormat::generalText(leadingNumber(cell) - operand, 15));
                break;
            case 3:
                grid->setText(r, c, NumberFormat::generalText(leadingNumber(cell) * operand, 15));
                break;
            default:
                break;
            }
        }
    }
    pushUndo(undoText, b.left(), b.top());
}

void DataSheetWindow::undoLastEdit()
{
    for (UndoRecord& record : m_undo) {
        if (!record.valid)
            continue;
        record.valid = false;
        grid->gotoCell(record.row, record.col);
        pasteText(record.text);
        return;
    }
}

void DataSheetWindow::lockColumns()
{
    const int n = grid->selColCount();
    if (n < 1) {
        m_prompt.message(QStringLiteral("Select a column by clicking on the column header to lock it"), appTitle(),
                         Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const int c = grid->selItem(i);
        if (!grid->colEditable(c)) {
            grid->setColEditable(c, true);
            grid->setCellStyle(-1, c, 3, kUnlockedHeader);
        } else {
            grid->setColEditable(c, false);
            grid->setCellBackColor(-1, c, kLockedHeader);
        }
    }
}

void DataSheetWindow::freezeCol()
{
    if (!grid->freeze()) {
        grid->setFrozenCols(1);
        grid->setFreeze(true);
    } else {
        grid->setFreeze(false);
    }
}

void DataSheetWindow::mouseWheel(int, int Rotation, int, int)
{
    GridControl* g = grid;
    const int rows = g->rows();
    if (Rotation < 1) {
        if (g->bottomRow() < rows - 2)
            g->setBottomRow(g->bottomRow() + 2);
        else if (g->bottomRow() < rows - 1)
            g->setBottomRow(g->bottomRow() + 1);
    } else {
        if (g->topRow() >= 2)
            g->setTopRow(g->topRow() - 2);
        else if (g->topRow() >= 1)
            g->setTopRow(0);
    }
}

// ---- grid notifications --------------------------------------------------

void DataSheetWindow::onEditEnded(int row, int col)
{
    grid->setCellState(row, col, 0);
    m_editMode = false;
    if (m_state.settings.autoSave && m_dirty)
        writeRow(row);
}

void DataSheetWindow::onEditStarting()
{
    if (m_suppressUndo)
        m_suppressUndo = false;
    else
        captureUndo();
}

void DataSheetWindow::onKeyPress(int keyAscii, bool& consumed)
{
    GridControl* g = grid;
    if (g->currentRow() < 0 || g->currentCol() < 0 || keyAscii <= 30 || !g->colEditable(g->currentCol()) || g->isEditing())
        return;
    consumed = true;
    g->setCellState(g->currentRow(), g->currentCol(), 3);
    m_dirty = true;
    captureUndo();
    m_suppressUndo = true;
    g->setText(g->currentRow(), g->currentCol(), QString(QChar(keyAscii)));
    g->startEdit();
    g->setEditSelStart(1);
    g->setEditSelLength(0);
}

void DataSheetWindow::onKeyDown(int keyCode, int shift, bool& consumed)
{
    GridControl* g = grid;
    // 1. The Shift key itself, or no current cell.
    if (keyCode == 16 || g->currentRow() < 0 || g->currentCol() < 0)
        return;
    // 2. A plain key other than Delete ends the highlighted block.
    if (keyCode != 46 && shift == 0 && m_blockHighlighted) {
        g->setRedraw(false);
        unpaintBlock();
        g->setRedraw(true);
    }
    // 3. Caret movement inside a cell opened with F2.
    if ((keyCode == 37 || keyCode == 39) && m_editMode) {
        const int pos = g->editSelStart();
        const int length = int(g->editorText().size());
        if (keyCode == 39 && pos < length) {
            g->setEditSelStart(pos + 1);
            consumed = true;
        } else if (keyCode == 37 && pos > 0) {
            g->setEditSelStart(pos - 1);
            consumed = true;
        }
        return;
    }
    // 4. and 5. Paging by the visible rows; the current cell keeps its place
    // on the screen.
    if (keyCode == 33 && !m_editMode && shift == 0) {
        consumed = true;
        const int top = g->topRow();
        if (top >= 1) {
            g->setBottomRow(top);
            g->gotoCell(std::max(0, g->currentRow() - (top - g->topRow())), g->currentCol());
        }
        return;
    }
    if (keyCode == 34 && !m_editMode && shift == 0) {
        consumed = true;
        const int bottom = g->bottomRow();
        if (bottom < g->rows() - 1) {
            const int top = g->topRow();
            g->setTopRow(bottom);
            g->gotoCell(std::min(g->rows() - 1, g->currentRow() + (g->topRow() - top)), g->currentCol());
        }
        return;
    }
    // 6. End.
    if (keyCode == 35 && !m_editMode && shift != 1) {
        consumed = true;
        if (shift == 0)
            g->setCol(g->cols() - 1);
        else if (shift == 2)
            g->gotoCell(g->rows() - 1, g->cols() - 1);
        return;
    }
    // 7. Home.
    if (keyCode == 36 && !m_editMode && shift != 1) {
        consumed = true;
        if (shift == 2)
            g->gotoCell(0, 0);
        else if (g->currentCol() >= 1)
            g->setCol(0);
        return;
    }
    // 8. Shift with End, Home or an arrow extends the block; the key then
    // moves the current cell as usual.
    if (keyCode >= 35 && keyCode <= 40 && shift == 1) {
        g->setRedraw(false);
        if (m_blockHighlighted) {
            highlightBlock(false);
        } else {
            m_col1 = m_col2 = g->currentCol();
            m_row1 = m_row2 = g->currentRow();
            m_blockHighlighted = true;
        }
        const int col = g->currentCol();
        const int row = g->currentRow();
        if (keyCode == 39 && col < g->cols() - 1) {
            m_col2 = col + 1;
            m_row2 = row;
        } else if (keyCode == 37 && col > 0) {
            m_col2 = col - 1;
            m_row2 = row;
        } else if (keyCode == 40 && row < g->rows() - 1) {
            m_col2 = col;
            m_row2 = row + 1;
        } else if (keyCode == 38 && row > 0) {
            m_col2 = col;
            m_row2 = row - 1;
        } else if (keyCode == 35 && col < g->cols() - 1) {
            m_col2 = g->cols() - 1;
            m_row2 = row;
        } else if (keyCode == 36 && col > 0) {
            m_col2 = 0;
            m_row2 = row;
        }
        highlightBlock(true);
        g->setRedraw(true);
        return;
    }
    // 9. Enter.
    if (keyCode == 13) {
        consumed = true;
        onEditEnded(g->currentRow(), g->currentCol());
        if (!m_state.settings.enterRight) {
            if (g->currentRow() < g->rows() - 1)
                g->gotoCell(g->currentRow() + 1, g->currentCol());
            else
                g->endEdit();
            return;
        }
        int row = g->currentRow();
        int col = g->currentCol();
        for (;;) {
            if (col < g->cols() - 1) {
                ++col;
            } else {
                if (row >= g->rows() - 1) {
                    g->endEdit();
                    return;
                }
                ++row;
                col = 0;
            }
            if (g->colEditable(col))
                break;
        }
        g->gotoCell(row, col);
        return;
    }
    // 10. Tab stays in the row.
    if (keyCode == 9) {
        consumed = true;
        onEditEnded(g->currentRow(), g->currentCol());
        const int step = shift == 1 ? -1 : 1;
        for (int col = g->currentCol() + step; col >= 0 && col < g->cols(); col += step) {
            if (g->colEditable(col)) {
                g->gotoCell(g->currentRow(), col);
                return;
            }
        }
        g->endEdit();
        return;
    }
    // 11. Esc puts back the text the cell had before it was edited.
    if (keyCode == 27 && g->isEditing()) {
        UndoRecord& newest = m_undo[0];
        if (newest.valid && newest.row == g->currentRow() && newest.col == g->currentCol()) {
            consumed = true;
            newest.valid = false;
            g->setText(g->currentRow(), g->currentCol(), newest.text);
            m_editMode = false;
            g->endEdit();
            g->setCellState(g->currentRow(), g->currentCol(), 0);
        }
        return;
    }
    // 12. Delete clears the block or the cell.
    if (keyCode == 46 && !g->isEditing() && g->colEditable(g->currentCol())) {
        consumed = true;
        const bool withBlock = m_blockHighlighted;
        if (withBlock) {
            g->setRedraw(false);
            copyBlock(2);
            g->setRedraw(true);
        } else {
            captureUndo();
            g->setText(g->currentRow(), g->currentCol(), QString());
        }
        if (!m_state.settings.autoSave)
            m_dirty = true;
        else if (withBlock)
            saveAllRows();
        else
            writeRow(g->currentRow());
        return;
    }
    // 13. F2 opens the cell with the caret at the end of its text.
    if (keyCode == 113 && !g->isEditing()) {
        consumed = true;
        g->setCellState(g->currentRow(), g->currentCol(), 3);
        g->startEdit();
        m_editMode = g->isEditing();
        g->setEditSelStart(int(g->text(g->currentRow(), g->currentCol()).size()));
        return;
    }
}

void DataSheetWindow::onCellClick(int row, int col)
{
    GridControl* g = grid;
    g->setRedraw(false);
    const bool extending = (g->shiftState() & 1) || m_dragSelect;
    const int endCol = col < 0 ? g->cols() - 1 : col;
    const int endRow = row < 0 ? g->rows() - 1 : row;
    if (!extending) {
        if (m_blockHighlighted)
            unpaintBlock();
        m_col1 = std::max(col, 0);
        m_row1 = std::max(row, 0);
        m_col2 = endCol;
        m_row2 = endRow;
        if (row >= 0 && col >= 0 && g->colKind(col) == 1)
            writeRow(row);
    } else {
        if (m_blockHighlighted)
            highlightBlock(false);
        else
            m_blockHighlighted = true;
        m_col2 = endCol;
        m_row2 = endRow;
        highlightBlock(true);
    }
    g->setRedraw(true);
}

void DataSheetWindow::onMouseDown()
{
    if (m_hoverRow >= 0 && m_hoverCol >= 0)
        onCellClick(m_hoverRow, m_hoverCol);
    m_dragSelect = true;
}

void DataSheetWindow::onCellHover(int row, int col)
{
    m_hoverRow = row;
    m_hoverCol = col;
    if (m_dragSelect && row >= 0 && col >= 0) {
        grid->gotoCell(row, col);
        onCellClick(row, col);
    }
}

void DataSheetWindow::onCurrentCellChanged(int row, int col, int previousRow)
{
    if (m_state.settings.autoSave && m_dirty)
        writeRow(previousRow >= 0 ? previousRow : row);
    if (!(grid->shiftState() & 1) && !m_dragSelect) {
        m_col1 = m_col2 = std::max(col, 0);
        m_row1 = m_row2 = std::max(row, 0);
    }
}

void DataSheetWindow::onCellDoubleClick(int row, int col)
{
    if (row >= 0 && col >= 0) {
        grid->setCellState(row, col, 3);
        grid->startEdit();
    } else if (row >= 0 && col < 0) {
        emit rowHeaderDoubleClicked(0);
    }
}

// ---- window --------------------------------------------------------------

void DataSheetWindow::showSheet()
{
    if (m_area) {
        m_subWindow = m_area->addSubWindow(this);
        m_subWindow->setWindowTitle(windowTitle());
        m_subWindow->resize(520, 380);
        m_subWindow->show();
        m_area->setActiveSubWindow(m_subWindow);
        if (m_area->activeSubWindow() == m_subWindow || m_area->currentSubWindow() == m_subWindow)
            activate();
    } else {
        show();
        activate();
    }
}

void DataSheetWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    if (!m_subWindow)
        return;
    if (window == m_subWindow) {
        activate();
    } else if (window) {
        deactivate();
    } else if (m_area && QApplication::activeWindow() == m_area->window()) {
        // No child is active while the main window itself is: every child
        // was minimised or closed. A tool window (the filter window) taking
        // the focus leaves the sheet active.
        deactivate();
    }
}

void DataSheetWindow::activate()
{
    WheelScroller::hookMouseWheel(this);
    if (!m_active) {
        m_active = true;
        emit sheetActivated();
    }
}

void DataSheetWindow::deactivate()
{
    WheelScroller::unhookMouseWheel(this);
    FilterWindow::closeFilterWindow();
    if (m_active) {
        m_active = false;
        emit sheetDeactivated();
    }
}

void DataSheetWindow::closeEvent(QCloseEvent* event)
{
    // A value still in the cell editor is part of the sheet's changes.
    grid->endEdit();
    if (m_dirty) {
        const Prompt::Answer answer = m_prompt.message(
            QStringLiteral("The db has changed since it was last saved. Do you wish to save changes before closing ?"),
            QStringLiteral("Save Changes"), Prompt::Icon::Question, Prompt::Buttons::YesNoCancel);
        if (answer == Prompt::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == Prompt::Answer::Yes) {
            saveAllRows();
            if (m_dirty) {
                event->ignore();
                return;
            }
        }
    }
    m_active = true; // so that the main window hears of the close
    deactivate();
    grid->setDataSource(nullptr);
    m_rs.close();
    event->accept();
}
