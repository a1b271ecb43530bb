#include "CliResult.h"
#include "ProcessWait.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProjectSession.h"
#include "db/SampleProject.h"
#include "design/DesignEngine.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/QuantityEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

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
    void commandsPrintTheChainagesCrossSection_data();
    void commandsPrintTheChainagesCrossSection();
    void outputsAsRecorded_data();
    void outputsAsRecorded();
    void outsideWritesOfInitialAreSeen_data();
    void outsideWritesOfInitialAreSeen();
    void concurrentRunsBothSucceed();
    void runWaitsForAnotherWriter();
    void lockedFileIsReported_data();
    void lockedFileIsReported();
    void createDbRefusals_data();
    void createDbRefusals();
};

void CliQuantityTest::initTestCase()
{
    if (!cliBuilt())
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
    QTest::newRow("chainage nan") << QStringList{u"quantities"_s, u"FILE"_s, u"--section"_s, u"1"_s, u"--chainage"_s, u"nan"_s};
    QTest::newRow("chainage inf") << QStringList{u"area-details"_s, u"FILE"_s, u"--section"_s, u"1"_s, u"--chainage"_s, u"inf"_s};
    QTest::newRow("chainage beyond a Single")
        << QStringList{u"geometry"_s, u"FILE"_s, u"--section"_s, u"1"_s, u"--chainage"_s, u"1e39"_s};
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

namespace {

// Surveys that take the engine off its plain path: executed levels (one
// point with only a Bank value), two points at one offset, sides without
// points, stale and missing quantity rows, a chainage stored with more than
// a Single's digits, and another section.
const char* const kEdgeSurvey =
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
    "[Level]-0.3, NULL FROM Initial WHERE Chainage <= 0.5;"
    "UPDATE Executed SET [Level]=NULL, Bank=98.5 WHERE Offset=3 AND Chainage=0.1;"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.2, 9, 101.5);"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.2, 9, 100.5);"
    "DELETE FROM Initial WHERE Chainage=0.4 AND Offset < 0;"
    "DELETE FROM Initial WHERE Chainage=0.42 AND Offset > 0;"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.03);"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.06);"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.1234567891, 0, 101);"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.1234567891, 5, 101);"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.5, 0, 101)";

// The lines area-details and geometry print for a cross-section.
QStringList areaDetailsLines(const CrossSection& section, bool executed)
{
    const AreaDetailsGrid grid(section, executed);
    QStringList lines;
    QStringList cells;
    for (int col = 0; col < grid.columnCount(); ++col)
        cells << AreaDetailsGrid::title(col);
    lines << cells.join(u',');
    for (int row = 0; row < grid.rowCount(); ++row) {
        cells.clear();
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << grid.text(row, col);
        lines << cells.join(u',');
    }
    return lines;
}

template <typename Point>
void appendPoints(QStringList& lines, const char* name, const std::vector<Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].level > 0)
            lines << QStringLiteral("%1,%2,%3,%4")
                         .arg(QLatin1String(name))
                         .arg(i)
                         .arg(double(points[i].offset), 0, 'f', 3)
                         .arg(double(points[i].level), 0, 'f', 3);
    }
}

QStringList geometryLines(const CrossSection& section)
{
    QStringList lines{u"list,slot,offset,level"_s};
    appendPoints(lines, "LeftGround", section.left.ground);
    appendPoints(lines, "RightGround", section.right.ground);
    appendPoints(lines, "LeftExecuted", section.left.executed);
    appendPoints(lines, "RightExecuted", section.right.executed);
    appendPoints(lines, "LeftDesign", section.left.designPoints());
    appendPoints(lines, "RightDesign", section.right.designPoints());
    return lines;
}

// Levels out of range early, late and without an offset, and a stale
// quantity row: the check stops every run.
const char* const kBadSurvey =
    "UPDATE Initial SET [Level]=49.9 WHERE Chainage=1.5 AND Offset=0;"
    "UPDATE Initial SET Offset=-100.5 WHERE Chainage=0.02 AND Offset=-30;"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 1.6, NULL, 101.5);"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.03)";

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

