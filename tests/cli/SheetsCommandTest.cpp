#include "CliResult.h"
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
};

ORVELTA_TEST(SheetsCommandTest)
#include "SheetsCommandTest.moc"
