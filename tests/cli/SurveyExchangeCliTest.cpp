#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

QString writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The moments at which a write reaches the disk: syncs of the journal, the
// folder and the file, and the deletion of the journal that commits.
const QStringList kDiskCalls{QStringLiteral("fdatasync"), QStringLiteral("fsync"), QStringLiteral("unlink")};

// How often orvelta-cli makes each of those calls, run under strace.
std::map<QString, int> diskCallCounts(const QString& strace, const QString& log, const QStringList& cliArgs)
{
    runProgram(strace, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, log, u"-e"_s, u"trace="_s + kDiskCalls.join(u',')}
                           + QStringList{cliPath()} + cliArgs);
    std::map<QString, int> counts;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString call = line.section(u' ', 1, 1, QString::SectionSkipEmpty).section(u'(', 0, 0);
        if (kDiskCalls.contains(call))
            ++counts[call];
    }
    return counts;
}

// The survey of a section as a kill test compares it: the number of its
// Initial rows, its quantity chainages and its distinct Initial chainages.
struct SurveyState {
    int initialRows = 0;
    QStringList quantityChainages, initialChainages;
    QString integrity;
};

QStringList texts(Database& db, const QString& sql)
{
    QStringList values;
    Statement st = db.prepare(sql);
    while (st.step())
        values << st.columnText(0);
    return values;
}

SurveyState surveyState(const QString& path, qint32 section)
{
    Database db;
    QString error;
    SurveyState state;
    if (!db.open(path, TestEnvironment::password(), &error)) {
        state.integrity = error;
        return state;
    }
    const QString where = QStringLiteral(" WHERE SectionID=%1").arg(section);
    state.integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    state.initialRows = db.scalar(QStringLiteral("SELECT Count(*) FROM Initial") + where).toInt();
    state.quantityChainages =
        texts(db, QStringLiteral("SELECT Chainage FROM DesignQty") + where + QStringLiteral(" ORDER BY Chainage"));
    state.initialChainages = texts(db, QStringLiteral("SELECT DISTINCT Chainage FROM Initial") + where
                                           + QStringLiteral(" ORDER BY Chainage"));
    return state;
}

// One CrossSect as read back: attributes, and the points of each surface as
// "offset elevation" texts from left to right.
struct CrossSect {
    QString sta, areaCut, areaFill;
    std::map<QString, QStringList> surfaces;
};

QStringList pairs(const QString& list)
{
    const QStringList values = list.split(u' ', Qt::SkipEmptyParts);
    QStringList result;
    for (int i = 0; i + 1 < values.size(); i += 2)
        result << values[i] + u' ' + values[i + 1];
    return result;
}

struct LandXml {
    QString projectName, alignmentName, linearUnit;
    QList<CrossSect> sections;
    QString error;
};

LandXml readLandXml(const QString& path)
{
    LandXml doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc.error = file.errorString();
        return doc;
    }
    QXmlStreamReader xml(&file);
    QString surface;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("Metric")) {
            doc.linearUnit = a.value(QLatin1String("linearUnit")).toString();
        } else if (name == QLatin1String("Project")) {
            doc.projectName = a.value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("Alignment")) {
            doc.alignmentName = a.value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("CrossSect")) {
            doc.sections.append({a.value(QLatin1String("sta")).toString(), a.value(QLatin1String("areaCut")).toString(),
                                 a.value(QLatin1String("areaFill")).toString(), {}});
        } else if (name == QLatin1String("CrossSectSurf") || name == QLatin1String("DesignCrossSectSurf")) {
            surface = a.value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("PntList2D")) {
            doc.sections.last().surfaces[surface] += pairs(xml.readElementText());
        } else if (name == QLatin1String("CrossSectPnt")) {
            doc.sections.last().surfaces[surface] << xml.readElementText();
        }
    }
    if (xml.hasError())
        doc.error = xml.errorString();
    return doc;
}

