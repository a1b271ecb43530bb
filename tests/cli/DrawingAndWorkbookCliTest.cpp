#include "CliResult.h"
#include "PdfText.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "quantity/VolumeMethod.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Executed levels below the ground at every chainage, deeper further along
// the section and away from the centre line.
const QString kExecutedEverywhere = QStringLiteral(
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
    "[Level] - 0.2 - Chainage / 4 - abs(Offset) / 100, NULL FROM Initial");

// L Section options in the settings store that orvelta-cli reads, for the
// life of the object; the defaults again afterwards.
class LongSectionOptions {
public:
    explicit LongSectionOptions(const QStringList& assignments)
    {
        QSettings store(u"Orvelta"_s, u"Orvelta"_s);
        for (const QString& assignment : assignments) {
            const QString key = u"Settings/"_s + assignment.section(u'=', 0, 0);
            store.setValue(key, assignment.section(u'=', 1));
            m_keys << key;
        }
    }
    ~LongSectionOptions()
    {
        QSettings store(u"Orvelta"_s, u"Orvelta"_s);
        for (const QString& key : m_keys)
            store.remove(key);
    }

private:
    QStringList m_keys;
};

// The surveyed rows of section 1 as table,chainage,offset,level.
void writeLevels(Database& db, const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString& table : {u"Initial"_s, u"Executed"_s}) {
        Statement st = db.prepare(u"SELECT Chainage, Offset, [Level] FROM %1 WHERE SectionID=1 ORDER BY Chainage, "
                                  "Offset"_s.arg(table));
        while (st.step()) {
            file.write(QStringList{table, QString::number(st.columnDouble(0), 'g', 17),
                                   QString::number(st.columnDouble(1), 'g', 17),
                                   QString::number(st.columnDouble(2), 'g', 17)}
                           .join(u',')
                           .toUtf8()
                       + '\n');
        }
    }
}

} // namespace

// The chainages of the section's quantity run, from..to.
QStringList chainagesOf(const QString& project, double from, double to)
{
    const CliResult run = runCli({u"quantities"_s, project, u"--section"_s, u"1"_s});
    QStringList list;
    for (const QString& line : run.out.mid(1)) {
        const QString chainage = line.section(u',', 0, 0);
        bool isNumber = false;
        const double value = chainage.toDouble(&isNumber);
        if (isNumber && value >= from && value <= to)
            list << chainage;
    }
    return list;
}

// The exports that other programs open, read back by readers we did not
// write: quantities --xlsx by openpyxl, dxf by ezdxf.
class DrawingAndWorkbookCliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void workbookHoldsTheSummary_data();
    void workbookHoldsTheSummary();
    void workbookBadUsageAndPaths_data();
    void workbookBadUsageAndPaths();
    void drawingHoldsTheGeometry_data();
    void drawingHoldsTheGeometry();
    void drawingBadPaths_data();
    void drawingBadPaths();
    void longSectionHoldsTheSeries_data();
    void longSectionHoldsTheSeries();
    void drawingRefusesBadLevels_data();
    void drawingRefusesBadLevels();

private:
    QTemporaryDir m_folder;
};

void DrawingAndWorkbookCliTest::initTestCase()
{
    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
}

void DrawingAndWorkbookCliTest::workbookHoldsTheSummary_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QString>("stored"); // the project's method; empty: none stored
    QTest::addColumn<QString>("given");  // --method of the workbook; empty: none
    QTest::addColumn<QString>("method"); // of the printed summary it must hold
    QTest::newRow("sample") << QString() << false << QString() << QString() << u"end-area"_s;
    QTest::newRow("executed levels") << kExecutedEverywhere << true << QString() << QString() << u"end-area"_s;
    QTest::newRow("--method prismoidal") << QString() << false << QString() << u"prismoidal"_s << u"prismoidal"_s;
    QTest::newRow("--method simpson, executed levels")
        << kExecutedEverywhere << true << QString() << u"simpson"_s << u"simpson"_s;
    QTest::newRow("the project's Simpson's rule") << QString() << false << u"simpson"_s << QString() << u"simpson"_s;
    QTest::newRow("--method end-area over the project's")
        << QString() << false << u"prismoidal"_s << u"end-area"_s << u"end-area"_s;
    // The adjusted cut differs from the cut.
    QTest::newRow("earthwork factors")
        << u"INSERT INTO DesignFactors (DesignID, CutBulking, FillShrinkage) VALUES (1, 1.25, 1.1)"_s << false
        << QString() << QString() << u"end-area"_s;
}

