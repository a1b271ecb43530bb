#include "TestRegistry.h"

#include "core/DisableCoreDumps.h"

#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class DisableCoreDumpsTest : public QObject {
    Q_OBJECT
private slots:
    void leavesNoCoreAndNoDumpableProcess();
};

void DisableCoreDumpsTest::leavesNoCoreAndNoDumpableProcess()
{
    // In a child process, so that the test process itself stays dumpable.
    // The exit status carries one bit for each property checked.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        const bool called = disableCoreDumps();
        rlimit core{};
        const bool noCoreFile = ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 && core.rlim_max == 0;
        const bool notDumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        ::_exit((called ? 0 : 1) | (noCoreFile ? 0 : 2) | (notDumpable ? 0 : 4));
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

ORVELTA_TEST(DisableCoreDumpsTest)
#include "DisableCoreDumpsTest.moc"