// The lists of `geometry` joined into lines across the section: the left
// list reversed with negative offsets, then the right list; the centre
// point, which both lists hold, once.
std::map<QString, QStringList> acrossSection(const QStringList& geometryCsv)
{
    std::map<QString, QList<QStringList>> lists;
    for (const QString& line : geometryCsv.mid(1)) {
        const QStringList f = line.split(u',');
        lists[f[0]].append({f[2], f[3]});
    }
    std::map<QString, QStringList> lines;
    for (const QString& kind : {QStringLiteral("Ground"), QStringLiteral("Design")}) {
        const QList<QStringList> left = lists[QStringLiteral("Left") + kind];
        const QList<QStringList> right = lists[QStringLiteral("Right") + kind];
        QStringList& out = lines[kind];
        for (auto it = left.crbegin(); it != left.crend(); ++it)
            out << ((*it)[0] == QLatin1String("0.000") ? (*it)[0] : u'-' + (*it)[0]) + u' ' + (*it)[1];
        for (int i = 0; i < right.size(); ++i) {
            if (i == 0 && !left.isEmpty() && left[0] == right[0] && right[0][0] == QLatin1String("0.000"))
                continue;
            out << right[i][0] + u' ' + right[i][1];
        }
    }
    return lines;
}

} // namespace

// orvelta-cli import-levels and landxml, run as the user runs them.
class SurveyExchangeCliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void landXmlAgreesWithGeometryAndQuantities_data();
    void landXmlAgreesWithGeometryAndQuantities();
    void importsASpreadsheetFile();
    void refusesABadFileAndWritesNothing();
    void killedImportLeavesAllOrNothing();
    void refusedImportLeavesTheFileAsItWas_data();
    void refusedImportLeavesTheFileAsItWas();
    void farChainagesNeedTheirUnit_data();
    void farChainagesNeedTheirUnit();
    void badUsage_data();
    void badUsage();
    void landXmlRoundTrip_data();
    void landXmlRoundTrip();
    void importLandXmlRefusals_data();
    void importLandXmlRefusals();

private:
    QTemporaryDir m_folder;
};

void SurveyExchangeCliTest::initTestCase()
{
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
}

void SurveyExchangeCliTest::landXmlAgreesWithGeometryAndQuantities_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QStringList>("messages");
    // Of the chainages whose points are compared below, those without
    // executed levels.
    QTest::addColumn<QStringList>("withoutExecuted");
    QTest::newRow("sample") << QString() << false << QStringList{} << QStringList{};
    // Executed levels up to chainage 0.5 only: the other chainages are
    // written as without them, and the file is complete.
    const QString executedUpTo = QStringLiteral(
        "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
        "[Level] - 0.3, NULL FROM Initial WHERE Chainage <= 0.5");
    QTest::newRow("executed levels on some chainages")
        << executedUpTo << true
        << QStringList{u"75 of the 101 chainages have no executed levels; they were exported with their ground and "
                       u"design only."_s}
        << QStringList{u"0.520"_s, u"1.020"_s, u"2.000"_s};
    QTest::newRow("executed levels on all chainages but one")
        << executedUpTo + u" OR Chainage > 0.52"_s << true
        << QStringList{u"1 of the 101 chainages has no executed levels; it was exported with its ground and "
                       u"design only."_s}
        << QStringList{u"0.520"_s};
    QTest::newRow("executed levels not in use") << executedUpTo << false << QStringList{} << QStringList{};
}

