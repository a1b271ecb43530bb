#include "TestRegistry.h"

#include "quantity/MassHaul.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A summary whose intervals carry the given bank volumes: chainages in
// metres, (cut, fill) of the interval ending at each chainage after the first.
std::vector<QuantitySummaryRow> summary(const QList<double>& metres, const QList<QPointF>& volumes)
{
    std::vector<QuantitySummaryRow> rows;
    for (qsizetype i = 0; i < metres.size(); ++i) {
        QuantitySummaryRow row{float(metres[i] / 1000), 0, 0, i > 0, 0, 0};
        if (i > 0) {
            row.cutVolume = float(volumes[i - 1].x());
            row.fillVolume = float(volumes[i - 1].y());
        }
        rows.push_back(row);
    }
    return rows;
}

// The figures of one loop that a case checks; -1: not checked.
struct ExpectedLoop {
    double from, to;
    bool forward;
    double volume, haul;
    double chordLevel = -1, freeHaulVolume = -1, overhaul = -1;
};

} // namespace

Q_DECLARE_METATYPE(ExpectedLoop)
Q_DECLARE_METATYPE(MassHaul::Parameters)

class MassHaulTest : public QObject {
    Q_OBJECT
private slots:
    void handCases_data();
    void handCases();
    void economicHaul();
};

void MassHaulTest::handCases_data()
{
    QTest::addColumn<QList<double>>("metres");
    QTest::addColumn<QList<QPointF>>("volumes");
    QTest::addColumn<MassHaul::Parameters>("parameters");
    QTest::addColumn<QList<double>>("balancePoints");
    QTest::addColumn<QList<ExpectedLoop>>("loops");
    QTest::addColumn<QList<double>>("ends"); // borrow and waste at start, borrow and waste at end

    const QList<double> triangle{0, 500, 1000};
    const QList<QPointF> cutThenFill{{1000, 0}, {0, 1000}};
    // 1000 m³ cut over the first 500 m fills the next 500 m: a triangle of
    // height 1000; haul = its area 500,000 m³·m, average haul 500 m.
    QTest::newRow("one loop") << triangle << cutThenFill << MassHaul::Parameters{} << QList<double>{0, 1000}
                              << QList<ExpectedLoop>{{0, 1000, true, 1000, 500000}} << QList<double>{0, 0, 0, 0};
    // Free haul 200 m: the chord lies where the triangle is 200 m wide, at
    // 800 m³ (x = 400 to 600); 200 m³ move free. The 800 m³ beyond travel
    // from the cut's centroid at 200 m to the fill's at 800 m, 600 m, of
    // which 400 m beyond F: overhaul 800 × 400 = 320,000 m³·m.
    QTest::newRow("free haul chord") << triangle << cutThenFill << MassHaul::Parameters{1, 0, 200, {}, {}}
                                     << QList<double>{0, 1000}
                                     << QList<ExpectedLoop>{{0, 1000, true, 1000, 500000, 800, 200, 320000}}
                                     << QList<double>{0, 0, 0, 0};
    // A loop narrower than the free haul moves within it entirely.
    QTest::newRow("all free") << triangle << cutThenFill << MassHaul::Parameters{1, 0, 1500, {}, {}}
                              << QList<double>{0, 1000}
                              << QList<ExpectedLoop>{{0, 1000, true, 1000, 500000, -1, 1000, 0}}
                              << QList<double>{0, 0, 0, 0};
    // The balance line at 200 m³ cuts the triangle at 100 and 900 m; the
    // 200 m³ below it leave at the start (waste) and come in at the end
    // (borrow). The loop above the line: height 800, area 320,000.
    QTest::newRow("balance line") << triangle << cutThenFill << MassHaul::Parameters{1, 200, {}, {}, {}}
                                  << QList<double>{100, 900}
                                  << QList<ExpectedLoop>{{100, 900, true, 800, 320000}}
                                  << QList<double>{0, 200, 200, 0};
    // Fill before cut: the material goes back along the section.
    QTest::newRow("backward") << triangle << QList<QPointF>{{0, 500}, {500, 0}} << MassHaul::Parameters{}
                              << QList<double>{0, 1000}
                              << QList<ExpectedLoop>{{0, 1000, false, 500, 250000}} << QList<double>{0, 0, 0, 0};
    // Cut bulking 0.8 (shrinkage 1): 1250 m³ bank cut fill 1000 m³.
    QTest::newRow("factor") << triangle << QList<QPointF>{{1250, 0}, {0, 1000}}
                            << MassHaul::Parameters{0.8, 0, {}, {}, {}} << QList<double>{0, 1000}
                            << QList<ExpectedLoop>{{0, 1000, true, 1000, 500000}} << QList<double>{0, 0, 0, 0};
    // Two loops, the curve crossing between chainages (ordinates 0, 500,
    // −500, 300, 300: at 750 m and at 1000 + 500 · 500/800 = 1312.5 m), and
    // 300 m³ left over at the end; the second loop's area 562.5 · 500 / 2.
    QTest::newRow("two loops and waste")
        << QList<double>{0, 500, 1000, 1500, 2000}
        << QList<QPointF>{{500, 0}, {0, 1000}, {1000, 200}, {300, 300}} << MassHaul::Parameters{}
        << QList<double>{0, 750, 1312.5}
        << QList<ExpectedLoop>{{0, 750, true, 500, 187500}, {750, 1312.5, false, 500, 140625}}
        << QList<double>{0, 0, 0, 300};
}