void CliQuantityTest::commandsPrintTheChainagesCrossSection_data()
{
    QTest::addColumn<QString>("chainage");
    QTest::addColumn<bool>("executed");
    QTest::newRow("executed levels, a Bank value") << u"0.1"_s << true;
    QTest::newRow("two points at one offset") << u"0.2"_s << false;
    QTest::newRow("no points left of the centre") << u"0.4"_s << false;
    QTest::newRow("no points right of the centre") << u"0.42"_s << false;
    QTest::newRow("stored with more digits") << u"0.1234567891"_s << false;
}

// area-details and geometry print the cross-section of the chainage asked
// for, as the engine computes it.
void CliQuantityTest::commandsPrintTheChainagesCrossSection()
{
    QFETCH(QString, chainage);
    QFETCH(bool, executed);
    TestProject project(true, QString::fromLatin1(kEdgeSurvey));
    QStringList args{project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, chainage};
    if (executed)
        args << u"--executed"_s;
    const CliResult areas = runCli(QStringList{u"area-details"_s} + args);
    const CliResult geometry = runCli(QStringList{u"geometry"_s} + args);
    QCOMPARE(areas.exitCode, geometry.exitCode);

    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    ProjectSession session;
    session.setSectionId(1);
    session.setQuantityResyncNeeded(true);
    session.setUseExecutedLevels(executed);
    RecordingErrorSink errors;
    DesignEngine design(project.db(), session.engineContext(), errors);
    QVERIFY(!design.loadDesignProfile());
    QuantityEngine quantity(project.db(), session.engineContext(), design, errors);
    quantity.prepareQuantities();
    const CrossSection section = quantity.crossSection(chainage.toFloat());
    QCOMPARE(areas.out, areaDetailsLines(section, executed));
    QCOMPARE(geometry.out, geometryLines(section));
    QLocale::setDefault(previous);
}

