#include "db/Recordset.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Single.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The field names after the query's last ORDER BY (lower case, without
// brackets and directions); empty when there is none or it is not plain.
QStringList orderFields(const QString& sql)
{
    const int at = int(sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive));
    if (at < 0)
        return {};
    QStringList fields;
    for (QString term : sql.mid(at + 8).split(u',')) {
        term = term.trimmed();
        for (const char* direction : {" asc", " desc"}) {
            if (term.endsWith(QLatin1String(direction), Qt::CaseInsensitive))
                term.chop(int(qstrlen(direction)));
        }
        term = term.trimmed();
        if (term.startsWith(u'[') && term.endsWith(u']'))
            term = term.mid(1, term.size() - 2);
        if (term.isEmpty() || term.contains(u' ') || term.contains(u'(') || term.contains(u')'))
            return {};
        fields << term.section(u'.', -1).toLower();
    }
    return fields;
}

// For a query that selects plain fields of the rows of one table, with or
// without a WHERE condition, the table and its condition ("Initial WHERE
// [SectionID]=1"); empty for anything else. Such a query has as many rows as
// the table has rows matching the condition, and counted from the table
// SQLite may use its narrowest index, where counted through the query it
// reads the index that holds every field the query selects. Anything that
// could make the number differ (DISTINCT, GROUP BY, LIMIT, a join, a
// compound, a function or subquery, a quoted text) keeps the query's own
// count.
QString plainTableRows(const QString& unordered)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*select\s+[^()'"`;]+?\s+from\s+((?:[A-Za-z_]\w*|\[[A-Za-z_]\w*\])(?:\s+where\s+[^()'"`;,]+?)?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression countChanging(
        QStringLiteral(R"(\b(?:distinct|group|having|limit|union|intersect|except|join|window)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = plain.match(unordered);
    if (!match.hasMatch() || unordered.contains(countChanging))
        return QString();
    return match.captured(1);
}

// Whether no term after the query's last ORDER BY is descending.
bool ascendingOnly(const QString& sql)
{
    const int at = int(sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive));
    if (at < 0)
        return false;
    for (const QString& term : sql.mid(at + 8).split(u','))
        if (term.trimmed().endsWith(QLatin1String(" desc"), Qt::CaseInsensitive))
            return false;
    return true;
}

