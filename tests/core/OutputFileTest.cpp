#include "TestRegistry.h"

#include "core/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A device node like /dev/full (writes fail with "No space left on
// device"), made in a test folder so that no test can touch the real one.
bool makeFullDevice(const QString& path)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

// The permission bits of a file, -1 when it cannot be read.
int modeOf(const QString& path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// For the life of the object this process may write files up to `bytes`
// long; a longer write fails with EFBIG ("File too large") instead of
// raising SIGXFSZ, as a full disk fails a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class OutputFileTest : public QObject {
    Q_OBJECT
private slots:
    // Targets that are refused before anything is written, and are left as
    // they were: not a regular file, read-only (also for root), no folder.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder") << u"folder"_s << u"folder is a folder, not a file."_s;
        QTest::newRow("a device") << u"full"_s
                                  << u"full is not a regular file (a device, a pipe or a socket); it is not replaced."_s;
        QTest::newRow("a link to a device") << u"link"_s << u"link is not a regular file"_s;
        QTest::newRow("a pipe") << u"pipe"_s << u"pipe is not a regular file"_s;
        QTest::newRow("a read-only file") << u"readonly.txt"_s << u"readonly.txt is read-only."_s;
        QTest::newRow("a missing folder") << u"missing/out.txt"_s << u"missing does not exist."_s;
    }
    void refusedTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        if (!makeFullDevice(dir.filePath(u"full"_s)))
            QSKIP("device nodes cannot be made here (needs root)");
        QVERIFY(QFile::link(dir.filePath(u"full"_s), dir.filePath(u"link"_s)));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0644), 0);
        QVERIFY(writeFile(dir.filePath(u"readonly.txt"_s), "kept"));
        QVERIFY(QFile::setPermissions(dir.filePath(u"readonly.txt"_s), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                                          | QFileDevice::ReadOther));
        const QString path = dir.filePath(target);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        OutputFile file(path);
        QVERIFY(!file.open());
        QVERIFY2(file.errorText().contains(message), qPrintable(file.errorText()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        QCOMPARE(contentOf(dir.filePath(u"readonly.txt"_s)), QByteArray("kept"));
        QCOMPARE(modeOf(dir.filePath(u"readonly.txt"_s)), 0444);
        QVERIFY(QFileInfo(dir.filePath(u"full"_s)).exists() && !QFileInfo(dir.filePath(u"full"_s)).isFile());
    }

    // A file that is replaced keeps its permissions; a new one gets the
    // usual ones.
    void replacedFileKeepsItsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0640") << 0640;
        QTest::newRow("0600") << 0600;
        QTest::newRow("0664") << 0664;
    }
    void replacedFileKeepsItsPermissions()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_s);
        QVERIFY(writeFile(path, "old"));
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        OutputFile file(path);
        QVERIFY2(file.open(), qPrintable(file.errorText()));
        file.device().write("new");
        QVERIFY2(file.commit(), qPrintable(file.errorText()));
        QCOMPARE(contentOf(path), QByteArray("new"));
        QCOMPARE(modeOf(path), mode);
        QVERIFY(QFileInfo(path).isFile());
    }

    // A write the file system refuses: the message names the file and the
    // reason, and the old file stays whole, with nothing left beside it.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.txt"_s);
        QVERIFY(writeFile(path, "old"));
        OutputFile file(path);
        QVERIFY(file.open());
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.set());
            file.device().write(QByteArray(64 * 1024, 'x'));
            QVERIFY(!file.commit());
        }
        QCOMPARE(file.errorText(), u"The file %1 cannot be written: File too large."_s.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(contentOf(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.txt"_s});
    }
};

ORVELTA_TEST(OutputFileTest)
#include "OutputFileTest.moc"
