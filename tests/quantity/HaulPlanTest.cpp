#include "TestRegistry.h"

#include "quantity/GlpkTransportSolver.h"
#include "quantity/HaulPlan.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A summary with the given chainages (metres) and, per interval, its cut
// and fill volume: a positive number is cut, a negative one fill.
std::vector<QuantitySummaryRow> summary(const QList<double>& metres, const QList<double>& net)
{
    std::vector<QuantitySummaryRow> rows;
    for (qsizetype i = 0; i < metres.size(); ++i) {
        QuantitySummaryRow row{float(metres[i] / 1000), 0, 0, i > 0, 0, 0};
        if (i > 0) {
            row.cutVolume = float(std::max(0.0, net[i - 1]));
            row.fillVolume = float(std::max(0.0, -net[i - 1]));
        }
        rows.push_back(row);
    }
    return rows;
}

HaulPlan::Parameters costs(double haul, double freeHaul, double borrow, double waste)
{
    HaulPlan::Parameters p;
    p.haulCost = haul;
    p.freeHaul = freeHaul;
    p.borrowCost = borrow;
    p.wasteCost = waste;
    p.blockLength = 0; // every interval a block
    return p;
}

} // namespace

Q_DECLARE_METATYPE(HaulPlan::Parameters)

class HaulPlanTest : public QObject {
    Q_OBJECT
private slots:
    void cheapestAssignment_data();
    void cheapestAssignment();
    void pitsWithCapacities();
};

void HaulPlanTest::cheapestAssignment_data()
{
    QTest::addColumn<QList<double>>("metres");
    QTest::addColumn<QList<double>>("net");
    QTest::addColumn<HaulPlan::Parameters>("parameters");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("borrowed");
    QTest::addColumn<double>("wasted");

    // Cut A (centre 5 m) and B (115 m), fill P (105 m) and Q (1005 m), 100 m³
    // each. Nearest neighbour pairs B with P (10 m) first and sends A to Q
    // (1000 m): 1010 m × 100 m³. The optimum sends A to P (100 m) and B to
    // Q (890 m): 990 m × 100 m³ = 99,000 at 1 per m³·m.
    const QList<double> metres{0, 10, 100, 110, 120, 1000, 1010};
    const QList<double> net{100, 0, -100, 100, 0, -100};
    QTest::newRow("better than nearest neighbour")
        << metres << net << costs(1, 0, 10000, 10000)
        << QStringList{u"Move,0.000-0.010,0.100-0.110,100.000,100.0,10000.00"_s,
                       u"Move,0.110-0.120,1.000-1.010,100.000,890.0,89000.00"_s}
        << 99000.0 << 0.0 << 0.0;
    // With 100 m of free haul: A to P is free, B to Q pays 790 m (79,000);
    // B to P and A to Q would pay 900 m.
    QTest::newRow("free haul") << metres << net << costs(1, 100, 10000, 10000)
                               << QStringList{u"Move,0.000-0.010,0.100-0.110,100.000,100.0,0.00"_s,
                                              u"Move,0.110-0.120,1.000-1.010,100.000,890.0,79000.00"_s}
                               << 79000.0 << 0.0 << 0.0;
    // 100 m³ of cut 2000 m from 100 m³ of fill: hauling costs
    // 100 × 2000 × 0.01 = 2000, wasting the cut and borrowing the fill
    // 100 × (3 + 5) = 800.
    QTest::newRow("borrow cheaper than a long haul")
        << QList<double>{0, 10, 2000, 2010} << QList<double>{100, 0, -100} << costs(0.01, 0, 5, 3) << QStringList()
        << 800.0 << 100.0 << 100.0;
    // The same at a price where hauling pays: 100 × 2000 × 0.001 = 200.
    QTest::newRow("haul cheaper than borrow")
        << QList<double>{0, 10, 2000, 2010} << QList<double>{100, 0, -100} << costs(0.001, 0, 5, 3)
        << QStringList{u"Move,0.000-0.010,2.000-2.010,100.000,2000.0,200.00"_s} << 200.0 << 0.0 << 0.0;
}

void HaulPlanTest::cheapestAssignment()
{
    QFETCH(QList<double>, metres);
    QFETCH(QList<double>, net);
    QFETCH(HaulPlan::Parameters, parameters);
    QFETCH(QStringList, moves);
    QFETCH(double, cost);
    QFETCH(double, borrowed);
    QFETCH(double, wasted);
    GlpkTransportSolver solver;
    const HaulPlan::Plan plan = HaulPlan::compute(summary(metres, net), parameters, solver);
    QVERIFY(plan.solved);
    QVERIFY2(std::fabs(plan.cost - cost) < 1e-6, qPrintable(QString::number(plan.cost)));
    const QStringList lines = HaulPlan::reportLines(plan);
    QCOMPARE(lines.mid(1, lines.indexOf(u"Borrow,Into,From,Volume,Cost"_s) - 1), moves);
    double b = 0, w = 0;
    for (const HaulPlan::Transfer& t : plan.borrow)
        b += t.volume;
    for (const HaulPlan::Transfer& t : plan.waste)
        w += t.volume;
    QVERIFY(std::fabs(b - borrowed) < 1e-6 && std::fabs(w - wasted) < 1e-6);
    // The plan never costs more than the classic balance of the same section.
    QVERIFY(plan.cost <= plan.classicCost + 1e-6);
}

void HaulPlanTest::pitsWithCapacities()
{
    // 100 m³ of fill at 1000-1010 m and no cut. The pit at 950 m (haul 55 m,
    // 1 + 0.55 per m³) holds 60 m³; the rest comes from the pit at 2000 m
    // (995 m, 1 + 9.95): 60 × 1.55 + 40 × 10.95 = 531.
    const std::vector<QuantitySummaryRow> rows = summary({0, 1000, 1010}, {0, -100});
    HaulPlan::Parameters p = costs(0.01, 0, 1, 1);
    p.pits = {{950, 60}, {2000, std::nullopt}};
    GlpkTransportSolver solver;
    HaulPlan::Plan plan = HaulPlan::compute(rows, p, solver);
    QVERIFY(plan.solved);
    QVERIFY2(std::fabs(plan.cost - 531) < 1e-6, qPrintable(QString::number(plan.cost)));
    QCOMPARE(plan.borrow.size(), size_t(2));
    QCOMPARE(HaulPlan::reportLines(plan).mid(2, 3),
             (QStringList{u"Borrow,1.000-1.010,0.950,60.000,93.00"_s, u"Borrow,1.000-1.010,2.000,40.000,438.00"_s,
                          u"Waste,Out Of,To,Volume,Cost"_s}));
    // Pits too small for the fill: no plan.
    p.pits = {{950, 60}};
    plan = HaulPlan::compute(rows, p, solver);
    QVERIFY(!plan.solved);
}

ORVELTA_TEST(HaulPlanTest)
#include "HaulPlanTest.moc"