void CliQuantityTest::outputsAsRecorded_data()
{
    QTest::addColumn<int>("chainages");
    QTest::addColumn<QString>("survey");
    // The file without write permission: the same outputs, the file untouched.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("commands");
    // Per command, in order on one file: SHA-256 of standard output, of
    // standard error, and the exit status, as recorded from the engine that
    // read every chainage with queries of its own.
    QTest::addColumn<QStringList>("recorded");
    struct Step {
        const char* command;
        const char* out;
        const char* err;
        int status;
    };
    const char* const none = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    const char* const sampleRun = "a6505b2d04eada40fad22d35c38c952d701fbc2cb9f4f6d98ba7cc085bedaa16";
    const char* const stopped = "8bd284f95ca86ec5e2eaaa16544d00b80af47c440a5c216d6c515451a90d3d18";
    const char* const largeRun = "f21b947afc955c0d7c91b41f102047c55deffa906e327d1b613f806098b7db10";
    const auto row = [](const char* name, int chainages, const char* survey, std::initializer_list<Step> steps,
                        bool readOnly = false) {
        QStringList commands, recorded;
        for (const Step& step : steps) {
            commands << QString::fromLatin1(step.command);
            recorded << QString::fromLatin1(step.out) + u'|' + QString::fromLatin1(step.err) + u'|'
                            + QString::number(step.status);
        }
        QTest::newRow(name) << chainages << QString::fromLatin1(survey) << readOnly << commands << recorded;
    };
    const std::initializer_list<Step> sampleSteps = {
        {"quantities --section 1", sampleRun, none, 0},
        {"quantities --section 1 --chainage 1.02", sampleRun, none, 0},
        {"quantities --section 1 --executed", "767754bbe036977e3ba9275e09911d2e774db959420c92817a74d19a665fc5ef",
         "0c5c548db73f50feac300892406d034cab203f7af04a951754e62ecda1d8a6ea", 1},
        {"check --section 1", none, none, 0},
        {"area-details --section 1 --chainage 1.02", "d1b0c10733148b9314b6ca133e74ec29214160367083f4a00dcaf590e47b8ad9",
         none, 0},
        {"geometry --section 1 --chainage 0.2 --executed",
         "1d9b223567dd00bce174f2c4eb544b60b01133c2cbaa26bfd33012e5d60e4fcc",
         "71a1b50eec7a65eb760ca41ff7e79e001ff0e1ca70804aa69aa81da89f3c1d98", 1}};
    row("sample", 101, "", sampleSteps);
    row("sample, read-only file", 101, "", sampleSteps, true);
    // The edge survey has three points at offset 9 of chainage 0.2: the
    // level check names each of them and the runs stop there.
    const char* const sameOffset = "05e4d6123b6d7eacb0f37ca9e5e4e93895b63a0295718cd5b34f0c4445204f12";
    row("edge cases", 101, kEdgeSurvey,
        {{"quantities --section 1", none, sameOffset, 1},
         {"quantities --section 1 --executed", none, sameOffset, 1},
         {"area-details --section 1 --chainage 0.1 --executed",
          "c4a235e0ff689dcfbad214a2056550a613ddfe0038278ab199b78af463c8e274", none, 0},
         {"geometry --section 1 --chainage 0.2", "78de23d97810ea4b7205dc1c29a9acc72b723ec1b2571d4ab7db8cf40dd5817a",
          none, 0}});
    row("levels out of range", 101, kBadSurvey,
        {{"quantities --section 1", none, stopped, 1},
         {"quantities --section 1 --executed", none, stopped, 1},
         {"area-details --section 1 --chainage 0.1 --executed",
          "513aed890e31e0752766c1c5a2bec75672fc8918f60e2310b479562273c863b8",
          "beab57087566969a63a1f7d52c078057095e9b3626a77d30b646c5020f029fe0", 1},
         {"geometry --section 1 --chainage 0.2", "1277c30c1d4ba098195738f479e58a347945814d938899966786492bd5ba6082",
          none, 0}});
    row("20,000 chainages", 20000, "",
        {{"quantities --section 1", largeRun, none, 0}, {"quantities --section 1 --chainage 100.02", largeRun, none, 0}});
}

void CliQuantityTest::outputsAsRecorded()
{
    QFETCH(int, chainages);
    QFETCH(QString, survey);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, recorded);
    QString path;
    {
        TestProject project;
        SampleProject::Options options;
        options.chainages = chainages;
        options.points = chainages > 101 ? 41 : 21;
        SampleProject::fillSample(project.db(), options);
        if (!survey.isEmpty())
            project.run(survey);
        path = TestEnvironment::tempPath(QStringLiteral("recorded-%1.mdb").arg(QLatin1String(QTest::currentDataTag())));
        QVERIFY(QFile::copy(project.path(), path));
    }
    QByteArray before;
    if (readOnly) {
        // Handed over read-only after a run, so that its areas are stored.
        QProcess run;
        run.start(cliPath(),
                  {QStringLiteral("quantities"), path, QStringLiteral("--section"), QStringLiteral("1")});
        QVERIFY(run.waitForFinished(120000) && run.exitCode() == 0);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        before = fileBytes(path);
    }
    for (int i = 0; i < commands.size(); ++i) {
        QStringList args = commands[i].split(u' ');
        args.insert(1, path);
        QProcess process;
        process.start(cliPath(), args);
        QVERIFY(process.waitForFinished(120000));
        const QString got = sha256(process.readAllStandardOutput()) + u'|' + sha256(process.readAllStandardError())
                            + u'|' + QString::number(process.exitCode());
        QVERIFY2(got == recorded[i], qPrintable(commands[i]));
    }
    if (readOnly)
        QVERIFY(fileBytes(path) == before);
}

