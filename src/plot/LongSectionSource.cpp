#include "plot/LongSectionSource.h"

#include "db/Database.h"
#include "design/DesignEngine.h"
#include "quantity/SingleValue.h"

#include <algorithm>

namespace {

// The outermost point of one side of every surveyed chainage.
QString outermostSql(const char* aggregate, const char* side)
{
    return QStringLiteral("SELECT A.Chainage, A.[Level] FROM Initial A, (SELECT Chainage, %1(Offset) As edge "
                          "FROM Initial WHERE Offset %2 0 AND SectionID=?1 GROUP BY Chainage) B "
                          "WHERE A.Chainage=B.Chainage AND A.Offset=B.edge AND A.SectionID=?1 ORDER BY A.Chainage")
        .arg(QLatin1String(aggregate), QLatin1String(side));
}

} // namespace

LongSectionSource::LongSectionSource(const Database& db, DesignEngine& design, qint32 sectionId)
    : m_db(db), m_design(design), m_section(sectionId)
{
}

QList<SeriesPoint> LongSectionSource::designSeries()
{
    QList<SeriesPoint> points;
    Statement st = m_db.prepare(
        QStringLiteral("SELECT Chainage from DesignQty WHERE SectionID=? AND Chainage IS NOT NULL ORDER BY Chainage"));
    st.bind(1, qint64(m_section));
    while (st.step()) {
        SeriesPoint p;
        p.Chainage = float(st.columnDouble(0));
        bool interpolated = false;
        p.Level = m_design.designLevelAt(p.Chainage, interpolated, true);
        p.Interpolated = interpolated;
        points.append(p);
    }
    return points;
}

void LongSectionSource::loadGround(LongSectionSeries& series)
{
    series.centre = readSeries(QStringLiteral(
        "SELECT Chainage, [Level] from Initial WHERE Offset=0 AND SectionID=?1 ORDER BY Chainage"));
    series.left = readSeries(outermostSql("min", "<"));
    series.right = readSeries(outermostSql("max", ">"));
    series.executedCentre = readSeries(QStringLiteral(
        "SELECT Chainage, [Level] from Executed WHERE Offset=0 AND SectionID=?1 ORDER BY Chainage"));
}

QList<SeriesPoint> LongSectionSource::readSeries(const QString& sql)
{
    QList<SeriesPoint> points;
    Statement st = m_db.prepare(sql);
    st.bind(1, qint64(m_section));
    while (st.step()) {
        if (st.isNull(0) || st.isNull(1))
            continue;
        points.append({float(st.columnDouble(0)), float(st.columnDouble(1)), false});
    }
    return points;
}

LongSectionSource::LevelRange LongSectionSource::levelRange(float first, float last, bool executedLevels)
{
    LevelRange range;
    QStringList tables = {QStringLiteral("DesignLevels"), QStringLiteral("Initial")};
    if (executedLevels)
        tables << QStringLiteral("Executed");
    for (const QString& table : tables) {
        Statement st = m_db.prepare(QStringLiteral("SELECT min([Level]), max([Level]) FROM %1 WHERE Chainage>=? AND "
                                                   "Chainage<=? AND SectionID=?")
                                        .arg(table));
        st.bind(1, singleValue(first)).bind(2, singleValue(last)).bind(3, qint64(m_section));
        if (!st.step())
            continue;
        if (!st.isNull(0))
            range.min = std::min(range.min, float(st.columnDouble(0)));
        if (!st.isNull(1))
            range.max = std::max(range.max, float(st.columnDouble(1)));
    }
    return range;
}