// The workbook holds, cell by cell, the CSV that `quantities --method M`
// prints, names the method, and holds on its sheet "Mass haul" the
// ordinates that masshaul prints by the same method.
void DrawingAndWorkbookCliTest::workbookHoldsTheSummary()
{
    QFETCH(QString, survey);
    QFETCH(bool, executed);
    QFETCH(QString, stored);
    QFETCH(QString, given);
    QFETCH(QString, method);
    if (!hasPythonModule(u"openpyxl"_s))
        QSKIP("openpyxl (python3-openpyxl) is not installed");
    TestProject project(true, survey);
    if (!stored.isEmpty())
        VolumeMethods::write(project.db(), VolumeMethods::fromKey(stored).value());
    QStringList args{u"quantities"_s, project.path(), u"--section"_s, u"1"_s};
    if (executed)
        args << u"--executed"_s;
    const CliResult printed = runCli(args + QStringList{u"--method"_s, method});
    QCOMPARE(printed.exitCode, 0);
    const QString csv = m_folder.filePath(u"printed.csv"_s);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(printed.out.join(u'\n').toUtf8() + '\n');
    file.close();

    QStringList massHaulArgs{u"masshaul"_s, project.path(), u"--section"_s, u"1"_s, u"--method"_s, method};
    if (executed)
        massHaulArgs << u"--executed"_s;
    const CliResult diagram = runCli(massHaulArgs);
    QCOMPARE(diagram.exitCode, 0);
    const QString massHaul = m_folder.filePath(u"masshaul.csv"_s);
    QFile massHaulFile(massHaul);
    QVERIFY(massHaulFile.open(QIODevice::WriteOnly));
    massHaulFile.write(diagram.out.join(u'\n').toUtf8() + '\n');
    massHaulFile.close();

    const QString book = m_folder.filePath(u"q.xlsx"_s);
    QStringList written = args + QStringList{u"--xlsx"_s, book};
    if (!given.isEmpty())
        written << u"--method"_s << given;
    const CliResult run = runCli(written);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringList());
    const CliResult check = runReader(u"check_workbook.py"_s, {book, csv, u"--mass-haul"_s, massHaul});
    QVERIFY2(check.exitCode == 0, qPrintable((check.out + check.err).join(u'\n')));
}

void DrawingAndWorkbookCliTest::workbookBadUsageAndPaths_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("--areas without --xlsx") << QStringList{u"--areas"_s} << 2 << u"--areas goes with --xlsx"_s;
    QTest::newRow("--xlsx with --chainage")
        << QStringList{u"--xlsx"_s, u"OUT/q.xlsx"_s, u"--chainage"_s, u"0.5"_s} << 2 << u"--xlsx writes every"_s;
    QTest::newRow("--xlsx with an unknown method")
        << QStringList{u"--xlsx"_s, u"OUT/q.xlsx"_s, u"--method"_s, u"trapezoidal"_s} << 2
        << u"--method takes end-area, prismoidal or simpson"_s;
    QTest::newRow("a folder that does not exist")
        << QStringList{u"--xlsx"_s, u"OUT/missing/q.xlsx"_s} << 2 << u"OUT/missing/q.xlsx"_s;
    QTest::newRow("a folder") << QStringList{u"--xlsx"_s, u"OUT"_s} << 2 << u"OUT is a folder"_s;
}

void DrawingAndWorkbookCliTest::workbookBadUsageAndPaths()
{
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestProject project(true);
    QTemporaryDir out;
    more.replaceInStrings(u"OUT"_s, out.path());
    message.replace(u"OUT"_s, out.path());
    const CliResult run = runCli(QStringList{u"quantities"_s, project.path(), u"--section"_s, u"1"_s} + more);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.join(u'\n').contains(message), qPrintable(run.err.join(u'\n')));
    QCOMPARE(run.out, QStringList());
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void DrawingAndWorkbookCliTest::drawingHoldsTheGeometry_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QStringList>("range");
    // Without executed levels the blocks come from the quantity run, with
    // them from each chainage's own computation.
    QTest::newRow("sample") << QString() << false << QStringList{};
    QTest::newRow("sample from 1.0 to 1.5") << QString() << false
                                            << QStringList{u"--from"_s, u"1.0"_s, u"--to"_s, u"1.5"_s};
    QTest::newRow("executed levels") << kExecutedEverywhere << true << QStringList{};
    // Executed levels at some chainages only: the others are drawn without.
    QTest::newRow("executed levels up to 0.5, from 0.4 to 0.7")
        << kExecutedEverywhere + u" WHERE Chainage <= 0.5"_s << true
        << QStringList{u"--from"_s, u"0.4"_s, u"--to"_s, u"0.7"_s};
}

