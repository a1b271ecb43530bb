#include "CliResult.h"
#include "PdfText.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "quantity/VolumeMethod.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList words(const QString& line)
{
    return line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

// Executed levels 0.3 m below the ground at every chainage.
const char* const kExecutedEverywhere =
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
    "[Level]-0.3, NULL FROM Initial";

} // namespace

// orvelta-cli report: the quantity summary as a PDF, read back by a reader
// we did not write.
class ReportCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!cliBuilt())
            QSKIP("orvelta-cli is not built beside the tests");
        if (!pdfTextAvailable())
            QSKIP("pdftotext is not installed");
    }

    // Every row and the totals of `quantities --method M` stand in the
    // report, in order, with the same figures; every page carries the
    // heading naming the method, the column titles and "Page n of m".
    void figuresAsQuantities_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("executedNote");
        QTest::addColumn<QString>("stored"); // the project's method; empty: none stored
        QTest::addColumn<QString>("method"); // the one the report must compute by
        const QString executed = QString::fromLatin1(kExecutedEverywhere);
        const QString notInUse = u"Executed levels: not in use"_s, inUse = u"Executed levels: in use"_s;
        QTest::newRow("sample") << QString() << QStringList() << notInUse << QString() << u"end-area"_s;
        QTest::newRow("with areas") << QString() << QStringList{u"--areas"_s} << notInUse << QString() << u"end-area"_s;
        QTest::newRow("executed levels") << executed << QStringList{u"--executed"_s} << inUse << QString()
                                         << u"end-area"_s;
        QTest::newRow("executed levels with areas")
            << executed << QStringList{u"--executed"_s, u"--areas"_s} << inUse << QString() << u"end-area"_s;
        QTest::newRow("--method prismoidal")
            << QString() << QStringList{u"--method"_s, u"prismoidal"_s} << notInUse << QString() << u"prismoidal"_s;
        QTest::newRow("--method simpson, executed levels with areas")
            << executed << QStringList{u"--executed"_s, u"--areas"_s, u"--method"_s, u"simpson"_s} << inUse
            << QString() << u"simpson"_s;
        QTest::newRow("the project's prismoidal") << QString() << QStringList() << notInUse << u"prismoidal"_s
                                                  << u"prismoidal"_s;
        QTest::newRow("--method end-area over the project's")
            << QString() << QStringList{u"--method"_s, u"end-area"_s} << notInUse << u"simpson"_s << u"end-area"_s;
    }
    void figuresAsQuantities()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, options);
        QFETCH(QString, executedNote);
        QFETCH(QString, stored);
        QFETCH(QString, method);
        TestProject project(true, fixture);
        if (!stored.isEmpty())
            VolumeMethods::write(project.db(), VolumeMethods::fromKey(stored).value());
        const QStringList section = {project.path(), u"--section"_s, u"1"_s};
        const QStringList executed = options.contains(u"--executed"_s) ? QStringList{u"--executed"_s} : QStringList();
        const CliResult quantities =
            runCli(QStringList{u"quantities"_s} + section + executed + QStringList{u"--method"_s, method});
        QCOMPARE(quantities.exitCode, 0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const CliResult report = runCli(QStringList{u"report"_s} + section + QStringList{u"--pdf"_s, pdf} + options);
        QCOMPARE(report.exitCode, 0);
        const QStringList pages = pdfPagesText(pdf, true);
        QVERIFY(!pages.isEmpty());

        const QString methodNote = u"Volume method: "_s + VolumeMethods::title(VolumeMethods::fromKey(method).value());
        QStringList lines;
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages.at(i);
            QVERIFY2(page.contains(u"Page %1 of %2"_s.arg(i + 1).arg(pages.size())), qPrintable(u"page %1"_s.arg(i + 1)));
            QVERIFY(page.contains(u"Package: Demo Package"_s));
            QVERIFY(page.contains(u"Section: Main Canal"_s));
            QVERIFY2(page.contains(methodNote), qPrintable(methodNote));
            QVERIFY(page.contains(executedNote));
            QVERIFY(QRegularExpression(u"Chainage\\s+Cut Area\\s+Fill Area\\s+Cut Volume\\s+Fill Volume"_s)
                        .match(page)
                        .hasMatch());
            lines += page.split(u'\n');
        }
        // The CSV rows without their empty cells, each found as a line of
        // its own after the one before; the report's totals row is "Total"
        // whatever the method, which its heading names instead.
        qsizetype at = 0;
        const QStringList rows = quantities.out.mid(1);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList expected = rows.at(r).split(u',', Qt::SkipEmptyParts);
            if (r == rows.size() - 1) {
                QVERIFY(expected.first().startsWith(u"Total"_s));
                expected.first() = u"Total"_s;
            }
            while (at < lines.size() && words(lines.at(at)) != expected)
                ++at;
            QVERIFY2(at < lines.size(), qPrintable(u"not in the report: "_s + rows.at(r)));
            ++at;
        }
        // Without areas there is no other line of figures.
        if (!options.contains(u"--areas"_s)) {
            const QRegularExpression figures(u"^\\s*-?\\d+\\.\\d{3}\\s"_s);
            QCOMPARE(lines.filter(figures).size(), quantities.out.size() - 2);
        }
    }

    // Levels that the level check refuses: its messages, no file, exit 1.
    void refusesBadLevels()
    {
        TestProject project(true, u"UPDATE Initial SET [Level]=9e999 WHERE SectionID=1 AND Chainage=0.5 AND Offset=0"_s);
        const QStringList section = {project.path(), u"--section"_s, u"1"_s};
        const CliResult check = runCli(QStringList{u"check"_s} + section);
        QCOMPARE(check.exitCode, 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const CliResult r = runCli(QStringList{u"report"_s} + section + QStringList{u"--pdf"_s, pdf});
        QCOMPARE(r.exitCode, 1);
        for (const QString& message : check.err)
            QVERIFY2(r.err.contains(message), qPrintable(message));
        QVERIFY(!QFile::exists(pdf));
    }

    void refusesUnknownMethod()
    {
        TestProject project(true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const CliResult r =
            runCli({u"report"_s, project.path(), u"--section"_s, u"1"_s, u"--pdf"_s, pdf, u"--method"_s, u"average"_s});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(u"--method takes end-area, prismoidal or simpson"_s), qPrintable(r.err.join(u'\n')));
        QVERIFY(!QFile::exists(pdf));
    }

    void refusesMissingPdf()
    {
        TestProject project(true);
        const CliResult r = runCli({u"report"_s, project.path(), u"--section"_s, u"1"_s});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.join(u'\n').contains(u"usage: orvelta-cli report"_s));
    }
};

ORVELTA_TEST(ReportCommandTest)
#include "ReportCommandTest.moc"