void SurveyExchangeCliTest::landXmlAgreesWithGeometryAndQuantities()
{
    QFETCH(QString, survey);
    QFETCH(bool, executed);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, withoutExecuted);
    TestProject project(true, survey);
    const QString out = m_folder.filePath(QStringLiteral("sample.xml"));
    QStringList args{u"landxml"_s, project.path(), u"--section"_s, u"1"_s, out};
    if (executed)
        args << u"--executed"_s;
    const CliResult exported = runCli(args);
    QCOMPARE(exported.err, messages);
    QCOMPARE(exported.exitCode, 0);
    const LandXml doc = readLandXml(out);
    QVERIFY2(doc.error.isEmpty(), qPrintable(doc.error));
    QCOMPARE(doc.projectName, QStringLiteral("Demo Package"));
    QCOMPARE(doc.alignmentName, QStringLiteral("Main Canal"));
    QCOMPARE(doc.linearUnit, QStringLiteral("meter"));

    // Valid by the LandXML 1.2 schema, as another program reads it.
    const QString schema = QStringLiteral(ORVELTA_LANDXML_SCHEMA);
    QProcess lint;
    if (QFile::exists(schema))
        lint.start(QStringLiteral("xmllint"), {u"--noout"_s, u"--schema"_s, schema, out});
    if (lint.waitForStarted()) {
        QVERIFY(lint.waitForFinished(120000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    } else {
        qInfo("Not checked by the LandXML 1.2 schema: xmllint (libxml2-utils) or %s is missing", qPrintable(schema));
    }

    // Every chainage of the quantity summary, its station in metres and
    // its areas as the summary shows them: executed levels change neither.
    const CliResult quantities = runCli({u"quantities"_s, project.path(), u"--section"_s, u"1"_s});
    QCOMPARE(quantities.exitCode, 0);
    const QStringList rows = quantities.out.mid(1, quantities.out.size() - 2);
    QCOMPARE(doc.sections.size(), rows.size());
    std::map<QString, int> byChainage;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList row = rows[i].split(u',');
        const CrossSect& x = doc.sections[i];
        QCOMPARE(x.sta, QString::number(row[0].toDouble() * 1000, 'f', 3));
        QCOMPARE(x.areaCut, row[1]);
        QCOMPARE(x.areaFill, row[2]);
        byChainage[row[0]] = i;
    }

    // The points of some cross-sections as `geometry` lists them, with
    // their side slopes, and the executed levels where a chainage has them.
    for (const char* chainage : {"0.000", "0.500", "0.520", "1.020", "2.000"}) {
        const CliResult geometry = runCli({u"geometry"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, QString::fromLatin1(chainage)});
        QCOMPARE(geometry.exitCode, 0);
        const std::map<QString, QStringList> expected = acrossSection(geometry.out);
        const CrossSect& x = doc.sections[byChainage.at(QLatin1String(chainage))];
        QCOMPARE(x.surfaces.at(QStringLiteral("Existing ground")), expected.at(QStringLiteral("Ground")));
        QCOMPARE(x.surfaces.at(QStringLiteral("Design")), expected.at(QStringLiteral("Design")));
        QVERIFY(x.surfaces.at(QStringLiteral("Existing ground")).first().startsWith(u'-'));
        const bool measured = executed && !withoutExecuted.contains(QLatin1String(chainage));
        QCOMPARE(x.surfaces.count(QStringLiteral("Executed levels")), size_t(measured ? 1 : 0));
    }
}

void SurveyExchangeCliTest::importsASpreadsheetFile()
{
    TestProject project(true, QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, DesignID) "
                                             "VALUES (2, 1, 'Branch', 1)"));
    // As a spreadsheet saves it: byte-order mark, every field quoted,
    // semicolons with decimal commas, CR LF, a remark column.
    const QString csv = m_folder.filePath(QStringLiteral("book.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF\"Remark\";\"CHAINAGE\";\"Offset\";\"Level\"\r\n"
                   "\"peg 1; \"\"left\"\"\";\"0\";\"-5\";\"101,25\"\r\n"
                   "\"\";\"0\";\"0\";\"100,5\"\r\n"
                   "\"\";\"20\";\"0\";\"100,4\"\r\n");
    }
    const CliResult r = runCli({u"import-levels"_s, project.path(), u"--section"_s, u"2"_s, u"--table"_s, u"Initial"_s, csv, u"--metres"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.out, QStringList{QStringLiteral("3 rows imported into Initial Levels")});
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")).toInt(), 3);
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Max(Chainage) FROM Initial WHERE SectionID=2")).toDouble(),
             0.02);
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=2")).toInt(), 2);
}

void SurveyExchangeCliTest::refusesABadFileAndWritesNothing()
{
    TestProject project(true);
    const QString csv = m_folder.filePath(QStringLiteral("bad.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Chainage\tOffset\tLevel\n3\t0\t100\n3\t5\t20\n3\t5\t101\n0\t0\t101\n");
    }
    const int before = project.db().scalar(QStringLiteral("SELECT Count(*) FROM Initial")).toInt();
    const CliResult r = runCli({u"import-levels"_s, project.path(), u"--section"_s, u"1"_s, u"--table"_s, u"initial"_s, csv});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringList({u"Line 3: Level 20 is outside 50 to 200."_s,
                                 u"Line 4: chainage 3, offset 5 is already on line 3."_s,
                                 u"Line 5: offset 0 is already in Initial Levels at chainage 0.000."_s,
                                 u"Nothing was imported."_s}));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM Initial")).toInt(), before);
}

