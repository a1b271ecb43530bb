#include "sheets/DataSheetWindow.h"

#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"
#include "sheets/GridControl.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"
#include "sheets/WheelScroller.h"
#include "sheets/FilterWindow.h"
#include "sheets/TransformDialog.h"
#include "sheets/SheetLayouts.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor kHeaderColour(130, 162, 255);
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

DataSheetWindow::DataSheetWindow(ApplicationState& state, ProjectDocument& document, Prompt& prompt, ErrorSink& errors,
                                 QMdiArea* area)
    : m_state(state)
    , m_document(document)
    , m_prompt(prompt)
    , m_errors(errors)
    , m_database(document.database())
    , m_grid(new GridControl(this))
    , m_editor(*m_grid)
    , m_store(document, *m_grid->model(), [this](int row) { SheetLayouts::colourRow(this, row); })
    , m_chooseTransform(&TransformDialog::ask)
    , m_area(area)
{
    setObjectName(QStringLiteral("DataSheetWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(480, 360);
    wireGrid();
    m_grid->model()->setStaleRowHandler(
        [this](int row, const QList<GridModel::StaleCell>& cells) { return askStaleRow(row, cells); });
    connect(&m_editor.undoStack(), &QUndoStack::canUndoChanged, this, &DataSheetWindow::editCommandsChanged);
    if (m_area)
        connect(m_area, &QMdiArea::subWindowActivated, this, &DataSheetWindow::onSubWindowActivated);
    connect(&m_document, &ProjectDocument::changed, this, &DataSheetWindow::documentChanged);
}

void DataSheetWindow::wireGrid()
{
    GridControl* g = m_grid;
    connect(g, &GridControl::editEnded, this, &DataSheetWindow::onEditEnded);
    connect(g, &GridControl::editStarting, this, &DataSheetWindow::onEditStarting);
    connect(g, &GridControl::keyDown, this, &DataSheetWindow::onKeyDown, Qt::DirectConnection);
    connect(g, &GridControl::keyPress, this, &DataSheetWindow::onKeyPress, Qt::DirectConnection);
    connect(g, &GridControl::cellClick, this, &DataSheetWindow::onCellClick);
    connect(g, &GridControl::mouseDown, this, &DataSheetWindow::onMouseDown);
    connect(g, &GridControl::mouseUp, this, [this] { m_dragSelect = false; });
    connect(g, &GridControl::cellHover, this, &DataSheetWindow::onCellHover);
    connect(g, &GridControl::currentCellChanged, this, &DataSheetWindow::onCurrentCellChanged);
    connect(g, &GridControl::cellDoubleClick, this, &DataSheetWindow::onCellDoubleClick);
    connect(g, &GridControl::cellChanged, this, [this] { m_dirty = true; });
    connect(g->model(), &GridModel::countFailed, this, [this](int known, const QString& message) {
        m_errors.showError(QStringLiteral("Only the first %1 rows of this sheet could be read: %2\n"
                                          "Choose View > Refresh to read every row.")
                               .arg(known)
                               .arg(message));
    });
    connect(g->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::DisplayRole))
                    m_changedSinceRefusal = true;
            });
}

DataSheetWindow::~DataSheetWindow()
{
    WheelScroller::unhook(this);
    // The grid (a child, deleted after this window's members) must not
    // outlive its binding to the record set.
    m_grid->setDataSource(nullptr);
}

void DataSheetWindow::setSheetKind(SheetKind kind)
{
    m_kind = kind;
    setWindowTitle(sheetName(kind));
    m_grid->setUpdateTable(sheetName(kind));
}

// ---- loading -------------------------------------------------------------

QString DataSheetWindow::sheetSql() const
{
    QString sql = m_sheetQuery;
    return sql.replace(QStringLiteral("<paramSectionID>"), NumberFormat::longText(m_document.session().sectionId()));
}

