#include "quantity/LevelImporter.h"

#include "core/EngineContext.h"
#include "db/Database.h"
#include "quantity/LevelTableWriter.h"
#include "quantity/QuantityEngine.h"

#include <algorithm>

LevelImporter::LevelImporter(const Database& db, EngineContext& context, QuantityEngine& quantity)
    : m_db(db), m_context(context), m_quantity(quantity)
{
}

LevelImporter::Result LevelImporter::import(const LevelCsv& csv)
{
    Result result;
    result.problems = csv.problems;
    const LevelTableWriter writer(m_db, m_context.sectionId, csv.table);
    // The rows, and for Initial the quantity chainages that follow them, go
    // in as one transaction: a failure or a kill at any moment leaves the
    // section either as it was or with both. The check against the table
    // is made inside it, after the write lock is taken.
    Transaction tx(m_db);
    // The good rows are checked against the table too, so that one pass
    // names every bad row of the file.
    std::vector<LevelProblem> stored = writer.pointsAlreadyStored(csv.rows);
    if (!stored.empty()) {
        result.problems.insert(result.problems.end(), stored.begin(), stored.end());
        std::stable_sort(result.problems.begin(), result.problems.end(),
                         [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
    }
    if (!result.problems.empty() || csv.rows.empty())
        return result;

    writer.append(csv.rows);
    if (csv.table == LevelTable::Initial)
        m_quantity.syncQuantityChainages();
    tx.commit();
    if (csv.table == LevelTable::Initial)
        m_context.quantityResyncNeeded = false;
    result.rowsWritten = int(csv.rows.size());
    return result;
}
