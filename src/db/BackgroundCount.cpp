#include "db/BackgroundCount.h"

#include "db/DbError.h"
#include "db/Statement.h"

#include <QMetaObject>
#include <QThread>

BackgroundCount::BackgroundCount(QObject* parent) : QObject(parent) {}

BackgroundCount::~BackgroundCount()
{
    cancel();
}

void BackgroundCount::start(const Database::ReaderKey& key, const QString& sql)
{
    cancel();
    m_stop = false;
    m_told = false;
    const int run = ++m_run;
    m_thread.reset(QThread::create([this, key, sql, run] {
        m_result = count(key, sql, &m_stop);
        // Posted to this object: dropped with it when it is destroyed first.
        QMetaObject::invokeMethod(this, [this, run] { tell(run); }, Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("BackgroundCount"));
    m_thread->start();
}

BackgroundCount::Result BackgroundCount::count(const Database::ReaderKey& key, const QString& sql,
                                               const std::atomic_bool* stop)
{
    Database reader;
    Result result;
    if (!reader.openReader(key, &result.error, stop))
        return result;
    try {
        Statement st = reader.prepare(sql);
        result.rows = st.step() ? st.columnInt64(0) : 0;
        result.ok = true;
    } catch (const DbError& e) {
        result.error = e.description();
    }
    return result;
}

BackgroundCount::Result BackgroundCount::wait()
{
    m_thread->wait();
    m_told = true;
    return m_result;
}

void BackgroundCount::tell(int run)
{
    if (run != m_run || m_told)
        return;
    m_thread->wait();
    m_told = true;
    if (m_result.ok)
        emit counted(m_result.rows);
    else
        emit failed(m_result.error);
}

void BackgroundCount::cancel()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    m_thread.reset();
    m_told = true;
}
