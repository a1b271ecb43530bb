#include "sheets/GridControl.h"

#include "sheets/GridDelegate.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHeaderHeight = 35;
constexpr int kRowHeaderWidth = 25;
constexpr int kRowHeight = 20;
// Widths a column gets from its content stay within these.
constexpr int kMinimumColumn = 40;
constexpr int kMaximumFittedColumn = 300;

void setupView(QTableView* view)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    view->setFont(font);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMouseTracking(true);
    view->setWordWrap(false);
    // Tab reaches keyPressEvent (as Tab, or Backtab with Shift) instead of
    // moving the focus; the sheet's Tab rule handles it.
    view->setTabKeyNavigation(true);
    QHeaderView* vh = view->verticalHeader();
    vh->setMinimumSectionSize(1);
    vh->setDefaultSectionSize(kRowHeight);
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setFixedWidth(kRowHeaderWidth);
    vh->setSectionsClickable(true);
    QHeaderView* hh = view->horizontalHeader();
    hh->setFixedHeight(kHeaderHeight);
    hh->setSectionsClickable(true);
    hh->setHighlightSections(false);
    vh->setHighlightSections(false);
    // Header titles are centred and wrapped (the header row is 35 high).
    hh->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(int(Qt::TextWordWrap)));
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

GridControl::GridControl(QWidget* parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_view(new GridView(this, this))
    , m_frozenView(nullptr)
    , m_delegate(new GridDelegate(this))
    , m_frozenDelegate(new GridDelegate(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setupView(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);

    // Frozen columns: a second view over the same model and current cell,
    // laid over the left edge of the main view and scrolled vertically with it.
    m_frozenView = new GridView(this, m_view);
    setupView(m_frozenView);
    m_frozenView->setModel(m_model);
    m_frozenView->setSelectionModel(m_view->selectionModel());
    m_frozenView->setItemDelegate(m_frozenDelegate);
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setFrameShape(QFrame::NoFrame);
    m_frozenView->setStyleSheet(QStringLiteral("QTableView { border-right: 2px solid #404040; }"));
    m_frozenView->hide();
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        m_frozenView->setColumnWidth(col, size);
        updateFrozenGeometry();
    });
    connect(m_model, &GridModel::modelReset, this, &GridControl::updateFrozenGeometry);
    connect(m_model, &GridModel::columnsRemoved, this, &GridControl::updateFrozenGeometry);

    connect(m_model, &GridModel::cellEdited, this, &GridControl::cellChanged);
    for (QHeaderView* header : {m_view->verticalHeader(), m_view->horizontalHeader(),
                                m_frozenView->horizontalHeader()})
        header->viewport()->installEventFilter(this);
    connect(m_view->verticalHeader(), &QHeaderView::sectionPressed, this, &GridControl::rowHeaderPressed);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionPressed, this, &GridControl::colHeaderPressed);
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionPressed, this, &GridControl::colHeaderPressed);
    connect(m_view->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int row) { emit cellDoubleClick(row, -1); });
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
}

// ---- binding and display -------------------------------------------------

void GridControl::setNumberDisplay(int col, NumberDisplay display)
{
    m_model->setNumberDisplay(col, display);
}

void GridControl::setDataSource(Recordset* recordset)
{
    m_cellState.clear();
    m_selRows.clear();
    m_selCols.clear();
    m_model->setRecordset(recordset);
    applyPercentWidths();
}

void GridControl::setUpdateTable(const QString& table)
{
    m_model->setTable(table);
}

void GridControl::refresh()
{
    const int row = currentRow();
    const int col = currentCol();
    // The view's own place: the record set has been read again by now and
    // knows only its first page, which topRow() would clamp the place to.
    const int top = m_view->verticalScrollBar()->value();
    m_selRows.clear();
    m_selCols.clear();
    m_model->reload();
    // Keep the user's place in the sheet where the rows allow it.
    if (rows() > 0 && cols() > 0 && row >= 0) {
        m_view->selectionModel()->setCurrentIndex(
            m_model->index(std::min(row, rows() - 1), std::clamp(col, 0, cols() - 1)),
            QItemSelectionModel::NoUpdate);
        setTopRow(top);
    }
}

void GridControl::setRedraw(bool on)
{
    m_redraw = on;
    m_view->viewport()->setUpdatesEnabled(on);
    m_frozenView->viewport()->setUpdatesEnabled(on);
    if (on) {
        m_view->viewport()->update();
        m_frozenView->viewport()->update();
    }
}

int GridControl::rows() const { return m_model->countedRows(); }
int GridControl::cols() const { return m_model->columnCount(); }