// The current row of st into cells, one value per cell.
void readCells(const Statement& st, std::vector<QVariant>& cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = st.value(int(i));
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    if (okA && okB)
        return da == db;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

void Recordset::open(const Database& db, const QString& sql)
{
    m_db = &db;
    m_sql = sql;
    m_filter.clear();
    load(sql);
}

void Recordset::close()
{
    m_db = nullptr;
    m_sql.clear();
    m_filter.clear();
    m_fields.clear();
    m_types.clear();
    m_source.clear();
    m_order.clear();
    m_keyColumns.clear();
    m_pages.clear();
    m_held.clear();
    m_heldIds.clear();
    m_heldRuns = 0;
    m_removed.clear();
    m_update = PreparedUpdate();
    m_snapshotCount = 0;
    m_rowCount = 0;
    m_countPending = false;
    m_position = -1;
}

void Recordset::requery()
{
    if (!m_db)
        throw DbError(QStringLiteral("The record set is not open."));
    load(m_filter.isEmpty() ? m_sql
                            : QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(m_sql, m_filter));
}

void Recordset::setFilter(const QString& criteria)
{
    if (!m_db)
        throw DbError(QStringLiteral("The record set is not open."));
    const QString previous = m_filter;
    m_filter = criteria.trimmed();
    try {
        requery();
    } catch (const DbError&) {
        m_filter = previous;
        throw;
    }
}

void Recordset::load(const QString& sql)
{
    QStringList fields, types;
    {
        Statement st = m_db->prepare(sql);
        const int n = st.columnCount();
        for (int i = 0; i < n; ++i) {
            fields << st.columnName(i);
            types << st.columnDeclType(i);
        }
    }
    std::vector<Row> first = readFirstRows(sql);
    // The old rows are replaced only once the query has succeeded. A
    // filtered query keeps the declared types of the unfiltered one.
    if (m_filter.isEmpty() || m_types.size() != fields.size())
        m_types = types;
    m_fields = fields;
    m_source = sql;
    m_order = orderFields(m_sql);
    m_keyColumns = keyColumns();
    m_pages.clear();
    m_held.clear();
    m_heldIds.clear();
    m_heldRuns = 0;
    m_removed.clear();
    m_countPending = int(first.size()) > kPageRows;
    if (m_countPending)
        first.pop_back();
    const int rows = int(first.size());
    if (rows > 0) {
        m_pages.emplace(0, std::move(first));
        ++m_pagesRead;
    }
    m_snapshotCount = rows;
    m_rowCount = rows;
    m_position = rows > 0 ? 0 : -1;
}

std::vector<Recordset::Row> Recordset::readFirstRows(const QString& sql) const
{
    Statement st = m_db->prepare(QStringLiteral("SELECT * FROM (%1) LIMIT %2").arg(sql).arg(kPageRows + 1));
    const int n = st.columnCount();
    std::vector<Row> rows;
    while (st.step())
        readCells(st, rows.emplace_back(std::size_t(n)));
    return rows;
}

void Recordset::countRows() const
{
    if (!m_countPending)
        return;
    Statement count = m_db->prepare(countSql());
    takeCount(count.step() ? count.columnInt64(0) : 0);
}

void Recordset::takeCount(qint64 counted) const
{
    if (!m_countPending)
        return;
    // Rows deleted since the first page was read leave it as it was read.
    const int known = m_rowCount;
    const int rows = std::max(known, int(counted));
    // Counted from here on: whatever the listener's views ask meanwhile
    // does not count again.
    m_countPending = false;
    if (m_countListener && rows > known)
        m_countListener->rowsAboutToBeCounted(known, rows);
    m_snapshotCount = rows;
    m_rowCount = rows;
    if (m_countListener && rows > known)
        m_countListener->rowsCounted();
}

int Recordset::snapshotIndex(int row) const
{
    int index = row;
    for (int removed : m_removed) {
        if (removed > index)
            break;
        ++index;
    }
    return index;
}

Recordset::Row& Recordset::cells(int row) const
{
    if (m_countPending && row >= m_rowCount)
        countRows();
    if (row < 0 || row >= m_rowCount)
        throw DbError(QStringLiteral("Row %1 is out of range.").arg(row));
    const int index = snapshotIndex(row);
    const auto held = m_held.find(index);
    if (held != m_held.end())
        return held->second;
    const int page = index / kPageRows;
    auto found = m_pages.find(page);
    if (found == m_pages.end()) {
        readPage(page);
        found = m_pages.find(page);
    }
    return found->second[std::size_t(index % kPageRows)];
}

void Recordset::readPage(int page) const
{
    // Each read skips the rows before it, so a walk over every row that
    // read one page at a time would cost the square of their number. Reading
    // on from a run of pages just read takes as many pages again at once
    // (up to kMostPages), and a walk costs little more than one pass.
    constexpr int kMostPages = 256;
    int run = 0;
    while (run < kMostPages && page - run - 1 >= 0 && m_pages.count(page - run - 1))
        ++run;
    const int pages = std::max(1, run);
    const int first = page * kPageRows;
    int last = first;
    for (int p = page; p < page + pages && p * kPageRows < m_snapshotCount && !m_pages.count(p); ++p)
        last = std::min(m_snapshotCount, (p + 1) * kPageRows);
    // The held rows are left out of the query and the removed ones are gone
    // from the table; the others keep their order, so the row at snapshot
    // index s is the (s - held and removed rows before s)-th of the rest.
    // The read goes on from a row already read before the page when there
    // is one (it seeks to that row's key and skips only the rows between),
    // from the first row otherwise.
    const int anchor = anchorBefore(first);
    const auto between = [anchor, first](int index) { return index > anchor && index < first; };
    int before = int(std::count_if(m_removed.begin(), m_removed.end(), between));
    before += int(std::count_if(m_held.begin(), m_held.end(), [&](const auto& h) { return between(h.first); }));
    Statement st = m_db->prepare(pageSql(anchor >= 0) + QStringLiteral(" LIMIT ? OFFSET ?"));
    int parameter = 1;
    if (anchor >= 0) {
        const Row& from = m_pages.at(anchor / kPageRows)[std::size_t(anchor % kPageRows)];
        for (int column : m_keyColumns)
            st.bind(parameter++, from[std::size_t(column)]);
    }
    st.bind(parameter, qint64(last - first)).bind(parameter + 1, qint64(first - anchor - 1 - before));
    const int n = int(m_fields.size());
    std::vector<Row> rows;
    for (int index = first; index < last; ++index) {
        if (index % kPageRows == 0)
            rows.assign(std::size_t(std::min(kPageRows, m_snapshotCount - index)), Row());
        Row& cellsOfRow = rows[std::size_t(index % kPageRows)];
        if (!m_held.count(index) && !std::binary_search(m_removed.begin(), m_removed.end(), index)) {
            cellsOfRow.resize(std::size_t(n));
            // Records deleted by another window since the count leave
            // empty rows at the end.
            if (st.step())
                readCells(st, cellsOfRow);
        }
        if (index % kPageRows == kPageRows - 1 || index == last - 1) {
            m_pages.emplace(index / kPageRows, std::move(rows));
            ++m_pagesRead;
        }
    }
}

QString Recordset::countSql() const
{
    // The order does not change the count, and without it the count reads
    // the index alone instead of passing every row through the subquery.
    const QString unordered = orderFields(m_sql).isEmpty()
        ? m_sql
        : m_sql.left(int(m_sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive)));
    const QString throughQuery = QStringLiteral("SELECT Count(*) FROM (%1)").arg(unordered);
    if (!m_filter.isEmpty())
        return throughQuery + QStringLiteral(" WHERE ") + m_filter;
    const QString rows = plainTableRows(unordered);
    return rows.isEmpty() ? throughQuery : QStringLiteral("SELECT Count(*) FROM ") + rows;
}

