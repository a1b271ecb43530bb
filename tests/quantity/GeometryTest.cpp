#include "TestRegistry.h"

#include "db/NumberFormat.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/AssembleCrossSection.h"
#include "quantity/ComputeAreaTable.h"
#include "quantity/IntersectLines.h"
#include "quantity/MergeHalfSection.h"
#include "quantity/SideSlopeEnd.h"
#include "db/Single.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

using Points = QList<QPointF>;
using Definitions = QList<QuantityDefinition>;

Q_DECLARE_METATYPE(Points)

namespace {

QuantityDefinition definition(int col, const char* type, float start, float end, const char* lrb)
{
    return QuantityDefinition{col, QString::fromLatin1(type), start, end, QString::fromLatin1(lrb)};
}

// The sample design's two quantity columns: cut and fill over the whole width.
const Definitions kCutFill = {definition(1, "CUT", 0, 9999, "B"), definition(2, "FILL", 0, 9999, "B")};

std::vector<GroundPoint> groundLine(const Points& points)
{
    std::vector<GroundPoint> line;
    for (const QPointF& p : points)
        line.push_back(GroundPoint{float(p.x()), float(p.y())});
    return line;
}

HalfSection half(const QList<HalfSectionRow>& rows)
{
    HalfSection h;
    for (const HalfSectionRow& r : rows)
        h.rows[h.count++] = r;
    return h;
}

// The column of every table row, as text, joined by "|".
QString column(const AreaDetailTable& t, int col)
{
    QStringList cells;
    for (int r = 0; r < t.rowCount(); ++r)
        cells << t.text(r, col);
    return cells.join(u'|');
}

// Area between two piecewise linear lines over [0, end], computed apart from
// the area table: the lines are split where they cross, and each piece
// between crossings is a polygon (ground forwards, design back) whose area is
// the shoelace sum.
struct Polyline {
    std::vector<double> x, y;
    double at(double t) const
    {
        for (size_t i = 1; i < x.size(); ++i)
            if (t <= x[i])
                return y[i - 1] + (y[i] - y[i - 1]) * (t - x[i - 1]) / (x[i] - x[i - 1]);
        return y.back();
    }
};

void shoelaceAreas(const Polyline& ground, const Polyline& design, double end, double& cut, double& fill)
{
    std::vector<double> xs;
    for (double v : ground.x)
        if (v < end)
            xs.push_back(v);
    for (double v : design.x)
        if (v < end)
            xs.push_back(v);
    xs.push_back(end);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Break points plus crossings.
    std::vector<double> breaks;
    for (size_t i = 0; i < xs.size(); ++i) {
        breaks.push_back(xs[i]);
        if (i + 1 < xs.size()) {
            const double d0 = ground.at(xs[i]) - design.at(xs[i]);
            const double d1 = ground.at(xs[i + 1]) - design.at(xs[i + 1]);
            if (d0 * d1 < 0)
                breaks.push_back(xs[i] + (xs[i + 1] - xs[i]) * d0 / (d0 - d1));
        }
    }
    cut = fill = 0;
    size_t start = 0;
    for (size_t i = 1; i < breaks.size(); ++i) {
        const double mid = (breaks[i - 1] + breaks[i]) / 2;
        const bool crossingOrEnd = i + 1 == breaks.size()
                                   || (ground.at(breaks[i]) - design.at(breaks[i])) * (ground.at(mid) - design.at(mid)) <= 0
                                   || std::fabs(ground.at(breaks[i]) - design.at(breaks[i])) < 1e-12;
        if (!crossingOrEnd)
            continue;
        // Polygon from breaks[start] to breaks[i].
        std::vector<std::pair<double, double>> poly;
        for (size_t j = start; j <= i; ++j)
            poly.push_back({breaks[j], ground.at(breaks[j])});
        for (size_t j = i + 1; j-- > start;)
            poly.push_back({breaks[j], design.at(breaks[j])});
        double twice = 0;
        for (size_t j = 0; j < poly.size(); ++j) {
            const auto& a = poly[j];
            const auto& b = poly[(j + 1) % poly.size()];
            twice += a.first * b.second - b.first * a.second;
        }
        const double pieceMid = (breaks[start] + breaks[i]) / 2;
        (ground.at(pieceMid) > design.at(pieceMid) ? cut : fill) += std::fabs(twice) / 2;
        start = i;
    }
}

} // namespace

class GeometryTest : public QObject {
    Q_OBJECT

private slots:
    void intersectionOfTwoLines_data();
    void intersectionOfTwoLines();
    void endOfTheSideSlope_data();
    void endOfTheSideSlope();
    void mergeSharesRowsAndInterpolates();
    void mergeEndsWithoutAnEmptyRow();
    void mergeReadsEachListToItsEnd_data();
    void mergeReadsEachListToItsEnd();
    void mergeWithoutExecutedPointsMatchesTheThreeLineMerge();
    void areaTableWorkedExample();
    void definitionEdgesAndSides_data();
    void definitionEdgesAndSides();
    void definitionsOverComputedColumns_data();
    void definitionsOverComputedColumns();
    void severalCrossings();
    void executedLevelsWithNarrowSurvey();
    void executedNotInUseLeavesColumnsEmpty();
    void oneSidedGroundUsesTheCentrePoint();
    void reusedTableMatchesAFreshOne();
    void levelCellsOverManyCrossSections_data();
    void levelCellsOverManyCrossSections();
    void randomSectionsMatchShoelaceAreas();
    void tableOfMoreThanTwoHundredRows();
    void areaDetailsGridShowsTheWindowColumns();
};