// Every block's lines are the points of orvelta-cli geometry at its chainage.
void DrawingAndWorkbookCliTest::drawingHoldsTheGeometry()
{
    QFETCH(QString, survey);
    QFETCH(bool, executed);
    QFETCH(QStringList, range);
    if (!hasPythonModule(u"ezdxf"_s))
        QSKIP("ezdxf (python3-ezdxf) is not installed");
    TestProject project(true, survey);
    const QString drawing = m_folder.filePath(u"sections.dxf"_s);
    QStringList args{u"dxf"_s, project.path(), u"--section"_s, u"1"_s, drawing};
    if (executed)
        args << u"--executed"_s;
    const CliResult run = runCli(args + range);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QStringList chainages = range.isEmpty() ? chainagesOf(project.path(), -1e9, 1e9)
                                                  : chainagesOf(project.path(), range[1].toDouble(), range[3].toDouble());
    QVERIFY(chainages.size() > 3);
    const CliResult check = runReader(u"check_drawing.py"_s, QStringList{drawing, cliPath(), project.path(), u"1"_s,
                                                                       executed ? u"1"_s : u"0"_s}
                                                               + chainages);
    QVERIFY2(check.exitCode == 0, qPrintable((check.out + check.err).join(u'\n')));
}

void DrawingAndWorkbookCliTest::longSectionHoldsTheSeries_data()
{
    QTest::addColumn<QString>("survey");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("datum");
    QTest::newRow("sample") << QString() << false << QStringList{} << u"variable"_s;
    QTest::newRow("executed levels") << kExecutedEverywhere << true << QStringList{} << u"variable"_s;
    // The executed centre line ends where the executed levels do.
    QTest::newRow("executed levels up to 0.5")
        << kExecutedEverywhere + u" WHERE Chainage <= 0.5"_s << true << QStringList{} << u"variable"_s;
    QTest::newRow("fixed datum 95, levels at 1:200")
        << QString() << false << QStringList{u"FixedDatum=True"_s, u"FixedDatumVal=95"_s, u"LSectionScale=200"_s}
        << u"95"_s;
}

// Every vertex of the long section is a level of the section, at the
// scales that its sheets state, above the datum of the L Section options.
void DrawingAndWorkbookCliTest::longSectionHoldsTheSeries()
{
    QFETCH(QString, survey);
    QFETCH(bool, executed);
    QFETCH(QStringList, options);
    QFETCH(QString, datum);
    if (!hasPythonModule(u"ezdxf"_s))
        QSKIP("ezdxf (python3-ezdxf) is not installed");
    if (!pdfTextAvailable())
        QSKIP("pdftotext is not installed");
    TestProject project(true, survey);
    const LongSectionOptions chosen(options);
    const QStringList more = executed ? QStringList{u"--executed"_s} : QStringList{};
    const QString sheets = m_folder.filePath(u"lsection.pdf"_s);
    QCOMPARE(runCli(QStringList{u"lsection"_s, project.path(), u"--section"_s, u"1"_s, u"--pdf"_s, sheets} + more)
                 .exitCode,
             0);
    const QRegularExpressionMatch scales =
        QRegularExpression(u"Scale: horizontal 1:(\\d+), vertical 1:(\\d+)"_s).match(pdfPagesText(sheets, false).value(0));
    QVERIFY(scales.hasMatch());

    const QString drawing = m_folder.filePath(u"long.dxf"_s);
    const CliResult run = runCli(
        QStringList{u"dxf"_s, project.path(), u"--section"_s, u"1"_s, drawing, u"--long-section"_s} + more);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.exitCode, 0);
    const QString levels = m_folder.filePath(u"levels.csv"_s);
    writeLevels(project.db(), levels);
    const QStringList chainages = chainagesOf(project.path(), -1e9, 1e9);
    QVERIFY(chainages.size() > 3);
    const CliResult check = runReader(u"check_long_section.py"_s,
                                      QStringList{drawing, cliPath(), project.path(), u"1"_s, executed ? u"1"_s : u"0"_s,
                                                  scales.captured(1), scales.captured(2), datum, levels}
                                          + chainages);
    QVERIFY2(check.exitCode == 0, qPrintable((check.out + check.err).join(u'\n')));
}

