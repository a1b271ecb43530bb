#include "quantity/LevelImporter.h"

#include "core/EngineContext.h"
#include "db/ChainageMark.h"
#include "db/Database.h"
#include "db/Single.h"
#include "quantity/DesignLevelWriter.h"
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

void LevelImporter::addStoredPoints(Result& result, const Rows& rows, std::vector<LevelProblem> stored)
{
    // In line order with the file's own problems, listed as far as those are.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
    const int lastListed = rows.unlistedProblems > 0 && !rows.problems->empty() ? rows.problems->back().line
                                                                                 : std::numeric_limits<int>::max();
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

LevelImporter::Rows LevelImporter::rowsOf(const LevelCsv& csv)
{
    Rows rows;
    (csv.table == LevelTable::Executed ? rows.executed : rows.initial) = &csv.rows;
    rows.problems = &csv.problems;
    rows.unlistedProblems = csv.unlistedProblems;
    return rows;
}

LevelImporter::Result LevelImporter::check(const LevelCsv& csv) const
{
    if (csv.unit == ChainageUnit::Unstated) {
        // Checked before the table: chainages of the wrong unit would meet
        // the section's points in the wrong places.
        if (std::optional<UnitDoubt> doubt = unitDoubt(csv)) {
            Result result;
            result.problems = csv.problems;
            result.unlistedProblems = csv.unlistedProblems;
            result.unitDoubt = doubt;
            return result;
        }
    }
    return checkRows(rowsOf(csv));
}

LevelImporter::Result LevelImporter::import(const LevelCsv& csv)
{
    // The unit is judged inside the import's transaction, against the
    // section's chainages as they are under the write lock.
    Transaction tx(m_db);
    if (csv.unit == ChainageUnit::Unstated) {
        Result result = check(csv);
        if (result.unitDoubt)
            return result;
    }
    Result result = write(rowsOf(csv));
    tx.commit();
    return result;
}

LevelImporter::Result LevelImporter::import(const ImportedLevels& levels)
{
    Rows rows;
    rows.initial = &levels.initial;
    rows.executed = &levels.executed;
    rows.designLevels = &levels.designLevels;
    rows.problems = &levels.problems;
    rows.unlistedProblems = levels.unlistedProblems;
    rows.places = &levels.places;
    return write(rows);
}

int LevelImporter::rowCount(const Rows& rows)
{
    const auto count = [](const auto* list) { return list ? int(list->size()) : 0; };
    return count(rows.initial) + count(rows.executed) + count(rows.designLevels);
}

LevelImporter::Result LevelImporter::checkRows(const Rows& rows) const
{
    Result result;
    result.problems = *rows.problems;
    result.unlistedProblems = rows.unlistedProblems;
    const RowPlaces noPlaces;
    const RowPlaces& places = rows.places ? *rows.places : noPlaces;
    // The good rows are checked against the tables too, so that one pass
    // names every bad row of the file.
    std::vector<LevelProblem> stored;
    const auto addStored = [&stored](std::vector<LevelProblem> found) {
        stored.insert(stored.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    };
    if (rows.initial && !rows.initial->empty())
        addStored(LevelTableWriter(m_db, m_context.sectionId, LevelTable::Initial).pointsAlreadyStored(*rows.initial, places));
    if (rows.executed && !rows.executed->empty())
        addStored(
            LevelTableWriter(m_db, m_context.sectionId, LevelTable::Executed).pointsAlreadyStored(*rows.executed, places));
    if (rows.designLevels && !rows.designLevels->empty())
        addStored(DesignLevelWriter(m_db, m_context.sectionId).chainagesAlreadyStored(*rows.designLevels, places));
    addStoredPoints(result, rows, std::move(stored));
    return result;
}

LevelImporter::Result LevelImporter::write(const Rows& rows)
{
    const auto count = [](const auto* list) { return list ? int(list->size()) : 0; };
    // The rows, and for Initial the quantity chainages that follow them, go
    // in as one transaction: a failure or a kill at any moment leaves the
    // section either as it was or with all of them. The check against the
    // tables is made inside it, after the write lock is taken.
    Transaction tx(m_db);
    Result result = checkRows(rows);
    if (!result.problems.empty() || result.unlistedProblems > 0 || rowCount(rows) == 0)
        return result;

    const bool synced = count(rows.initial) > 0 && quantityChainagesSynced();
    if (count(rows.initial) > 0)
        LevelTableWriter(m_db, m_context.sectionId, LevelTable::Initial).append(*rows.initial);
    if (count(rows.executed) > 0)
        LevelTableWriter(m_db, m_context.sectionId, LevelTable::Executed).append(*rows.executed);
    if (count(rows.designLevels) > 0)
        DesignLevelWriter(m_db, m_context.sectionId).append(*rows.designLevels);
    if (synced) {
        const std::vector<double> added = chainagesOf(*rows.initial);
        m_quantity.syncQuantityChainages(&added);
    } else if (count(rows.initial) > 0) {
        m_quantity.syncQuantityChainages();
    }
    tx.commit();
    if (count(rows.initial) > 0)
        m_context.quantityResyncNeeded = false;
    result.written = {count(rows.initial), count(rows.executed), count(rows.designLevels)};
    result.rowsWritten = rowCount(rows);
    return result;
}

bool LevelImporter::quantityChainagesSynced() const
{
    const qint64 section = m_context.sectionId;
    Statement st = m_db.prepare(QStringLiteral("SELECT EXISTS (SELECT * FROM Initial WHERE SectionID=? AND Chainage IS "
                                               "NOT NULL), EXISTS (SELECT * FROM DesignQty WHERE SectionID=?)"));
    st.bind(1, section).bind(2, section);
    if (!st.step())
        return false;
    const bool levels = st.columnInt64(0) != 0;
    const bool quantities = st.columnInt64(1) != 0;
    // A section with neither has nothing to compare.
    if (!levels && !quantities)
        return true;
    // A synchronisation removes the quantity chainages that Initial lacks
    // only while Initial has chainages.
    return (levels || !quantities) && !ChainageMark(m_db).moved(section);
}

std::vector<double> LevelImporter::chainagesOf(const std::vector<LevelCsvRow>& rows)
{
    // A file gives its points chainage by chainage: a chainage repeated
    // from the row above is left out here, any other repeat by the
    // synchronisation.
    std::vector<double> chainages;
    for (const LevelCsvRow& row : rows) {
        if (chainages.empty() || chainages.back() != row.chainage)
            chainages.push_back(row.chainage);
    }
    return chainages;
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