void SurveyExchangeCliTest::killedImportLeavesAllOrNothing()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QVERIFY2(!strace.isEmpty(), "strace is needed (scripts/setup installs it)");
    // 100 new chainages of 5 points beyond the sample's last one.
    QByteArray text("Chainage,Offset,Level\n");
    for (int c = 1; c <= 100; ++c) {
        for (int offset = -10; offset <= 10; offset += 5)
            text += QByteArray::number(2 + c * 0.02, 'f', 2) + ',' + QByteArray::number(offset) + ",100.5\n";
    }
    const QString csv = writeText(m_folder.filePath(QStringLiteral("killed.csv")), text);
    const auto importArgs = [&csv](const QString& project) {
        return QStringList{u"import-levels"_s, project, u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, csv};
    };

    // Every disk call of a whole import is a moment to kill it at: on entry
    // to the call, so that it does not happen.
    std::map<QString, int> counts;
    SurveyState before;
    {
        TestProject project(true);
        project.db().close();
        before = surveyState(project.path(), 1);
        counts = diskCallCounts(strace, m_folder.filePath(QStringLiteral("calls.log")), importArgs(project.path()));
        const SurveyState after = surveyState(project.path(), 1);
        QCOMPARE(after.initialRows, before.initialRows + 500);
        QCOMPARE(after.quantityChainages, after.initialChainages);
    }
    QVERIFY2(counts[u"unlink"_s] > 0, "strace saw no journal committed");

    int untouched = 0;
    for (const auto& [call, count] : counts) {
        for (int n = 1; n <= count; ++n) {
            TestProject project(true);
            project.db().close();
            runProgram(strace, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"trace="_s + call,
                                           u"-e"_s, u"inject=%1:signal=KILL:when=%2"_s.arg(call).arg(n)}
                                   + QStringList{cliPath()} + importArgs(project.path()));
            const SurveyState after = surveyState(project.path(), 1);
            const QByteArray moment = QStringLiteral("killed at %1 #%2").arg(call).arg(n).toUtf8();
            QVERIFY2(after.integrity == QLatin1String("ok"), moment + ": " + after.integrity.toUtf8());
            if (after.initialRows == before.initialRows) {
                QVERIFY2(after.quantityChainages == before.quantityChainages, moment);
                ++untouched;
            } else {
                QVERIFY2(after.initialRows == before.initialRows + 500, moment);
                QVERIFY2(after.quantityChainages == after.initialChainages,
                         moment + ": the quantity chainages are not those of Initial");
            }
        }
    }
    // Some kills fell before the import was in.
    QVERIFY(untouched > 0);
}

void SurveyExchangeCliTest::refusedImportLeavesTheFileAsItWas_data()
{
    // The level file's text; "fifo" makes it a named pipe with no writer.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("err");

    QTest::newRow("named pipe") << QByteArray("fifo") << 2
                                << QStringList{u"levels.csv cannot be read: it is not a regular file"_s};
    QTest::newRow("line past the limit")
        << "Chainage,Offset,Level\n2.5,0," + QByteArray(100000, '1') + "\n" << 1
        << QStringList{u"Line 2: the line is longer than 65536 bytes; the file is read no further."_s,
                       u"Nothing was imported."_s};
    QByteArray commas(1000000, ',');
    QTest::newRow("nothing but commas") << commas << 1
                                        << QStringList{u"Line 1: the line has more than 16384 fields; the file is "
                                                       "read no further."_s,
                                                       u"Nothing was imported."_s};
    QByteArray badRows("Chainage,Offset,Level\n");
    for (int i = 0; i < 1200; ++i)
        badRows += QByteArray::number(3 + i / 100) + ',' + QByteArray::number(i % 100) + ",x\n";
    QStringList listed;
    for (int i = 0; i < 1000; ++i)
        listed << u"Line %1: Level \"x\" is not a number."_s.arg(i + 2);
    QTest::newRow("a thousand problems listed")
        << badRows << 1 << listed + QStringList{u"... and 200 more rows with problems."_s, u"Nothing was imported."_s};
}