void CliQuantityTest::outsideWritesOfInitialAreSeen_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("firstChainages"); // of the second run
    QTest::addColumn<QString>("lastChainages");
    const QString sample = u"0.000 0.020 0.040"_s, sampleEnd = u"1.960 1.980 2.000"_s;
    QTest::newRow("chainage added")
        << u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 2.1, 0, 101), (1, 2.1, 5, 101.5);"_s
        << sample << u"1.980 2.000 2.100"_s;
    QTest::newRow("chainage deleted") << u"DELETE FROM Initial WHERE SectionID=1 AND Chainage < 0.01;"_s
                                      << u"0.020 0.040 0.060"_s << sampleEnd;
    QTest::newRow("chainage moved") << u"UPDATE Initial SET Chainage=2.5 WHERE SectionID=1 AND Chainage > 1.99;"_s
                                    << sample << u"1.960 1.980 2.500"_s;
}

void CliQuantityTest::outsideWritesOfInitialAreSeen()
{
    // The first command synchronises the quantity chainages and records the
    // file's chainage mark; the sqlcipher shell then changes the chainages
    // of Initial, and the second command must synchronise again.
    QFETCH(QString, write);
    QFETCH(QString, firstChainages);
    QFETCH(QString, lastChainages);
    const QString shell = QStandardPaths::findExecutable(u"sqlcipher"_s);
    if (shell.isEmpty())
        QSKIP("the sqlcipher shell is not installed (scripts/setup installs it)");
    TestProject project(true);
    const QStringList args{u"quantities"_s, project.path(), u"--section"_s, u"1"_s};
    QCOMPARE(runCli(args).exitCode, 0);
    QCOMPARE(runCli({u"geometry"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, u"1"_s}).exitCode, 0);

    QProcess sqlcipher;
    sqlcipher.start(shell, {project.path()});
    sqlcipher.write(u"PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;\n%2\n"_s
                        .arg(TestEnvironment::password(), write)
                        .toUtf8());
    sqlcipher.closeWriteChannel();
    QVERIFY(waitUntilFinished(sqlcipher));
    QCOMPARE(sqlcipher.exitCode(), 0);
    QCOMPARE(sqlcipher.readAllStandardError(), QByteArray());

    const CliResult r = runCli(args);
    QCOMPARE(r.exitCode, 0);
    QStringList chainages;
    for (const QString& line : r.out.mid(1, r.out.size() - 2))
        chainages << line.section(u',', 0, 0);
    QCOMPARE(chainages.mid(0, 3).join(u' '), firstChainages);
    QCOMPARE(chainages.mid(chainages.size() - 3).join(u' '), lastChainages);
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
    const QStringList args{u"quantities"_s, project.path(), u"--section"_s, u"1"_s};
    const QString cli = cliPath();
    QByteArray expected;
    for (int round = 0; round < 6; ++round) {
        QProcess first, second;
        first.start(cli, args);
        QTest::qWait(round * 10);
        second.start(cli, args);
        QVERIFY(waitUntilFinished(first));
        QVERIFY(waitUntilFinished(second));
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
    QCOMPARE(runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s}).exitCode, 0);
    Database other;
    QString error;
    QVERIFY(other.open(project.path(), TestEnvironment::password(), &error));
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    other.execute(QStringLiteral("INSERT INTO Package (ID, [Name]) VALUES (9, 'other')"));
    QProcess run;
    run.start(cliPath(),
              {u"quantities"_s, project.path(), u"--section"_s, u"1"_s});
    QVERIFY(run.waitForStarted());
    QTest::qWait(1000);
    other.commit();
    QVERIFY(waitUntilFinished(run, 60000));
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
    QStringList args{command, project.path(), u"--section"_s, u"1"_s};
    if (command == QLatin1String("area-details"))
        args << u"--chainage"_s << u"0.02"_s;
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
        << QStringList{u"--sample"_s, u"--points"_s, u"2147483647"_s} << u""_s << u"--points"_s;
    QTest::newRow("chainages beyond the limit") << QStringList{u"--sample"_s, u"--chainages"_s, u"1000001"_s} << u""_s
                                                << "--chainages";
    QTest::newRow("into a missing folder") << QStringList{u"MISSINGDIR"_s} << u""_s << u"does not exist"_s;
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
    process.start(cliPath(),
                  QStringList{u"create-db"_s, path} + options);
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