bool DataSheetWindow::openRecordset()
{
    try {
        Recordset fresh;
        fresh.open(m_database, sheetSql());
        m_rows = std::move(fresh);
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        return false;
    }
    m_grid->setDataSource(&m_rows);
    return true;
}

bool DataSheetWindow::load()
{
    m_grid->setHeaderColour(Qt::Horizontal, kHeaderColour);
    m_grid->setHeaderColour(Qt::Vertical, kHeaderColour);
    m_rows.close();
    m_sectionId = m_document.session().sectionId();
    const bool opened = openRecordset();
    m_dirty = false;
    m_blockHighlighted = false;
    return opened;
}

void DataSheetWindow::rowsMoved()
{
    m_editor.forgetEdits();
}

void DataSheetWindow::loadFormData()
{
    if (!storePending())
        return;
    openRecordset();
    rowsMoved();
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
        m_rows.requery();
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        return;
    }
    rowsMoved();
    m_blockHighlighted = false;
    m_grid->refresh();
}

void DataSheetWindow::refreshKeepingEdits()
{
    // A value still in the cell editor is one of the sheet's edits.
    m_grid->endEdit();
    int unplaced = 0;
    QList<GridModel::RecordEdits> edits;
    const int before = m_grid->rows();
    try {
        edits = m_grid->model()->pendingRecordEdits(&unplaced);
        m_rows.requery();
    } catch (const DbError& e) {
        // The sheet keeps its rows and its edits as they were.
        m_errors.showError(e.description());
        return;
    }
    rowsMoved();
    m_blockHighlighted = false;
    m_refusedRow = -1;
    m_grid->refresh();
    int dropped = unplaced;
    try {
        dropped += m_grid->model()->placeRecordEdits(edits, std::abs(m_grid->rows() - before));
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        dropped += int(edits.size());
    }
    m_dirty = !m_grid->pendingRows().isEmpty();
    if (dropped > 0)
        reportDroppedEdits(dropped);
}

qint32 DataSheetWindow::shownSection() const
{
    switch (m_kind) {
    case SheetKind::Initial:
    case SheetKind::Executed:
    case SheetKind::DesignLevels:
    case SheetKind::DesignDetails:
    case SheetKind::Outlets:
        return m_sectionId;
    default:
        return 0;
    }
}

void DataSheetWindow::documentChanged(const ProjectChange& change)
{
    if (change.source == this || !m_rows.isOpen() || !change.touches(sheetName(m_kind), shownSection()))
        return;
    // What is typed here and not yet saved may now stand on rows changed
    // elsewhere: its save compares them first. A value still in the cell
    // editor is one of those edits.
    m_grid->endEdit();
    m_grid->model()->noteChangedElsewhere();
    refreshKeepingEdits();
}

ProjectChange DataSheetWindow::storedChange() const
{
    return {sheetName(m_kind), shownSection(), {}, this};
}

