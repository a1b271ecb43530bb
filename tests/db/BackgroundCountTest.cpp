#include "TestProject.h"
#include "TestRegistry.h"

#include "db/BackgroundCount.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/KeyDerivation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kCountInitial = u"SELECT Count(*) FROM Initial WHERE SectionID=1"_s;

// A statement that takes many seconds to finish unless it is stopped.
const QString kEndlessCount = u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000000000) "
                              u"SELECT Count(*) FROM n"_s;

Database::ReaderKey keyOf(const Database& db)
{
    return db.readerKey();
}

} // namespace

class BackgroundCountTest : public QObject {
    Q_OBJECT
private slots:
    void theRawKeyIsSqlCiphersOwn();
    void readerOpensOnlyWithTheFilesRawKey_data();
    void readerOpensOnlyWithTheFilesRawKey();
    void countArrivesQueued_data();
    void countArrivesQueued();
    void waitTakesTheResultInsteadOfTheSignal();
    void aRunningCountStopsAtOnce_data();
    void aRunningCountStopsAtOnce();
};

void BackgroundCountTest::theRawKeyIsSqlCiphersOwn()
{
    // The file was made by SQLCipher from the password alone; its own
    // derivation and ours give the same key, which opening then uses.
    TestProject project(true);
    Database db;
    QString error;
    QVERIFY2(db.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    const Database::ReaderKey key = db.readerKey();
    QCOMPARE(key.path, project.path());
    QCOMPARE(key.pageSize, Database::kPageSize);
    QCOMPARE(key.rawKey.size(), 2 + 2 * KeyDerivation::kKeyBytes + 1);
    QVERIFY(key.rawKey.startsWith("x'"));
    QVERIFY(!key.rawKey.contains(TestEnvironment::password().toUtf8()));
    QFile file(project.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray salt = file.read(KeyDerivation::kSaltBytes);
    QCOMPARE(key.rawKey, KeyDerivation::rawKey(TestEnvironment::password().toUtf8(), salt));
    // Another salt, another key.
    QVERIFY(key.rawKey != KeyDerivation::rawKey(TestEnvironment::password().toUtf8(), QByteArray(16, 'a')));
    db.close();
    QVERIFY(db.readerKey().rawKey.isEmpty());
}

void BackgroundCountTest::readerOpensOnlyWithTheFilesRawKey_data()
{
    QTest::addColumn<QByteArray>("rawKey");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the file's raw key") << QByteArray() << true;
    QTest::newRow("another raw key") << QByteArray("x'" + QByteArray(64, '7') + "'") << false;
    QTest::newRow("a raw key cut short") << QByteArray("x'" + QByteArray(60, '7') + "'") << false;
    QTest::newRow("no key") << QByteArray("") << false;
}

void BackgroundCountTest::readerOpensOnlyWithTheFilesRawKey()
{
    QFETCH(QByteArray, rawKey);
    QFETCH(bool, opens);
    TestProject project(true);
    Database db;
    QString error;
    QVERIFY2(db.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    Database::ReaderKey key = db.readerKey();
    if (!rawKey.isNull())
        key.rawKey = rawKey;
    Database reader;
    QCOMPARE(reader.openReader(key, &error), opens);
    QCOMPARE(reader.isOpen(), opens);
    if (opens) {
        QVERIFY(reader.isReadOnly());
        QCOMPARE(reader.scalar(kCountInitial), db.scalar(kCountInitial));
        QVERIFY_THROWS_EXCEPTION(DbError, reader.execute(u"DELETE FROM Initial"_s));
    } else {
        QVERIFY2(error.contains(u"wrong password or not a project database."_s), qPrintable(error));
        QVERIFY2(error.contains(project.path()), qPrintable(error));
        QVERIFY(!error.contains(QString::fromLatin1(db.readerKey().rawKey)));
    }
}

void BackgroundCountTest::countArrivesQueued_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("wrongKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("the section's rows") << kCountInitial << false << QString();
    QTest::newRow("a wrong raw key") << kCountInitial << true << u"wrong password or not a project database."_s;
    QTest::newRow("a statement the file refuses") << u"SELECT Count(*) FROM NoSuchTable"_s << false
                                                  << u"no such table: NoSuchTable"_s;
}

void BackgroundCountTest::countArrivesQueued()
{
    QFETCH(QString, sql);
    QFETCH(bool, wrongKey);
    QFETCH(QString, message);
    TestProject project(true);
    Database db;
    QString error;
    QVERIFY2(db.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    Database::ReaderKey key = keyOf(db);
    if (wrongKey)
        key.rawKey = "x'" + QByteArray(64, 'f') + "'";
    BackgroundCount count;
    QSignalSpy counted(&count, &BackgroundCount::counted);
    QSignalSpy failed(&count, &BackgroundCount::failed);
    count.start(key, sql);
    QVERIFY(count.isRunning());
    // Told through this thread's events only, never from the count's thread.
    QThread::msleep(50);
    QCOMPARE(counted.size() + failed.size(), 0);
    QTRY_COMPARE(counted.size() + failed.size(), 1);
    QVERIFY(!count.isRunning());
    if (message.isEmpty()) {
        QCOMPARE(counted.at(0).at(0).toLongLong(), db.scalar(kCountInitial).toLongLong());
        QVERIFY(counted.at(0).at(0).toLongLong() > 0);
    } else {
        const QString told = failed.at(0).at(0).toString();
        QVERIFY2(told.contains(message), qPrintable(told));
        QVERIFY(!told.contains(QString::fromLatin1(db.readerKey().rawKey)));
    }
    // Nothing more comes.
    QTest::qWait(20);
    QCOMPARE(counted.size() + failed.size(), 1);
}

void BackgroundCountTest::waitTakesTheResultInsteadOfTheSignal()
{
    TestProject project(true);
    Database db;
    QString error;
    QVERIFY2(db.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    BackgroundCount count;
    QSignalSpy counted(&count, &BackgroundCount::counted);
    count.start(keyOf(db), kCountInitial);
    const BackgroundCount::Result result = count.wait();
    QVERIFY(result.ok);
    QCOMPARE(result.rows, db.scalar(kCountInitial).toLongLong());
    QVERIFY(!count.isRunning());
    QTest::qWait(50);
    QCOMPARE(counted.size(), 0);
}

void BackgroundCountTest::aRunningCountStopsAtOnce_data()
{
    // How the count is ended while it runs: each must stop its statement
    // (or its wait for a lock), join its thread and tell nothing.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled mid-statement") << kEndlessCount << false << u"cancel"_s;
    QTest::newRow("started again mid-statement") << kEndlessCount << false << u"restart"_s;
    QTest::newRow("destroyed mid-statement") << kEndlessCount << false << u"destroy"_s;
    QTest::newRow("destroyed while waiting for a lock") << kCountInitial << true << u"destroy"_s;
}

void BackgroundCountTest::aRunningCountStopsAtOnce()
{
    QFETCH(QString, sql);
    QFETCH(bool, locked);
    QFETCH(QString, how);
    TestProject project(true);
    Database db;
    QString error;
    QVERIFY2(db.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    Database other;
    QVERIFY2(other.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    if (locked)
        other.execute(u"BEGIN EXCLUSIVE"_s);
    auto count = std::make_unique<BackgroundCount>();
    QSignalSpy counted(count.get(), &BackgroundCount::counted);
    QSignalSpy failed(count.get(), &BackgroundCount::failed);
    count->start(keyOf(db), sql);
    // Well into the statement, or into the wait for the lock (3 s).
    QThread::msleep(200);
    QElapsedTimer stopping;
    stopping.start();
    if (how == u"cancel"_s)
        count->cancel();
    else if (how == u"restart"_s)
        count->start(keyOf(db), kCountInitial);
    else
        count.reset();
    // Well under the 3 s a lock is waited for, with room for a busy machine.
    QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    if (locked)
        other.rollback();
    if (how == u"restart"_s) {
        QTRY_COMPARE(counted.size(), 1);
        QCOMPARE(counted.at(0).at(0).toLongLong(), db.scalar(kCountInitial).toLongLong());
    } else {
        QTest::qWait(50);
        if (count) {
            QVERIFY(!count->isRunning());
            QCOMPARE(counted.size() + failed.size(), 0);
        }
    }
    QCOMPARE(failed.size(), 0);
}

ORVELTA_TEST(BackgroundCountTest)
#include "BackgroundCountTest.moc"