void GeometryTest::intersectionOfTwoLines_data()
{
    QTest::addColumn<QList<float>>("line");
    QTest::addColumn<bool>("found");
    QTest::addColumn<float>("ex");
    QTest::addColumn<float>("ey");
    QTest::newRow("ground level, design rising") << QList<float>{8, 101, 4, 101, 8, 102, 4, 100} << true << 6.0f
                                                 << 101.0f;
    QTest::newRow("cut slope meets flat ground")
        << QList<float>{0, 101, 5, 101, 4, 100, 109, 152.5} << true << 6.0f << 101.0f;
    QTest::newRow("parallel") << QList<float>{0, 0, 1, 1, 0, 1, 1, 2} << false << 0.0f << 0.0f;
    QTest::newRow("same line") << QList<float>{0, 0, 2, 2, 1, 1, 3, 3} << false << 0.0f << 0.0f;
    QTest::newRow("vertical and level") << QList<float>{3, 90, 3, 110, 0, 101.5, 10, 101.5} << true << 3.0f
                                        << 101.5f;
}

void GeometryTest::intersectionOfTwoLines()
{
    QFETCH(QList<float>, line);
    QFETCH(bool, found);
    QFETCH(float, ex);
    QFETCH(float, ey);
    float x = -1, y = -1;
    QCOMPARE(intersectLines(line[0], line[1], line[2], line[3], line[4], line[5], line[6], line[7], x, y), found);
    if (found) {
        QVERIFY2(std::fabs(x - ex) < 1e-4f, qPrintable(QString::number(x)));
        QVERIFY2(std::fabs(y - ey) < 1e-4f, qPrintable(QString::number(y)));
    } else {
        QCOMPARE(x, -1.0f);
    }
}

void GeometryTest::endOfTheSideSlope_data()
{
    QTest::addColumn<Points>("ground");
    QTest::addColumn<QPointF>("edge");
    QTest::addColumn<float>("ratio");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("extension"); // (0, 0): the ground is not extended

    const QPointF none;
    QTest::newRow("cut slope meets level ground")
        << Points{{0, 101}, {5, 101}, {10, 101}, {20, 101}} << QPointF(4, 100) << 2.0f << QPointF(6, 101) << none;
    QTest::newRow("fill slope meets level ground")
        << Points{{0, 100}, {10, 100}, {20, 100}} << QPointF(4, 102) << 1.5f << QPointF(7, 100) << none;
    QTest::newRow("slope outruns the survey")
        << Points{{0, 100}, {10, 100}} << QPointF(4, 102) << 10.0f << QPointF(24, 100) << QPointF(24, 100);
    QTest::newRow("slope meets the ground on a surveyed point")
        << Points{{0, 101}, {6, 101}, {10, 103}, {20, 103}} << QPointF(4, 100) << 2.0f << QPointF(6, 101) << none;
    QTest::newRow("slope meets at the template edge")
        << Points{{0, 99}, {4, 100}, {10, 103}} << QPointF(4, 100) << 2.0f << QPointF(4, 100) << none;
    QTest::newRow("negative ratio is taken by its size")
        << Points{{0, 101}, {5, 101}, {20, 101}} << QPointF(4, 100) << -2.0f << QPointF(6, 101) << none;
    QTest::newRow("vertical side") << Points{{0, 100}, {10, 102}} << QPointF(4, 103) << 0.0f << QPointF(4, 100.8)
                                   << none;
    QTest::newRow("vertical side beyond the survey")
        << Points{{0, 100}, {3, 101}} << QPointF(4, 103) << 0.0f << QPointF(4, 101) << QPointF(4, 101);
    QTest::newRow("survey without a centre point")
        << Points{{5, 101}, {10, 101}} << QPointF(4, 100) << 2.0f << QPointF(6, 101) << none;
    QTest::newRow("survey ends inside the template")
        << Points{{0, 101}, {3, 101}} << QPointF(4, 100) << 2.0f << QPointF(6, 101) << QPointF(6, 101);
}

void GeometryTest::endOfTheSideSlope()
{
    QFETCH(Points, ground);
    QFETCH(QPointF, edge);
    QFETCH(float, ratio);
    QFETCH(QPointF, end);
    QFETCH(QPointF, extension);

    std::vector<GroundPoint> line = groundLine(ground);
    const DesignPoint p = sideSlopeEnd(line, float(edge.x()), float(edge.y()), ratio);
    QVERIFY2(std::fabs(p.offset - end.x()) < 1e-4 && std::fabs(p.level - end.y()) < 1e-4,
             qPrintable(QStringLiteral("(%1, %2)").arg(p.offset).arg(p.level)));
    // The ground gains the extension point after its own, or nothing.
    const bool extended = !extension.isNull();
    QCOMPARE(line.size(), size_t(ground.size()) + (extended ? 1 : 0));
    if (extended) {
        QCOMPARE(line.back().offset, float(extension.x()));
        QCOMPARE(line.back().level, float(extension.y()));
    }
    for (int i = 0; i < ground.size(); ++i)
        QCOMPARE(line[size_t(i)].offset, float(ground[i].x()));
}

