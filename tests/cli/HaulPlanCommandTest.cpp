#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;

// `orvelta-cli haulplan` on the sample: a plan whose moves, borrow and
// waste account for the section's cut and fill, and the bad options.
class HaulPlanCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void planOfTheSample();
    void badOptions_data();
    void badOptions();
};

void HaulPlanCommandTest::initTestCase()
{
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
}

void HaulPlanCommandTest::planOfTheSample()
{
    TestProject project(true);
    const QStringList section{project.path(), u"--section"_s, u"1"_s};
    const CliResult r = runCli(QStringList{u"haulplan"_s} + section
                               + QStringList{u"--haul-cost"_s, u"0.02"_s, u"--borrow-cost"_s, u"5"_s,
                                             u"--waste-cost"_s, u"3"_s, u"--free-haul"_s, u"100"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out.first(), u"Move,From,To,Volume,Distance,Cost"_s);
    // Every m³ of fill is filled and every m³ of cut placed: the moves and
    // borrow make up the fill, the moves and waste the cut, as the mass
    // haul's last ordinate says (cut − fill of the whole section).
    double moved = 0, borrowed = 0, wasted = 0, cost = 0;
    for (const QString& line : r.out) {
        const QStringList cells = line.split(u',');
        if (cells.size() < 5 || cells[1] == u"From"_s || cells[1] == u"Into"_s || cells[1] == u"Out Of"_s)
            continue;
        const double volume = cells[cells.size() - 2].toDouble();
        (cells[0] == u"Move"_s ? moved : cells[0] == u"Borrow"_s ? borrowed : wasted) += volume;
        cost += cells.last().toDouble();
    }
    const double total = r.out[r.out.size() - 2].section(u',', 1).toDouble();
    const double classic = r.out.last().section(u',', 1).toDouble();
    QVERIFY(qAbs(cost - total) < 0.01 * r.out.size());
    QVERIFY2(total <= classic, qPrintable(r.out.last()));
    const CliResult mass = runCli(QStringList{u"masshaul"_s} + section);
    const qsizetype last = mass.out.indexOf(u"Balance Point"_s) - 1;
    const double balance = mass.out[last].section(u',', 4).toDouble();
    QVERIFY2(qAbs((wasted - borrowed) - balance) < 0.5, qPrintable(QString::number(wasted - borrowed)));
    QVERIFY(moved > 0);
}

void HaulPlanCommandTest::badOptions_data()
{
    QTest::addColumn<QStringList>("options");
    const QStringList costs{u"--haul-cost"_s, u"0.02"_s, u"--borrow-cost"_s, u"5"_s, u"--waste-cost"_s, u"3"_s};
    QTest::newRow("no costs") << QStringList();
    QTest::newRow("negative cost") << QStringList{u"--haul-cost"_s, u"-1"_s, u"--borrow-cost"_s, u"5"_s,
                                                  u"--waste-cost"_s, u"3"_s};
    QTest::newRow("bad pit") << costs + QStringList{u"--pits"_s, u"0.5:lots"_s};
}

void HaulPlanCommandTest::badOptions()
{
    QFETCH(QStringList, options);
    TestProject project(true);
    const CliResult r = runCli(QStringList{u"haulplan"_s, project.path(), u"--section"_s, u"1"_s} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.last().startsWith(u"usage: orvelta-cli haulplan"_s));
}

ORVELTA_TEST(HaulPlanCommandTest)
#include "HaulPlanCommandTest.moc"
