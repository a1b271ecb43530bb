#include "TestRegistry.h"
#include "TestProject.h"

#include "db/SampleProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <cmath>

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
    void concurrentRunsBothSucceed();
    void runWaitsForAnotherWriter();
    void lockedFileIsReported_data();
    void lockedFileIsReported();
    void createDbRefusals_data();
    void createDbRefusals();
};

void CliQuantityTest::initTestCase()
{
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli")))
        QSKIP("orvelta-cli is not built beside the tests");
}

void CliQuantityTest::quantitiesOfTheSample()
{
    TestProject project(true);
    const CliResult r = runCli({"quantities", project.path(), "--section", "1"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out.size(), 1 + 101 + 1);
    QCOMPARE(r.out.first(), QStringLiteral("Chainage,Cut Area,Fill Area,Cut Volume,Fill Volume"));
    QVERIFY(r.out[1].startsWith("0.000,") && r.out[1].endsWith(",,"));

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
    QCOMPARE(totals.mid(0, 3), (QStringList{"Total", "", ""}));
    QCOMPARE(totals[3].section(u'.', 1).size(), 2);
    QVERIFY(std::fabs(totals[3].toDouble() - totalCut) < 0.1);
    QVERIFY(std::fabs(totals[4].toDouble() - totalFill) < 0.1);
    QVERIFY(totalCut > 0 && totalFill > 0);

    // One chainage recomputed: the same summary.
    const CliResult one = runCli({"quantities", project.path(), "--section", "1", "--chainage", "0.02"});
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(one.out, r.out);
}

void CliQuantityTest::badLevelsStopTheRun()
{
    TestProject project(true, "UPDATE Initial SET [Level]=250 WHERE Chainage=0.04 AND Offset=0");
    const CliResult r = runCli({"quantities", project.path(), "--section", "1"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QStringList{"Chainage [0.040], Offset [0], Level [250]: Null, Negative, Zero Values or Values "
                                "not in acceptable range in Initial Levels."});
    // A region with a decimal comma does not change the output.
    const CliResult check = runCli({"check", project.path(), "--section", "1"}, QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.err, r.err);

    TestProject clean(true);
    const CliResult ok = runCli({"check", clean.path(), "--section", "1"});
    QCOMPARE(ok.exitCode, 0);
    QVERIFY(ok.out.isEmpty() && ok.err.isEmpty());
}

void CliQuantityTest::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no section") << QStringList{"quantities", "FILE"};
    QTest::newRow("section not a number") << QStringList{"quantities", "FILE", "--section", "one"};
    QTest::newRow("no such section") << QStringList{"check", "FILE", "--section", "9"};
    QTest::newRow("area details without a chainage") << QStringList{"area-details", "FILE", "--section", "1"};
    QTest::newRow("chainage not a number") << QStringList{"geometry", "FILE", "--section", "1", "--chainage", "x"};
    QTest::newRow("check takes no chainage") << QStringList{"check", "FILE", "--section", "1", "--chainage", "1"};
    QTest::newRow("chainage nan") << QStringList{"quantities", "FILE", "--section", "1", "--chainage", "nan"};
    QTest::newRow("chainage inf") << QStringList{"area-details", "FILE", "--section", "1", "--chainage", "inf"};
    QTest::newRow("chainage beyond a Single")
        << QStringList{"geometry", "FILE", "--section", "1", "--chainage", "1e39"};
    QTest::newRow("missing file") << QStringList{"quantities", "MISSING", "--section", "1"};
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
    const CliResult summary = runCli({"quantities", project.path(), "--section", "1"});
    const CliResult r = runCli({"area-details", project.path(), "--section", "1", "--chainage", "0.02"});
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
        runCli({"area-details", project.path(), "--section", "1", "--chainage", "0.02", "--executed"});
    QCOMPARE(executed.exitCode, 1);
    QCOMPARE(executed.err, QStringList{"Chainage not found in executed levels : 0.02"});
    QCOMPARE(executed.out.first().count(u','), 18);
}

void CliQuantityTest::geometryLists()
{
    TestProject project(true);
    const CliResult r = runCli({"geometry", project.path(), "--section", "1", "--chainage", "0.02"});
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
    QCOMPARE(counts.value("LeftGround"), 11);
    QCOMPARE(counts.value("RightGround"), 11);
    QCOMPARE(counts.value("LeftDesign"), 5);
    QCOMPARE(counts.value("RightDesign"), 5);
    QCOMPARE(counts.value("LeftExecuted"), 0);
}

void CliQuantityTest::concurrentRunsBothSucceed()
{
    // Two runs on one file, the second started a little after the first, in
    // rounds of different delays: a run that held a read lock while asking to
    // write would fail at once whenever it met the other's write lock.
    TestProject project(false);
    SampleProject::Options options;
    options.chainages = 1500;
    SampleProject::fillSample(project.db(), options);
    const QStringList args{"quantities", project.path(), "--section", "1"};
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli");
    QByteArray expected;
    for (int round = 0; round < 6; ++round) {
        QProcess first, second;
        first.start(cli, args);
        QTest::qWait(round * 10);
        second.start(cli, args);
        QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
        const QByteArray firstError = first.readAllStandardError(), secondError = second.readAllStandardError();
        QVERIFY2(firstError.isEmpty(), firstError.constData());
        QVERIFY2(secondError.isEmpty(), secondError.constData());
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        const QByteArray out = first.readAllStandardOutput();
        QCOMPARE(out.count('\n'), 1 + 1500 + 1);
        QCOMPARE(second.readAllStandardOutput(), out);
        if (round == 0)
            expected = out;
        QCOMPARE(out, expected);
    }
}

void CliQuantityTest::runWaitsForAnotherWriter()
{
    // Another program writes for a second, within the wait. A run that took
    // a read lock before asking to write would hold the other's commit back
    // while waiting for it, and one of them would fail.
    TestProject project(true);
    // A file that has been run before, so that the run also deletes.
    QCOMPARE(runCli({"quantities", project.path(), "--section", "1"}).exitCode, 0);
    Database other;
    QString error;
    QVERIFY(other.open(project.path(), TestEnvironment::password(), &error));
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    other.execute(QStringLiteral("INSERT INTO Package (ID, [Name]) VALUES (9, 'other')"));
    QProcess run;
    run.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli"),
              {"quantities", project.path(), "--section", "1"});
    QVERIFY(run.waitForStarted());
    QTest::qWait(1000);
    other.commit();
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()), QString());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput().count('\n'), 1 + 101 + 1);
}

