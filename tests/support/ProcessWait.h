#pragma once

#include <QProcess>

// Waits until a started process has ended. QProcess::waitForFinished returns
// false for a process whose end the event loop has already taken in (during
// a QTest::qWait, say), so a fast process would read as one that timed out.
inline bool waitUntilFinished(QProcess& process, int timeoutMs = 120000)
{
    if (process.state() == QProcess::NotRunning)
        return process.error() != QProcess::FailedToStart;
    return process.waitForFinished(timeoutMs);
}