void GeometryTest::mergeSharesRowsAndInterpolates()
{
    // Ground at 0 and 5, template points at 0, 3, 5 and a slope end at 9
    // (ground extended to 9), executed levels at 0, 2 and 4.
    const GroundPoint ground[] = {{0, 101}, {5, 102}, {9, 104}, {0, 0}};
    const DesignPoint design[] = {{0, 100}, {3, 100}, {5, 101}, {9, 103}, {0, 0}};
    const GroundPoint executed[] = {{0, 100.5f}, {2, 100.5f}, {4, 101.5f}, {0, 0}};
    HalfSection h;
    mergeHalfSection(ground, design, executed, h);

    struct Expected {
        float offset, ground, design, executed;
    };
    const Expected rows[] = {{0, 101, 100, 100.5f}, {2, 101.4f, 100, 100.5f}, {3, 101.6f, 100, 101},
                             {4, 101.8f, 100.5f, 101.5f}, {5, 102, 101, 0}, {9, 104, 103, 0}};
    QCOMPARE(h.count, 6);
    for (int i = 0; i < h.count; ++i) {
        const HalfSectionRow& r = h.rows[size_t(i)];
        QVERIFY2(std::fabs(r.offset - rows[i].offset) < 1e-5 && std::fabs(r.groundLevel - rows[i].ground) < 1e-4
                     && std::fabs(r.designLevel - rows[i].design) < 1e-4
                     && std::fabs(r.executedLevel - rows[i].executed) < 1e-4,
                 qPrintable(QStringLiteral("row %1: %2 %3 %4 %5")
                                .arg(i)
                                .arg(r.offset)
                                .arg(r.groundLevel)
                                .arg(r.designLevel)
                                .arg(r.executedLevel)));
    }
}

void GeometryTest::mergeEndsWithoutAnEmptyRow()
{
    // A second design point on the centre line can never be chosen: the
    // merge ends when only it is left, and that last round adds no row.
    const GroundPoint ground[] = {{0, 101}, {5, 101}, {0, 0}};
    const DesignPoint design[] = {{0, 100}, {0, 101}, {4, 101}, {0, 0}};
    const GroundPoint executed[] = {{0, 0}};
    HalfSection h;
    mergeHalfSection(ground, design, executed, h);
    QCOMPARE(h.count, 2);
    QCOMPARE(h.rows[1].offset, 5.0f);
    QCOMPARE(h.rows[2].offset, 0.0f);
    QCOMPARE(h.rows[2].groundLevel, 0.0f);
}

void GeometryTest::mergeReadsEachListToItsEnd_data()
{
    QTest::addColumn<Points>("ground");
    QTest::addColumn<int>("groundSlots");
    QTest::addColumn<QString>("rows");

    // Design points at 0 and 6, level 100, in every case; rows as "offset
    // ground design executed", 0 for no level.
    QTest::newRow("whole list") << Points{{0, 101}, {2, 101}, {4, 102}, {6, 101}} << 4
                                << u"0 101 100 0|2 101 100 0|4 102 100 0|6 101 100 0"_s;
    // A list ends at its first slot without a level, whatever follows it.
    QTest::newRow("point after an empty slot") << Points{{0, 101}, {2, 101}, {4, 0}, {6, 101}} << 4
                                               << u"0 101 100 0|2 101 100 0|6 0 100 0"_s;
    QTest::newRow("point after a negative level") << Points{{0, 101}, {2, 101}, {4, -1}, {6, 101}} << 4
                                                  << u"0 101 100 0|2 101 100 0|6 0 100 0"_s;
    // ... and at the slot count.
    QTest::newRow("slots fewer than points") << Points{{0, 101}, {2, 101}, {4, 102}, {6, 101}} << 2
                                             << u"0 101 100 0|2 101 100 0|6 0 100 0"_s;
    QTest::newRow("centre slot only") << Points{{0, 101}, {2, 101}} << 1 << u"0 101 100 0|6 0 100 0"_s;
    // The centre slot gives the centre row its level, and counts as the
    // centre even without a level. Off the centre line (a survey without a
    // point there) it still lies where it was surveyed: the level at 6 is
    // interpolated from offset 1, not 0; before it the line is level.
    QTest::newRow("centre slot off the centre line") << Points{{1, 101}, {9, 105}} << 2
                                                     << u"0 101 100 0|6 103.5 100 0|9 105 0 0"_s;
    QTest::newRow("centre slot beyond a template point") << Points{{7, 101}, {9, 105}} << 2
                                                         << u"0 101 100 0|6 101 100 0|9 105 0 0"_s;
    QTest::newRow("centre slot without a level") << Points{{0, 0}, {2, 101}, {4, 101}} << 3
                                                 << u"0 0 100 0|2 101 100 0|4 101 100 0|6 0 100 0"_s;
}

