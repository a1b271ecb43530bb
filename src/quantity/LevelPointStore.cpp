#include "quantity/LevelPointStore.h"

#include "db/Database.h"
#include "quantity/LevelLimits.h"
#include "quantity/LevelTableWriter.h"
#include "db/Single.h"


LevelPointStore::LevelPointStore(const Database& db, qint32 sectionId) : m_db(db), m_section(sectionId) {}

std::optional<double> LevelPointStore::groundValue(const char* sql, float chainage, double value) const
{
    Statement st = m_db.prepare(QLatin1String(sql));
    st.bind(1, value).bind(2, qint64(m_section)).bind(3, Single::fromFloat(chainage));
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    return st.columnDouble(0);
}

std::optional<double> LevelPointStore::groundOffsetAtOrBelow(float chainage, double u) const
{
    return groundValue("SELECT Max(Offset) FROM Initial WHERE Offset <= ? AND SectionID=? AND Chainage=?", chainage, u);
}

std::optional<double> LevelPointStore::groundOffsetAbove(float chainage, double u) const
{
    return groundValue("SELECT Min(Offset) FROM Initial WHERE Offset > ? AND SectionID=? AND Chainage=?", chainage, u);
}

std::optional<double> LevelPointStore::groundLevelAt(float chainage, double offset) const
{
    return groundValue("SELECT [Level] FROM Initial WHERE Offset=? AND SectionID=? AND Chainage=? ORDER BY ID",
                       chainage, offset);
}

QStringList LevelPointStore::groundProblems(float chainage, double offset, double level,
                                           std::optional<double> replacing) const
{
    const double storedOffset = Single::fromDouble(offset);
    QStringList problems;
    for (const QString& problem : {LevelLimits::offsetProblem(storedOffset),
                                   LevelLimits::levelProblem(QStringLiteral("Level"), Single::fromDouble(level))}) {
        if (!problem.isNull())
            problems << problem;
    }
    const double storedChainage = Single::fromFloat(chainage);
    const LevelTableWriter initial(m_db, m_section, LevelTable::Initial);
    if (storedOffset != replacing && initial.holdsPoint(storedChainage, storedOffset))
        problems << LevelTableWriter::storedPointProblem(LevelTable::Initial, storedChainage, storedOffset);
    return problems;
}

QStringList LevelPointStore::designLevelProblems(double chainage, double level, std::optional<double> replacing) const
{
    const double storedChainage = Single::fromDouble(chainage);
    QStringList problems;
    const QString problem = LevelLimits::levelProblem(QStringLiteral("Level"), Single::fromDouble(level));
    if (!problem.isNull())
        problems << problem;
    if (storedChainage == replacing)
        return problems;
    Statement st = m_db.prepare(QStringLiteral("SELECT Count(*) FROM DesignLevels WHERE SectionID=? AND Chainage=?"));
    st.bind(1, qint64(m_section)).bind(2, storedChainage);
    if (st.step() && st.columnDouble(0) > 0)
        problems << QStringLiteral("chainage %1 is already in Design Levels")
                        .arg(QString::number(storedChainage, 'f', 3));
    return problems;
}

int LevelPointStore::changeGround(float chainage, double oldOffset, double oldLevel, double offset,
                                 double level) const
{
    Statement st = m_db.prepare(QStringLiteral("UPDATE Initial SET Offset=?, [Level]=? WHERE SectionID=? AND "
                                               "Chainage=? AND Offset=? AND [Level]=?"));
    st.bind(1, Single::fromDouble(offset)).bind(2, Single::fromDouble(level)).bind(3, qint64(m_section));
    st.bind(4, Single::fromFloat(chainage)).bind(5, oldOffset).bind(6, oldLevel);
    st.run();
    return m_db.changes();
}

int LevelPointStore::addGround(float chainage, double offset, double level) const
{
    Statement st = m_db.prepare(
        QStringLiteral("INSERT INTO Initial ([SectionID], Chainage, Offset, [Level]) VALUES (?, ?, ?, ?)"));
    st.bind(1, qint64(m_section)).bind(2, Single::fromFloat(chainage));
    st.bind(3, Single::fromDouble(offset)).bind(4, Single::fromDouble(level));
    st.run();
    return m_db.changes();
}

int LevelPointStore::deleteGround(float chainage, double oldOffset, double oldLevel) const
{
    Statement st = m_db.prepare(QStringLiteral(
        "DELETE * FROM Initial WHERE SectionID=? AND Chainage=? AND Offset=? AND [Level]=?"));
    st.bind(1, qint64(m_section)).bind(2, Single::fromFloat(chainage)).bind(3, oldOffset).bind(4, oldLevel);
    st.run();
    return m_db.changes();
}

int LevelPointStore::changeDesignLevel(double oldChainage, double oldLevel, double chainage, double level) const
{
    Statement st = m_db.prepare(QStringLiteral(
        "UPDATE DesignLevels SET Chainage=?, [Level]=? WHERE SectionID=? AND Chainage=? AND [Level]=?"));
    st.bind(1, Single::fromDouble(chainage)).bind(2, Single::fromDouble(level)).bind(3, qint64(m_section));
    st.bind(4, oldChainage).bind(5, oldLevel);
    st.run();
    return m_db.changes();
}

int LevelPointStore::addDesignLevel(double chainage, double level) const
{
    Statement st =
        m_db.prepare(QStringLiteral("INSERT INTO DesignLevels ([SectionID], Chainage, [Level]) VALUES (?, ?, ?)"));
    st.bind(1, qint64(m_section)).bind(2, Single::fromDouble(chainage)).bind(3, Single::fromDouble(level));
    st.run();
    return m_db.changes();
}

int LevelPointStore::deleteDesignLevel(double oldChainage, double oldLevel) const
{
    Statement st =
        m_db.prepare(QStringLiteral("DELETE * FROM DesignLevels WHERE SectionID=? AND Chainage=? AND [Level]=?"));
    st.bind(1, qint64(m_section)).bind(2, oldChainage).bind(3, oldLevel);
    st.run();
    return m_db.changes();
}
