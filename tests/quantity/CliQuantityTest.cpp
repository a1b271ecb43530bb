#include "TestRegistry.h"
#include "TestProject.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct CliResult {
    int exitCode = -1;
    QStringList out;
    QStringList err;
};

CliResult runCli(const QStringList& args, const QString& locale = QString())
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        process.setProcessEnvironment(env);
    }
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli"), args);
    CliResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return result;
}

} // namespace

class CliQuantityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void quantitiesOfTheSample();
    void badLevelsStopTheRun();
    void badUsage_data();
    void badUsage();
    void areaDetailsAgreeWithTheSummary();
    void geometryLists();
};

void CliQuantityTest::initTestCase()
{
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli")))
        QSKIP("orvelta-cli is not built beside the tests");
}

void CliQuantityTest::quantitiesOfTheSample()
{
    TestProject project(true);
    const CliResult r = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out.size(), 1 + 101 + 1);
    QCOMPARE(r.out.first(), QStringLiteral("Chainage,Cut Area,Fill Area,Cut Volume,Fill Volume"));
    QVERIFY(r.out[1].startsWith(u"0.000,"_s) && r.out[1].endsWith(u",,"_s));

    // Every volume is the average of the two end areas times the distance,
    // and the totals add the volumes.
    double totalCut = 0, totalFill = 0;
    for (int i = 2; i < r.out.size() - 1; ++i) {
        const QStringList row = r.out[i].split(u',');
        const QStringList previous = r.out[i - 1].split(u',');
        QCOMPARE(row.size(), 5);
        QCOMPARE(row[0].section(u'.', 1).size(), 3);
        const double length = (row[0].toDouble() - previous[0].toDouble()) * 1000;
        QVERIFY(std::fabs(row[3].toDouble() - length * (row[1].toDouble() + previous[1].toDouble()) / 2) < 0.02);
        QVERIFY(std::fabs(row[4].toDouble() - length * (row[2].toDouble() + previous[2].toDouble()) / 2) < 0.02);
        totalCut += row[3].toDouble();
        totalFill += row[4].toDouble();
    }
    const QStringList totals = r.out.last().split(u',');
    QCOMPARE(totals.mid(0, 3), (QStringList{u"Total"_s, u""_s, u""_s}));
    QCOMPARE(totals[3].section(u'.', 1).size(), 2);
    QVERIFY(std::fabs(totals[3].toDouble() - totalCut) < 0.1);
    QVERIFY(std::fabs(totals[4].toDouble() - totalFill) < 0.1);
    QVERIFY(totalCut > 0 && totalFill > 0);

    // One chainage recomputed: the same summary.
    const CliResult one = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, u"0.02"_s});
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(one.out, r.out);
}

void CliQuantityTest::badLevelsStopTheRun()
{
    TestProject project(true, u"UPDATE Initial SET [Level]=250 WHERE Chainage=0.04 AND Offset=0"_s);
    const CliResult r = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QStringList{"Chainage [0.040], Offset [0], Level [250]: Null, Negative, Zero Values or Values "
                                u"not in acceptable range in Initial Levels."_s});
    // A region with a decimal comma does not change the output.
    const CliResult check = runCli({u"check"_s, project.path(), u"--section"_s, u"1"_s}, QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.err, r.err);

    TestProject clean(true);
    const CliResult ok = runCli({u"check"_s, clean.path(), u"--section"_s, u"1"_s});
    QCOMPARE(ok.exitCode, 0);
    QVERIFY(ok.out.isEmpty() && ok.err.isEmpty());
}

void CliQuantityTest::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no section") << QStringList{u"quantities"_s, u"FILE"_s};
    QTest::newRow("section not a number") << QStringList{u"quantities"_s, u"FILE"_s, u"--section"_s, u"one"_s};
    QTest::newRow("no such section") << QStringList{u"check"_s, u"FILE"_s, u"--section"_s, u"9"_s};
    QTest::newRow("area details without a chainage") << QStringList{u"area-details"_s, u"FILE"_s, u"--section"_s, u"1"_s};
    QTest::newRow("chainage not a number") << QStringList{u"geometry"_s, u"FILE"_s, u"--section"_s, u"1"_s, u"--chainage"_s, u"x"_s};
    QTest::newRow("check takes no chainage") << QStringList{u"check"_s, u"FILE"_s, u"--section"_s, u"1"_s, u"--chainage"_s, u"1"_s};
    QTest::newRow("missing file") << QStringList{u"quantities"_s, u"MISSING"_s, u"--section"_s, u"1"_s};
}

void CliQuantityTest::badUsage()
{
    QFETCH(QStringList, args);
    TestProject project(true);
    args.replaceInStrings(QStringLiteral("MISSING"), project.path() + QStringLiteral(".none"));
    args.replaceInStrings(QStringLiteral("FILE"), project.path());
    const CliResult r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

void CliQuantityTest::areaDetailsAgreeWithTheSummary()
{
    TestProject project(true);
    const CliResult summary = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s});
    const CliResult r = runCli({u"area-details"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, u"0.02"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.first(), QStringLiteral("Offset,OGL,Design Level,Depth of Cut,Depth of Fill,Avg Depth of Cut,"
                                           "Avg Depth of Fill,Horiz Distance,Cut Area,Fill Area"));
    // The summary row holds the areas the quantity summary shows for 0.020,
    // and they are the sums of the strip areas above it.
    const QStringList areas = summary.out[2].split(u',');
    QCOMPARE(r.out.last(), QStringLiteral(",,,,,,,,") + areas[1] + u',' + areas[2]);
    double cut = 0, fill = 0;
    for (int i = 1; i < r.out.size() - 1; ++i) {
        const QStringList cells = r.out[i].split(u',');
        QCOMPARE(cells.size(), 10);
        QVERIFY(!cells[0].isEmpty());
        cut += cells[8].toDouble();
        fill += cells[9].toDouble();
    }
    QVERIFY(std::fabs(cut - areas[1].toDouble()) < 0.01);
    QVERIFY(std::fabs(fill - areas[2].toDouble()) < 0.01);

    // Executed levels in use: 19 columns, and the sample has none at 0.02.
    const CliResult executed =
        runCli({u"area-details"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, u"0.02"_s, u"--executed"_s});
    QCOMPARE(executed.exitCode, 1);
    QCOMPARE(executed.err, QStringList{u"Chainage not found in executed levels : 0.02"_s});
    QCOMPARE(executed.out.first().count(u','), 18);
}

void CliQuantityTest::geometryLists()
{
    TestProject project(true);
    const CliResult r = runCli({u"geometry"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, u"0.02"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.first(), QStringLiteral("list,slot,offset,level"));
    QMap<QString, int> counts;
    for (int i = 1; i < r.out.size(); ++i) {
        const QStringList cells = r.out[i].split(u',');
        QCOMPARE(cells.size(), 4);
        QVERIFY(cells[3].toDouble() > 0);
        ++counts[cells[0]];
    }
    // 21 points from -30 to 30: 11 per side with the centre point; the
    // template has 4 points a side, then the slope end point.
    QCOMPARE(counts.value(u"LeftGround"_s), 11);
    QCOMPARE(counts.value(u"RightGround"_s), 11);
    QCOMPARE(counts.value(u"LeftDesign"_s), 5);
    QCOMPARE(counts.value(u"RightDesign"_s), 5);
    QCOMPARE(counts.value(u"LeftExecuted"_s), 0);
}

ORVELTA_TEST(CliQuantityTest)
#include "CliQuantityTest.moc"
