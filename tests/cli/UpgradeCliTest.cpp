#include "CliResult.h"
#include "ProcessWait.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "db/ProjectUpgrade.h"
#include "db/SampleProject.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// When the import starts, counted by what the upgrade has visibly done.
enum class Moment {
    BeforeUpgrade, // the import first, the upgrade right after it
    LockHeld,      // the upgrade holds the write lock of the file
    CopyWritten,   // the upgrade's copy exists beside the file
    Replaced,      // the copy has been renamed over the file
    AfterUpgrade,  // the upgrade has ended
};

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A connection of the test's own that tells whether another one holds the
// write lock of the file (or rather its first inode: after a rename it sees
// the old file, which nobody locks any more).
class LockProbe {
public:
    explicit LockProbe(const QString& path)
    {
        QString error;
        if (!m_db.open(path, TestEnvironment::password(), &error))
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
        sqlite3_busy_timeout(m_db.handle(), 0);
    }
    bool writeLockHeld() const
    {
        if (sqlite3_exec(m_db.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return true;
        return sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK;
    }

private:
    Database m_db;
};

// Waits until condition holds or the process has ended; whether it held.
bool waitUntil(QProcess& process, const std::function<bool()>& condition)
{
    while (!condition()) {
        if (process.state() == QProcess::NotRunning || process.waitForFinished(1))
            return false;
    }
    return true;
}

QString output(QProcess& process)
{
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

// orvelta-cli upgrade, with another orvelta-cli writing to the same file.
class UpgradeCliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keepsEveryRowWrittenDuringAnUpgrade_data();
    void keepsEveryRowWrittenDuringAnUpgrade();

private:
    QTemporaryDir m_folder;
    QString m_earlier; // a project of 1 KB pages, large enough to take a while to upgrade
    qint64 m_initialRows = 0;
};

void UpgradeCliTest::initTestCase()
{
    if (!QFile::exists(cliPath()))
        QSKIP("orvelta-cli is not built beside the tests");
    TestEnvironment::configHome();
    const QString current = m_folder.filePath(u"current.mdb"_s);
    m_earlier = m_folder.filePath(u"earlier.mdb"_s);
    Database made;
    QString error;
    QVERIFY2(SampleProject::createEmpty(made, current, TestEnvironment::password(), &error), qPrintable(error));
    SampleProject::fillSample(made, SampleProject::Options{2000, 41, 7});
    m_initialRows = made.scalar(u"SELECT count(*) FROM Initial"_s).toLongLong();
    QFile(m_earlier).open(QIODevice::WriteOnly);
    Statement attach = made.prepare(u"ATTACH DATABASE ? AS earlier KEY ?"_s);
    attach.bind(1, m_earlier).bind(2, TestEnvironment::password());
    attach.run();
    made.execute(u"PRAGMA earlier.cipher_page_size = 1024"_s);
    made.scalar(u"SELECT sqlcipher_export('earlier')"_s);
    made.execute(u"DETACH DATABASE earlier"_s);
}

void UpgradeCliTest::keepsEveryRowWrittenDuringAnUpgrade_data()
{
    QTest::addColumn<Moment>("moment");
    QTest::newRow("import before the upgrade") << Moment::BeforeUpgrade;
    QTest::newRow("import while the upgrade holds the lock") << Moment::LockHeld;
    QTest::newRow("import while the copy is written") << Moment::CopyWritten;
    QTest::newRow("import once the copy has replaced the file") << Moment::Replaced;
    QTest::newRow("import after the upgrade") << Moment::AfterUpgrade;
}

void UpgradeCliTest::keepsEveryRowWrittenDuringAnUpgrade()
{
    QFETCH(Moment, moment);
    const QString path = m_folder.filePath(QStringLiteral("job-%1.mdb").arg(int(moment)));
    QFile::remove(path);
    QVERIFY(QFile::copy(m_earlier, path));
    const QString csv = m_folder.filePath(u"levels.csv"_s);
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Chainage,Offset,Level\n0.01,0,100\n0.01,1,100.5\n");
    }
    const ino_t original = inodeOf(path);
    const LockProbe probe(path);

    QProcess upgrade, import;
    const QStringList importArgs{u"import-levels"_s, path, u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, csv};
    if (moment == Moment::BeforeUpgrade)
        import.start(cliPath(), importArgs);
    upgrade.start(cliPath(), {u"upgrade"_s, path});
    QVERIFY(upgrade.waitForStarted());
    // A moment that a busy machine lets pass unseen leaves the import to
    // run after the upgrade: the outcome is checked all the same.
    bool seen = true;
    switch (moment) {
    case Moment::BeforeUpgrade:
        break;
    case Moment::LockHeld:
        seen = waitUntil(upgrade, [&] { return probe.writeLockHeld(); });
        break;
    case Moment::CopyWritten:
        seen = waitUntil(upgrade, [&] { return QFile::exists(ProjectUpgrade::temporaryPath(path)); });
        break;
    case Moment::Replaced:
        seen = waitUntil(upgrade, [&] { return inodeOf(path) != original; });
        break;
    case Moment::AfterUpgrade:
        QVERIFY(waitUntilFinished(upgrade));
        break;
    }
    if (!seen)
        qInfo("the upgrade ended before the moment was seen");
    if (moment != Moment::BeforeUpgrade)
        import.start(cliPath(), importArgs);
    QVERIFY(waitUntilFinished(import));
    QVERIFY(waitUntilFinished(upgrade));
    const QString upgradeOutput = output(upgrade);
    const QString importOutput = output(import);
    QCOMPARE(upgrade.exitStatus(), QProcess::NormalExit);
    QVERIFY2(upgrade.exitCode() == 0, qPrintable(upgradeOutput));
    QCOMPARE(import.exitStatus(), QProcess::NormalExit);
    // Either the rows are in the file or the import was refused, naming
    // the upgrade.
    const bool imported = import.exitCode() == 0;
    if (!imported)
        QVERIFY2(importOutput.contains(u"upgrade"_s), qPrintable(importOutput));

    Database db;
    QString error;
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QCOMPARE(db.pageSize(), Database::kPageSize);
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    const qint64 rows = db.scalar(u"SELECT count(*) FROM Initial"_s).toLongLong();
    const qint64 newRows = db.scalar(u"SELECT count(*) FROM Initial WHERE abs(Chainage - 0.01) < 1e-6"_s).toLongLong();
    QVERIFY2(newRows == (imported ? 2 : 0), qPrintable(importOutput + upgradeOutput));
    QCOMPARE(rows, m_initialRows + newRows);
    QVERIFY(!QFile::exists(ProjectUpgrade::temporaryPath(path)));
}

ORVELTA_TEST(UpgradeCliTest)
#include "UpgradeCliTest.moc"
