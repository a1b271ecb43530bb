#include "sheets/frmDataGrid.h"

#include "app/core/ApplicationState.h"
#include "app/core/ErrorSink.h"
#include "app/core/Prompt.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "sheets/GridControl.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"
#include "sheets/LeadingNumber.h"
#include "sheets/MouseWheelModule.h"
#include "sheets/dlgSearchWindow.h"
#include "sheets/dlgSelectTransform.h"
#include "sheets/modGridStyles.h"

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

frmDataGrid::frmDataGrid(ApplicationState& state, Prompt& prompt, ErrorSink& errors, QMdiArea* area)
    : m_state(state)
    , m_prompt(prompt)
    , m_errors(errors)
    , m_area(area)
{
    setObjectName(QStringLiteral("frmDataGrid"));
    setAttribute(Qt::WA_DeleteOnClose);
    rsConPtr = &state.cnProject;
    SCGrid1 = new GridControl(this);
    SCGrid1->setObjectName(QStringLiteral("SCGrid1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SCGrid1);
    resize(480, 360);

    connect(SCGrid1, &GridControl::EditEnded, this, &frmDataGrid::onEditEnded);
    connect(SCGrid1, &GridControl::EditStarting, this, &frmDataGrid::onEditStarting);
    connect(SCGrid1, &GridControl::KeyDown, this, &frmDataGrid::onKeyDown, Qt::DirectConnection);
    connect(SCGrid1, &GridControl::KeyPress, this, &frmDataGrid::onKeyPress, Qt::DirectConnection);
    connect(SCGrid1, &GridControl::CellClick, this, &frmDataGrid::onCellClick);
    connect(SCGrid1, &GridControl::MouseDown, this, &frmDataGrid::onMouseDown);
    connect(SCGrid1, &GridControl::MouseUp, this, [this] { m_dragSelect = false; });
    connect(SCGrid1, &GridControl::CellHover, this, &frmDataGrid::onCellHover);
    connect(SCGrid1, &GridControl::CurrentCellChanged, this, &frmDataGrid::onCurrentCellChanged);
    connect(SCGrid1, &GridControl::CellDoubleClick, this, &frmDataGrid::onCellDoubleClick);
    connect(SCGrid1, &GridControl::CellChanged, this, [this] { m_dirty = true; });
    connect(SCGrid1->Model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::DisplayRole))
                    m_changedSinceRefusal = true;
            });
    if (m_area)
        connect(m_area, &QMdiArea::subWindowActivated, this, &frmDataGrid::onSubWindowActivated);

    chooseTransform = [](QWidget* owner) {
        dlgSelectTransform dialog(owner ? owner->window() : nullptr);
        dialog.exec();
        return std::make_pair(dialog.TransformOperation, dialog.TransformValue);
    };
}

frmDataGrid::~frmDataGrid()
{
    MouseWheelModule::UnhookMouseWheel(this);
    // The grid (a child, deleted after this window's members) must not
    // outlive its binding to the record set.
    SCGrid1->SetDataSource(nullptr);
}

void frmDataGrid::setStrCurrentDataSheet(const QString& name)
{
    m_strCurrentDataSheet = name;
    setWindowTitle(name);
    SCGrid1->SetUpdateTable(name);
}

// ---- loading -------------------------------------------------------------

QString frmDataGrid::sheetSql() const
{
    QString sql = strSheetQuery;
    return sql.replace(QStringLiteral("<paramSectionID>"), NumberFormat::LongText(m_state.lngSectionID));
}

bool frmDataGrid::openRecordset()
{
    if (!rsConPtr) {
        m_errors.ShowError(QStringLiteral("The project database is not open."));
        return false;
    }
    try {
        Recordset fresh;
        fresh.open(*rsConPtr, sheetSql());
        m_rs = std::move(fresh);
    } catch (const DbError& e) {
        m_errors.ShowError(e.description());
        return false;
    }
    SCGrid1->SetDataSource(&m_rs);
    return true;
}