void SurveyExchangeCliTest::refusedImportLeavesTheFileAsItWas()
{
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QStringList, err);
    TestProject project(true);
    project.db().close();
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("levels.csv"));
    if (text == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(csv).constData(), 0600), 0);
    else
        writeText(csv, text);
    const auto bytes = [&project] {
        QFile file(project.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QVERIFY(!before.isEmpty());

    const CliResult r = runCli(
        {u"import-levels"_s, project.path(), u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, csv, u"--km"_s});
    QCOMPARE(r.exitCode, exitCode);
    if (text == "fifo")
        QCOMPARE(r.err.value(0).replace(csv, u"levels.csv"_s), err.first());
    else
        QCOMPARE(r.err, err);
    QVERIFY(bytes() == before);
}

void SurveyExchangeCliTest::farChainagesNeedTheirUnit_data()
{
    QTest::addColumn<QStringList>("unit");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<double>("lastChainage");

    // Metres, as a level book writes them, into the sample section (0 to 2 km).
    QTest::newRow("not said") << QStringList() << 1
                              << QStringList{u"The file's chainages run from 2020 to 5000 km, more than the section's "
                                             "length of 2 km beyond its chainages 0 to 2. Give --metres if they are "
                                             "metres, or --km if they are kilometres."_s,
                                             u"Nothing was imported."_s}
                              << 2.0;
    QTest::newRow("metres") << QStringList{u"--metres"_s} << 0 << QStringList() << 5.0;
    QTest::newRow("km") << QStringList{u"--km"_s} << 0 << QStringList() << 5000.0;
}

void SurveyExchangeCliTest::farChainagesNeedTheirUnit()
{
    QFETCH(QStringList, unit);
    QFETCH(int, exitCode);
    QFETCH(QStringList, err);
    QFETCH(double, lastChainage);
    TestProject project(true);
    const QString csv =
        writeText(m_folder.filePath(QStringLiteral("metres.csv")), "Chainage,Offset,Level\n2020,0,100\n5000,0,100\n");
    const CliResult r = runCli(
        QStringList{u"import-levels"_s, project.path(), u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, csv}
        + unit);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err, err);
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Max(Chainage) FROM Initial WHERE SectionID=1")).toDouble(),
             lastChainage);
}

void SurveyExchangeCliTest::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no table") << QStringList{u"--section"_s, u"1"_s, u"levels.csv"_s};
    QTest::newRow("unknown table") << QStringList{u"--section"_s, u"1"_s, u"--table"_s, u"Design"_s, u"levels.csv"_s};
    QTest::newRow("no csv") << QStringList{u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s};
    QTest::newRow("two units") << QStringList{u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, u"levels.csv"_s,
                                              u"--metres"_s, u"--km"_s};
    QTest::newRow("unreadable csv") << QStringList{u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, u"no-such.csv"_s};
}

void SurveyExchangeCliTest::badUsage()
{
    QFETCH(QStringList, arguments);
    TestProject project(true);
    const CliResult r = runCli(QStringList{u"import-levels"_s, project.path()} + arguments);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(!r.err.isEmpty());
}

// A section exported and imported into a new section comes back with the
// same Initial rows (at the precision they are stored in), its quantity
// chainages and, when asked for, its executed levels.
void SurveyExchangeCliTest::landXmlRoundTrip_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<QStringList>("exportOptions");
    QTest::addColumn<QStringList>("importOptions");
    QTest::addColumn<QStringList>("out");

    QTest::newRow("sample") << QString() << QStringList() << QStringList()
                            << QStringList{u"2121 rows imported into Initial Levels"_s};
    const QString executed = QStringLiteral(
        "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
        "[Level] - 0.3, NULL FROM Initial WHERE Chainage <= 0.5");
    QTest::newRow("with executed levels")
        << executed << QStringList{u"--executed"_s} << QStringList{u"--executed-surface"_s, u"Executed levels"_s}
        << QStringList{u"2121 rows imported into Initial Levels"_s, u"546 rows imported into Executed Levels"_s};
    QTest::newRow("with executed levels left in the file")
        << executed << QStringList{u"--executed"_s} << QStringList()
        << QStringList{u"2121 rows imported into Initial Levels"_s};
}

