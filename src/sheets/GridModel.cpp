#include "sheets/GridModel.h"

#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "db/Recordset.h"

#include <QBrush>
#include <QLocale>
#include <QMetaObject>
#include <QFont>

#include <algorithm>
#include <cmath>

namespace {

const QColor kHighlightBack(0, 128, 192);
const QColor kHeaderBack(128, 128, 255);
const QColor kSelectedRowBack(0, 120, 215);

// Display text of a stored value: Single columns in their 7-digit general
// form (the form in which they were stored), integers in decimal, text as is.
QString valueText(const QVariant& v, const QString& declType)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return declType == QLatin1String("REAL") ? Single::text(v.toDouble())
                                                 : NumberFormat::generalText(v.toDouble(), 15);
    case QMetaType::LongLong:
    case QMetaType::Int:
        return NumberFormat::longText(v.toLongLong());
    default:
        return v.toString();
    }
}

// The value to store for a typed text in a column of declType. Numbers are
// read with "." as the decimal point; text that is not a number in a numeric
// column is refused rather than stored as text.
QVariant typedValue(const QString& text, const QString& declType, const QString& field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    if (declType == QLatin1String("REAL")) {
        bool ok = false;
        // "nan" and "inf" read as numbers, but a level that is no number
        // would be stored as Null or wreck every area computed from it.
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw DbError(QStringLiteral("Type mismatch: \"%1\" is not a number (field %2).").arg(t, field));
        // The columns hold 32-bit floats.
        if (!std::isfinite(static_cast<float>(d)))
            throw DbError(QStringLiteral("Overflow: \"%1\" is not a number the field can hold (field %2).").arg(t, field));
        return Single::fromDouble(d);
    }
    if (declType == QLatin1String("INTEGER")) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        if (!ok || d != double(qint64(d)))
            throw DbError(QStringLiteral("Type mismatch: \"%1\" is not a whole number (field %2).").arg(t, field));
        return qint64(d);
    }
    return text;
}

} // namespace

bool GridModel::validCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < rowCount() && index.column() < columnCount();
}

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_headerRowColour(kHeaderBack)
    , m_headerColColour(kHeaderBack)
{
    connect(&m_count, &BackgroundCount::counted, this, [this](qint64 rows) { takeCount({true, rows, {}}); });
    connect(&m_count, &BackgroundCount::failed, this,
            [this](const QString& message) { takeCount({false, 0, message}); });
}

void GridModel::setRecordset(Recordset* recordset)
{
    // A count of the rows read before is of no use now.
    m_count.cancel();
    beginResetModel();
    if (m_recordset && m_recordset != recordset)
        m_recordset->setCountListener(nullptr);
    m_recordset = recordset;
    m_countFailed = false;
    m_shown = recordset ? recordset->knownCount() : 0;
    if (m_recordset)
        m_recordset->setCountListener(this);
    const QStringList fields = recordset ? recordset->fieldNames() : QStringList();
    if (fields != m_fieldsSeen || m_columns.isEmpty()) {
        m_columns.clear();
        for (int i = 0; i < fields.size(); ++i)
            m_columns << i;
        m_fieldsSeen = fields;
        m_titles.clear();
    }
    m_pending.clear();
    m_read.clear();
    m_rowFore.clear();
    m_cellFore.clear();
    m_cellBack.clear();
    m_highlight = QRect();
    m_selectedRows.clear();
    m_selectedCols.clear();
    endResetModel();
}

void GridModel::reload()
{
    setRecordset(m_recordset);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_recordset ? m_shown : m_unboundRows;
}

int GridModel::countedRows()
{
    if (m_count.isRunning())
        takeCount(m_count.wait());
    else if (canFetchMore(QModelIndex()))
        countHere();
    showEveryRow();
    return rowCount();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_recordset && m_recordset->countPending() && !m_countFailed;
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent) || m_count.isRunning())
        return;
    // Counting a large section takes a while; its own connection does it
    // while the window goes on. A database that has no raw key to hand
    // over (one just made) is counted here.
    const Database::ReaderKey key = m_recordset->database()->readerKey();
    if (key.rawKey.isEmpty())
        countHere();
    else
        m_count.start(key, m_recordset->countSql());
}

void GridModel::countHere()
{
    try {
        m_recordset->countRows();
    } catch (const DbError& e) {
        takeCount({false, 0, e.description()});
    }
}

