#include "quantity/DesignLevelWriter.h"

#include "db/Database.h"

DesignLevelWriter::DesignLevelWriter(const Database& db, qint32 sectionId) : m_db(db), m_sectionId(sectionId) {}

std::vector<LevelProblem> DesignLevelWriter::chainagesAlreadyStored(const std::vector<DesignLevelRow>& rows,
                                                                    const RowPlaces& places) const
{
    // Through the (SectionID, Chainage) index: the work follows the file,
    // not the size of the section.
    Statement stored = m_db.prepare(
        QStringLiteral("SELECT Count(*) FROM DesignLevels WHERE SectionID=? AND Chainage=?"));
    std::vector<LevelProblem> problems;
    for (const DesignLevelRow& row : rows) {
        stored.reset();
        stored.bind(1, qint64(m_sectionId)).bind(2, row.chainage);
        if (!stored.step() || stored.columnInt64(0) == 0)
            continue;
        problems.push_back({row.line, places.message(row.line, row.place,
                                                     QStringLiteral("a design level is already in Design Levels at "
                                                                    "chainage %1")
                                                         .arg(QString::number(row.chainage, 'f', 3)))});
    }
    return problems;
}

void DesignLevelWriter::append(const std::vector<DesignLevelRow>& rows) const
{
    Transaction tx(m_db);
    Statement insert = m_db.prepare(
        QStringLiteral("INSERT INTO DesignLevels (SectionID, Chainage, [Level]) VALUES (?, ?, ?)"));
    for (const DesignLevelRow& row : rows) {
        insert.reset();
        insert.bind(1, qint64(m_sectionId)).bind(2, row.chainage).bind(3, row.level);
        insert.run();
    }
    tx.commit();
}