int Recordset::anchorBefore(int first) const
{
    if (m_keyColumns.empty())
        return -1;
    auto page = m_pages.lower_bound(first / kPageRows);
    if (page == m_pages.begin())
        return -1;
    --page;
    // The last rows of the nearest page read: one that is neither held nor
    // removed keeps the place its key gives it, and a key with no Null
    // compares with every other.
    const int pageFirst = page->first * kPageRows;
    for (int index = std::min(first, pageFirst + int(page->second.size())) - 1; index >= pageFirst; --index) {
        if (m_held.count(index) || std::binary_search(m_removed.begin(), m_removed.end(), index))
            continue;
        const Row& row = page->second[std::size_t(index - pageFirst)];
        const bool whole = !row.empty()
            && std::none_of(m_keyColumns.begin(), m_keyColumns.end(),
                            [&row](int column) { return row[std::size_t(column)].isNull(); });
        return whole ? index : -1;
    }
    return -1;
}

std::vector<int> Recordset::keyColumns() const
{
    // The rows can be read on from a known one when the query orders them
    // ascending by fields it returns, ending with ID: each row's values of
    // these fields then place it exactly.
    if (m_order.isEmpty() || m_order.last() != QLatin1String("id") || !ascendingOnly(m_sql))
        return {};
    std::vector<int> columns;
    for (const QString& name : m_order) {
        const int column = fieldIndex(name);
        if (column < 0)
            return {};
        columns.push_back(column);
    }
    return columns;
}