void GridControl::setCols(int cols)
{
    m_model->setUnboundColumns(cols);
}

int GridControl::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int GridControl::currentCol() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void GridControl::setRow(int row)
{
    if (row < 0 || row >= rows() || cols() == 0)
        return;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, std::max(currentCol(), 0)), QItemSelectionModel::NoUpdate);
}

void GridControl::setCol(int col)
{
    if (col < 0 || col >= cols() || rows() == 0)
        return;
    m_view->selectionModel()->setCurrentIndex(m_model->index(std::max(currentRow(), 0), col), QItemSelectionModel::NoUpdate);
    m_view->scrollTo(m_view->currentIndex());
}

int GridControl::topRow() const
{
    // The rows in view are among those known, counted or not.
    const int shown = m_model->rowCount();
    if (shown == 0)
        return 0;
    // Scrolling is per row: the scroll bar's value is the first visible row.
    return std::clamp(m_view->verticalScrollBar()->value(), 0, shown - 1);
}

int GridControl::bottomRow() const
{
    const int shown = m_model->rowCount();
    if (shown == 0)
        return 0;
    return std::min(shown - 1, topRow() + m_view->visibleRowCount() - 1);
}

void GridControl::setTopRow(int row)
{
    if (row >= m_model->rowCount())
        m_model->countedRows();
    // Rows that came since the views were last laid out (by a count, or by
    // reading the rows again) are not in the scroll bar's range until they
    // are: without this, the value would stop at the end of the first page.
    // Both views, whose scroll bars follow each other.
    m_view->layOutRowsNow();
    m_frozenView->layOutRowsNow();
    m_view->verticalScrollBar()->setValue(std::max(0, row));
}

void GridControl::setBottomRow(int row)
{
    setTopRow(row - m_view->visibleRowCount() + 1);
}

QString GridControl::text(int row, int col) const
{
    if (row == -1)
        return m_model->title(col);
    return m_model->text(row, col);
}

void GridControl::setText(int row, int col, const QString& text)
{
    if (row == -1) {
        m_model->setTitle(col, text);
        return;
    }
    m_model->setText(row, col, text);
    // The open editor shows the cell it edits.
    if (isEditing() && delegateInUse()->editor()) {
        const QModelIndex edited = delegateInUse()->editedIndex();
        if (edited.row() == row && edited.column() == col)
            delegateInUse()->editor()->setText(text);
    }
}

void GridControl::setColWidth(int col, int width)
{
    m_percent.remove(col);
    m_view->setColumnWidth(col, width);
}

int GridControl::colWidth(int col) const
{
    return m_view->columnWidth(col);
}

void GridControl::setColWidthPercent(int col, int percent)
{
    m_percent.insert(col, percent);
    applyPercentWidths();
}

void GridControl::applyPercentWidths()
{
    // Percentages share the width the other columns leave, so that a column
    // of 100 per cent never pushes the others out of sight.
    int width = m_view->viewport()->width();
    for (int c = 0; c < cols(); ++c) {
        if (!m_percent.contains(c))
            width -= m_view->columnWidth(c);
    }
    width = std::max(width, 0);
    for (auto it = m_percent.cbegin(); it != m_percent.cend(); ++it) {
        if (it.key() < cols())
            m_view->setColumnWidth(it.key(), std::max(percentMinimum(it.key()), width * it.value() / 100));
    }
}

int GridControl::percentMinimum(int col) const
{
    // What the column's title and the rows in view need, within reason.
    return std::clamp(m_view->contentWidth(col), kMinimumColumn, kMaximumFittedColumn);
}

void GridControl::fitColWidth(int col, int minimum)
{
    m_percent.remove(col);
    m_view->resizeColumnToContents(col);
    m_view->setColumnWidth(col, std::clamp(m_view->columnWidth(col), minimum, kMaximumFittedColumn));
}

int GridControl::preferredWidth() const
{
    int width = m_view->verticalHeader()->width() + 2 * m_view->frameWidth()
        + m_view->verticalScrollBar()->sizeHint().width();
    // The shared part is wide enough when each column's share holds what
    // the column needs.
    int shared = 0;
    for (int c = 0; c < cols(); ++c) {
        if (!m_percent.contains(c))
            width += m_view->columnWidth(c);
        else if (m_percent.value(c) > 0)
            shared = std::max(shared, std::max(percentMinimum(c), 100) * 100 / m_percent.value(c));
    }
    return width + shared;
}

void GridControl::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setColAlignment(col, alignment);
}

Qt::Alignment GridControl::colAlignment(int col) const
{
    return m_model->colAlignment(col);
}

