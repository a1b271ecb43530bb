#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Executed levels below the ground at every chainage, deeper further along
// the section and away from the centre line.
const QString kExecutedEverywhere = QStringLiteral(
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
    "[Level] - 0.2 - Chainage / 4 - abs(Offset) / 100, NULL FROM Initial");

} // namespace

// The exports that other programs open, read back by readers we did not
// write: quantities --xlsx by openpyxl.
class DrawingAndWorkbookCliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void workbookHoldsTheSummary_data();
    void workbookHoldsTheSummary();
    void workbookBadUsageAndPaths_data();
    void workbookBadUsageAndPaths();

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
    QTest::newRow("sample") << QString() << false;
    QTest::newRow("executed levels") << kExecutedEverywhere << true;
}

// The workbook holds, cell by cell, the CSV that the same command prints.
void DrawingAndWorkbookCliTest::workbookHoldsTheSummary()
{
    QFETCH(QString, survey);
    QFETCH(bool, executed);
    if (!hasPythonModule(u"openpyxl"_s))
        QSKIP("openpyxl (python3-openpyxl) is not installed");
    TestProject project(true, survey);
    QStringList args{u"quantities"_s, project.path(), u"--section"_s, u"1"_s};
    if (executed)
        args << u"--executed"_s;
    const CliResult printed = runCli(args);
    QCOMPARE(printed.exitCode, 0);
    const QString csv = m_folder.filePath(u"printed.csv"_s);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(printed.out.join(u'\n').toUtf8() + '\n');
    file.close();

    const QString book = m_folder.filePath(u"q.xlsx"_s);
    const CliResult written = runCli(args + QStringList{u"--xlsx"_s, book});
    QCOMPARE(written.err, QStringList());
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(written.out, QStringList());
    const CliResult check = runReader(u"check_workbook.py"_s, {book, csv});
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

ORVELTA_TEST(DrawingAndWorkbookCliTest)
#include "DrawingAndWorkbookCliTest.moc"
