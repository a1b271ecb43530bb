#include "quantity/LongSectionSource.h"

#include "db/Database.h"
#include "design/DesignEngine.h"
#include "quantity/LevelLimits.h"
#include "db/Single.h"

#include <algorithm>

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
        p.chainage = float(st.columnDouble(0));
        bool interpolated = false;
        p.level = m_design.designLevelAt(p.chainage, interpolated, true);
        p.interpolated = interpolated;
        points.append(p);
    }
    return points;
}

// One ordered pass over the section's points (SectionScan: the covering
// index of Initial serves it): per chainage the points at offset 0, and the
// points at the most negative and at the greatest positive offset. Every
// row read also goes to alsoVisit, so that the level check needs no read of
// its own; rows with a Null chainage, offset or level draw nothing.
void LongSectionSource::loadGround(LongSectionSeries& series, const SectionScan::RowVisitor& alsoVisit)
{
    series.centre.clear();
    series.left.clear();
    series.right.clear();
    struct Edge {
        double offset = 0;
        QList<SeriesPoint> points;
    };
    double chainage = 0;
    bool any = false;
    Edge left, right;
    const auto flush = [&] {
        series.left += left.points;
        series.right += right.points;
        left = Edge();
        right = Edge();
    };
    const auto visit = [&](std::span<const LevelRow> rows) {
        if (alsoVisit)
            alsoVisit(rows);
        for (const LevelRow& row : rows) {
            if (row.chainage.isNull() || row.offset.isNull() || row.level.isNull())
                continue;
            const double c = row.chainage.number;
            if (any && c != chainage)
                flush();
            chainage = c;
            any = true;
            const double offset = row.offset.number;
            const SeriesPoint point{float(c), float(row.level.number), false};
            if (offset == 0) {
                series.centre.append(point);
            } else if (offset < 0) {
                // Rows come in increasing offset: the first negative offset is the outermost.
                if (left.points.isEmpty() || offset == left.offset) {
                    left.offset = offset;
                    left.points.append(point);
                }
            } else {
                if (right.points.isEmpty() || offset != right.offset)
                    right.points.clear();
                right.offset = offset;
                right.points.append(point);
            }
        }
    };
    SectionScan scan(m_db, SectionScan::Table::Initial, m_section);
    scan.setRowVisitor(visit);
    scan.finish();
    if (any)
        flush();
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
        // Only numbers a drawing can hold count: text, infinite values and
        // levels beyond the drawn range (which the level check reports)
        // would give the axis no bound.
        Statement st = m_db.prepare(QStringLiteral("SELECT min([Level]), max([Level]) FROM %1 WHERE Chainage>=? AND "
                                                   "Chainage<=? AND SectionID=? AND typeof([Level]) IN ('integer', "
                                                   "'real') AND abs([Level]) <= ?")
                                        .arg(table));
        st.bind(1, Single::fromFloat(first)).bind(2, Single::fromFloat(last)).bind(3, qint64(m_section));
        st.bind(4, LevelLimits::kMaxDrawnLevel);
        if (!st.step())
            continue;
        if (!st.isNull(0))
            range.min = std::min(range.min, float(st.columnDouble(0)));
        if (!st.isNull(1))
            range.max = std::max(range.max, float(st.columnDouble(1)));
    }
    return range;
}