void GeometryTest::mergeReadsEachListToItsEnd()
{
    QFETCH(Points, ground);
    QFETCH(int, groundSlots);
    QFETCH(QString, rows);
    std::vector<GroundPoint> groundPoints;
    for (const QPointF& p : ground)
        groundPoints.push_back(GroundPoint{float(p.x()), float(p.y())});
    const DesignPoint design[] = {{0, 100}, {6, 100}};
    const GroundPoint executed[] = {{0, 0}};
    // A work list that held a longer merge before: rows beyond the new count
    // read as empty.
    HalfSection h;
    h.count = HalfSection::kRows;
    h.rows.fill(HalfSectionRow{1, 2, 3, 4});
    mergeHalfSection(std::span(groundPoints.data(), size_t(groundSlots)), design, executed, h);
    QStringList merged;
    for (int i = 0; i < h.count; ++i) {
        const HalfSectionRow& r = h.rows[size_t(i)];
        merged << QStringLiteral("%1 %2 %3 %4").arg(r.offset).arg(r.groundLevel).arg(r.designLevel).arg(r.executedLevel);
    }
    QCOMPARE(merged.join(u'|'), rows);
    for (int i = h.count; i < HalfSection::kRows; ++i)
        QVERIFY(h.rows[size_t(i)].offset == 0 && h.rows[size_t(i)].executedLevel == 0);
}

void GeometryTest::mergeWithoutExecutedPointsMatchesTheThreeLineMerge()
{
    // Without executed points beyond the centre slot the merge leaves the
    // executed line out. An executed line whose only point lies beyond every
    // other point, after a centre slot without a level, takes the merge of
    // all three lines and changes nothing before that point: both merges
    // must give the same rows bit for bit, then the three-line one adds the
    // far point's row. Lists from the hard cases of the merge (points on the
    // centre line, shared offsets, slots without a level, design points out
    // of order) at random.
    QRandomGenerator random(11);
    const auto level = [&random]() -> float {
        const int c = int(random.bounded(20));
        return c == 0 ? 0.0f : c == 1 ? -1.0f : float(95 + random.bounded(10.0));
    };
    for (int trial = 0; trial < 20000; ++trial) {
        std::array<GroundPoint, CrossSection::kGroundPoints + 1> ground{};
        std::array<DesignPoint, CrossSection::kTemplatePoints + 1> design{};
        float offset = 0;
        for (GroundPoint& p : ground) {
            offset += float(random.bounded(4) * 0.5);
            p = {offset, level()};
        }
        offset = 0;
        for (DesignPoint& p : design) {
            offset = random.bounded(8) == 0 ? float(random.bounded(20.0)) : offset + float(random.bounded(4) * 0.5);
            p = {offset, level()};
        }
        const float centreExecuted = random.bounded(2) ? 0.0f : level();
        const GroundPoint none[] = {{0, centreExecuted}, {0, 0}};
        const GroundPoint far[] = {{0, 0}, {1000, 100}};
        const int groundSlots = int(random.bounded(int(ground.size()) + 1));
        const int designSlots = int(random.bounded(int(design.size()) + 1));
        HalfSection two, three;
        const std::span<const GroundPoint> groundLine(ground.data(), size_t(groundSlots));
        const std::span<const DesignPoint> designLine(design.data(), size_t(designSlots));
        mergeHalfSection(groundLine, designLine, none, two);
        mergeHalfSection(groundLine, designLine, far, three);
        QCOMPARE(three.count, two.count + 1);
        two.rows[0].executedLevel = 0; // the centre slot's own executed level
        QVERIFY2(std::memcmp(two.rows.data(), three.rows.data(), sizeof(HalfSectionRow) * size_t(two.count)) == 0,
                 qPrintable(QStringLiteral("trial %1").arg(trial)));
        QCOMPARE(three.rows[size_t(two.count)].offset, 1000.0f);
        QCOMPARE(three.rows[size_t(two.count)].executedLevel, 100.0f);
    }
}