void MassHaulTest::handCases()
{
    QFETCH(QList<double>, metres);
    QFETCH(QList<QPointF>, volumes);
    QFETCH(MassHaul::Parameters, parameters);
    QFETCH(QList<double>, balancePoints);
    QFETCH(QList<ExpectedLoop>, loops);
    QFETCH(QList<double>, ends);
    const MassHaul::Diagram d = MassHaul::compute(summary(metres, volumes), parameters);
    QCOMPARE(d.ordinates.size(), size_t(metres.size()));
    QCOMPARE(d.ordinates.front().ordinate, 0.0);
    QCOMPARE(QList<double>(d.balancePoints.begin(), d.balancePoints.end()), balancePoints);
    QCOMPARE(d.loops.size(), size_t(loops.size()));
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); };
    for (qsizetype i = 0; i < loops.size(); ++i) {
        const MassHaul::Loop& got = d.loops[size_t(i)];
        const ExpectedLoop& want = loops[i];
        QVERIFY(near(got.from, want.from) && near(got.to, want.to));
        QCOMPARE(got.forward, want.forward);
        QVERIFY2(near(got.volume, want.volume), qPrintable(QString::number(got.volume)));
        QVERIFY2(near(got.haul, want.haul), qPrintable(QString::number(got.haul)));
        QVERIFY(near(got.averageHaul, want.haul / want.volume));
        if (want.chordLevel >= 0) {
            QVERIFY(got.hasChord);
            QVERIFY2(near(got.chordLevel, want.chordLevel), qPrintable(QString::number(got.chordLevel)));
            QVERIFY(near(got.chordTo - got.chordFrom, *parameters.freeHaul));
        }
        if (want.freeHaulVolume >= 0) {
            QVERIFY(near(got.freeHaulVolume, want.freeHaulVolume));
            QVERIFY(near(got.overhaulVolume, want.volume - want.freeHaulVolume));
            QVERIFY2(near(got.overhaul, want.overhaul), qPrintable(QString::number(got.overhaul)));
        }
    }
    QCOMPARE((QList<double>{d.borrowAtStart, d.wasteAtStart, d.borrowAtEnd, d.wasteAtEnd}), ends);
}

void MassHaulTest::economicHaul()
{
    const std::vector<QuantitySummaryRow> rows = summary({0, 500, 1000}, {{1000, 0}, {0, 1000}});
    // LEH = F + borrow cost / overhaul cost = 100 + 5 / 0.01.
    QCOMPARE(MassHaul::compute(rows, {1, 0, 100, 5, 0.01}).economicHaul, std::optional<double>(600));
    QVERIFY(!MassHaul::compute(rows, {1, 0, 100, 5, {}}).economicHaul);
    // The cells: a loop without free haul shows no free-haul figures.
    const MassHaul::Diagram d = MassHaul::compute(rows, {});
    QCOMPARE(MassHaul::loopCells(d.loops[0], 1, false).join(u','),
             u"1,0.000,1.000,forward,1000.000,500000.0,500.0,,,,,"_s);
    QCOMPARE(MassHaul::ordinateCells(d.ordinates[1]).join(u','), u"0.500,1000.000,0.000,1000.000,1000.000"_s);
}

ORVELTA_TEST(MassHaulTest)
#include "MassHaulTest.moc"
