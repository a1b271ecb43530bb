#include "CliResult.h"
#include "TestRegistry.h"

#include "core/ProgramVersion.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// --version of both programs and orvelta-cli --help, from which the manual
// page is made.
class HelpCommandTest : public QObject {
    Q_OBJECT
private slots:
    void version_data();
    void version();
    void helpNamesEveryCommand();
};

void HelpCommandTest::version_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("orvelta-cli") << u"orvelta-cli"_s;
    // Answered without a display.
    QTest::newRow("orvelta") << u"orvelta"_s;
}

void HelpCommandTest::version()
{
    QFETCH(QString, program);
    const CliResult run = runProgram(QCoreApplication::applicationDirPath() + u'/' + program, {u"--version"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QStringList());
    QCOMPARE(run.out, QStringList{program + u' ' + ProgramVersion::text()});
    // The project version of CMake comes first.
    const QString number =
        u"%1.%2.%3"_s.arg(ORVELTA_VERSION_MAJOR).arg(ORVELTA_VERSION_MINOR).arg(ORVELTA_VERSION_PATCH);
    QVERIFY2(run.out.first().startsWith(program + u' ' + number), qPrintable(run.out.first()));
}

void HelpCommandTest::helpNamesEveryCommand()
{
    const CliResult help = runCli({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.err, QStringList());
    // The commands of the usage that bad usage prints.
    const CliResult usage = runCli({});
    QCOMPARE(usage.exitCode, 2);
    QCOMPARE(usage.err.value(0), u"usage: orvelta-cli COMMAND ..."_s);
    const QRegularExpression commandLine(u"^  ([a-z-]+) "_s);
    QStringList commands;
    for (const QString& line : usage.err.mid(1)) {
        const QRegularExpressionMatch match = commandLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        commands << match.captured(1);
        // The help's synopsis gives the same form, the first after "Usage:".
        const QString form = u"orvelta-cli "_s + line.trimmed();
        QVERIFY2(help.out.contains(u"Usage: "_s + form) || help.out.contains(u"  or:  "_s + form), qPrintable(form));
    }
    QVERIFY(help.out.first().startsWith(u"Usage: orvelta-cli create-db "_s));
    QVERIFY(commands.contains(u"quantities"_s));
    for (const QString& command : commands) {
        // Each is a command of the program, which answers with its own usage...
        const CliResult bare = runCli({command});
        QCOMPARE(bare.exitCode, 2);
        QVERIFY2(!bare.err.contains(usage.err.first()), qPrintable(command));
        // ...and the help says what it does.
        QVERIFY2(help.out.filter(QRegularExpression(u"^  "_s + command + u"  +\\S"_s)).size() == 1,
                 qPrintable(command));
    }
}

ORVELTA_TEST(HelpCommandTest)
#include "HelpCommandTest.moc"