void GeometryTest::areaTableWorkedExample()
{
    const HalfSection left = half({{0, 101, 100, 0}, {4, 101, 100, 0}, {8, 101, 102, 0}});
    const HalfSection right = half({{0, 101, 100, 0}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(left, right, kCutFill, *table, values);

    QCOMPARE(column(*table, 0), QStringLiteral("8|6|4|0"));
    QCOMPARE(column(*table, 1), QStringLiteral("101|101|101|101"));
    QCOMPARE(column(*table, 2), QStringLiteral("102|101|100|100"));
    QCOMPARE(column(*table, 8), QStringLiteral("2|2|4|"));
    QCOMPARE(column(*table, 9), QStringLiteral("0|1|4|"));
    QCOMPARE(column(*table, 10), QStringLiteral("1|0|0|"));
    QCOMPARE(values[1], 5.0f);
    QCOMPARE(values[2], 1.0f);
    QCOMPARE(table->areaDetailRowCount(), 3);
    QCOMPARE(column(*table, 3), QStringLiteral("|||"));
}

void GeometryTest::definitionEdgesAndSides_data()
{
    QTest::addColumn<Definitions>("definitions");
    QTest::addColumn<float>("slot1");
    QTest::addColumn<float>("slot3");

    // Both sides: strips 0-4 and 4-8 in cut (depth 1) on the left and right:
    // 4 m² each strip.
    QTest::newRow("whole width") << Definitions{definition(1, "CUT", 0, 100, "B")} << 16.0f << 0.0f;
    QTest::newRow("starts exactly on a strip edge") << Definitions{definition(1, "CUT", 4, 100, "B")} << 8.0f << 0.0f;
    QTest::newRow("ends exactly on a strip edge") << Definitions{definition(1, "CUT", 0, 4, "B")} << 8.0f << 0.0f;
    QTest::newRow("left only") << Definitions{definition(1, "CUT", 0, 100, "L")} << 8.0f << 0.0f;
    QTest::newRow("right only, outer strips") << Definitions{definition(1, "CUT", 4, 8, "R")} << 4.0f << 0.0f;
    QTest::newRow("fill column measures nothing in cut")
        << Definitions{definition(1, "FILL", 0, 100, "B")} << 0.0f << 0.0f;
    QTest::newRow("third column beside the cut")
        << Definitions{definition(1, "CUT", 0, 100, "B"), definition(3, "CUT", 0, 4, "L")} << 16.0f << 4.0f;
    QTest::newRow("column number beyond the slots is ignored")
        << Definitions{definition(1, "CUT", 0, 100, "B"), definition(60, "CUT", 0, 100, "B")} << 16.0f << 0.0f;
}

void GeometryTest::definitionEdgesAndSides()
{
    QFETCH(Definitions, definitions);
    QFETCH(float, slot1);
    QFETCH(float, slot3);
    const HalfSection side = half({{0, 101, 100, 0}, {4, 101, 100, 0}, {8, 101, 100, 0}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(side, side, definitions, *table, values);
    QCOMPARE(values[1], slot1);
    QCOMPARE(values[3], slot3);
    QCOMPARE(values[2], 0.0f);
}

void GeometryTest::definitionsOverComputedColumns_data()
{
    QTest::addColumn<Definitions>("definitions");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("slot");
    QTest::addColumn<float>("amount");

    // Right side only: rows at 0, 4 and 8 m, ground 101, design 100, executed
    // level 100.5 (depth of cut 1, to executed 0.5), so two strips of 4 m with
    // a cut of 4 m² each. A definition of column n writes table column 8 + n,
    // which may be a column the table computes itself.
    const auto withCutFill = [](const QuantityDefinition& extra) { return kCutFill + Definitions{extra}; };
    // Column 3 writes over the depths to executed level (column 11); the next
    // strip out reads the inner one back: executed average (4 + 0.5) / 2, so
    // slot 3 = 4 + 0.5 × 4 + 4 + 2.25 × 4.
    QTest::newRow("column 3 over the depth to executed level")
        << withCutFill(definition(3, "CUT", 0, 9999, "R")) << 11 << u"0.5|4|4"_s << 3 << 19.0f;
    QTest::newRow("column 3, the averages that read it")
        << withCutFill(definition(3, "CUT", 0, 9999, "R")) << 13 << u"|0.5|2.25"_s << 5 << 6.0f;
    // Column 5 replaces the executed cut average, which is then multiplied:
    // executed cut 4 × 4 per strip, within both the smaller, 4.
    QTest::newRow("column 5 over the executed cut average")
        << withCutFill(definition(5, "CUT", 0, 9999, "B")) << 15 << u"|16|16"_s << 5 << 16.0f;
    // Columns 7 and 8 are replaced by the executed areas: 2 m² of executed
    // cut, and no executed fill, which leaves the cell empty.
    QTest::newRow("column 7 under the executed cut area")
        << withCutFill(definition(7, "CUT", 0, 9999, "B")) << 15 << u"|2|2"_s << 7 << 8.0f;
    QTest::newRow("column 8 under the empty executed fill area")
        << withCutFill(definition(8, "CUT", 0, 9999, "B")) << 16 << u"||"_s << 4 << 0.0f;
}

void GeometryTest::definitionsOverComputedColumns()
{
    QFETCH(Definitions, definitions);
    QFETCH(int, column);
    QFETCH(QString, cells);
    QFETCH(int, slot);
    QFETCH(float, amount);
    const HalfSection left = half({{0, 101, 100, 100.5f}});
    const HalfSection right = half({{0, 101, 100, 100.5f}, {4, 101, 100, 100.5f}, {8, 101, 100, 100.5f}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(left, right, definitions, *table, values);
    QCOMPARE(::column(*table, column), cells);
    QCOMPARE(values[size_t(slot)], amount);
    QCOMPARE(values[1], 8.0f);
}

void GeometryTest::severalCrossings()
{
    // Left: design level 100 throughout, ground 101, 99, 101, 99 at 0, 2, 4,
    // 6: three crossings at 1, 3 and 5. Right: ground equal to design at 2
    // (no crossing row beside it), then fill.
    const HalfSection left = half({{0, 101, 100, 0}, {2, 99, 100, 0}, {4, 101, 100, 0}, {6, 99, 100, 0}});
    const HalfSection right = half({{0, 101, 100, 0}, {2, 100, 100, 0}, {4, 99, 100, 0}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(left, right, kCutFill, *table, values);
    QCOMPARE(column(*table, 0), QStringLiteral("6|5|4|3|2|1|0|2|4"));
    // Left: triangles of 1/2 × 1 × 1 on each side of every crossing: cut
    // 0.5 × 3, fill 0.5 × 3. Right: cut triangle 0-2 (1 m²), fill 2-4 (1 m²).
    QCOMPARE(values[1], 2.5f);
    QCOMPARE(values[2], 2.5f);
}

void GeometryTest::executedLevelsWithNarrowSurvey()
{
    // Executed levels reach 4 m on the left, the design 8 m; the executed
    // level sits 0.5 below the ground. The crossing between 8 and 4 has no
    // executed level (one row of the pair has none), and no executed strip
    // reaches beyond 4.
    const HalfSection left = half({{0, 101, 100, 100.5f}, {4, 101, 100, 100.5f}, {8, 101, 102, 0}});
    const HalfSection right = half({{0, 101, 100, 100.5f}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(left, right, kCutFill, *table, values);
    QCOMPARE(column(*table, 0), QStringLiteral("8|6|4|0"));
    QCOMPARE(column(*table, 3), QStringLiteral("||100.5|100.5"));
    QCOMPARE(values[1], 5.0f);
    QCOMPARE(values[2], 1.0f);
    QCOMPARE(values[3], 2.0f); // 0.5 × 4
    QCOMPARE(values[4], 0.0f);
    QCOMPARE(values[5], 2.0f); // the smaller of cut 4 and executed cut 2
    QCOMPARE(values[6], 0.0f);

    // Executed level below design on one row and above the ground on the
    // next: a ground/executed crossing row with the design interpolated.
    const HalfSection left2 = half({{0, 101, 100, 100.5f}, {4, 101, 100, 101.5f}});
    computeAreaTable(left2, right, kCutFill, *table, values = {});
    QCOMPARE(column(*table, 0), QStringLiteral("4|2|0"));
    QCOMPARE(column(*table, 3), QStringLiteral("101.5|101|100.5"));
    QCOMPARE(column(*table, 2), QStringLiteral("100|100|100"));
    QCOMPARE(values[3], 0.5f); // triangle 0-2, depth 0.5
    QCOMPARE(values[4], 0.5f); // triangle 2-4, height 0.5
}

void GeometryTest::executedNotInUseLeavesColumnsEmpty()
{
    const HalfSection side = half({{0, 101, 100, 0}, {4, 99, 100, 0}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(side, side, kCutFill, *table, values);
    for (int col : {3, 11, 12, 13, 14, 15, 16, 17, 18})
        QVERIFY2(column(*table, col).remove(u'|').isEmpty(), qPrintable(QString::number(col)));
    for (int slot : {3, 4, 5, 6})
        QCOMPARE(values[size_t(slot)], 0.0f);
    QCOMPARE(values[1], 2.0f);
    QCOMPARE(values[2], 2.0f);
}

void GeometryTest::oneSidedGroundUsesTheCentrePoint()
{
    // Ground only left of the centre line: the centre row of the table takes
    // the left half's centre levels, so the innermost left strip is whole.
    const HalfSection left = half({{0, 101, 100, 0}, {4, 101, 100, 0}});
    const HalfSection right = half({{0, 0, 100, 0}, {4, 0, 100, 0}});
    auto table = std::make_unique<AreaDetailTable>();
    CrossSection::QuantityValues values{};
    computeAreaTable(left, right, kCutFill, *table, values);
    QCOMPARE(values[1], 4.0f);
    QCOMPARE(values[2], 0.0f);
}

void GeometryTest::reusedTableMatchesAFreshOne()
{
    // One table over several cross-sections, as in a run, and a definition
    // list changed in place between them: every cell and slot must be what a
    // new table computes from the same cross-section and definitions.
    const HalfSection a = half({{0, 101, 100, 100.5f}, {4, 101, 100, 101.5f}, {8, 101, 102, 0}});
    const HalfSection b = half({{0, 101.25f, 100, 0}, {2, 99, 100.5f, 0}, {4, 101, 100, 0}, {6, 99, 100, 0}});
    const HalfSection c = half({{0, 101, 99.75f, 100.5f}, {4, 101, 100, 100.5f}});
    Definitions definitions;
    definitions << definition(1, "CUT", 0, 9999, "B") << definition(2, "FILL", 0, 9999, "B");
    auto reused = std::make_unique<AreaDetailTable>();
    const auto compareWithFresh = [&](const HalfSection& left, const HalfSection& right) {
        CrossSection::QuantityValues values{}, freshValues{};
        computeAreaTable(left, right, definitions, *reused, values);
        auto fresh = std::make_unique<AreaDetailTable>();
        computeAreaTable(left, right, Definitions(definitions.cbegin(), definitions.cend()), *fresh, freshValues);
        QCOMPARE(reused->rowCount(), fresh->rowCount());
        for (int col = 0; col < AreaDetailTable::kColumns; ++col)
            QCOMPARE(column(*reused, col), column(*fresh, col));
        QCOMPARE(values, freshValues);
    };
    compareWithFresh(a, c);
    compareWithFresh(b, b);
    compareWithFresh(a, c);
    definitions[0].endOffset = 3;
    definitions[1].sides = QStringLiteral("R");
    compareWithFresh(a, c);
    definitions[0].type = QStringLiteral("FILL");
    compareWithFresh(c, b);
}

void GeometryTest::levelCellsOverManyCrossSections_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("offset") << 0;
    QTest::newRow("ground") << 1;
    QTest::newRow("design") << 2;
    QTest::newRow("executed") << 3;
}

void GeometryTest::levelCellsOverManyCrossSections()
{
    // Levels from a pool of several hundred, written to the rows of one
    // table over many cross-sections in an order that changes each time: a
    // value recurs at another row, and more distinct values pass through a
    // cell than any cache of converted values can hold. Every cell must
    // still hold its own level's value, the very double singleValue gives.
    QFETCH(int, column);
    auto table = std::make_unique<AreaDetailTable>();
    QRandomGenerator random(20261219);
    for (int round = 0; round < 40; ++round) {
        table->clear();
        QList<float> levels;
        for (int r = 0; r < AreaDetailTable::kRows; ++r) {
            const float level = 100.0f + float(random.bounded(700)) * 0.001f;
            QCOMPARE(table->addRow(), r);
            const double written = table->setLevel(r, column, level);
            QVERIFY2(written == Single::fromFloat(level), qPrintable(QString::number(double(level), 'g', 9)));
            levels << level;
        }
        for (int r = 0; r < AreaDetailTable::kRows; ++r)
            QVERIFY2(table->value(r, column) == Single::fromFloat(levels[r]),
                     qPrintable(QStringLiteral("round %1 row %2").arg(round).arg(r)));
    }
}

void GeometryTest::randomSectionsMatchShoelaceAreas()
{
    QRandomGenerator random(20261218);
    CrossSection g;
    HalfSection left, right;
    for (int round = 0; round < 300; ++round) {
        g.clear();
        CrossSectionSides sides;
        // Levels around 10 m: offsets, levels and crossing points are held
        // as Singles (7 significant digits), which at 100 m would round the
        // interpolated levels to 0.0001 m and the areas beyond the 1e-4 m²
        // this check holds them to.
        const float centre = float(random.bounded(2000) / 1000.0 + 9.5);
        for (auto* line : {&g.left.ground, &g.right.ground}) {
            const int n = 3 + int(random.bounded(30));
            double offset = 0;
            for (int i = 0; i < n; ++i) {
                line->push_back(GroundPoint{float(offset), float(std::round((centre + random.bounded(3.0) - 1.5) * 1000) / 1000)});
                offset += 0.25 + std::round(random.bounded(3.0) * 100) / 100;
            }
        }
        for (int side = 0; side < 2; ++side) {
            std::vector<DesignPoint>& line = (side == 0 ? g.left : g.right).designTemplate;
            const int n = 1 + int(random.bounded(6));
            double offset = 0;
            for (int i = 0; i < n; ++i) {
                line.push_back(DesignPoint{float(offset), float(std::round((centre + random.bounded(2.0) - 1) * 1000) / 1000)});
                offset += 0.5 + std::round(random.bounded(2.0) * 100) / 100;
            }
            const DesignPoint edge = line.back();
            (side == 0 ? sides.leftEdgeOffset : sides.rightEdgeOffset) = edge.offset;
            (side == 0 ? sides.leftEdgeLevel : sides.rightEdgeLevel) = edge.level;
            (side == 0 ? sides.leftRatio : sides.rightRatio) = float(1 + random.bounded(4));
            (side == 0 ? sides.leftSlope : sides.rightSlope) = edge.offset > 0;
        }
        // The centre point belongs to both sides.
        g.right.ground[0] = g.left.ground[0];
        g.right.designTemplate[0] = g.left.designTemplate[0];
        assembleCrossSection(g, sides, kCutFill, left, right);

        double cut = 0, fill = 0;
        for (const CrossSection::Side* side : {&g.left, &g.right}) {
            const std::vector<GroundPoint>& ground = side->ground;
            const std::vector<DesignPoint> design = side->designLine();
            Polyline gl, dl;
            for (size_t i = 0; i < ground.size(); ++i) {
                gl.x.push_back(Single::fromFloat(ground[i].offset));
                gl.y.push_back(Single::fromFloat(ground[i].level));
            }
            for (size_t i = 0; i < design.size(); ++i) {
                dl.x.push_back(Single::fromFloat(design[i].offset));
                dl.y.push_back(Single::fromFloat(design[i].level));
            }
            if (dl.x.size() < 2 || gl.x.size() < 2)
                continue;
            double c = 0, f = 0;
            shoelaceAreas(gl, dl, std::min(gl.x.back(), dl.x.back()), c, f);
            cut += c;
            fill += f;
        }
        const QString where = QStringLiteral("round %1: table %2 / %3, shoelace %4 / %5")
                                  .arg(round)
                                  .arg(double(g.cutArea()), 0, 'f', 6)
                                  .arg(double(g.fillArea()), 0, 'f', 6)
                                  .arg(cut, 0, 'f', 6)
                                  .arg(fill, 0, 'f', 6);
        QVERIFY2(std::fabs(g.cutArea() - cut) < 1e-4, qPrintable(where));
        QVERIFY2(std::fabs(g.fillArea() - fill) < 1e-4, qPrintable(where));
    }
}

void GeometryTest::tableOfMoreThanTwoHundredRows()
{
    // Full lists on both sides: 36 ground points zigzagging around a design
    // line of 21 points, and 36 executed points between them. Every pair of
    // rows gets a crossing, and the table holds them all.
    CrossSection g;
    for (CrossSection::Side* side : {&g.left, &g.right}) {
        for (int i = 0; i < CrossSection::kGroundPoints; ++i)
            side->ground.push_back(GroundPoint{float(i), i % 2 ? 11.0f : 9.0f});
        for (int i = 0; i < CrossSection::kExecutedPoints; ++i)
            side->executed.push_back(GroundPoint{i == 0 ? 0.0f : float(i) - 0.5f, i % 2 ? 9.5f : 10.5f});
        for (int i = 0; i < CrossSection::kTemplatePoints; ++i)
            side->designTemplate.push_back(DesignPoint{i == 0 ? 0.0f : float(i) + 0.25f, 10.0f});
    }
    HalfSection left, right;
    assembleCrossSection(g, CrossSectionSides{}, kCutFill, left, right);
    QVERIFY2(g.areaDetails.areaDetailRowCount() > 200, qPrintable(QString::number(g.areaDetails.rowCount())));
    // Ground ±1 around the design to 20.25 m on each side: cut and fill
    // triangles of 0.5 m² per metre.
    double cut = 0, fill = 0;
    Polyline ground, design;
    for (int i = 0; i < CrossSection::kGroundPoints; ++i) {
        ground.x.push_back(i);
        ground.y.push_back(i % 2 ? 11 : 9);
    }
    design.x = {0, 20.25};
    design.y = {10, 10};
    shoelaceAreas(ground, design, 20.25, cut, fill);
    QVERIFY(std::fabs(g.cutArea() - 2 * cut) < 1e-4);
    QVERIFY(std::fabs(g.fillArea() - 2 * fill) < 1e-4);
    QVERIFY(g.quantityValues[3] > 0 && g.quantityValues[4] > 0);
}

void GeometryTest::areaDetailsGridShowsTheWindowColumns()
{
    CrossSection g;
    const HalfSection left = half({{0, 101, 100, 100.5f}, {4, 101, 100, 100.5f}, {8, 101, 102, 0}});
    const HalfSection right = half({{0, 101, 100, 100.5f}});
    computeAreaTable(left, right, kCutFill, g.areaDetails, g.quantityValues);
    const auto fixed = [](double v) { return NumberFormat::fixedText(v, 3); };

    const AreaDetailsGrid plain(g, false);
    QCOMPARE(plain.columnCount(), 10);
    QCOMPARE(plain.rowCount(), 5); // 8, 6, 4, 0 and the summary
    QCOMPARE(AreaDetailsGrid::title(3), QStringLiteral("Depth of Cut"));
    QCOMPARE(AreaDetailsGrid::title(12), QString());
    // Row 4 m: offset, levels, depth of cut 1 (table column 4), its strip
    // average, width 4 and cut area 4; nothing for the zero fill values.
    QStringList row;
    for (int c = 0; c < plain.columnCount(); ++c)
        row << plain.text(2, c);
    QCOMPARE(row, (QStringList{fixed(4), fixed(101), fixed(100), fixed(1), u""_s, fixed(1), u""_s, fixed(4), fixed(4), u""_s}));
    QCOMPARE(plain.text(4, 8), fixed(5));
    QCOMPARE(plain.text(4, 9), fixed(1));
    QVERIFY(plain.emphasised(4, 8) && !plain.emphasised(3, 8));
    QCOMPARE(plain.text(4, 15), QString());

    const AreaDetailsGrid executed(g, true);
    QCOMPARE(executed.columnCount(), 19);
    QCOMPARE(executed.text(2, 10), fixed(100.5));  // executed level
    QCOMPARE(executed.text(2, 11), fixed(0.5));    // depth of cut to executed
    QCOMPARE(executed.text(2, 15), fixed(2));      // executed cut area of the strip
    QCOMPARE(executed.text(0, 10), QString());     // no executed level at 8 m
    QCOMPARE(executed.text(4, 15), fixed(2));      // slot 3
    QCOMPARE(executed.text(4, 17), fixed(2));      // slot 5
    QVERIFY(executed.emphasised(4, 18));
}

ORVELTA_TEST(GeometryTest)
#include "GeometryTest.moc"
