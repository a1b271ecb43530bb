#include "CliResult.h"
#include "PdfText.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimit = false;   // the sanitizer reserves terabytes of address space
#else
constexpr bool kAddressLimit = true;
#endif

struct Run {
    int exitCode = -1;   // -1: killed, or it did not end
    QStringList err;
};

// orvelta-cli as a child process that may take at most 2 GB of memory, so
// that a drawing which grows with the value of a level stops at the limit
// instead of taking the machine.
Run runBoundedCli(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, TestEnvironment::configHome());
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        if (kAddressLimit) {
            const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
            setrlimit(RLIMIT_AS, &limit);
        }
    });
    process.start(cliPath(), args);
    Run run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

QStringList withoutPlatformNotes(QStringList lines)
{
    lines.removeIf([](const QString& l) { return l.startsWith(u"QStandardPaths:"_s); });
    return lines;
}

} // namespace

// orvelta-cli sheets on sections whose levels the level check refuses.
class SheetsCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!cliBuilt())
            QSKIP("orvelta-cli is not built beside the tests");
    }

    // The sheets refuse what `check` refuses, with the same messages, write
    // nothing and exit 1; levels of any size cost no more memory than others.
    void refusesBadLevels_data()
    {
        QTest::addColumn<QString>("fixture");
        const QString point = u" WHERE SectionID=1 AND Chainage=0.5 AND Offset=0"_s;
        QTest::newRow("level 9e999") << u"UPDATE Initial SET [Level]=9e999"_s + point;
        QTest::newRow("level 1e308") << u"UPDATE Initial SET [Level]=1e308"_s + point;
        QTest::newRow("level -1e308") << u"UPDATE Initial SET [Level]=-1e308"_s + point;
        QTest::newRow("level as text") << u"UPDATE Initial SET [Level]='high'"_s + point;
        QTest::newRow("Null level") << u"UPDATE Initial SET [Level]=NULL"_s + point;
        QTest::newRow("two points at one offset")
            << u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.5, 0, 101)"_s;
        QTest::newRow("offset 1e308") << u"UPDATE Initial SET Offset=1e308"_s + point;
        QTest::newRow("infinite chainage")
            << u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 9e999, 0, 101)"_s;
        QTest::newRow("design level 9e999") << u"UPDATE DesignLevels SET [Level]=9e999 WHERE SectionID=1 AND Chainage=0"_s;
    }
    void refusesBadLevels()
    {
        QFETCH(QString, fixture);
        TestProject project(true, fixture);
        const QStringList section = {project.path(), u"--section"_s, u"1"_s};
        const Run check = runBoundedCli(QStringList{u"check"_s} + section);
        QCOMPARE(check.exitCode, 1);
        QVERIFY(!check.err.isEmpty());

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"sheets.pdf"_s);
        const Run sheets = runBoundedCli(QStringList{u"sheets"_s} + section + QStringList{u"--pdf"_s, pdf});
        QCOMPARE(sheets.exitCode, 1);
        QCOMPARE(withoutPlatformNotes(sheets.err),
                 check.err + QStringList{u"The level check found bad levels in the section; nothing was written."_s});
        QVERIFY(!QFile::exists(pdf));
    }

    // The PDF read back by pdftotext: the title block of every page, the
    // scale note, and the areas of a chainage equal to those of
    // `area-details` for it; with executed levels in use, the executed
    // areas too, and the note on a chainage without executed levels.
    void pdfTextAsTheAreaCalculation_data()
    {
        QTest::addColumn<bool>("executed");
        QTest::newRow("design and ground") << false;
        QTest::newRow("executed levels") << true;
    }
    void pdfTextAsTheAreaCalculation()
    {
        QFETCH(bool, executed);
        if (!pdfTextAvailable())
            QSKIP("pdftotext is not installed");
        // Executed levels 0.3 m below the ground at chainage 0 only.
        TestProject project(true, u"INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) SELECT SectionID, "
                                  u"Chainage, Offset, [Level] - 0.3 FROM Initial WHERE SectionID=1 AND Chainage=0"_s);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"sheets.pdf"_s);
        QStringList args{u"sheets"_s, project.path(), u"--section"_s, u"1"_s, u"--pdf"_s, pdf};
        if (executed)
            args << u"--executed"_s;
        const CliResult sheets = runCli(args);
        QCOMPARE(sheets.exitCode, executed ? 1 : 0);   // the chainages without executed levels are reported
        const QStringList pages = pdfPagesText(pdf, false);
        QVERIFY(pages.size() > 2);
        for (int i = 0; i < pages.size(); ++i) {
            for (const QString& field : {u"CROSS SECTIONS"_s, u"Package: Demo Package"_s, u"Section: Main Canal"_s,
                                         u"Scale 1:250"_s, u"offsets and levels alike, 1 m = 4.00 mm"_s, u"Date: "_s,
                                         u"Sheet %1 of %2"_s.arg(i + 1).arg(pages.size())})
                QVERIFY2(pages[i].contains(field), qPrintable(u"page %1: %2"_s.arg(i + 1).arg(field)));
        }
        QVERIFY(pages.first().contains(executed ? u"Chainage 0.000 to 0.000 km"_s : u"Chainage 0.000 to 0.020 km"_s));
        QVERIFY(pages.last().contains(u"to 2.000 km"_s));
        QCOMPARE(pages.first().contains(u"Executed levels in use"_s), executed);

        // The summary row of the area calculation: cut and fill in columns
        // 8 and 9, the executed cut and fill in 15 and 16.
        const auto summary = [&](const QString& chainage) {
            QStringList a{u"area-details"_s, project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, chainage};
            if (executed)
                a << u"--executed"_s;
            const CliResult details = runCli(a);
            return details.out.last().split(u',');
        };
        const QStringList first = summary(u"0"_s);
        QVERIFY(pages.first().contains(u"Cut area %1 m\u00B2"_s.arg(first[8])));
        QVERIFY(pages.first().contains(u"Fill area %1 m\u00B2"_s.arg(first[9])));
        QCOMPARE(pages.first().contains(u"Executed cut area %1 m\u00B2"_s.arg(first.value(15))), executed);
        QCOMPARE(pages.first().contains(u"Executed fill area %1 m\u00B2"_s.arg(first.value(16))), executed);
        QVERIFY(!pages.first().contains(u"No executed levels at this chainage"_s));
        const QString second = pages.filter(u"CHAINAGE 0.020 km"_s).value(0);
        QCOMPARE(second.contains(u"No executed levels at this chainage"_s), executed);
        QCOMPARE(second.contains(u"Cut area"_s), !executed);
        if (!executed) {
            const QStringList middle = summary(u"1"_s);
            const QString page = pages.filter(u"CHAINAGE 1.000 km"_s).value(0);
            QVERIFY(page.contains(u"Cut area %1 m\u00B2"_s.arg(middle[8])));
            QVERIFY(page.contains(u"Fill area %1 m\u00B2"_s.arg(middle[9])));
        }
    }
};

ORVELTA_TEST(SheetsCommandTest)
#include "SheetsCommandTest.moc"
