#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString err;
};

Run runCliInTestConfig(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, TestEnvironment::configHome());
    process.setProcessEnvironment(env);
    process.start(cliPath(), args);
    Run run;
    if (!process.waitForFinished(300000))
        return run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The arguments of a command that writes the sample's section 1 to out.
QStringList writing(const QString& command, const QString& project, const QString& out)
{
    if (command == u"sheets"_s)
        return {command, project, u"--section"_s, u"1"_s, u"--pdf"_s, out};
    return {command, project, u"--section"_s, u"1"_s, out};
}

// A device node like /dev/full (writes fail with "No space left on
// device"), made in a test folder so that no test can touch the real one.
bool makeFullDevice(const QString& path)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

int modeOf(const QString& path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file system of 64 KB mounted over a temporary folder (root only).
class SmallDisk {
public:
    SmallDisk()
    {
        m_mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, m_dir.path()})
                    == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(u"umount"_s, {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// The rule every command follows on a failure: the file named, the reason
// in words, and exit 2 for a file the command cannot use.
class CliSupportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!cliBuilt())
            QSKIP("orvelta-cli is not built beside the tests");
    }

    // An output that cannot be written: refused or failed with the file and
    // the reason, exit 2, and the target as it was (a device stays a
    // device, a read-only file keeps its content and mode).
    void outputsThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        for (const QString& command : {u"landxml"_s, u"sheets"_s}) {
            const QByteArray c = command.toLatin1();
            QTest::newRow(c + " to a device") << command << u"full"_s << u"is not a regular file"_s;
            QTest::newRow(c + " to a read-only file") << command << u"readonly"_s << u"is read-only."_s;
            QTest::newRow(c + " into a missing folder") << command << u"missing/out"_s << u"does not exist."_s;
            QTest::newRow(c + " to a full disk") << command << u"full disk"_s << u"No space left on device."_s;
        }
    }
    void outputsThatCannotBeWritten()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        TestProject project(true);
        QTemporaryDir dir;
        SmallDisk disk;
        QString path = dir.filePath(target);
        if (target == u"full"_s && !makeFullDevice(path))
            QSKIP("device nodes cannot be made here (needs root)");
        if (target == u"readonly"_s) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
            file.close();
            QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
        } else if (target == u"full disk"_s) {
            if (!disk.mounted())
                QSKIP("a small file system cannot be mounted here (needs root)");
            path = disk.path(u"out"_s);
        }
        const Run run = runCliInTestConfig(writing(command, project.path(), path));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QDir::toNativeSeparators(target == u"missing/out"_s ? dir.filePath(u"missing"_s) : path)),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        if (target == u"full"_s)
            QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        if (target == u"readonly"_s) {
            QCOMPARE(contentOf(path), QByteArray("kept"));
            QCOMPARE(modeOf(path), 0444);
        }
        if (target == u"full disk"_s)
            QVERIFY(!QFileInfo::exists(path));
    }

    // A file that an export replaces keeps its permissions.
    void replacedOutputKeepsItsPermissions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("landxml") << u"landxml"_s;
        QTest::newRow("sheets") << u"sheets"_s;
    }
    void replacedOutputKeepsItsPermissions()
    {
        QFETCH(QString, command);
        TestProject project(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QCOMPARE(chmod(QFile::encodeName(path).constData(), 0640), 0);
        const Run run = runCliInTestConfig(writing(command, project.path(), path));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(contentOf(path) != "old");
        QCOMPARE(modeOf(path), 0640);
    }

    // A project found damaged during the work: the message names the file,
    // and the exit status is that of a project that cannot be used.
    void damagedProjectNamesTheFile_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after FILE
        QTest::newRow("check") << QStringList{u"--section"_s, u"1"_s};
        QTest::newRow("quantities") << QStringList{u"--section"_s, u"1"_s};
        QTest::newRow("landxml") << QStringList{u"--section"_s, u"1"_s, u"OUT"_s};
        QTest::newRow("import-levels") << QStringList{u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s, u"CSV"_s};
    }
    void damagedProjectNamesTheFile()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QString path;
        {
            TestProject project(true);
            path = dir.filePath(u"damaged.mdb"_s);
            QVERIFY(QFile::copy(project.path(), path));
        }
        // The pages of the level rows, past the schema, are overwritten.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            for (qint64 page = 45; page < file.size() / 4096; ++page) {
                file.seek(page * 4096 + 100);
                file.write(QByteArray(64, '\xff'));
            }
        }
        QFile csv(dir.filePath(u"levels.csv"_s));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Chainage,Offset,Level\n5,0,100\n");
        csv.close();
        arguments.replaceInStrings(u"OUT"_s, dir.filePath(u"out.xml"_s));
        arguments.replaceInStrings(u"CSV"_s, csv.fileName());
        const QString command = QString::fromLatin1(QTest::currentDataTag());
        const Run run = runCliInTestConfig(QStringList{command, path} + arguments);
        QVERIFY2(run.err.contains(u"database disk image is malformed (in \""_s + path + u"\")"_s), qPrintable(run.err));
        QCOMPARE(run.exitCode, 2);
    }

    // A project whose folder cannot be written (the journal cannot be made
    // beside it): the file named and the reason in words, exit 2.
    void projectInAFolderThatCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"archive"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/job.mdb"_s;
        {
            TestProject project(true);
            QVERIFY(QFile::copy(project.path(), path));
        }
        // Root writes any folder whatever its mode; an immutable one it
        // cannot.
        if (QProcess::execute(u"chattr"_s, {u"+i"_s, folder}) != 0)
            QSKIP("the folder cannot be made immutable here (needs root and chattr)");
        const Run run = runCliInTestConfig({u"quantities"_s, path, u"--section"_s, u"1"_s});
        QProcess::execute(u"chattr"_s, {u"-i"_s, folder});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"The project database \""_s + path + u"\" cannot be changed: the journal file beside "
                                                                          "it cannot be made"_s),
                 qPrintable(run.err));
    }

    // A message is written whole, a NUL in it shown as \0.
    void messageWithANulIsWhole()
    {
        TestProject project(true);
        QTemporaryDir dir;
        QFile csv(dir.filePath(u"levels.csv"_s));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(QByteArray("Chainage,Offset,Level\n5,0,10") + '\0' + QByteArray("0\n"));
        csv.close();
        const Run run = runCliInTestConfig({u"import-levels"_s, project.path(), u"--section"_s, u"1"_s, u"--table"_s, u"Initial"_s,
                                csv.fileName()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"Line 2: "_s), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"10\\00"_s), qPrintable(run.err));
        QVERIFY2(run.err.contains(u"Nothing was imported."_s), qPrintable(run.err));
    }
};

ORVELTA_TEST(CliSupportTest)
#include "CliSupportTest.moc"
