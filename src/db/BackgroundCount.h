#pragma once

#include "db/Database.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Counts the rows of a query on a thread of its own, through a read-only
// connection to the file keyed with its raw key (Database::readerKey), so
// that the thread that asked goes on meanwhile and no key is derived again.
// The result comes back to the object's thread as a queued call and is told
// by counted() or failed(), once; wait() takes it at once instead. A count
// that is cancelled, started again or still running when the object is
// destroyed is stopped within a few thousand steps of its statement, its
// thread joined and its result dropped.
class BackgroundCount : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false;
        qint64 rows = 0;
        QString error; // when not ok
    };

    explicit BackgroundCount(QObject* parent = nullptr);
    ~BackgroundCount() override;

    // Starts counting: sql returns the count in its first column.
    void start(const Database::ReaderKey& key, const QString& sql);
    // A count started and not yet told or taken.
    bool isRunning() const { return m_thread && !m_told; }
    // Waits for the running count and takes its result, which is then not
    // told. Only while isRunning().
    Result wait();
    void cancel();

signals:
    void counted(qint64 rows);
    void failed(const QString& message);

private:
    static Result count(const Database::ReaderKey& key, const QString& sql, const std::atomic_bool* stop);
    void tell(int run);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_stop{false};
    Result m_result; // written by the thread, read once it has ended
    int m_run = 0;   // the count started last; earlier ones are not told
    bool m_told = true;
};