void GridControl::deleteCols(int first, int count)
{
    m_model->deleteCols(first, count);
}

void GridControl::setRowForeColor(int row, const QColor& colour) { m_model->setRowForeColor(row, colour); }
void GridControl::setCellForeColor(int row, int col, const QColor& colour) { m_model->setCellForeColor(row, col, colour); }
void GridControl::setCellBackColor(int row, int col, const QColor& colour) { m_model->setCellBackColor(row, col, colour); }
QColor GridControl::cellBackColor(int row, int col) const { return m_model->cellBackColor(row, col); }
QColor GridControl::cellForeColor(int row, int col) const { return m_model->cellForeColor(row, col); }

void GridControl::setHeaderColour(Qt::Orientation orientation, const QColor& colour)
{
    m_model->setHeaderColour(orientation, colour);
}

QColor GridControl::headerColour(int col) const
{
    return col < 0 ? m_model->headerColour(Qt::Vertical, 0) : m_model->headerColour(Qt::Horizontal, col);
}

bool GridControl::colEditable(int col) const { return m_model->colEditable(col); }
void GridControl::setColEditable(int col, bool editable) { m_model->setColEditable(col, editable); }
int GridControl::colKind(int) const { return 0; }

void GridControl::setCellState(int row, int col, CellState state)
{
    const qint64 k = (qint64(row) << 16) | quint16(col);
    if (state == CellState::Idle)
        m_cellState.remove(k);
    else
        m_cellState.insert(k, state);
}

CellState GridControl::cellState(int row, int col) const
{
    return m_cellState.value((qint64(row) << 16) | quint16(col), CellState::Idle);
}

// ---- cell editor ---------------------------------------------------------

int GridControl::editSelStart() const
{
    QLineEdit* e = isEditing() ? delegateInUse()->editor() : nullptr;
    if (!e)
        return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int GridControl::editSelLength() const
{
    QLineEdit* e = isEditing() ? delegateInUse()->editor() : nullptr;
    return e ? int(e->selectedText().size()) : 0;
}

void GridControl::setEditSelStart(int pos)
{
    if (QLineEdit* e = isEditing() ? delegateInUse()->editor() : nullptr)
        e->setCursorPosition(pos);
}

void GridControl::setEditSelLength(int length)
{
    QLineEdit* e = isEditing() ? delegateInUse()->editor() : nullptr;
    if (!e)
        return;
    const int start = e->cursorPosition();
    if (length > 0)
        e->setSelection(start, length);
    else
        e->setCursorPosition(start);
}

GridView* GridControl::editingView() const
{
    if (m_freeze && m_frozenView->isVisible() && currentCol() >= 0 && currentCol() < m_frozenCols)
        return m_frozenView;
    return m_view;
}

void GridControl::startEdit()
{
    if (isEditing() || currentRow() < 0 || currentCol() < 0)
        return;
    GridView* view = editingView();
    view->edit(m_view->currentIndex());
}

void GridControl::endEdit()
{
    if (isEditing())
        delegateInUse()->finish(true);
}

bool GridControl::isEditing() const
{
    return m_view->isEditing() || m_frozenView->isEditing();
}

QString GridControl::editorText() const
{
    QLineEdit* e = isEditing() ? delegateInUse()->editor() : nullptr;
    return e ? e->text() : QString();
}

GridDelegate* GridControl::delegateInUse() const
{
    return m_frozenView->isEditing() ? m_frozenDelegate : m_delegate;
}

QWidget* GridControl::editor() const
{
    return isEditing() ? delegateInUse()->editor() : nullptr;
}

void GridControl::notifyEditStarting()
{
    emit editStarting();
}

// ---- rows ----------------------------------------------------------------

void GridControl::gotoCell(int row, int col)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return;
    const QModelIndex i = m_model->index(row, col);
    m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    m_view->scrollTo(i);
}

void GridControl::updateRow(int row)
{
    m_model->writeRow(row);
}

void GridControl::deleteRow(int row)
{
    m_model->deleteRow(row);
}

bool GridControl::rowPending(int row) const { return m_model->rowPending(row); }
QList<int> GridControl::pendingRows() const { return m_model->pendingRows(); }

void GridControl::clearSelection()
{
    m_selRows.clear();
    m_selCols.clear();
    m_model->setSelectedRows({});
    m_model->setSelectedCols({});
}

int GridControl::selRowCount() const { return int(m_selRows.size()); }
int GridControl::selColCount() const { return int(m_selCols.size()); }

