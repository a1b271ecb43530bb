#include "CliResult.h"
#include "TestRegistry.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// orvelta-cli eval, run as a user runs it (the program sits beside the tests).
class EvalCommandTest : public QObject {
    Q_OBJECT

private slots:
    void eval_data();
    void eval();
};

void EvalCommandTest::eval_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("plain") << QStringList{u"10-3-2"_s} << 0 << u"9\n"_s << u""_s;
    QTest::newRow("leading minus is a formula, not an option") << QStringList{u"-2^2"_s} << 0 << u"4\n"_s << u""_s;
    QTest::newRow("Single format") << QStringList{u"1/3"_s} << 0 << u"0.3333333\n"_s << u""_s;
    QTest::newRow("exponent form") << QStringList{u"1/3000000"_s} << 0 << u"3.333333E-07\n"_s << u""_s;
    QTest::newRow("variables in order")
        << QStringList{u"$WIDTH/$w"_s, u"W=2.5"_s, u"WIDTH=10"_s} << 0 << u"4\n"_s << u""_s;
    QTest::newRow("redefined variable") << QStringList{u"$A*2"_s, u"A=1"_s, u"A=3"_s} << 0 << u"6\n"_s << u""_s;
    QTest::newRow("failure shows the substituted formula")
        << QStringList{u"$A+$B"_s, u"A=1.5"_s} << 1 << u""_s << u"1.5+$B\n"_s;
    QTest::newRow("division by zero") << QStringList{u"1/0"_s} << 1 << u""_s << u"1/0\n"_s;
    QTest::newRow("no formula") << QStringList{} << 2 << "" << "usage: orvelta-cli eval FORMULA [NAME=VALUE ...]\n";
    QTest::newRow("value not a number") << QStringList{u"$A"_s, u"A=x"_s} << 2 << u""_s
                                        << "eval: \"A=x\" is not NAME=VALUE with a number as VALUE\n";
    QTest::newRow("no name") << QStringList{u"1"_s, u"=2"_s} << 2 << u""_s
                             << "eval: \"=2\" is not NAME=VALUE with a number as VALUE\n";
}

void EvalCommandTest::eval()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString program = cliPath();
    QVERIFY2(QFileInfo(program).isExecutable(), "orvelta-cli is built beside the tests");
    QProcess cli;
    cli.start(program, QStringList{u"eval"_s} + args);
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    QCOMPARE(cli.exitCode(), exitCode);
}

ORVELTA_TEST(EvalCommandTest)
#include "EvalCommandTest.moc"
