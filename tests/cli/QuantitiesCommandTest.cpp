#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "quantity/VolumeMethod.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The volume methods of `orvelta-cli quantities`: --method, the project's
// setting, and the totals row that names the method.
class QuantitiesCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void volumesByMethod_data();
    void volumesByMethod();
    void unknownMethodIsBadUsage();
};

void QuantitiesCommandTest::initTestCase()
{
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
}

void QuantitiesCommandTest::volumesByMethod_data()
{
    QTest::addColumn<QString>("stored"); // the project's method; empty: none stored
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("totalsLabel");

    QTest::newRow("default") << QString() << QStringList() << u"Total"_s;
    QTest::newRow("end-area given") << QString() << QStringList{u"--method"_s, u"end-area"_s} << u"Total"_s;
    QTest::newRow("prismoidal") << QString() << QStringList{u"--method"_s, u"prismoidal"_s}
                                << u"Total (Prismoidal)"_s;
    QTest::newRow("simpson") << QString() << QStringList{u"--method"_s, u"simpson"_s} << u"Total (Simpson's rule)"_s;
    QTest::newRow("project's method") << u"simpson"_s << QStringList() << u"Total (Simpson's rule)"_s;
    QTest::newRow("--method over the project's") << u"simpson"_s << QStringList{u"--method"_s, u"end-area"_s}
                                                 << u"Total"_s;
}

void QuantitiesCommandTest::volumesByMethod()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, options);
    QFETCH(QString, totalsLabel);
    TestProject project(true);
    const QStringList base{u"quantities"_s, project.path(), u"--section"_s, u"1"_s};
    const CliResult endArea = runCli(base + QStringList{u"--method"_s, u"end-area"_s});
    if (!stored.isEmpty())
        VolumeMethods::write(project.db(), VolumeMethods::fromKey(stored).value());
    const CliResult r = runCli(base + options);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out.size(), endArea.out.size());
    const QStringList totals = r.out.last().split(u',');
    QCOMPARE(totals.first(), totalsLabel);

    // The areas are the run's whatever the method; the volumes add up to the
    // totals; only average end area gives the recorded summary itself.
    double cut = 0;
    for (int i = 1; i < r.out.size() - 1; ++i) {
        QCOMPARE(r.out[i].section(u',', 0, 2), endArea.out[i].section(u',', 0, 2));
        cut += r.out[i].section(u',', 3, 3).toDouble();
    }
    QVERIFY(qAbs(cut - totals[3].toDouble()) < 0.05 * r.out.size());
    if (totalsLabel == u"Total"_s)
        QCOMPARE(r.out, endArea.out);
    else
        QVERIFY(totals[3] != endArea.out.last().split(u',')[3]);
}

void QuantitiesCommandTest::unknownMethodIsBadUsage()
{
    TestProject project(true);
    const CliResult r = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s, u"--method"_s, u"average"_s});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.value(0), u"--method takes end-area, prismoidal or simpson"_s);
}

ORVELTA_TEST(QuantitiesCommandTest)
#include "QuantitiesCommandTest.moc"