int GridControl::selItem(int i) const
{
    const QList<int>& items = m_selRows.isEmpty() ? m_selCols : m_selRows;
    return i >= 1 && i <= items.size() ? items.at(i - 1) : -1;
}

void GridControl::selectRows(const QList<int>& selection)
{
    m_selCols.clear();
    m_model->setSelectedCols({});
    m_selRows.clear();
    for (int r : selection) {
        if (r >= 0 && r < rows())
            m_selRows << r;
    }
    std::sort(m_selRows.begin(), m_selRows.end());
    m_selRows.erase(std::unique(m_selRows.begin(), m_selRows.end()), m_selRows.end());
    m_model->setSelectedRows(m_selRows);
}

void GridControl::selectCols(const QList<int>& selection)
{
    m_selRows.clear();
    m_model->setSelectedRows({});
    m_selCols.clear();
    for (int c : selection) {
        if (c >= 0 && c < cols())
            m_selCols << c;
    }
    std::sort(m_selCols.begin(), m_selCols.end());
    m_selCols.erase(std::unique(m_selCols.begin(), m_selCols.end()), m_selCols.end());
    m_model->setSelectedCols(m_selCols);
}

void GridControl::rowHeaderPressed(int row)
{
    QList<int> rows;
    if (m_modifiers & Qt::ControlModifier) {
        rows = m_selRows;
        if (rows.contains(row))
            rows.removeAll(row);
        else
            rows << row;
    } else if ((m_modifiers & Qt::ShiftModifier) && m_lastRowHeader >= 0 && !m_selRows.isEmpty()) {
        for (int r = std::min(row, m_lastRowHeader); r <= std::max(row, m_lastRowHeader); ++r)
            rows << r;
    } else {
        rows << row;
    }
    if (!(m_modifiers & Qt::ShiftModifier))
        m_lastRowHeader = row;
    selectRows(rows);
    emit cellClick(row, -1);
}

void GridControl::colHeaderPressed(int col)
{
    QList<int> cols;
    if (m_modifiers & Qt::ControlModifier) {
        cols = m_selCols;
        if (cols.contains(col))
            cols.removeAll(col);
        else
            cols << col;
    } else if ((m_modifiers & Qt::ShiftModifier) && m_lastColHeader >= 0 && !m_selCols.isEmpty()) {
        for (int c = std::min(col, m_lastColHeader); c <= std::max(col, m_lastColHeader); ++c)
            cols << c;
    } else {
        cols << col;
    }
    if (!(m_modifiers & Qt::ShiftModifier))
        m_lastColHeader = col;
    selectCols(cols);
    emit cellClick(-1, col);
}

// ---- freezing ------------------------------------------------------------

void GridControl::setFrozenCols(int cols)
{
    m_frozenCols = std::max(0, cols);
    updateFrozenGeometry();
}

void GridControl::setFreeze(bool on)
{
    m_freeze = on;
    updateFrozenGeometry();
}

void GridControl::updateFrozenGeometry()
{
    const bool show = m_freeze && m_frozenCols > 0 && cols() > m_frozenCols;
    if (!show) {
        m_frozenView->hide();
        return;
    }
    int width = 0;
    for (int c = 0; c < cols(); ++c) {
        const bool frozen = c < m_frozenCols;
        m_frozenView->setColumnHidden(c, !frozen);
        if (frozen) {
            m_frozenView->setColumnWidth(c, m_view->columnWidth(c));
            width += m_view->columnWidth(c);
        }
    }
    const int fw = m_view->frameWidth();
    m_frozenView->setGeometry(m_view->verticalHeader()->width() + fw, fw, width,
                              m_view->viewport()->height() + m_view->horizontalHeader()->height());
    m_frozenView->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_frozenView->show();
    m_frozenView->raise();
}

void GridControl::addRows(int row) { m_model->addRows(row); }
void GridControl::setCellEmphasis(int row, int col, bool on) { m_model->setEmphasis(row, col, on); }
void GridControl::setCellToolTip(int row, int col, const QString& text) { m_model->setToolTip(row, col, text); }
QString GridControl::cellToolTip(int row, int col) const
{
    return m_model->data(m_model->index(row, col), Qt::ToolTipRole).toString();
}
void GridControl::setHighlight(const QRect& block) { m_model->setHighlight(block); }
QRect GridControl::highlight() const { return m_model->highlight(); }

QPoint GridControl::cellPosition(int row, int col) const
{
    return m_view->visualRect(m_model->index(row, col)).center();
}

// ---- events --------------------------------------------------------------