void DrawingAndWorkbookCliTest::drawingRefusesBadLevels_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::newRow("cross-sections") << QStringList{};
    QTest::newRow("cross-sections with executed levels") << QStringList{u"--executed"_s};
    QTest::newRow("long section") << QStringList{u"--long-section"_s};
    QTest::newRow("long section with executed levels") << QStringList{u"--long-section"_s, u"--executed"_s};
}

// The messages of the level check, then the refusal; no file.
void DrawingAndWorkbookCliTest::drawingRefusesBadLevels()
{
    QFETCH(QStringList, more);
    TestProject project(true, u"UPDATE Initial SET [Level]=9e999 WHERE SectionID=1 AND Chainage=0.5 AND Offset=0"_s);
    const CliResult check = runCli({u"check"_s, project.path(), u"--section"_s, u"1"_s});
    QCOMPARE(check.exitCode, 1);
    QVERIFY(!check.err.isEmpty());
    QTemporaryDir out;
    const CliResult run =
        runCli(QStringList{u"dxf"_s, project.path(), u"--section"_s, u"1"_s, out.filePath(u"s.dxf"_s)} + more);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.size() == check.err.size() + 1, qPrintable(run.err.join(u'\n')));
    QCOMPARE(run.err, check.err + QStringList{u"The level check found bad levels in the section; nothing was exported."_s});
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void DrawingAndWorkbookCliTest::drawingBadPaths_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder that does not exist") << u"OUT/missing/s.dxf"_s << QStringList{} << 2
                                                  << u"the folder OUT/missing does not exist"_s;
    QTest::newRow("a folder") << u"OUT/folder"_s << QStringList{} << 2 << u"OUT/folder is a folder"_s;
    QTest::newRow("a read-only file") << u"OUT/kept.dxf"_s << QStringList{} << 2 << u"OUT/kept.dxf is read-only"_s;
    QTest::newRow("an empty range") << u"OUT/s.dxf"_s << QStringList{u"--from"_s, u"5"_s} << 1
                                    << u"no cross-sections to export in that range"_s;
    QTest::newRow("a range that is no number") << u"OUT/s.dxf"_s << QStringList{u"--to"_s, u"x"_s} << 2
                                               << u"usage: orvelta-cli dxf"_s;
    const QStringList longSection{u"--long-section"_s};
    QTest::newRow("long section: a folder that does not exist")
        << u"OUT/missing/s.dxf"_s << longSection << 2 << u"the folder OUT/missing does not exist"_s;
    QTest::newRow("long section: a folder") << u"OUT/folder"_s << longSection << 2 << u"OUT/folder is a folder"_s;
    QTest::newRow("long section: a read-only file")
        << u"OUT/kept.dxf"_s << longSection << 2 << u"OUT/kept.dxf is read-only"_s;
    QTest::newRow("long section with a range") << u"OUT/s.dxf"_s << longSection + QStringList{u"--from"_s, u"1"_s}
                                                << 2 << u"--from and --to choose cross-sections"_s;
}

// Refused with a message naming the path; nothing is left in the folder
// beyond what was there.
void DrawingAndWorkbookCliTest::drawingBadPaths()
{
    QFETCH(QString, target);
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestProject project(true);
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(u"folder"_s));
    QFile kept(out.filePath(u"kept.dxf"_s));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    QVERIFY(kept.setPermissions(QFileDevice::ReadOwner));
    target.replace(u"OUT"_s, out.path());
    message.replace(u"OUT"_s, out.path());
    const CliResult run =
        runCli(QStringList{u"dxf"_s, project.path(), u"--section"_s, u"1"_s, target} + more);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.join(u'\n').contains(message), qPrintable(run.err.join(u'\n')));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"folder"_s, u"kept.dxf"_s}));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

ORVELTA_TEST(DrawingAndWorkbookCliTest)
#include "DrawingAndWorkbookCliTest.moc"