bool frmDataGrid::Load()
{
    SCGrid1->SetRowStyle(-1, 3, kHeaderStyleColour);
    SCGrid1->SetColStyle(-1, 3, kHeaderStyleColour);
    m_rs.close();
    const bool opened = openRecordset();
    m_dirty = false;
    m_blockHighlighted = false;
    return opened;
}

void frmDataGrid::LoadFormData()
{
    if (!storePending())
        return;
    openRecordset();
    m_dirty = false;
    m_blockHighlighted = false;
}

void frmDataGrid::RefreshData()
{
    // A requery reloads every row: typed values are stored first, and a
    // refused one keeps the sheet as it is.
    if (!storePending())
        return;
    try {
        m_rs.requery();
    } catch (const DbError& e) {
        m_errors.ShowError(e.description());
        return;
    }
    m_blockHighlighted = false;
    SCGrid1->Refresh();
}

void frmDataGrid::FilterData(const QString& strFilter)
{
    if (!storePending())
        return;
    try {
        m_rs.setFilter(strFilter);
    } catch (const DbError& e) {
        m_prompt.message(e.description(), appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return;
    }
    m_blockHighlighted = false;
    SCGrid1->Refresh();
}

bool frmDataGrid::SaveBeforeAdd()
{
    return storePending();
}

bool frmDataGrid::storePending()
{
    // A text still in the cell editor (opened by F2 or a double-click) is
    // not in the grid yet; closing the editor puts it there and makes the
    // sheet dirty, before a requery would drop it.
    SCGrid1->EndEdit();
    return !m_dirty || SaveAllRows();
}

// ---- writing rows --------------------------------------------------------

void frmDataGrid::reportRowError(const QString& description, int row)
{
    m_prompt.message(description + QStringLiteral("\n") + QStringLiteral("Error encountered while updating row ")
                         + QString::number(row + 1),
                     appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
}

bool frmDataGrid::SaveAllRows()
{
    SCGrid1->EndEdit();
    WaitCursor wait;
    // Rows without edits hold what the database holds; only the changed ones
    // are written, in row order, inside one transaction. A refused row stops
    // the loop: the rows before it are committed, it and those after it stay
    // pending and the sheet stays dirty.
    const QList<int> rows = SCGrid1->PendingRows();
    // Kept until the commit succeeds: a rolled-back save must leave the
    // typed values pending, not shown as stored.
    const QMap<int, QHash<int, QString>> edits = SCGrid1->Model()->pendingEdits();
    int failedRow = -1;
    QString failure;
    try {
        rsConPtr->begin();
    } catch (const DbError& e) {
        reportRowError(e.description(), rows.isEmpty() ? 0 : rows.first());
        return false;
    }
    for (int r : rows) {
        try {
            modGridStyles::ColourRow(this, r);
            SCGrid1->UpdateRow(r);
        } catch (const DbError& e) {
            failedRow = r;
            failure = e.description();
            break;
        }
    }
    try {
        rsConPtr->commit();
    } catch (const DbError& e) {
        try {
            rsConPtr->rollback();
        } catch (const DbError&) {
            // The commit's own failure is the one to report.
        }
        SCGrid1->Model()->restorePendingEdits(edits);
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
    SCGrid1->View()->viewport()->update();
    return true;
}

bool frmDataGrid::writeRow(int row)
{
    if (row < 0 || row >= SCGrid1->Rows())
        return true;
    if (row == m_refusedRow && !m_changedSinceRefusal)
        return false;
    try {
        modGridStyles::ColourRow(this, row);
        SCGrid1->UpdateRow(row);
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
    m_dirty = !SCGrid1->PendingRows().isEmpty();
    return true;
}

void frmDataGrid::saveRule()
{
    if (m_state.AutoSave)
        SaveAllRows();
    else
        m_dirty = true;
}

// ---- record commands -----------------------------------------------------

qint32 frmDataGrid::CurrentSelectedRecord()
{
    if (SCGrid1->SelRowCount() < 1)
        return 0;
    try {
        m_rs.setAbsolutePosition(SCGrid1->SelItem(1) + 1);
        return qint32(m_rs.field(QStringLiteral("ID")).toLongLong());
    } catch (const DbError&) {
        return 0;
    }
}

void frmDataGrid::SeekRecord(qint32 id)
{
    if (m_rs.recordCount() < 1)
        return;
    m_rs.moveFirst();
    try {
        if (m_rs.find(QStringLiteral("ID"), QVariant(qint64(id))))
            SCGrid1->GotoCell(m_rs.absolutePosition() - 1, 0);
    } catch (const DbError&) {
        // A sheet without an ID field has nothing to seek.
    }
}

bool frmDataGrid::DeleteRecord(const QString& strDeleteQuery)
{
    const int n = SCGrid1->SelRowCount();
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
        rows << SCGrid1->SelItem(i);
    try {
        if (strDeleteQuery.isEmpty()) {
            // From the last row up, so that the rows still to go keep their
            // numbers; one commit for the whole selection. The rows deleted
            // before a refused one stay deleted.
            std::sort(rows.begin(), rows.end(), std::greater<int>());
            rsConPtr->begin();
            QString refusal;
            try {
                for (int r : rows)
                    SCGrid1->DeleteRow(r);
            } catch (const DbError& e) {
                refusal = e.description();
            }
            try {
                rsConPtr->commit();
            } catch (const DbError& e) {
                try {
                    rsConPtr->rollback();
                } catch (const DbError&) {
                    // The engine had already rolled back.
                }
                // The rows are still in the database: show them again.
                m_rs.requery();
                SCGrid1->Refresh();
                throw;
            }
            if (!refusal.isEmpty())
                throw DbError(refusal);
        } else {
            QStringList ids;
            for (int r : rows) {
                m_rs.setAbsolutePosition(r + 1);
                ids << NumberFormat::LongText(m_rs.field(QStringLiteral("ID")).toLongLong());
            }
            QString sql = strDeleteQuery;
            rsConPtr->execute(sql.replace(QStringLiteral("<paramID>"), ids.join(QStringLiteral(", "))));
            m_rs.requery();
            SCGrid1->Refresh();
        }
    } catch (const DbError& e) {
        m_prompt.message(e.description(), appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
    }
    SCGrid1->ClearSelection();
    m_blockHighlighted = false;
    SCGrid1->SetHighlight(QRect());
    return true;
}

// ---- edit commands -------------------------------------------------------

void frmDataGrid::HandleMenuEvent(int iMenuEvtNo)
{
    switch (iMenuEvtNo) {
    case 1:
        CopyBlock(0);
        break;
    case 2:
        SCGrid1->SetRedraw(false);
        CopyBlock(1);
        SCGrid1->SetRedraw(true);
        saveRule();
        break;
    case 3: {
        if (SCGrid1->Row() < 0 || SCGrid1->Col() < 0)
            break;
        SCGrid1->EndEdit();
        SCGrid1->SetRedraw(false);
        pushUndo(QString(), SCGrid1->Col(), SCGrid1->Row());
        m_undo[0].text = PasteText(QGuiApplication::clipboard()->text());
        SCGrid1->SetRedraw(true);
        saveRule();
        break;
    }
    case 4:
        SaveAllRows();
        break;
    case 5:
        SCGrid1->EndEdit();
        SCGrid1->SetRedraw(false);
        UndoLastEdit();
        SCGrid1->SetRedraw(true);
        saveRule();
        break;
    case 6: {
        if (!m_blockHighlighted || !chooseTransform)
            break;
        const auto [operation, value] = chooseTransform(this);
        if (operation == -1)
            break;
        SCGrid1->SetRedraw(false);
        TransformBlock(operation, value);
        SCGrid1->SetRedraw(true);
        saveRule();
        break;
    }
    default:
        break;
    }
}

QRect frmDataGrid::block() const
{
    return QRect(QPoint(std::min(m_col1, m_col2), std::min(m_row1, m_row2)),
                 QPoint(std::max(m_col1, m_col2), std::max(m_row1, m_row2)));
}

void frmDataGrid::HighlightBlock(bool on)
{
    if (!on) {
        SCGrid1->SetHighlight(QRect());
        return;
    }
    QRect b = block();
    // Painting stops at the last row.
    if (b.bottom() >= SCGrid1->Rows())
        b.setBottom(SCGrid1->Rows() - 1);
    SCGrid1->SetHighlight(b.isValid() ? b : QRect());
}

void frmDataGrid::unpaintBlock()
{
    HighlightBlock(false);
    m_blockHighlighted = false;
}

void frmDataGrid::pushUndo(const QString& text, int col, int row)
{
    m_undo[1] = m_undo[0];
    m_undo[0].text = text;
    m_undo[0].col = col;
    m_undo[0].row = row;
    m_undo[0].valid = true;
}

void frmDataGrid::CaptureUndo()
{
    const int row = SCGrid1->Row();
    const int col = SCGrid1->Col();
    pushUndo(SCGrid1->Text(row, col), col, row);
}

QString frmDataGrid::CopyBlock(int mode)
{
    const QRect b = block();
    const int rows = SCGrid1->Rows();
    QString text;
    for (int r = b.top(); r <= b.bottom() && r < rows; ++r) {
        if (r > b.top())
            text += QStringLiteral("\r\n");
        for (int c = b.left(); c <= b.right(); ++c) {
            if (c > b.left())
                text += u'\t';
            text += SCGrid1->Text(r, c);
            if (mode != 0)
                SCGrid1->SetText(r, c, QString());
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

QString frmDataGrid::PasteText(QString s)
{
    // Rows end with CR LF; a lone LF or CR (text from programs that end lines
    // so) ends a row too.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    const int startCol = SCGrid1->Col();
    int r = SCGrid1->Row();
    int c = startCol;
    const int cols = SCGrid1->Cols();
    const int rows = SCGrid1->Rows();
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
                replaced += SCGrid1->Text(r, c);
                SCGrid1->SetText(r, c, s.mid(pos, t - pos));
            }
            replaced += u'\t';
            c += 1;
            pos = t + 1;
        } else if (n >= 0) {
            if (inside) {
                replaced += SCGrid1->Text(r, c);
                SCGrid1->SetText(r, c, s.mid(pos, n - pos));
            }
            replaced += QStringLiteral("\r\n");
            r += 1;
            c = startCol;
            pos = n + 1;
        } else {
            if (inside) {
                replaced += SCGrid1->Text(r, c);
                SCGrid1->SetText(r, c, s.mid(pos));
            }
            replaced += QStringLiteral("\r\n");
            return replaced;
        }
        if (pos >= len)
            return replaced;
    }
}

void frmDataGrid::TransformBlock(int operation, float value)
{
    const QRect b = block();
    const int rows = SCGrid1->Rows();
    QString undoText;
    for (int r = b.top(); r <= b.bottom() && r < rows; ++r) {
        for (int c = b.left(); c <= b.right(); ++c) {
            const QString cell = SCGrid1->Text(r, c);
            undoText += cell;
            undoText += c < b.right() ? QStringLiteral("\t") : QStringLiteral("\r\n");
            // The operand is the 32-bit value widened to double: Add 0.1 to 1
            // gives 1.10000000149012, while Set 0.1 gives 0.1.
            const double operand = double(value);
            switch (operation) {
            case 0:
                SCGrid1->SetText(r, c, NumberFormat::GeneralText(operand, 7));
                break;
            case 1:
                SCGrid1->SetText(r, c, NumberFormat::GeneralText(LeadingNumber(cell) + operand, 15));
                break;
            case 2:
                SCGrid1->SetText(r, c, NumberFormat::GeneralText(LeadingNumber(cell) - operand, 15));
                break;
            case 3:
                SCGrid1->SetText(r, c, NumberFormat::GeneralText(LeadingNumber(cell) * operand, 15));
                break;
            default:
                break;
            }
        }
    }
    pushUndo(undoText, b.left(), b.top());
}

void frmDataGrid::UndoLastEdit()
{
    for (UndoRecord& record : m_undo) {
        if (!record.valid)
            continue;
        record.valid = false;
        SCGrid1->GotoCell(record.row, record.col);
        PasteText(record.text);
        return;
    }
}

void frmDataGrid::LockColumns()
{
    const int n = SCGrid1->SelColCount();
    if (n < 1) {
        m_prompt.message(QStringLiteral("Select a column by clicking on the column header to lock it"), appTitle(),
                         Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const int c = SCGrid1->SelItem(i);
        if (!SCGrid1->ColEditable(c)) {
            SCGrid1->SetColEditable(c, true);
            SCGrid1->SetCellStyle(-1, c, 3, kUnlockedHeader);
        } else {
            SCGrid1->SetColEditable(c, false);
            SCGrid1->SetCellBackColor(-1, c, kLockedHeader);
        }
    }
}

void frmDataGrid::FreezeCol()
{
    if (!SCGrid1->Freeze()) {
        SCGrid1->SetFrozenCols(1);
        SCGrid1->SetFreeze(true);
    } else {
        SCGrid1->SetFreeze(false);
    }
}

void frmDataGrid::MouseWheel(int, int Rotation, int, int)
{
    GridControl* g = SCGrid1;
    const int rows = g->Rows();
    if (Rotation < 1) {
        if (g->BottomRow() < rows - 2)
            g->SetBottomRow(g->BottomRow() + 2);
        else if (g->BottomRow() < rows - 1)
            g->SetBottomRow(g->BottomRow() + 1);
    } else {
        if (g->TopRow() >= 2)
            g->SetTopRow(g->TopRow() - 2);
        else if (g->TopRow() >= 1)
            g->SetTopRow(0);
    }
}

// ---- grid notifications --------------------------------------------------

void frmDataGrid::onEditEnded(int row, int col)
{
    SCGrid1->SetCellState(row, col, 0);
    m_editMode = false;
    if (m_state.AutoSave && m_dirty)
        writeRow(row);
}

void frmDataGrid::onEditStarting()
{
    if (m_suppressUndo)
        m_suppressUndo = false;
    else
        CaptureUndo();
}

void frmDataGrid::onKeyPress(int keyAscii, bool& consumed)
{
    GridControl* g = SCGrid1;
    if (g->Row() < 0 || g->Col() < 0 || keyAscii <= 30 || !g->ColEditable(g->Col()) || g->IsEditing())
        return;
    consumed = true;
    g->SetCellState(g->Row(), g->Col(), 3);
    m_dirty = true;
    CaptureUndo();
    m_suppressUndo = true;
    g->SetText(g->Row(), g->Col(), QString(QChar(keyAscii)));
    g->StartEdit();
    g->SetEditSelStart(1);
    g->SetEditSelLength(0);
}

void frmDataGrid::onKeyDown(int keyCode, int shift, bool& consumed)
{
    GridControl* g = SCGrid1;
    // 1. The Shift key itself, or no current cell.
    if (keyCode == 16 || g->Row() < 0 || g->Col() < 0)
        return;
    // 2. A plain key other than Delete ends the highlighted block.
    if (keyCode != 46 && shift == 0 && m_blockHighlighted) {
        g->SetRedraw(false);
        unpaintBlock();
        g->SetRedraw(true);
    }
    // 3. Caret movement inside a cell opened with F2.
    if ((keyCode == 37 || keyCode == 39) && m_editMode) {
        const int pos = g->EditSelStart();
        const int length = int(g->EditorText().size());
        if (keyCode == 39 && pos < length) {
            g->SetEditSelStart(pos + 1);
            consumed = true;
        } else if (keyCode == 37 && pos > 0) {
            g->SetEditSelStart(pos - 1);
            consumed = true;
        }
        return;
    }
    // 4. and 5. Paging by the visible rows; the current cell keeps its place
    // on the screen.
    if (keyCode == 33 && !m_editMode && shift == 0) {
        consumed = true;
        const int top = g->TopRow();
        if (top >= 1) {
            g->SetBottomRow(top);
            g->GotoCell(std::max(0, g->Row() - (top - g->TopRow())), g->Col());
        }
        return;
    }
    if (keyCode == 34 && !m_editMode && shift == 0) {
        consumed = true;
        const int bottom = g->BottomRow();
        if (bottom < g->Rows() - 1) {
            const int top = g->TopRow();
            g->SetTopRow(bottom);
            g->GotoCell(std::min(g->Rows() - 1, g->Row() + (g->TopRow() - top)), g->Col());
        }
        return;
    }
    // 6. End.
    if (keyCode == 35 && !m_editMode && shift != 1) {
        consumed = true;
        if (shift == 0)
            g->SetCol(g->Cols() - 1);
        else if (shift == 2)
            g->GotoCell(g->Rows() - 1, g->Cols() - 1);
        return;
    }
    // 7. Home.
    if (keyCode == 36 && !m_editMode && shift != 1) {
        consumed = true;
        if (shift == 2)
            g->GotoCell(0, 0);
        else if (g->Col() >= 1)
            g->SetCol(0);
        return;
    }
    // 8. Shift with End, Home or an arrow extends the block; the key then
    // moves the current cell as usual.
    if (keyCode >= 35 && keyCode <= 40 && shift == 1) {
        g->SetRedraw(false);
        if (m_blockHighlighted) {
            HighlightBlock(false);
        } else {
            m_col1 = m_col2 = g->Col();
            m_row1 = m_row2 = g->Row();
            m_blockHighlighted = true;
        }
        const int col = g->Col();
        const int row = g->Row();
        if (keyCode == 39 && col < g->Cols() - 1) {
            m_col2 = col + 1;
            m_row2 = row;
        } else if (keyCode == 37 && col > 0) {
            m_col2 = col - 1;
            m_row2 = row;
        } else if (keyCode == 40 && row < g->Rows() - 1) {
            m_col2 = col;
            m_row2 = row + 1;
        } else if (keyCode == 38 && row > 0) {
            m_col2 = col;
            m_row2 = row - 1;
        } else if (keyCode == 35 && col < g->Cols() - 1) {
            m_col2 = g->Cols() - 1;
            m_row2 = row;
        } else if (keyCode == 36 && col > 0) {
            m_col2 = 0;
            m_row2 = row;
        }
        HighlightBlock(true);
        g->SetRedraw(true);
        return;
    }
    // 9. Enter.
    if (keyCode == 13) {
        consumed = true;
        onEditEnded(g->Row(), g->Col());
        if (!m_state.EnterRight) {
            if (g->Row() < g->Rows() - 1)
                g->GotoCell(g->Row() + 1, g->Col());
            else
                g->EndEdit();
            return;
        }
        int row = g->Row();
        int col = g->Col();
        for (;;) {
            if (col < g->Cols() - 1) {
                ++col;
            } else {
                if (row >= g->Rows() - 1) {
                    g->EndEdit();
                    return;
                }
                ++row;
                col = 0;
            }
            if (g->ColEditable(col))
                break;
        }
        g->GotoCell(row, col);
        return;
    }
    // 10. Tab stays in the row.
    if (keyCode == 9) {
        consumed = true;
        onEditEnded(g->Row(), g->Col());
        const int step = shift == 1 ? -1 : 1;
        for (int col = g->Col() + step; col >= 0 && col < g->Cols(); col += step) {
            if (g->ColEditable(col)) {
                g->GotoCell(g->Row(), col);
                return;
            }
        }
        g->EndEdit();
        return;
    }
    // 11. Esc puts back the text the cell had before it was edited.
    if (keyCode == 27 && g->IsEditing()) {
        UndoRecord& newest = m_undo[0];
        if (newest.valid && newest.row == g->Row() && newest.col == g->Col()) {
            consumed = true;
            newest.valid = false;
            g->SetText(g->Row(), g->Col(), newest.text);
            m_editMode = false;
            g->EndEdit();
            g->SetCellState(g->Row(), g->Col(), 0);
        }
        return;
    }
    // 12. Delete clears the block or the cell.
    if (keyCode == 46 && !g->IsEditing() && g->ColEditable(g->Col())) {
        consumed = true;
        const bool withBlock = m_blockHighlighted;
        if (withBlock) {
            g->SetRedraw(false);
            CopyBlock(2);
            g->SetRedraw(true);
        } else {
            CaptureUndo();
            g->SetText(g->Row(), g->Col(), QString());
        }
        if (!m_state.AutoSave)
            m_dirty = true;
        else if (withBlock)
            SaveAllRows();
        else
            writeRow(g->Row());
        return;
    }
    // 13. F2 opens the cell with the caret at the end of its text.
    if (keyCode == 113 && !g->IsEditing()) {
        consumed = true;
        g->SetCellState(g->Row(), g->Col(), 3);
        g->StartEdit();
        m_editMode = g->IsEditing();
        g->SetEditSelStart(int(g->Text(g->Row(), g->Col()).size()));
        return;
    }
}

void frmDataGrid::onCellClick(int row, int col)
{
    GridControl* g = SCGrid1;
    g->SetRedraw(false);
    const bool extending = (g->ShiftState() & 1) || m_dragSelect;
    const int endCol = col < 0 ? g->Cols() - 1 : col;
    const int endRow = row < 0 ? g->Rows() - 1 : row;
    if (!extending) {
        if (m_blockHighlighted)
            unpaintBlock();
        m_col1 = std::max(col, 0);
        m_row1 = std::max(row, 0);
        m_col2 = endCol;
        m_row2 = endRow;
        if (row >= 0 && col >= 0 && g->ColKind(col) == 1)
            writeRow(row);
    } else {
        if (m_blockHighlighted)
            HighlightBlock(false);
        else
            m_blockHighlighted = true;
        m_col2 = endCol;
        m_row2 = endRow;
        HighlightBlock(true);
    }
    g->SetRedraw(true);
}

void frmDataGrid::onMouseDown()
{
    if (m_hoverRow >= 0 && m_hoverCol >= 0)
        onCellClick(m_hoverRow, m_hoverCol);
    m_dragSelect = true;
}

void frmDataGrid::onCellHover(int row, int col)
{
    m_hoverRow = row;
    m_hoverCol = col;
    if (m_dragSelect && row >= 0 && col >= 0) {
        SCGrid1->GotoCell(row, col);
        onCellClick(row, col);
    }
}

void frmDataGrid::onCurrentCellChanged(int row, int col, int previousRow)
{
    if (m_state.AutoSave && m_dirty)
        writeRow(previousRow >= 0 ? previousRow : row);
    if (!(SCGrid1->ShiftState() & 1) && !m_dragSelect) {
        m_col1 = m_col2 = std::max(col, 0);
        m_row1 = m_row2 = std::max(row, 0);
    }
}

void frmDataGrid::onCellDoubleClick(int row, int col)
{
    if (row >= 0 && col >= 0) {
        SCGrid1->SetCellState(row, col, 3);
        SCGrid1->StartEdit();
    } else if (row >= 0 && col < 0) {
        emit rowHeaderDoubleClicked(0);
    }
}

// ---- window --------------------------------------------------------------

void frmDataGrid::ShowSheet()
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

void frmDataGrid::onSubWindowActivated(QMdiSubWindow* window)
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

void frmDataGrid::activate()
{
    MouseWheelModule::HookMouseWheel(this);
    if (!m_active) {
        m_active = true;
        emit sheetActivated();
    }
}

void frmDataGrid::deactivate()
{
    MouseWheelModule::UnhookMouseWheel(this);
    dlgSearchWindow::CloseFilterWindow();
    if (m_active) {
        m_active = false;
        emit sheetDeactivated();
    }
}

void frmDataGrid::closeEvent(QCloseEvent* event)
{
    // A value still in the cell editor is part of the sheet's changes.
    SCGrid1->EndEdit();
    if (m_dirty) {
        const Prompt::Answer answer = m_prompt.message(
            QStringLiteral("The db has changed since it was last saved. Do you wish to save changes before closing ?"),
            QStringLiteral("Save Changes"), Prompt::Icon::Question, Prompt::Buttons::YesNoCancel);
        if (answer == Prompt::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == Prompt::Answer::Yes) {
            SaveAllRows();
            if (m_dirty) {
                event->ignore();
                return;
            }
        }
    }
    m_active = true; // so that the main window hears of the close
    deactivate();
    SCGrid1->SetDataSource(nullptr);
    m_rs.close();
    event->accept();
}