void SurveyExchangeCliTest::landXmlRoundTrip()
{
    QFETCH(QString, survey);
    QFETCH(QStringList, exportOptions);
    QFETCH(QStringList, importOptions);
    QFETCH(QStringList, out);
    TestProject project(true, survey + u";INSERT INTO Sections (ID, PackageID, Description, DesignID) "
                                       "VALUES (2, 1, 'Copy', 1)"_s);
    const QString xml = m_folder.filePath(QStringLiteral("round.xml"));
    const CliResult exported =
        runCli(QStringList{u"landxml"_s, project.path(), u"--section"_s, u"1"_s, xml} + exportOptions);
    QCOMPARE(exported.exitCode, 0);
    const CliResult imported =
        runCli(QStringList{u"import-landxml"_s, project.path(), u"--section"_s, u"2"_s, xml} + importOptions);
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err.join(u'\n')));
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out, out);

    const auto rows = [&project](const QString& table, const QString& level, int section) {
        return texts(project.db(), QStringLiteral("SELECT Chainage || ' ' || Offset || ' ' || %1 FROM %2 WHERE "
                                                  "SectionID=%3 ORDER BY Chainage, Offset")
                                       .arg(level, table)
                                       .arg(section));
    };
    const QStringList initial = rows(u"Initial"_s, u"[Level]"_s, 1);
    QCOMPARE(initial.size(), 2121);
    QCOMPARE(rows(u"Initial"_s, u"[Level]"_s, 2), initial);
    QCOMPARE(texts(project.db(), u"SELECT Chainage FROM DesignQty WHERE SectionID=2 ORDER BY Chainage"_s),
             texts(project.db(), u"SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"_s));
    const QStringList executedRows = rows(u"Executed"_s, u"Coalesce([Level], Bank)"_s, 1);
    QCOMPARE(rows(u"Executed"_s, u"Coalesce([Level], Bank)"_s, 2),
             importOptions.isEmpty() ? QStringList() : executedRows);
}

void SurveyExchangeCliTest::importLandXmlRefusals_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("arguments"); // after IN.xml
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("err");

    const QByteArray head = "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
                            "date=\"2024-05-02\" time=\"10:00:00\" version=\"1.2\">\n";
    const QByteArray drain = " <Alignment name=\"Drain %1\" length=\"100\" staStart=\"3000\"><CrossSects>"
                             "<CrossSect sta=\"3020\"><CrossSectSurf name=\"EG\"><PntList2D>-5 101 5 %2</PntList2D>"
                             "</CrossSectSurf></CrossSect></CrossSects></Alignment>\n";
    const auto file = [&](const QByteArray& alignments) {
        return head + "<Alignments>\n" + alignments + "</Alignments>\n</LandXML>\n";
    };
    const QByteArray two = file(QByteArray(drain).replace("%1", "A").replace("%2", "101.5")
                                + QByteArray(drain).replace("%1", "B").replace("%2", "101.5"));
    QTest::newRow("several alignments, none named")
        << two << QStringList() << 2
        << QStringList{u"in.xml holds several alignments: \"Drain A\", \"Drain B\". Name one with --alignment."_s};
    QTest::newRow("a bad point") << file(QByteArray(drain).replace("%1", "A").replace("%2", "250")) << QStringList()
                                 << 1
                                 << QStringList{u"Line 4: CrossSect sta=\"3020\", surface \"EG\": offset 5: Level 250 "
                                                "is outside 50 to 200."_s,
                                                u"Nothing was imported."_s};
    QTest::newRow("not LandXML") << QByteArray("Chainage,Offset,Level\n3.02,0,101\n") << QStringList() << 1
                                 << QStringList{u"Line 1: the file is not XML (Start tag expected.)."_s,
                                                u"Nothing was imported."_s};
    QTest::newRow("a missing file") << QByteArray() << QStringList() << 2
                                    << QStringList{u"in.xml cannot be read: No such file or directory"_s};
}

void SurveyExchangeCliTest::importLandXmlRefusals()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, err);
    TestProject project(true);
    project.db().close();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("in.xml"));
    if (!xml.isEmpty())
        writeText(path, xml);
    const auto bytes = [&project] {
        QFile file(project.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const CliResult r =
        runCli(QStringList{u"import-landxml"_s, project.path(), u"--section"_s, u"1"_s, path} + arguments);
    QCOMPARE(r.exitCode, exitCode);
    QStringList shown = r.err;
    for (QString& line : shown)
        line.replace(path, u"in.xml"_s);
    QCOMPARE(shown, err);
    QVERIFY(r.out.isEmpty());
    QVERIFY(bytes() == before);
}

ORVELTA_TEST(SurveyExchangeCliTest)
#include "SurveyExchangeCliTest.moc"