void CliQuantityTest::lockedFileIsReported_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("command");
    QTest::newRow("read lock, run") << "BEGIN" << "quantities";
    QTest::newRow("write lock, run") << "BEGIN IMMEDIATE" << "quantities";
    QTest::newRow("exclusive lock, run") << "BEGIN EXCLUSIVE" << "quantities";
    QTest::newRow("write lock, area details") << "BEGIN IMMEDIATE" << "area-details";
}

void CliQuantityTest::lockedFileIsReported()
{
    QFETCH(QString, lock);
    QFETCH(QString, command);
    TestProject project(true);
    // Another program holds the lock for longer than the wait.
    Database other;
    QString error;
    QVERIFY(other.open(project.path(), TestEnvironment::password(), &error));
    other.execute(lock);
    QVERIFY(other.scalar(QStringLiteral("SELECT Count(*) FROM Initial")).toInt() > 0);
    QStringList args{command, project.path(), "--section", "1"};
    if (command == QLatin1String("area-details"))
        args << "--chainage" << "0.02";
    const CliResult r = runCli(args);
    other.rollback();
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err.first().contains(QStringLiteral("is locked by another program")), qPrintable(r.err.first()));
    QVERIFY2(r.err.first().contains(project.path()), qPrintable(r.err.first()));
    // Nothing of the refused run was stored.
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM DesignQty")).toInt(), 0);
}

void CliQuantityTest::createDbRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("credentials"); // the password line, "" = the test environment's
    QTest::addColumn<QString>("message");
    QTest::newRow("points beyond what a cross-section holds")
        << QStringList{"--sample", "--points", "2147483647"} << "" << "--points";
    QTest::newRow("chainages beyond the limit") << QStringList{"--sample", "--chainages", "1000001"} << ""
                                                << "--chainages";
    QTest::newRow("into a missing folder") << QStringList{"MISSINGDIR"} << "" << "does not exist";
    QTest::newRow("empty password") << QStringList{} << "DatabasePassword=" << "empty DatabasePassword";
    QTest::newRow("blank password") << QStringList{} << "DatabasePassword=   " << "empty DatabasePassword";
}

void CliQuantityTest::createDbRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(QString, credentials);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("new.mdb"));
    if (options.contains(QStringLiteral("MISSINGDIR"))) {
        path = folder.filePath(QStringLiteral("no/such/folder/new.mdb"));
        options.clear();
    }
    QProcess process;
    if (!credentials.isEmpty()) {
        QDir(folder.path()).mkpath(QStringLiteral("config/Orvelta"));
        const QString file = folder.filePath(QStringLiteral("config/Orvelta/credentials"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(credentials.toUtf8() + "\n");
        out.close();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
    }
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli"),
                  QStringList{"create-db", path} + options);
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
    // Nothing is left behind, not even a partial file.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{});
}

ORVELTA_TEST(CliQuantityTest)
#include "CliQuantityTest.moc"
