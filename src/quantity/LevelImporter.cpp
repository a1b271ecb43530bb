#include "quantity/LevelImporter.h"

#include "core/EngineContext.h"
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
    result.rowsWritten = int(csv.rows.size());
    if (csv.table == LevelTable::Initial) {
        // The rows are in: should the synchronisation fail, the next
        // quantity work still makes it.
        m_context.quantityResyncNeeded = true;
        m_quantity.syncQuantityChainages();
        m_context.quantityResyncNeeded = false;
    }
    return result;
}
