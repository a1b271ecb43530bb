#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "quantity/EarthworkFactors.h"
#include "quantity/VolumeMethod.h"

#include <QTest>

using namespace Qt::StringLiterals;

// `orvelta-cli masshaul`: its rows are the quantity run's volumes, adjusted
// by the design's factors and summed; its options are checked.
class MassHaulCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsFollowTheQuantities_data();
    void rowsFollowTheQuantities();
    void badOptions_data();
    void badOptions();
};

void MassHaulCommandTest::initTestCase()
{
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
}

void MassHaulCommandTest::rowsFollowTheQuantities_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("cutBulking");
    QTest::addColumn<double>("fillShrinkage");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("bank volumes") << u"end-area"_s << 1.0 << 1.0 << QStringList();
    QTest::newRow("factors") << u"end-area"_s << 1.2 << 1.1 << QStringList();
    QTest::newRow("simpson, free haul") << u"simpson"_s << 0.9 << 1.0
                                        << QStringList{u"--free-haul"_s, u"150"_s, u"--balance-line"_s, u"-500"_s};
}

void MassHaulCommandTest::rowsFollowTheQuantities()
{
    QFETCH(QString, method);
    QFETCH(double, cutBulking);
    QFETCH(double, fillShrinkage);
    QFETCH(QStringList, options);
    TestProject project(true);
    EarthworkFactors::write(project.db(), 1, {cutBulking, fillShrinkage});
    const QStringList base{project.path(), u"--section"_s, u"1"_s, u"--method"_s, method};
    const CliResult quantities = runCli(QStringList{u"quantities"_s} + base);
    const CliResult r = runCli(QStringList{u"masshaul"_s} + base + options);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out.first(), u"Chainage,Cut,Fill,Adjusted Cut,Ordinate"_s);
    const qsizetype chainages = quantities.out.size() - 2;
    double ordinate = 0;
    const double factor = cutBulking / fillShrinkage;
    for (qsizetype i = 1; i <= chainages; ++i) {
        const QStringList q = quantities.out[i].split(u',');
        const QStringList m = r.out[i].split(u',');
        QCOMPARE(m[0], q[0]);
        QCOMPARE(m[1].toDouble(), q[3].toDouble());
        QCOMPARE(m[2].toDouble(), q[4].toDouble());
        QVERIFY(qAbs(m[3].toDouble() - q[3].toDouble() * factor) <= 0.0015);
        ordinate += m[3].toDouble() - m[2].toDouble();
        QVERIFY2(qAbs(m[4].toDouble() - ordinate) <= 0.002 * i, qPrintable(r.out[i]));
    }
    QCOMPARE(r.out[chainages + 1], u"Balance Point"_s);
    QVERIFY(r.out.contains(u"Cut Bulking,"_s + QString::number(cutBulking, 'f', 2)));
    const bool withFreeHaul = !options.isEmpty();
    QCOMPARE(r.out.contains(u"Free Haul,150.0"_s), withFreeHaul);
    // Every loop row has its twelve cells, the free-haul ones filled only with F.
    const qsizetype loops = r.out.indexOf(u"Loop,From,To,Direction,Volume,Haul,Average Haul,Chord From,Chord To,"
                                          "Free Haul Volume,Overhaul Volume,Overhaul"_s);
    QVERIFY(loops > chainages);
    QVERIFY(r.out[loops + 1].startsWith(u"1,"_s));
    for (qsizetype i = loops + 1; r.out[i] != u"End,Chainage,Borrow,Waste"_s; ++i) {
        const QStringList cells = r.out[i].split(u',');
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells[11].isEmpty(), !withFreeHaul);
    }
}

void MassHaulCommandTest::badOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("negative free haul") << QStringList{u"--free-haul"_s, u"-5"_s};
    QTest::newRow("free haul not a number") << QStringList{u"--free-haul"_s, u"far"_s};
    QTest::newRow("unknown method") << QStringList{u"--method"_s, u"average"_s};
    QTest::newRow("a chainage") << QStringList{u"--chainage"_s, u"1"_s};
}

void MassHaulCommandTest::badOptions()
{
    QFETCH(QStringList, options);
    TestProject project(true);
    const CliResult r = runCli(QStringList{u"masshaul"_s, project.path(), u"--section"_s, u"1"_s} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.last().startsWith(u"usage: orvelta-cli masshaul"_s));
}

ORVELTA_TEST(MassHaulCommandTest)
#include "MassHaulCommandTest.moc"