void GridModel::takeCount(const BackgroundCount::Result& result)
{
    if (!m_recordset)
        return;
    if (result.ok) {
        m_recordset->takeCount(result.rows);
        return;
    }
    // Not tried again for this binding: each try waits for the lock.
    if (!m_countFailed && m_recordset->countPending()) {
        m_countFailed = true;
        emit countFailed(rowCount(), result.error);
    }
}

// The views learn of counted rows in steps, once they are counted.
void GridModel::rowsAboutToBeCounted(int, int) {}

void GridModel::rowsCounted()
{
    showMoreRows();
}

void GridModel::showMoreRows()
{
    if (!m_recordset || m_shown >= m_recordset->knownCount())
        return;
    const int last = std::min(m_recordset->knownCount(), m_shown + kRowsPerStep);
    beginInsertRows(QModelIndex(), m_shown, last - 1);
    m_shown = last;
    endInsertRows();
    if (m_shown < m_recordset->knownCount())
        QMetaObject::invokeMethod(this, &GridModel::showMoreRows, Qt::QueuedConnection);
}

void GridModel::showEveryRow()
{
    if (!m_recordset || m_shown >= m_recordset->knownCount())
        return;
    beginInsertRows(QModelIndex(), m_shown, m_recordset->knownCount() - 1);
    m_shown = m_recordset->knownCount();
    endInsertRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_recordset ? int(m_columns.size()) : m_unboundCols;
}

QVariant GridModel::storedValue(int row, int col) const
{
    const int field = m_columns.value(col, -1);
    if (!m_recordset || field < 0 || row < 0 || row >= m_recordset->knownCount())
        return QVariant();
    return m_recordset->value(row, field);
}

QString GridModel::storedText(int row, int col) const
{
    if (!m_recordset)
        return m_unbound.value(key(row, col));
    const int field = m_columns.value(col, -1);
    if (field < 0)
        return QString();
    return valueText(storedValue(row, col), m_recordset->fieldType(field));
}

QString GridModel::text(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return QString();
    const auto it = m_pending.constFind(row);
    if (it != m_pending.cend()) {
        const auto cell = it->constFind(col);
        if (cell != it->cend())
            return *cell;
    }
    return storedText(row, col);
}

QString GridModel::displayText(int row, int col) const
{
    const NumberDisplay display = numberDisplay(col);
    if (display == NumberDisplay::AsStored || (rowPending(row) && m_pending.value(row).contains(col)))
        return text(row, col);
    const QVariant value = storedValue(row, col);
    const auto type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
        return text(row, col);
    const QLocale locale;
    if (display == NumberDisplay::ThreeDecimals)
        return locale.toString(value.toDouble(), 'f', 3);
    return locale.toString(value.toDouble(), 'g', 7);
}

void GridModel::setNumberDisplay(int col, NumberDisplay display)
{
    m_display.insert(col, display);
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::DisplayRole});
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    if (!m_recordset)
        m_unbound.insert(key(row, col), text);
    else
        m_pending[row].insert(col, text);
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

QString GridModel::title(int col) const
{
    const auto it = m_titles.constFind(col);
    if (it != m_titles.cend())
        return *it;
    if (m_recordset)
        return m_recordset->fieldName(m_columns.value(col, -1));
    return QString();
}

