#include "sheets/RowStore.h"

#include "document/ProjectDocument.h"
#include "sheets/GridModel.h"

#include <algorithm>
#include <functional>

namespace {

// Rows of the grid model, each written by one step.
class GridRows : public RowBatch {
public:
    GridRows(QList<int> rows, std::function<void(int)> step, std::function<void()> commitRefused = {})
        : m_rows(std::move(rows)), m_step(std::move(step)), m_commitRefused(std::move(commitRefused))
    {
    }
    QList<int> rows() const override { return m_rows; }
    void write(int row) override { m_step(row); }
    void commitRefused() override
    {
        if (m_commitRefused)
            m_commitRefused();
    }

private:
    QList<int> m_rows;
    std::function<void(int)> m_step;
    std::function<void()> m_commitRefused;
};

} // namespace

RowStore::RowStore(ProjectDocument& document, GridModel& model, std::function<void(int row)> beforeWrite)
    : m_document(document)
    , m_model(model)
    , m_beforeWrite(std::move(beforeWrite))
{
}

std::optional<RowStore::Failure> RowStore::saveRows(const ProjectChange& change)
{
    // Kept until the commit succeeds: a rolled-back save must leave the
    // typed values pending, not shown as stored.
    const QMap<int, QHash<int, QString>> edits = m_model.pendingEdits();
    GridRows rows(
        m_model.pendingRows(),
        [this](int r) {
            m_beforeWrite(r);
            m_model.writeRow(r);
        },
        [this, &edits] { m_model.restorePendingEdits(edits); });
    return m_document.writeRows(rows, change);
}

std::optional<RowStore::Failure> RowStore::writeRow(int row, const ProjectChange& change)
{
    GridRows rows({row}, [this](int r) {
        m_beforeWrite(r);
        m_model.writeRow(r);
    });
    return m_document.writeRows(rows, change);
}

std::optional<RowStore::Failure> RowStore::deleteRows(QList<int> rows, const ProjectChange& change)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    GridRows batch(rows, [this](int r) { m_model.deleteRow(r); });
    return m_document.writeRows(batch, change);
}
