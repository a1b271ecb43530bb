#include "quantity/LevelImporter.h"

#include "core/EngineContext.h"
#include "db/Database.h"
#include "db/Single.h"
#include "quantity/LevelTableWriter.h"
#include "quantity/QuantityEngine.h"

#include <algorithm>
#include <limits>

LevelImporter::LevelImporter(const Database& db, EngineContext& context, QuantityEngine& quantity)
    : m_db(db), m_context(context), m_quantity(quantity)
{
}

QString LevelImporter::UnitDoubt::text() const
{
    const auto km = [](double value) { return Single::text(value); };
    const QString fileText = QStringLiteral("The file's chainages run from %1 to %2 km").arg(km(file.first), km(file.last));
    if (!section) {
        return fileText
             + QStringLiteral(", more than %1 km from chainage 0 of the section, which has no levels yet.")
                   .arg(km(kEmptySectionReach));
    }
    return fileText + QStringLiteral(", more than the section's length of %1 km beyond its chainages %2 to %3.")
                          .arg(km(section->last - section->first), km(section->first), km(section->last));
}

void LevelImporter::addStoredPoints(Result& result, const LevelCsv& csv, const std::vector<LevelProblem>& stored)
{
    // In line order with the file's own problems, listed as far as those are.
    const int lastListed =
        csv.unlistedProblems > 0 && !csv.problems.empty() ? csv.problems.back().line : std::numeric_limits<int>::max();
    for (const LevelProblem& problem : stored) {
        if (problem.line <= lastListed)
            result.problems.push_back(problem);
        else
            ++result.unlistedProblems;
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
    const auto listed = size_t(LevelCsv::kListedProblems);
    if (result.problems.size() > listed) {
        result.unlistedProblems += int(result.problems.size() - listed);
        result.problems.resize(listed);
    }
}

LevelImporter::Result LevelImporter::check(const LevelCsv& csv) const
{
    Result result;
    result.problems = csv.problems;
    result.unlistedProblems = csv.unlistedProblems;
    if (csv.unit == ChainageUnit::Unstated) {
        // Checked before the table: chainages of the wrong unit would meet
        // the section's points in the wrong places.
        result.unitDoubt = unitDoubt(csv);
        if (result.unitDoubt)
            return result;
    }
    // The good rows are checked against the table too, so that one pass
    // names every bad row of the file.
    const LevelTableWriter writer(m_db, m_context.sectionId, csv.table);
    addStoredPoints(result, csv, writer.pointsAlreadyStored(csv.rows));
    return result;
}

LevelImporter::Result LevelImporter::import(const LevelCsv& csv)
{
    // The rows, and for Initial the quantity chainages that follow them, go
    // in as one transaction: a failure or a kill at any moment leaves the
    // section either as it was or with both. The check against the table
    // is made inside it, after the write lock is taken.
    Transaction tx(m_db);
    Result result = check(csv);
    if (result.unitDoubt || !result.problems.empty() || csv.rows.empty())
        return result;

    const LevelTableWriter writer(m_db, m_context.sectionId, csv.table);
    writer.append(csv.rows);
    if (csv.table == LevelTable::Initial)
        m_quantity.syncQuantityChainages();
    tx.commit();
    if (csv.table == LevelTable::Initial)
        m_context.quantityResyncNeeded = false;
    result.rowsWritten = int(csv.rows.size());
    return result;
}

std::optional<ChainageRange> LevelImporter::sectionChainages() const
{
    // One lowest and one highest per table, each read from the end of the
    // (SectionID, Chainage, ...) index.
    std::optional<ChainageRange> range;
    for (const LevelTable table : {LevelTable::Initial, LevelTable::Executed}) {
        const QString from = QStringLiteral(" FROM ") + levelTableName(table) + QStringLiteral(" WHERE SectionID=?)");
        Statement st = m_db.prepare(QStringLiteral("SELECT (SELECT Min(Chainage)") + from
                                    + QStringLiteral(", (SELECT Max(Chainage)") + from);
        st.bind(1, qint64(m_context.sectionId)).bind(2, qint64(m_context.sectionId));
        if (!st.step() || st.isNull(0))
            continue;
        const ChainageRange found{st.columnDouble(0), st.columnDouble(1)};
        if (!range)
            range = found;
        range->first = std::min(range->first, found.first);
        range->last = std::max(range->last, found.last);
    }
    return range;
}

std::optional<LevelImporter::UnitDoubt> LevelImporter::unitDoubt(const LevelCsv& csv) const
{
    if (!csv.chainages)
        return std::nullopt;
    const std::optional<ChainageRange> section = sectionChainages();
    const ChainageRange near = section.value_or(ChainageRange{0, 0});
    const double reach = section ? section->last - section->first : kEmptySectionReach;
    const double outside = std::max(near.first - csv.chainages->first, csv.chainages->last - near.last);
    if (outside <= reach)
        return std::nullopt;
    return UnitDoubt{*csv.chainages, section};
}
