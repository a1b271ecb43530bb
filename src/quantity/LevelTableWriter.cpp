#include "quantity/LevelTableWriter.h"

#include "db/ChainageMark.h"
#include "db/Database.h"
#include "db/Single.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>

LevelTableWriter::LevelTableWriter(const Database& db, qint32 sectionId, LevelTable table)
    : m_db(db), m_sectionId(sectionId), m_table(table)
{
}

Statement LevelTableWriter::prepareOffsets() const
{
    return m_db.prepare(QStringLiteral("SELECT Offset FROM ") + levelTableName(m_table)
                        + QStringLiteral(" WHERE SectionID=? AND Chainage=? AND Offset IS NOT NULL"));
}

QSet<double> LevelTableWriter::storedOffsets(Statement& offsets, double chainage) const
{
    QSet<double> set;
    offsets.reset();
    offsets.bind(1, qint64(m_sectionId)).bind(2, chainage);
    while (offsets.step())
        set.insert(offsets.columnDouble(0) + 0.0);
    return set;
}

std::vector<LevelProblem> LevelTableWriter::pointsAlreadyStored(const std::vector<LevelCsvRow>& rows,
                                                                const RowPlaces& places) const
{
    // The offsets stored at each chainage of the file, read through the
    // (SectionID, Chainage, Offset) index: the work follows the file, not the
    // size of the section.
    std::map<double, QSet<double>> stored;
    for (const LevelCsvRow& row : rows)
        stored.try_emplace(row.chainage);
    Statement offsets = prepareOffsets();
    for (auto& [chainage, set] : stored)
        set = storedOffsets(offsets, chainage);
    std::vector<LevelProblem> problems;
    for (const LevelCsvRow& row : rows) {
        if (!stored.at(row.chainage).contains(row.offset + 0.0))
            continue;
        problems.push_back({row.line, places.message(row.line, row.place,
                                                     storedPointProblem(m_table, row.chainage, row.offset))});
    }
    return problems;
}

bool LevelTableWriter::holdsPoint(double chainage, double offset) const
{
    Statement offsets = prepareOffsets();
    return storedOffsets(offsets, chainage).contains(offset + 0.0);
}

QString LevelTableWriter::storedPointProblem(LevelTable table, double chainage, double offset)
{
    return QStringLiteral("offset %1 is already in %2 at chainage %3")
        .arg(Single::text(offset), levelTableCaption(table), QString::number(chainage, 'f', 3));
}

Statement LevelTableWriter::prepareInsert(size_t rows) const
{
    const bool executed = m_table == LevelTable::Executed;
    QStringList values;
    values.reserve(qsizetype(rows));
    for (size_t i = 0; i < rows; ++i)
        values << (executed ? QStringLiteral("(?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?)"));
    const QString insert = executed
                               ? QStringLiteral("INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES ")
                               : QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES ");
    return m_db.prepare(insert + values.join(QStringLiteral(", ")));
}

void LevelTableWriter::append(const std::vector<LevelCsvRow>& rows) const
{
    // kRowsPerInsert rows to a statement: the statement's own cost, paid
    // once for them all, is most of the cost of a row of a few columns.
    // Rows go in in file order; their IDs follow it. The chainage mark of
    // Initial moves once for them all rather than by a trigger a row, which
    // would cost as much as the rows themselves.
    const bool executed = m_table == LevelTable::Executed;
    const int columns = executed ? 5 : 4;
    Transaction tx(m_db);
    std::optional<ChainageMark::BulkInsert> bulk;
    if (m_table == LevelTable::Initial)
        bulk.emplace(m_db);
    Statement full = prepareInsert(kRowsPerInsert);
    for (size_t from = 0; from < rows.size(); from += kRowsPerInsert) {
        const size_t count = std::min(kRowsPerInsert, rows.size() - from);
        std::optional<Statement> last;
        if (count < kRowsPerInsert)
            last.emplace(prepareInsert(count));
        Statement& insert = last ? *last : full;
        insert.reset();
        for (size_t i = 0; i < count; ++i) {
            const LevelCsvRow& row = rows[from + i];
            const int at = int(i) * columns;
            insert.bind(at + 1, qint64(m_sectionId)).bind(at + 2, row.chainage).bind(at + 3, row.offset);
            if (row.level)
                insert.bind(at + 4, *row.level);
            else
                insert.bindNull(at + 4);
            if (executed) {
                if (row.bank)
                    insert.bind(at + 5, *row.bank);
                else
                    insert.bindNull(at + 5);
            }
        }
        insert.run();
    }
    if (bulk)
        bulk->inserted(qint64(rows.size()));
    bulk.reset();
    tx.commit();
}
