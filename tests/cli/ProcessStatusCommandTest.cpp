#include "CliResult.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

// orvelta-cli keeps the password out of core dumps even when its caller
// allows them.
class ProcessStatusCommandTest : public QObject {
    Q_OBJECT
private slots:
    void cliIsNotDumpable();
};

void ProcessStatusCommandTest::cliIsNotDumpable()
{
    const QString cli = cliPath();
    if (!QFile::exists(cli))
        QSKIP("orvelta-cli is not built beside the tests");
    QProcess process;
    // As "ulimit -c unlimited" in the shell that starts it.
    process.setChildProcessModifier([] {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
    });
    process.start(cli, {u"process-status"_s});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(out));
    QCOMPARE(out, u"dumpable: 0\ncore file size limit: 0 (hard 0)\n"_s);
}

ORVELTA_TEST(ProcessStatusCommandTest)
#include "ProcessStatusCommandTest.moc"