QString Recordset::pageSql(bool afterAnchor) const
{
    QString sql = QStringLiteral("SELECT * FROM (%1)").arg(m_source);
    QStringList conditions;
    if (!m_heldIds.empty())
        conditions << heldCondition();
    if (afterAnchor) {
        QStringList fields, marks;
        for (int column : m_keyColumns) {
            fields << u'[' + QString(m_fields.at(column)).replace(u']', QStringLiteral("]]")) + u']';
            marks << QStringLiteral("?");
        }
        conditions << QStringLiteral("(%1) > (%2)").arg(fields.join(u','), marks.join(u','));
    }
    if (conditions.isEmpty())
        return sql;
    return sql + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString Recordset::heldCondition() const
{
    // Rows written together are mostly neighbours with consecutive IDs: a
    // run is left out with one range, which the read checks at little cost
    // for every row it skips.
    QStringList ranges, singles;
    for (const auto& [first, last] : heldIdRuns()) {
        if (first == last)
            singles << QString::number(first);
        else
            ranges << QStringLiteral("[ID] BETWEEN %1 AND %2").arg(first).arg(last);
    }
    if (!singles.isEmpty())
        ranges << QStringLiteral("[ID] IN (%1)").arg(singles.join(u','));
    return QStringLiteral("NOT (%1)").arg(ranges.join(QStringLiteral(" OR ")));
}

std::vector<std::pair<qint64, qint64>> Recordset::heldIdRuns() const
{
    std::vector<std::pair<qint64, qint64>> runs;
    for (qint64 id : m_heldIds) {
        if (!runs.empty() && runs.back().second == id - 1)
            runs.back().second = id;
        else
            runs.emplace_back(id, id);
    }
    return runs;
}

int Recordset::runsJoinedBy(qint64 id) const
{
    // An ID not held starts a run, extends one or joins two.
    return 1 - int(m_heldIds.count(id - 1)) - int(m_heldIds.count(id + 1));
}

void Recordset::addHeldId(qint64 id)
{
    m_heldRuns += runsJoinedBy(id);
    m_heldIds.insert(id);
}

void Recordset::removeHeldId(qint64 id)
{
    if (m_heldIds.erase(id) == 0)
        return;
    m_heldRuns -= runsJoinedBy(id);
}

bool Recordset::everyPageRead() const
{
    return int(m_pages.size()) * kPageRows >= m_snapshotCount;
}

void Recordset::readEveryPage()
{
    countRows();
    if (everyPageRead())
        return;
    // One pass over the rows in order, keeping those of the pages not read
    // yet.
    Statement st = m_db->prepare(pageSql());
    const int n = int(m_fields.size());
    for (int page = 0; page * kPageRows < m_snapshotCount; ++page) {
        const int first = page * kPageRows;
        const int last = std::min(m_snapshotCount, first + kPageRows);
        const bool keep = !m_pages.count(page);
        std::vector<Row> rows(keep ? std::size_t(last - first) : 0);
        for (int index = first; index < last; ++index) {
            if (m_held.count(index) || std::binary_search(m_removed.begin(), m_removed.end(), index))
                continue;
            const bool stepped = st.step();
            if (!keep)
                continue;
            Row& cellsOfRow = rows[std::size_t(index - first)];
            cellsOfRow.resize(std::size_t(n));
            if (stepped)
                readCells(st, cellsOfRow);
        }
        if (keep) {
            m_pages.emplace(page, std::move(rows));
            ++m_pagesRead;
        }
    }
}

bool Recordset::ordersBy(int column) const
{
    return m_order.isEmpty() || m_order.contains(m_fields.value(column).toLower());
}

void Recordset::holdRow(int row)
{
    const int index = snapshotIndex(row);
    const int idColumn = fieldIndex(QStringLiteral("ID"));
    if (m_held.count(index) || idColumn < 0 || everyPageRead())
        return;
    // Many runs of held rows make a long query: past that (or for an ID
    // that is no whole number), every page is read now, and a page once
    // read is never read again.
    constexpr int kMostHeldRuns = 500;
    bool whole = false;
    const qint64 id = cells(row)[std::size_t(idColumn)].toLongLong(&whole);
    if (!whole || m_heldIds.count(id) || m_heldRuns + runsJoinedBy(id) > kMostHeldRuns) {
        readEveryPage();
        return;
    }
    Row copy = cells(row);
    m_held.emplace(index, std::move(copy));
    addHeldId(id);
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position > m_rowCount)
        countRows();
    if (position < 1 || position > m_rowCount)
        throw DbError(QStringLiteral("Absolute position %1 is out of range.").arg(position));
    m_position = position - 1;
}

void Recordset::moveFirst()
{
    m_position = m_rowCount > 0 ? 0 : -1;
}

void Recordset::moveLast()
{
    countRows();
    m_position = m_rowCount > 0 ? m_rowCount - 1 : -1;
}

void Recordset::moveNext()
{
    if (eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    ++m_position;
}

void Recordset::movePrevious()
{
    if (bof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    --m_position;
}

QVariant Recordset::field(int column) const
{
    if (bof() || eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (column < 0 || column >= m_fields.size())
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
    return value(m_position, column);
}

QVariant Recordset::field(const QString& name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name));
    return field(column);
}

bool Recordset::find(const QString& fieldName, const QVariant& v, int startRow)
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(fieldName));
    countRows();
    for (int row = qMax(0, startRow); row < m_rowCount; ++row) {
        if (sameValue(value(row, column), v)) {
            m_position = row;
            return true;
        }
    }
    m_position = m_rowCount;
    return false;
}

bool Recordset::hasId(qint64 id) const
{
    if (!m_db)
        throw DbError(QStringLiteral("The record set is not open."));
    Statement st = m_db->prepare(QStringLiteral("SELECT 1 FROM (%1) WHERE [ID]=? LIMIT 1").arg(m_source));
    st.bind(1, id);
    return st.step();
}

