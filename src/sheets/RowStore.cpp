#include "sheets/RowStore.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "sheets/GridModel.h"

#include <algorithm>
#include <functional>

RowStore::RowStore(const Database& database, GridModel& model, std::function<void(int row)> beforeWrite)
    : m_database(database)
    , m_model(model)
    , m_beforeWrite(std::move(beforeWrite))
{
}

std::optional<RowStore::Failure> RowStore::eachInTransaction(const QList<int>& rows,
                                                             const std::function<void(int row)>& step,
                                                             const std::function<void()>& commitRefused)
{
    const int firstRow = rows.isEmpty() ? 0 : rows.first();
    std::optional<Transaction> transaction;
    try {
        transaction.emplace(m_database);
    } catch (const DbError& e) {
        return Failure{Failure::Stage::Begin, firstRow, e.description()};
    }
    // Rows before a refused one are committed; the rest stay as they are.
    std::optional<Failure> refusal;
    for (int r : rows) {
        try {
            step(r);
        } catch (const DbError& e) {
            refusal = Failure{Failure::Stage::Row, r, e.description()};
            break;
        }
    }
    try {
        transaction->commit();
    } catch (const DbError& e) {
        transaction.reset();
        commitRefused();
        return Failure{Failure::Stage::Commit, firstRow, e.description()};
    }
    return refusal;
}

std::optional<RowStore::Failure> RowStore::saveRows()
{
    // Kept until the commit succeeds: a rolled-back save must leave the
    // typed values pending, not shown as stored.
    const QMap<int, QHash<int, QString>> edits = m_model.pendingEdits();
    return eachInTransaction(
        m_model.pendingRows(),
        [this](int r) {
            m_beforeWrite(r);
            m_model.writeRow(r);
        },
        [this, &edits] { m_model.restorePendingEdits(edits); });
}

std::optional<RowStore::Failure> RowStore::writeRow(int row)
{
    try {
        m_beforeWrite(row);
        m_model.writeRow(row);
    } catch (const DbError& e) {
        return Failure{Failure::Stage::Row, row, e.description()};
    }
    return std::nullopt;
}

std::optional<RowStore::Failure> RowStore::deleteRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return eachInTransaction(rows, [this](int r) { m_model.deleteRow(r); }, [] {});
}