void GridModel::setTitle(int col, const QString& title)
{
    if (col < 0 || col >= columnCount())
        return;
    m_titles.insert(col, title);
    emit headerDataChanged(Qt::Horizontal, col, col);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!validCell(index))
        return QVariant();
    const int row = index.row();
    const int col = index.column();
    const bool inBlock = m_highlight.isValid() && m_highlight.contains(col, row);
    const bool rowSelected = std::binary_search(m_selectedRows.cbegin(), m_selectedRows.cend(), row);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, col);
    case Qt::EditRole:
        // The record set reads its rows as they are shown; a page that
        // cannot be read now (the file locked by another program) shows
        // empty cells and is tried again at the next paint.
        try {
            return text(row, col);
        } catch (const DbError&) {
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(colAlignment(col) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (inBlock)
            return QBrush(kHighlightBack);
        if (rowSelected)
            return QBrush(kSelectedRowBack);
        return QBrush(cellBackColor(row, col));
    case Qt::ForegroundRole:
        if (inBlock || rowSelected)
            return QBrush(Qt::white);
        return QBrush(cellForeColor(row, col));
    case Qt::ToolTipRole: {
        const QString tip = m_toolTips.value(key(row, col));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::FontRole:
        if (m_emphasis.value(key(row, col))) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !validCell(index))
        return false;
    const QString t = value.toString();
    if (t == text(index.row(), index.column())) {
        // The editor gives back the text the cell holds: nothing changed.
        return true;
    }
    setText(index.row(), index.column(), t);
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section >= (orientation == Qt::Horizontal ? columnCount() : rowCount()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return orientation == Qt::Horizontal ? QVariant(title(section)) : QVariant();
    case Qt::BackgroundRole:
        if (orientation == Qt::Horizontal && m_selectedCols.contains(section))
            return QBrush(kSelectedRowBack);
        return QBrush(headerColour(orientation, section));
    case Qt::ForegroundRole:
        return QBrush(Qt::white);
    case Qt::FontRole: {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole:
        // Long titles wrap within the header row.
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(int(Qt::TextWordWrap)));
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!validCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (colEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::deleteCols(int first, int count)
{
    if (count < 1 || first < 0 || first >= columnCount())
        return;
    const int last = std::min(columnCount(), first + count) - 1;
    beginRemoveColumns(QModelIndex(), first, last);
    if (m_recordset)
        m_columns.remove(first, last - first + 1);
    else
        m_unboundCols -= last - first + 1;
    endRemoveColumns();
}

void GridModel::setColEditable(int col, bool editable)
{
    m_locked.removeAll(col);
    if (!editable)
        m_locked << col;
}

void GridModel::setColAlignment(int col, Qt::Alignment alignment)
{
    m_alignment.insert(col, alignment & Qt::AlignHorizontal_Mask);
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

void GridModel::emitRow(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void GridModel::setRowForeColor(int row, const QColor& colour)
{
    m_rowFore.insert(row, colour);
    emitRow(row);
}

void GridModel::setCellForeColor(int row, int col, const QColor& colour)
{
    m_cellFore.insert(key(row, col), colour);
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount())
        emit dataChanged(index(row, col), index(row, col), {Qt::ForegroundRole});
}

void GridModel::setCellBackColor(int row, int col, const QColor& colour)
{
    if (row < 0) {
        setHeaderCellBackColor(col, colour);
        return;
    }
    m_cellBack.insert(key(row, col), colour);
    if (row < rowCount() && col >= 0 && col < columnCount())
        emit dataChanged(index(row, col), index(row, col), {Qt::BackgroundRole});
}

QColor GridModel::cellBackColor(int row, int col) const
{
    return m_cellBack.value(key(row, col), QColor(Qt::white));
}

QColor GridModel::cellForeColor(int row, int col) const
{
    const auto it = m_cellFore.constFind(key(row, col));
    if (it != m_cellFore.cend())
        return *it;
    return m_rowFore.value(row, QColor(Qt::black));
}

void GridModel::setHeaderColour(Qt::Orientation orientation, const QColor& colour)
{
    if (orientation == Qt::Horizontal)
        m_headerRowColour = colour;
    else
        m_headerColColour = colour;
    const int n = orientation == Qt::Horizontal ? columnCount() : rowCount();
    if (n > 0)
        emit headerDataChanged(orientation, 0, n - 1);
}

void GridModel::setHeaderCellBackColor(int col, const QColor& colour)
{
    // The last colour given to a header cell is the one it shows.
    m_headerCellColour.insert(col, colour);
    if (col >= 0 && col < columnCount())
        emit headerDataChanged(Qt::Horizontal, col, col);
}

QColor GridModel::headerColour(Qt::Orientation orientation, int section) const
{
    if (orientation == Qt::Horizontal)
        return m_headerCellColour.value(section, m_headerRowColour);
    return m_headerColColour;
}

void GridModel::setHighlight(const QRect& block)
{
    const QRect old = m_highlight;
    m_highlight = block;
    for (const QRect& r : {old, block}) {
        if (!r.isValid() || rowCount() == 0 || columnCount() == 0)
            continue;
        const int top = std::clamp(r.top(), 0, rowCount() - 1);
        const int bottom = std::clamp(r.bottom(), 0, rowCount() - 1);
        const int left = std::clamp(r.left(), 0, columnCount() - 1);
        const int right = std::clamp(r.right(), 0, columnCount() - 1);
        emit dataChanged(index(top, left), index(bottom, right), {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

void GridModel::setSelectedRows(const QList<int>& rows)
{
    QList<int> changed = m_selectedRows;
    m_selectedRows = rows;
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    m_selectedRows.erase(std::unique(m_selectedRows.begin(), m_selectedRows.end()), m_selectedRows.end());
    changed << m_selectedRows;
    for (int r : changed)
        emitRow(r);
}

void GridModel::setSelectedCols(const QList<int>& cols)
{
    QList<int> changed = m_selectedCols;
    m_selectedCols = cols;
    changed << cols;
    for (int c : changed) {
        if (c >= 0 && c < columnCount())
            emit headerDataChanged(Qt::Horizontal, c, c);
    }
}

void GridModel::setEmphasis(int row, int col, bool on)
{
    m_emphasis.insert(key(row, col), on);
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount())
        emit dataChanged(index(row, col), index(row, col), {Qt::FontRole});
}

void GridModel::setToolTip(int row, int col, const QString& text)
{
    if (text.isEmpty())
        m_toolTips.remove(key(row, col));
    else
        m_toolTips.insert(key(row, col), text);
}

void GridModel::writeRow(int row)
{
    if (!m_recordset)
        return;
    if (row < 0 || row >= m_recordset->recordCount())
        throw DbError(QStringLiteral("Row %1 is out of range.").arg(row));
    if (!m_pending.contains(row) || !keepsEditsOf(row))
        return;
    const auto it = m_pending.constFind(row);
    // Convert everything first, so that a refused value changes nothing.
    QList<QPair<int, QVariant>> values;
    for (auto cell = it->cbegin(); cell != it->cend(); ++cell) {
        const int field = m_columns.value(cell.key(), -1);
        if (field < 0)
            continue;
        values << qMakePair(field, typedValue(cell.value(), m_recordset->fieldType(field), m_recordset->fieldName(field)));
    }
    QList<QPair<int, QVariant>> previous;
    QList<int> fields;
    for (const auto& v : values) {
        previous << qMakePair(v.first, m_recordset->value(row, v.first));
        m_recordset->setValue(row, v.first, v.second);
        fields << v.first;
    }
    try {
        // Only the edited fields are written, so that values another sheet
        // stored in the same record since this one was read stay.
        // No row changed: the record is gone (deleted from another sheet),
        // and the typed values were not stored.
        if (!fields.isEmpty() && m_recordset->updateRow(row, m_table, fields) == 0)
            throw DbError(QStringLiteral("The record of this row no longer exists in the database; the values "
                                         "were not stored."));
    } catch (const DbError&) {
        for (const auto& v : previous)
            m_recordset->setValue(row, v.first, v.second);
        throw;
    }
    m_pending.remove(row);
    m_read.remove(row);
    if (m_pending.isEmpty())
        m_changedElsewhere = false;
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}

namespace {

// Whether two values of a field are the same: numbers as the Single the
// column keeps (a value the sheet wrote is stored rounded), other values as
// text.
bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return Single::fromDouble(x) == Single::fromDouble(y);
    return a.toString() == b.toString();
}

} // namespace

void GridModel::noteChangedElsewhere()
{
    for (auto row = m_pending.cbegin(); row != m_pending.cend(); ++row) {
        QHash<int, QVariant>& read = m_read[row.key()];
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell) {
            if (!read.contains(cell.key()))
                read.insert(cell.key(), storedValue(row.key(), cell.key()));
        }
    }
    if (!m_pending.isEmpty())
        m_changedElsewhere = true;
}

bool GridModel::keepsEditsOf(int row)
{
    if (!m_staleRowHandler || !m_changedElsewhere)
        return true;
    const QHash<int, QString>& cells = m_pending.value(row);
    const QHash<int, QVariant>& read = m_read.value(row);
    QList<int> cols;
    QList<int> fields;
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell) {
        const int field = m_columns.value(cell.key(), -1);
        if (field >= 0 && read.contains(cell.key())) {
            cols << cell.key();
            fields << field;
        }
    }
    if (fields.isEmpty())
        return true;
    // A record that is gone is reported by the write itself.
    const std::optional<QVariantList> stored = m_recordset->storedValues(row, m_table, fields);
    if (!stored)
        return true;
    QList<StaleCell> stale;
    for (int i = 0; i < int(cols.size()); ++i) {
        if (!sameStoredValue(read.value(cols[i]), stored->at(i)))
            stale << StaleCell{cols[i], read.value(cols[i]), stored->at(i), cells.value(cols[i])};
    }
    if (stale.isEmpty() || m_staleRowHandler(row, stale) == StaleChoice::KeepMine)
        return true;
    for (int i = 0; i < int(fields.size()); ++i)
        m_recordset->setValue(row, fields[i], stored->at(i));
    m_pending.remove(row);
    m_read.remove(row);
    m_changedElsewhere = !m_pending.isEmpty();
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    return false;
}

void GridModel::restorePendingEdits(const QMap<int, QHash<int, QString>>& edits)
{
    for (auto row = edits.cbegin(); row != edits.cend(); ++row) {
        if (row.key() < 0 || row.key() >= rowCount())
            continue;
        for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
            m_pending[row.key()].insert(cell.key(), cell.value());
        if (columnCount() > 0)
            emit dataChanged(index(row.key(), 0), index(row.key(), columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    }
}

QList<GridModel::RecordEdits> GridModel::pendingRecordEdits(int* unplaced) const
{
    QList<RecordEdits> edits;
    *unplaced = 0;
    const int idField = m_recordset ? m_recordset->fieldIndex(QStringLiteral("ID")) : -1;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        bool whole = false;
        const qint64 record = idField < 0 ? 0 : m_recordset->value(it.key(), idField).toLongLong(&whole);
        if (!whole) {
            ++*unplaced;
            continue;
        }
        edits << RecordEdits{record, it.key(), it.value(), m_read.value(it.key())};
    }
    return edits;
}

int GridModel::rowOfRecord(int idField, qint64 id, int near, int reach) const
{
    // Rows added or deleted elsewhere move a record by at most their
    // number; one whose place in the order changed is found by reading on.
    const int rows = rowCount();
    for (int step = 0; step <= reach; ++step) {
        for (int row : {near - step, near + step}) {
            if (row >= 0 && row < rows && m_recordset->value(row, idField).toLongLong() == id)
                return row;
            if (step == 0)
                break;
        }
    }
    if (!m_recordset->hasId(id))
        return -1;
    for (int row = 0; row < rows; ++row) {
        if (m_recordset->value(row, idField).toLongLong() == id)
            return row;
    }
    return -1;
}

int GridModel::placeRecordEdits(const QList<RecordEdits>& edits, int reach)
{
    if (!m_recordset || edits.isEmpty())
        return int(edits.size());
    const int idField = m_recordset->fieldIndex(QStringLiteral("ID"));
    QMap<int, QHash<int, QString>> placed;
    int dropped = 0;
    for (const RecordEdits& edit : edits) {
        const int row = rowOfRecord(idField, edit.id, edit.row, reach);
        if (row < 0) {
            ++dropped;
            continue;
        }
        placed.insert(row, edit.cells);
        // The edits were made against what the sheet showed then, not
        // against the rows just read.
        m_read.insert(row, edit.read);
    }
    restorePendingEdits(placed);
    return dropped;
}

void GridModel::shiftRowsAfterDelete(int row)
{
    auto shiftMap = [row](auto& map) {
        std::remove_reference_t<decltype(map)> shifted;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key() < row)
                shifted.insert(it.key(), it.value());
            else if (it.key() > row)
                shifted.insert(it.key() - 1, it.value());
        }
        map = shifted;
    };
    shiftMap(m_pending);
    shiftMap(m_read);
    shiftMap(m_rowFore);
    auto shiftCells = [row](QHash<qint64, QColor>& cells) {
        QHash<qint64, QColor> shifted;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const int r = int(it.key() >> 16);
            const int c = int(quint16(it.key() & 0xffff));
            if (r < row)
                shifted.insert(it.key(), it.value());
            else if (r > row)
                shifted.insert(key(r - 1, c), it.value());
        }
        cells = shifted;
    };
    shiftCells(m_cellFore);
    shiftCells(m_cellBack);
    QList<int> rows;
    for (int r : m_selectedRows) {
        if (r < row)
            rows << r;
        else if (r > row)
            rows << r - 1;
    }
    m_selectedRows = rows;
}

void GridModel::deleteRow(int row)
{
    if (!m_recordset || row < 0 || row >= m_recordset->recordCount())
        throw DbError(QStringLiteral("Row %1 is out of range.").arg(row));
    const int idField = m_recordset->fieldIndex(QStringLiteral("ID"));
    if (idField < 0)
        throw DbError(QStringLiteral("The rows of this table have no ID; they cannot be deleted."));
    m_recordset->deleteRecord(row, m_table);
    showEveryRow();
    beginRemoveRows(QModelIndex(), row, row);
    m_recordset->removeRow(row);
    m_shown = m_recordset->knownCount();
    shiftRowsAfterDelete(row);
    endRemoveRows();
}

void GridModel::addRows(int row)
{
    if (m_recordset || row < m_unboundRows)
        return;
    beginInsertRows(QModelIndex(), m_unboundRows, row);
    m_unboundRows = row + 1;
    endInsertRows();
}

void GridModel::setUnboundColumns(int cols)
{
    if (m_recordset || cols < 0)
        return;
    beginResetModel();
    m_unboundCols = cols;
    m_unbound.clear();
    if (cols == 0)
        m_unboundRows = 0;
    endResetModel();
}
