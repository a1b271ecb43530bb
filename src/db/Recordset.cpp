#include "db/Recordset.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"

namespace {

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
    m_cells.clear();
    m_rowCount = 0;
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
    Statement st = m_db->prepare(sql);
    const int n = st.columnCount();
    QStringList fields, types;
    for (int i = 0; i < n; ++i) {
        fields << st.columnName(i);
        types << st.columnDeclType(i);
    }
    std::vector<QVariant> cells;
    int rows = 0;
    while (st.step()) {
        for (int i = 0; i < n; ++i)
            cells.push_back(st.value(i));
        ++rows;
    }
    // The old rows are replaced only once the whole query has succeeded. A
    // filtered query keeps the declared types of the unfiltered one.
    if (m_filter.isEmpty() || m_types.size() != n)
        m_types = types;
    m_fields = fields;
    m_cells = std::move(cells);
    m_rowCount = rows;
    m_position = rows > 0 ? 0 : -1;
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
    for (int row = qMax(0, startRow); row < m_rowCount; ++row) {
        if (sameValue(value(row, column), v)) {
            m_position = row;
            return true;
        }
    }
    m_position = m_rowCount;
    return false;
}

int Recordset::idColumnOf(int row, const char* action) const
{
    if (!m_db)
        throw DbError(QStringLiteral("The record set is not open."));
    if (row < 0 || row >= m_rowCount)
        throw DbError(QStringLiteral("Row %1 is out of range.").arg(row));
    const int idColumn = fieldIndex(QStringLiteral("ID"));
    if (idColumn < 0)
        throw DbError(QStringLiteral("The rows of this table have no ID; they cannot be %1.").arg(QLatin1String(action)));
    return idColumn;
}

int Recordset::updateRow(int row, const QString& table, const QList<int>& onlyColumns) const
{
    const int idColumn = idColumnOf(row, "written back");
    QStringList sets;
    QList<int> columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i == idColumn || (!onlyColumns.isEmpty() && !onlyColumns.contains(i)))
            continue;
        sets << QStringLiteral("[%1]=?").arg(QString(m_fields.at(i)).replace(u']', QStringLiteral("]]")));
        columns << i;
    }
    Statement st = m_db->prepare(QStringLiteral("UPDATE [%1] SET %2 WHERE ID=?").arg(table, sets.join(u',')));
    int index = 1;
    for (int column : columns) {
        QVariant v = value(row, column);
        if (!v.isNull() && fieldType(column) == QLatin1String("REAL")) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                v = NumberFormat::toSingle(d);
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
    if (row < 0 || row >= m_rowCount)
        return;
    const auto width = std::ptrdiff_t(m_fields.size());
    m_cells.erase(m_cells.begin() + row * width, m_cells.begin() + (row + 1) * width);
    --m_rowCount;
    if (m_position >= m_rowCount)
        m_position = m_rowCount > 0 ? m_rowCount - 1 : -1;
}
