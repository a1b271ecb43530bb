#include "TestRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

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

    QTest::newRow("plain") << QStringList{"10-3-2"} << 0 << "9\n" << "";
    QTest::newRow("leading minus is a formula, not an option") << QStringList{"-2^2"} << 0 << "4\n" << "";
    QTest::newRow("Single format") << QStringList{"1/3"} << 0 << "0.3333333\n" << "";
    QTest::newRow("exponent form") << QStringList{"1/3000000"} << 0 << "3.333333E-07\n" << "";
    QTest::newRow("variables in order")
        << QStringList{"$WIDTH/$w", "W=2.5", "WIDTH=10"} << 0 << "4\n" << "";
    QTest::newRow("redefined variable") << QStringList{"$A*2", "A=1", "A=3"} << 0 << "6\n" << "";
    QTest::newRow("failure shows the substituted formula")
        << QStringList{"$A+$B", "A=1.5"} << 1 << "" << "1.5+$B\n";
    QTest::newRow("division by zero") << QStringList{"1/0"} << 1 << "" << "1/0\n";
    QTest::newRow("no formula") << QStringList{} << 2 << "" << "usage: orvelta-cli eval FORMULA [NAME=VALUE ...]\n";
    QTest::newRow("value not a number") << QStringList{"$A", "A=x"} << 2 << ""
                                        << "eval: \"A=x\" is not NAME=VALUE with a number as VALUE\n";
    QTest::newRow("no name") << QStringList{"1", "=2"} << 2 << ""
                             << "eval: \"=2\" is not NAME=VALUE with a number as VALUE\n";
}

void EvalCommandTest::eval()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli");
    QVERIFY2(QFileInfo(program).isExecutable(), "orvelta-cli is built beside the tests");
    QProcess cli;
    cli.start(program, QStringList{"eval"} + args);
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    QCOMPARE(cli.exitCode(), exitCode);
}

ORVELTA_TEST(EvalCommandTest)
#include "EvalCommandTest.moc"