namespace {

// The modifiers the sheets tell apart: Shift, Ctrl and Alt (not the keypad
// flag that keys of the number pad carry).
Qt::KeyboardModifiers sheetModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

bool GridControl::handleKeyDown(QKeyEvent* event)
{
    m_modifiers = sheetModifiers(event->modifiers());
    int key = event->key();
    // Shift+Tab arrives as Backtab; the sheet sees Tab with Shift.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        m_modifiers |= Qt::ShiftModifier;
    }
    bool consumed = false;
    emit keyDown(key, m_modifiers, consumed);
    return consumed;
}

void GridControl::viewKeyPress(GridView* view, QKeyEvent* event)
{
    // The modifiers belong to this key: a current cell moved later by the
    // program is no Shift-extension.
    const auto forget = qScopeGuard([this] { m_modifiers = {}; });
    if (handleKeyDown(event))
        return;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).unicode() > 30 && !(m_modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        bool consumed = false;
        emit keyPress(text.at(0).unicode(), consumed);
        return;
    }
    // Only navigation reaches the view: its keyboard search and edit
    // triggers would otherwise move or open cells behind the sheet's back.
    if (isNavigationKey(event->key()))
        view->navigate(event);
    else
        event->ignore();
}

GridControl::EditorKey GridControl::editorKeyPress(QKeyEvent* event)
{
    const auto forget = qScopeGuard([this] { m_modifiers = {}; });
    const int key = event->key();
    const bool enterOrTab = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
        || key == Qt::Key_Backtab;
    // The sheet's Enter and Tab handling stores the row: the typed text goes
    // into the cell first.
    if (enterOrTab)
        delegateInUse()->commit();
    if (handleKeyDown(event))
        return EditorKey::Consumed;
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
        || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        GridView* view = editingView();
        delegateInUse()->finish(true);
        view->navigate(event);
        return EditorKey::Consumed;
    }
    if (enterOrTab || key == Qt::Key_Escape)
        return EditorKey::Default;
    return EditorKey::ToEditor;
}

void GridControl::viewMousePressing(GridView* view, QMouseEvent* event)
{
    m_modifiers = sheetModifiers(event->modifiers());
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const int col = index.isValid() ? index.column() : -1;
    if (row != m_hoverRow || col != m_hoverCol) {
        m_hoverRow = row;
        m_hoverCol = col;
        emit cellHover(row, col);
    }
    if (index.isValid() && (!m_selRows.isEmpty() || !m_selCols.isEmpty()))
        clearSelection();
}

void GridControl::viewMousePressed(GridView*, QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), m_modifiers, p.x(), p.y());
}

void GridControl::viewMouseMove(GridView* view, QMouseEvent* event)
{
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const int col = index.isValid() ? index.column() : -1;
    if (row == m_hoverRow && col == m_hoverCol)
        return;
    m_hoverRow = row;
    m_hoverCol = col;
    if (index.isValid())
        emit cellHover(row, col);
}

void GridControl::viewMouseRelease(GridView*, QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    emit mouseUp(event->button(), sheetModifiers(event->modifiers()), p.x(), p.y());
    // The click is over; its modifiers do not outlive it.
    m_modifiers = {};
}

void GridControl::viewDoubleClick(int row, int col)
{
    emit cellDoubleClick(row, col);
}

void GridControl::viewEditorClosed(GridView* view)
{
    const QModelIndex index = (view == m_frozenView ? m_frozenDelegate : m_delegate)->editedIndex();
    if (index.isValid())
        emit editEnded(index.row(), index.column());
}

void GridControl::viewCurrentChanged(GridView* view, const QModelIndex& current, const QModelIndex& previous)
{
    if (view != m_view)
        return;
    emit currentCellChanged(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1,
                            previous.isValid() ? previous.row() : -1);
}

void GridControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyPercentWidths();
    updateFrozenGeometry();
}

bool GridControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        // Percentages are of the cells area, known only once the view is laid out.
        if (event->type() == QEvent::Resize) {
            applyPercentWidths();
            updateFrozenGeometry();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        m_modifiers = sheetModifiers(static_cast<QMouseEvent*>(event)->modifiers());
    return QWidget::eventFilter(watched, event);
}

void GridControl::wheelStep(int rotation)
{
    const int count = rows();
    if (rotation < 1) {
        if (bottomRow() < count - 2)
            setBottomRow(bottomRow() + 2);
        else if (bottomRow() < count - 1)
            setBottomRow(bottomRow() + 1);
    } else {
        if (topRow() >= 2)
            setTopRow(topRow() - 2);
        else if (topRow() >= 1)
            setTopRow(0);
    }
}