int Recordset::idColumnOf(int row, const char* action) const
{
    if (!m_db)
        throw DbError(QStringLiteral("The record set is not open."));
    countRows();
    if (row < 0 || row >= m_rowCount)
        throw DbError(QStringLiteral("Row %1 is out of range.").arg(row));
    const int idColumn = fieldIndex(QStringLiteral("ID"));
    if (idColumn < 0)
        throw DbError(QStringLiteral("The rows of this table have no ID; they cannot be %1.").arg(QLatin1String(action)));
    return idColumn;
}

Statement& Recordset::preparedOnce(PreparedUpdate& prepared, const Database& db, const QString& sql)
{
    if (!prepared.statement || prepared.connection != db.handle() || prepared.sql != sql) {
        prepared = Recordset::PreparedUpdate();
        prepared.statement.emplace(db.prepare(sql));
        prepared.connection = db.handle();
        prepared.sql = sql;
    } else {
        // A step that failed left the statement reset already; one that
        // ran through is reset here before its new values are bound.
        prepared.statement->reset();
    }
    return *prepared.statement;
}

Statement& Recordset::updateStatement(const QString& sql)
{
    return preparedOnce(m_update, *m_db, sql);
}

Statement& Recordset::storedStatement(const QString& sql) const
{
    return preparedOnce(m_stored, *m_db, sql);
}

std::optional<QVariantList> Recordset::storedValues(int row, const QString& table, const QList<int>& columns) const
{
    const int idColumn = idColumnOf(row, "compared with what is stored");
    QStringList names;
    for (int column : columns)
        names << QStringLiteral("[%1]").arg(QString(m_fields.at(column)).replace(u']', QStringLiteral("]]")));
    Statement& st = storedStatement(QStringLiteral("SELECT %1 FROM [%2] WHERE ID=?").arg(names.join(u','), table));
    st.bind(1, value(row, idColumn));
    std::optional<QVariantList> values;
    if (st.step()) {
        values.emplace();
        for (int i = 0; i < int(columns.size()); ++i)
            *values << st.value(i);
    }
    // Reset at once, so that the read holds no lock into the write.
    st.reset();
    return values;
}

int Recordset::updateRow(int row, const QString& table, const QList<int>& onlyColumns)
{
    const int idColumn = idColumnOf(row, "written back");
    QStringList sets;
    QList<int> columns;
    bool reorders = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == idColumn || (!onlyColumns.isEmpty() && !onlyColumns.contains(i)))
            continue;
        sets << QStringLiteral("[%1]=?").arg(QString(m_fields.at(i)).replace(u']', QStringLiteral("]]")));
        columns << i;
        reorders = reorders || ordersBy(i);
    }
    // Before the write: the record may take another place in the query's
    // order, and the pages read after this must not meet it there.
    if (reorders)
        holdRow(row);
    Statement& st = updateStatement(QStringLiteral("UPDATE [%1] SET %2 WHERE ID=?").arg(table, sets.join(u',')));
    int index = 1;
    for (int column : columns) {
        QVariant v = value(row, column);
        if (!v.isNull() && fieldType(column) == QLatin1String("REAL")) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                v = Single::fromDouble(d);
        }
        st.bind(index++, v);
    }
    st.bind(index, value(row, idColumn));
    st.run();
    return m_db->changes();
}

void Recordset::deleteRecord(int row, const QString& table) const
{
    const int idColumn = idColumnOf(row, "deleted");
    Statement st = m_db->prepare(QStringLiteral("DELETE FROM [%1] WHERE ID=?").arg(table));
    st.bind(1, value(row, idColumn));
    st.run();
}

void Recordset::removeRow(int row)
{
    countRows();
    if (row < 0 || row >= m_rowCount)
        return;
    // The rows read keep their places; the removed one is skipped from now
    // on (its record is gone from the table too).
    const int index = snapshotIndex(row);
    const auto held = m_held.find(index);
    if (held != m_held.end()) {
        removeHeldId(held->second[std::size_t(fieldIndex(QStringLiteral("ID")))].toLongLong());
        m_held.erase(held);
    }
    m_removed.insert(std::upper_bound(m_removed.begin(), m_removed.end(), index), index);
    --m_rowCount;
    if (m_position >= m_rowCount)
        m_position = m_rowCount > 0 ? m_rowCount - 1 : -1;
}
