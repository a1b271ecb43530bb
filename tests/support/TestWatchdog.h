#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test run when one test function runs far longer than it ever
// needs. A fault that makes a loop of the code under test run for ever then
// fails within the limit, naming the function, instead of holding the
// executable until CTest stops it. The limit is a bound on a hang, not a
// measure of speed: it is many times what the slowest run of the guarded
// functions takes, sanitizers included.
class TestWatchdog {
public:
    TestWatchdog(const char* function, std::chrono::seconds limit)
        : m_thread([this, function, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_wake.wait_for(lock, limit, [this] { return m_finished; }))
                qFatal("%s did not finish within %lld s: it is taken to hang", function,
                       static_cast<long long>(limit.count()));
        })
    {
    }
    ~TestWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::thread m_thread;
};