void DataSheetWindow::reportDroppedEdits(int rows)
{
    m_prompt.message(QStringLiteral("%1 row(s) of the %2 sheet had changes not yet saved whose records are no "
                                    "longer shown (deleted or changed in another window). Those changes were "
                                    "dropped; the other changes are still to be saved.")
                         .arg(rows)
                         .arg(sheetName(m_kind)),
                     appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
}

bool DataSheetWindow::filterData(const QString& filter)
{
    if (!storePending())
        return false;
    try {
        m_rows.setFilter(filter);
    } catch (const DbError& e) {
        // The record set keeps the filter it had.
        m_prompt.message(QStringLiteral("The sheet cannot be filtered by %1 : the database does not accept it as a "
                                        "condition (%2). The sheet keeps its previous filter.")
                             .arg(filter, e.description()),
                         appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return false;
    }
    rowsMoved();
    m_blockHighlighted = false;
    m_grid->refresh();
    return true;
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
    m_grid->endEdit();
    return !m_dirty || saveAllRows();
}

// ---- writing rows --------------------------------------------------------

void DataSheetWindow::reportRowError(const QString& description, int row)
{
    m_prompt.message(description + QStringLiteral("\n") + QStringLiteral("Error encountered while updating row ")
                         + QString::number(row + 1),
                     appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
}

namespace {

QString cellValueText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("(empty)");
    bool number = false;
    const double d = value.toDouble(&number);
    return number ? Single::text(d) : value.toString();
}

} // namespace

// A row about to be stored whose record was changed elsewhere after this
// sheet showed it: the user chooses, in words, whose values stay.
GridModel::StaleChoice DataSheetWindow::askStaleRow(int row, const QList<GridModel::StaleCell>& cells)
{
    QStringList lines;
    lines << QStringLiteral("Row %1 of the %2 sheet was changed in another window after this sheet showed it:")
                 .arg(row + 1)
                 .arg(sheetName(m_kind));
    for (const GridModel::StaleCell& cell : cells)
        lines << QStringLiteral("%1: shown %2, now stored %3, typed here %4")
                     .arg(m_grid->model()->title(cell.col), cellValueText(cell.read), cellValueText(cell.stored),
                          cell.typed);
    lines << QStringLiteral("Keep mine (Yes): store what was typed here over the stored values.")
          << QStringLiteral("Take the stored values (No): drop what was typed in this row.");
    const Prompt::Answer answer = m_prompt.message(lines.join(u'\n'), appTitle(), Prompt::Icon::Question,
                                                   Prompt::Buttons::YesNo);
    return answer == Prompt::Answer::Yes ? GridModel::StaleChoice::KeepMine : GridModel::StaleChoice::TakeStored;
}

void DataSheetWindow::reportRefusal(const RowStore::Failure& failure)
{
    if (failure.stage == RowStore::Failure::Stage::Row) {
        m_refusedRow = failure.row;
        m_changedSinceRefusal = false;
    }
    if (failure.stage != RowStore::Failure::Stage::Begin)
        m_dirty = true;
    reportRowError(failure.description, failure.row);
}

bool DataSheetWindow::saveAllRows()
{
    m_grid->endEdit();
    WaitCursor wait;
    // Rows without edits hold what the database holds; only the changed ones
    // are written, in row order, inside one transaction. A refused row stops
    // the loop: the rows before it are committed, it and those after it stay
    // pending and the sheet stays dirty.
    if (const std::optional<RowStore::Failure> failure = m_store.saveRows(storedChange())) {
        reportRefusal(*failure);
        return false;
    }
    m_dirty = false;
    m_grid->view()->viewport()->update();
    return true;
}

bool DataSheetWindow::writeRow(int row)
{
    if (row < 0 || row >= m_grid->rows())
        return true;
    if (row == m_refusedRow && !m_changedSinceRefusal)
        return false;
    if (const std::optional<RowStore::Failure> failure = m_store.writeRow(row, storedChange())) {
        reportRefusal(*failure);
        return false;
    }
    if (row == m_refusedRow)
        m_refusedRow = -1;
    // Other rows may still hold edits that an earlier write refused.
    m_dirty = !m_grid->pendingRows().isEmpty();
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
    if (m_grid->selRowCount() < 1)
        return 0;
    try {
        m_rows.setAbsolutePosition(m_grid->selItem(1) + 1);
        return qint32(m_rows.field(QStringLiteral("ID")).toLongLong());
    } catch (const DbError&) {
        return 0;
    }
}

void DataSheetWindow::seekRecord(qint32 id)
{
    if (m_grid->rows() < 1)
        return;
    m_rows.moveFirst();
    try {
        if (m_rows.find(QStringLiteral("ID"), QVariant(qint64(id))))
            m_grid->gotoCell(m_rows.absolutePosition() - 1, 0);
    } catch (const DbError&) {
        // A sheet without an ID field has nothing to seek.
    }
}

QList<qint32> DataSheetWindow::selectedRecords()
{
    QList<qint32> ids;
    try {
        for (int i = 1; i <= m_grid->selRowCount(); ++i) {
            m_rows.setAbsolutePosition(m_grid->selItem(i) + 1);
            ids << qint32(m_rows.field(QStringLiteral("ID")).toLongLong());
        }
    } catch (const DbError&) {
        // A sheet without an ID field has no records to name.
    }
    return ids;
}

bool DataSheetWindow::deleteRows(const QString& deleteQuery, const QString& consequence)
{
    const int n = m_grid->selRowCount();
    if (n < 1) {
        m_prompt.message(QStringLiteral("No records selected. Select one or more records for deletion!"), appTitle(),
                         Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return false;
    }
    QString question = QStringLiteral("Surely delete %1 record(s) from the database?").arg(n);
    if (!consequence.isEmpty())
        question += u'\n' + consequence;
    if (m_prompt.message(question, appTitle(), Prompt::Icon::Question, Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return false;
    // Typed values are stored before rows go; a refusal keeps everything.
    if (!storePending())
        return false;
    WaitCursor wait;
    QList<int> rows;
    for (int i = 1; i <= n; ++i)
        rows << m_grid->selItem(i);
    if (deleteQuery.isEmpty())
        deleteRowsOf(rows);
    else
        deleteByQuery(deleteQuery, rows);
    // Also after a refusal: the rows before the refused one are gone.
    rowsMoved();
    m_grid->clearSelection();
    m_blockHighlighted = false;
    m_grid->setHighlight(QRect());
    return true;
}

bool DataSheetWindow::deleteRowsOf(const QList<int>& rows)
{
    const std::optional<RowStore::Failure> failure = m_store.deleteRows(rows, storedChange());
    if (!failure)
        return true;
    if (failure->stage == RowStore::Failure::Stage::Commit) {
        // The rows are still in the database: show them again.
        try {
            m_rows.requery();
        } catch (const DbError&) {
            // The refusal of the commit is the one to report.
        }
        m_grid->refresh();
    }
    m_prompt.message(failure->description, appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
    return false;
}

bool DataSheetWindow::deleteByQuery(const QString& deleteQuery, const QList<int>& rows)
{
    try {
        // The IDs come from the sheet's own records, never from typed text.
        QList<qint64> ids;
        for (int r : rows) {
            m_rows.setAbsolutePosition(r + 1);
            ids << m_rows.field(QStringLiteral("ID")).toLongLong();
        }
        m_document.deleteRecords(deleteQuery, ids, storedChange());
        m_rows.requery();
        m_grid->refresh();
    } catch (const DbError& e) {
        m_prompt.message(e.description(), appTitle(), Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return false;
    }
    return true;
}

// ---- edit commands -------------------------------------------------------

void DataSheetWindow::perform(EditCommand command)
{
    switch (command) {
    case EditCommand::Copy: copyCommand(); break;
    case EditCommand::Cut: cutCommand(); break;
    case EditCommand::Paste: pasteCommand(); break;
    case EditCommand::Save: saveAllRows(); break;
    case EditCommand::Undo: undoCommand(); break;
    case EditCommand::Transform: transformCommand(); break;
    }
}

EditCommands DataSheetWindow::enabledCommands() const
{
    EditCommands commands = allEditCommands();
    if (!m_editor.canUndo())
        commands &= ~EditCommands(EditCommand::Undo);
    return commands;
}

void DataSheetWindow::putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void DataSheetWindow::copyCommand()
{
    putOnClipboard(m_editor.copy(block()));
}

void DataSheetWindow::cutCommand()
{
    m_grid->setRedraw(false);
    putOnClipboard(m_editor.cut(block()));
    m_grid->setRedraw(true);
    saveRule();
}

void DataSheetWindow::pasteCommand()
{
    if (m_grid->currentRow() < 0 || m_grid->currentCol() < 0)
        return;
    m_grid->endEdit();
    m_grid->setRedraw(false);
    m_editor.paste(m_grid->currentRow(), m_grid->currentCol(), QGuiApplication::clipboard()->text());
    m_grid->setRedraw(true);
    saveRule();
}

void DataSheetWindow::undoCommand()
{
    m_grid->endEdit();
    m_grid->setRedraw(false);
    const bool highlighted = m_blockHighlighted;
    // The restored cells are shown from their top-left cell on, and are the
    // block then: highlighted when a block was, so that what is shown as
    // selected is what the next command acts on.
    if (const std::optional<QRect> cells = m_editor.undoCells()) {
        m_grid->gotoCell(cells->top(), cells->left());
        m_editor.undo();
        m_col1 = cells->left();
        m_row1 = cells->top();
        m_col2 = cells->right();
        m_row2 = cells->bottom();
        m_blockHighlighted = highlighted;
        highlightBlock(highlighted);
    }
    m_grid->setRedraw(true);
    saveRule();
}

void DataSheetWindow::transformCommand()
{
    if (!m_blockHighlighted || !m_chooseTransform)
        return;
    const std::optional<Transform> transform = m_chooseTransform(this);
    if (!transform)
        return;
    m_grid->setRedraw(false);
    m_editor.transform(block(), *transform);
    m_grid->setRedraw(true);
    saveRule();
}

QRect DataSheetWindow::block() const
{
    return QRect(QPoint(std::min(m_col1, m_col2), std::min(m_row1, m_row2)),
                 QPoint(std::max(m_col1, m_col2), std::max(m_row1, m_row2)));
}

void DataSheetWindow::highlightBlock(bool on)
{
    if (!on) {
        m_grid->setHighlight(QRect());
        return;
    }
    QRect b = block();
    // Painting stops at the last row.
    if (b.bottom() >= m_grid->rows())
        b.setBottom(m_grid->rows() - 1);
    m_grid->setHighlight(b.isValid() ? b : QRect());
}

void DataSheetWindow::unpaintBlock()
{
    highlightBlock(false);
    m_blockHighlighted = false;
}

void DataSheetWindow::lockColumns()
{
    const int n = m_grid->selColCount();
    if (n < 1) {
        m_prompt.message(QStringLiteral("Select a column by clicking on the column header to lock it"), appTitle(),
                         Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const int c = m_grid->selItem(i);
        if (!m_grid->colEditable(c)) {
            m_grid->setColEditable(c, true);
            m_grid->setCellBackColor(-1, c, kUnlockedHeader);
        } else {
            m_grid->setColEditable(c, false);
            m_grid->setCellBackColor(-1, c, kLockedHeader);
        }
    }
}

void DataSheetWindow::freezeCol()
{
    if (!m_grid->freeze()) {
        m_grid->setFrozenCols(1);
        m_grid->setFreeze(true);
    } else {
        m_grid->setFreeze(false);
    }
}

void DataSheetWindow::scrollByWheel(int rotation)
{
    m_grid->wheelStep(rotation);
}

// ---- grid notifications --------------------------------------------------

void DataSheetWindow::onEditEnded(int row, int col)
{
    m_grid->setCellState(row, col, CellState::Idle);
    m_editMode = false;
    if (m_state.settings.autoSave && m_dirty)
        writeRow(row);
}

void DataSheetWindow::onEditStarting()
{
    if (m_suppressUndo)
        m_suppressUndo = false;
    else
        m_editor.captureCell(m_grid->currentRow(), m_grid->currentCol());
}

void DataSheetWindow::onKeyPress(int character, bool& consumed)
{
    GridControl* g = m_grid;
    if (g->currentRow() < 0 || g->currentCol() < 0 || character <= 30 || !g->colEditable(g->currentCol()) || g->isEditing())
        return;
    consumed = true;
    g->setCellState(g->currentRow(), g->currentCol(), CellState::Editing);
    m_dirty = true;
    m_editor.captureCell(g->currentRow(), g->currentCol());
    m_suppressUndo = true;
    g->setText(g->currentRow(), g->currentCol(), QString(QChar(character)));
    g->startEdit();
    g->setEditSelStart(1);
    g->setEditSelLength(0);
}

void DataSheetWindow::onKeyDown(int key, Qt::KeyboardModifiers modifiers, bool& consumed)
{
    const KeyStroke k{key, modifiers};
    if (key == Qt::Key_Shift || m_grid->currentRow() < 0 || m_grid->currentCol() < 0)
        return;
    endBlockOnPlainKey(k);
    using Rule = KeyResult (DataSheetWindow::*)(const KeyStroke&);
    static constexpr Rule rules[] = {
        &DataSheetWindow::moveCaret, &DataSheetWindow::pageUp,     &DataSheetWindow::pageDown,
        &DataSheetWindow::endKey,    &DataSheetWindow::homeKey,    &DataSheetWindow::extendBlock,
        &DataSheetWindow::enterKey,  &DataSheetWindow::tabKey,     &DataSheetWindow::escapeKey,
        &DataSheetWindow::deleteKey, &DataSheetWindow::f2Key,
    };
    for (Rule rule : rules) {
        const KeyResult result = (this->*rule)(k);
        if (result == KeyResult::NotMine)
            continue;
        consumed = result == KeyResult::Consumed;
        return;
    }
}

// A plain key other than Delete ends the highlighted block; the rules below
// still see the key.
void DataSheetWindow::endBlockOnPlainKey(const KeyStroke& k)
{
    if (k.key == Qt::Key_Delete || !k.is(Qt::NoModifier) || !m_blockHighlighted)
        return;
    m_grid->setRedraw(false);
    unpaintBlock();
    m_grid->setRedraw(true);
}

// Left and Right move the caret inside a cell opened with F2; at the ends of
// its text they pass to the grid.
DataSheetWindow::KeyResult DataSheetWindow::moveCaret(const KeyStroke& k)
{
    if ((k.key != Qt::Key_Left && k.key != Qt::Key_Right) || !m_editMode)
        return KeyResult::NotMine;
    const int pos = m_grid->editSelStart();
    const int length = int(m_grid->editorText().size());
    if (k.key == Qt::Key_Right && pos < length) {
        m_grid->setEditSelStart(pos + 1);
        return KeyResult::Consumed;
    }
    if (k.key == Qt::Key_Left && pos > 0) {
        m_grid->setEditSelStart(pos - 1);
        return KeyResult::Consumed;
    }
    return KeyResult::Passed;
}

// Paging by the visible rows; the current cell keeps its place on the screen.
DataSheetWindow::KeyResult DataSheetWindow::pageUp(const KeyStroke& k)
{
    if (k.key != Qt::Key_PageUp || m_editMode || !k.is(Qt::NoModifier))
        return KeyResult::NotMine;
    GridControl* g = m_grid;
    const int top = g->topRow();
    if (top >= 1) {
        g->setBottomRow(top);
        g->gotoCell(std::max(0, g->currentRow() - (top - g->topRow())), g->currentCol());
    }
    return KeyResult::Consumed;
}

DataSheetWindow::KeyResult DataSheetWindow::pageDown(const KeyStroke& k)
{
    if (k.key != Qt::Key_PageDown || m_editMode || !k.is(Qt::NoModifier))
        return KeyResult::NotMine;
    GridControl* g = m_grid;
    const int bottom = g->bottomRow();
    if (bottom < g->rows() - 1) {
        const int top = g->topRow();
        g->setTopRow(bottom);
        g->gotoCell(std::min(g->rows() - 1, g->currentRow() + (g->topRow() - top)), g->currentCol());
    }
    return KeyResult::Consumed;
}

// End: the last column; Ctrl+End the last cell.
DataSheetWindow::KeyResult DataSheetWindow::endKey(const KeyStroke& k)
{
    if (k.key != Qt::Key_End || m_editMode || k.is(Qt::ShiftModifier))
        return KeyResult::NotMine;
    if (k.is(Qt::NoModifier))
        m_grid->setCol(m_grid->cols() - 1);
    else if (k.is(Qt::ControlModifier))
        m_grid->gotoCell(m_grid->rows() - 1, m_grid->cols() - 1);
    return KeyResult::Consumed;
}

// Home: the first column; Ctrl+Home the first cell.
DataSheetWindow::KeyResult DataSheetWindow::homeKey(const KeyStroke& k)
{
    if (k.key != Qt::Key_Home || m_editMode || k.is(Qt::ShiftModifier))
        return KeyResult::NotMine;
    if (k.is(Qt::ControlModifier))
        m_grid->gotoCell(0, 0);
    else if (m_grid->currentCol() >= 1)
        m_grid->setCol(0);
    return KeyResult::Consumed;
}

// Shift with End, Home or an arrow extends the block; the key then moves
// the current cell as usual.
DataSheetWindow::KeyResult DataSheetWindow::extendBlock(const KeyStroke& k)
{
    const bool blockKey = k.key == Qt::Key_End || k.key == Qt::Key_Home || k.key == Qt::Key_Left
        || k.key == Qt::Key_Up || k.key == Qt::Key_Right || k.key == Qt::Key_Down;
    if (!blockKey || !k.is(Qt::ShiftModifier))
        return KeyResult::NotMine;
    GridControl* g = m_grid;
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
    if (k.key == Qt::Key_Right && col < g->cols() - 1) {
        m_col2 = col + 1;
        m_row2 = row;
    } else if (k.key == Qt::Key_Left && col > 0) {
        m_col2 = col - 1;
        m_row2 = row;
    } else if (k.key == Qt::Key_Down && row < g->rows() - 1) {
        m_col2 = col;
        m_row2 = row + 1;
    } else if (k.key == Qt::Key_Up && row > 0) {
        m_col2 = col;
        m_row2 = row - 1;
    } else if (k.key == Qt::Key_End && col < g->cols() - 1) {
        m_col2 = g->cols() - 1;
        m_row2 = row;
    } else if (k.key == Qt::Key_Home && col > 0) {
        m_col2 = 0;
        m_row2 = row;
    }
    highlightBlock(true);
    g->setRedraw(true);
    return KeyResult::Passed;
}

// Enter ends the edit and moves down, or with EnterRight on to the next
// editable cell of the row and then of the next row.
DataSheetWindow::KeyResult DataSheetWindow::enterKey(const KeyStroke& k)
{
    if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
        return KeyResult::NotMine;
    GridControl* g = m_grid;
    onEditEnded(g->currentRow(), g->currentCol());
    if (!m_state.settings.enterRight) {
        if (g->currentRow() < g->rows() - 1)
            g->gotoCell(g->currentRow() + 1, g->currentCol());
        else
            g->endEdit();
        return KeyResult::Consumed;
    }
    int row = g->currentRow();
    int col = g->currentCol();
    for (;;) {
        if (col < g->cols() - 1) {
            ++col;
        } else {
            if (row >= g->rows() - 1) {
                g->endEdit();
                return KeyResult::Consumed;
            }
            ++row;
            col = 0;
        }
        if (g->colEditable(col))
            break;
    }
    g->gotoCell(row, col);
    return KeyResult::Consumed;
}

// Tab ends the edit and moves to the nearest editable column, leftward with
// Shift; it does not leave the row.
DataSheetWindow::KeyResult DataSheetWindow::tabKey(const KeyStroke& k)
{
    if (k.key != Qt::Key_Tab)
        return KeyResult::NotMine;
    GridControl* g = m_grid;
    onEditEnded(g->currentRow(), g->currentCol());
    const int step = k.is(Qt::ShiftModifier) ? -1 : 1;
    for (int col = g->currentCol() + step; col >= 0 && col < g->cols(); col += step) {
        if (g->colEditable(col)) {
            g->gotoCell(g->currentRow(), col);
            return KeyResult::Consumed;
        }
    }
    g->endEdit();
    return KeyResult::Consumed;
}

// Esc puts back the text the cell had before it was edited.
DataSheetWindow::KeyResult DataSheetWindow::escapeKey(const KeyStroke& k)
{
    if (k.key != Qt::Key_Escape || !m_grid->isEditing())
        return KeyResult::NotMine;
    GridControl* g = m_grid;
    if (!m_editor.revertCell(g->currentRow(), g->currentCol()))
        return KeyResult::Passed;
    m_editMode = false;
    g->endEdit();
    g->setCellState(g->currentRow(), g->currentCol(), CellState::Idle);
    return KeyResult::Consumed;
}

// Delete empties the block or the cell; with AutoSave on they are stored.
DataSheetWindow::KeyResult DataSheetWindow::deleteKey(const KeyStroke& k)
{
    GridControl* g = m_grid;
    if (k.key != Qt::Key_Delete || g->isEditing() || !g->colEditable(g->currentCol()))
        return KeyResult::NotMine;
    const bool withBlock = m_blockHighlighted;
    if (withBlock) {
        g->setRedraw(false);
        m_editor.cut(block());
        g->setRedraw(true);
    } else {
        m_editor.captureCell(g->currentRow(), g->currentCol());
        g->setText(g->currentRow(), g->currentCol(), QString());
    }
    if (!m_state.settings.autoSave)
        m_dirty = true;
    else if (withBlock)
        saveAllRows();
    else
        writeRow(g->currentRow());
    return KeyResult::Consumed;
}

// F2 opens the cell with the caret at the end of its text.
DataSheetWindow::KeyResult DataSheetWindow::f2Key(const KeyStroke& k)
{
    GridControl* g = m_grid;
    if (k.key != Qt::Key_F2 || g->isEditing())
        return KeyResult::NotMine;
    g->setCellState(g->currentRow(), g->currentCol(), CellState::Editing);
    g->startEdit();
    m_editMode = g->isEditing();
    g->setEditSelStart(int(g->text(g->currentRow(), g->currentCol()).size()));
    return KeyResult::Consumed;
}

void DataSheetWindow::onCellClick(int row, int col)
{
    GridControl* g = m_grid;
    g->setRedraw(false);
    const bool extending = (g->modifiers() & Qt::ShiftModifier) || m_dragSelect;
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
        m_grid->gotoCell(row, col);
        onCellClick(row, col);
    }
}

void DataSheetWindow::onCurrentCellChanged(int row, int col, int previousRow)
{
    if (m_state.settings.autoSave && m_dirty)
        writeRow(previousRow >= 0 ? previousRow : row);
    if (!(m_grid->modifiers() & Qt::ShiftModifier) && !m_dragSelect) {
        // The block becomes the new current cell; a highlight of the old
        // block would show cells that commands no longer act on.
        if (m_blockHighlighted)
            unpaintBlock();
        m_col1 = m_col2 = std::max(col, 0);
        m_row1 = m_row2 = std::max(row, 0);
    }
}

void DataSheetWindow::onCellDoubleClick(int row, int col)
{
    if (row >= 0 && col >= 0) {
        m_grid->setCellState(row, col, CellState::Editing);
        m_grid->startEdit();
    } else if (row >= 0 && col < 0) {
        emit rowHeaderDoubleClicked(0);
    }
}

// ---- window --------------------------------------------------------------

QSize DataSheetWindow::sizeHint() const
{
    return QSize(m_grid->preferredWidth(), 380);
}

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
    WheelScroller::hook(this);
    if (!m_active) {
        m_active = true;
        emit sheetActivated();
    }
}

void DataSheetWindow::deactivate()
{
    WheelScroller::unhook(this);
    FilterWindow::closeFilterWindow();
    if (m_active) {
        m_active = false;
        emit sheetDeactivated();
    }
}

void DataSheetWindow::closeEvent(QCloseEvent* event)
{
    // A value still in the cell editor is part of the sheet's changes.
    m_grid->endEdit();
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
    m_grid->setDataSource(nullptr);
    m_rows.close();
    event->accept();
}
