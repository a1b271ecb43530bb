#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProgramFolders.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the program looks for help/, Models/ and the projects, run from its
// build folder and installed, and what a first start puts into the user's
// projects folder.
class ProgramFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void locate_data();
    void locate();
    void prepareProjects_data();
    void prepareProjects();
};

void ProgramFoldersTest::locate_data()
{
    // Folders below a temporary root; the user's data folder is root/user.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("projects");
    QTest::addColumn<bool>("installed");

    QTest::newRow("build folder") << QStringList{u"build/bin/help"_s, u"build/bin/Models"_s, u"build/bin/Data"_s}
                                  << u"build/bin"_s << u"build/bin"_s << u"build/bin/Data"_s << false;
    QTest::newRow("installed") << QStringList{u"usr/bin"_s, u"usr/share/orvelta/help"_s, u"usr/share/orvelta/Models"_s}
                               << u"usr/bin"_s << u"usr/share/orvelta"_s << u"user/Data"_s << true;
    // A build folder that happens to lie beside an installation is still
    // the build folder.
    QTest::newRow("build folder beside an installation")
        << QStringList{u"usr/bin/help"_s, u"usr/share/orvelta/help"_s} << u"usr/bin"_s << u"usr/bin"_s
        << u"usr/bin/Data"_s << false;
    // Neither: the messages name the folders beside the program, as they
    // always did.
    QTest::newRow("no help anywhere") << QStringList{u"opt/bin"_s, u"opt/share/orvelta/Models"_s} << u"opt/bin"_s
                                      << u"opt/bin"_s << u"opt/bin/Data"_s << false;
}

void ProgramFoldersTest::locate()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, program);
    QTemporaryDir root;
    for (const QString& folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    QFETCH(QString, shared);
    QFETCH(QString, projects);
    const ProgramFolders found = ProgramFolders::locate(root.filePath(program), root.filePath(u"user"_s));
    QCOMPARE(found.shared, root.filePath(shared));
    QCOMPARE(found.projects, root.filePath(projects));
    QTEST(found.installed, "installed");
}

void ProgramFoldersTest::prepareProjects_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("before"); // the files of the projects folder; none: no folder
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<bool>("folderMade");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first start") << true << QStringList() << true << true << true << QStringList{u"Sample.mdb"_s};
    QTest::newRow("folder without a project") << true << QStringList{u"notes.txt"_s} << true << true << true
                                              << QStringList{u"Sample.mdb"_s, u"notes.txt"_s};
    QTest::newRow("folder with a project") << true << QStringList{u"Job.mdb"_s} << true << true << true
                                           << QStringList{u"Job.mdb"_s};
    // The folder is made all the same, for the user to put projects into.
    QTest::newRow("no credentials yet") << true << QStringList() << false << false << true << QStringList();
    QTest::newRow("build folder") << false << QStringList() << true << true << false << QStringList();
}

void ProgramFoldersTest::prepareProjects()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, before);
    QFETCH(bool, credentials);
    QFETCH(QStringList, after);
    QTemporaryDir root;
    const ProgramFolders folders{root.filePath(u"share"_s), root.filePath(u"user/Data"_s), installed};
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(folders.projects));
        for (const QString& name : before) {
            QFile file(QDir(folders.projects).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // A settings folder without a credentials file.
    QTemporaryDir emptyConfig;
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
    if (!credentials)
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(emptyConfig.path()));

    QString error;
    QTEST(folders.prepareProjects(&error), "prepared");
    QCOMPARE(error.contains(u"credentials"_s), !credentials);
    QTEST(QFileInfo(folders.projects).isDir(), "folderMade");
    QCOMPARE(QDir(folders.projects).entryList(QDir::Files, QDir::Name), after);
    if (after.contains(u"Sample.mdb"_s)) {
        // The demonstration project, keyed with the user's password.
        Database db;
        QVERIFY2(db.open(QDir(folders.projects).filePath(u"Sample.mdb"_s), TestEnvironment::password(), &error),
                 qPrintable(error));
        QCOMPARE(db.scalar(u"SELECT [Name] FROM Package"_s).toString(), u"Demo Package"_s);
        QVERIFY(db.scalar(u"SELECT count(*) FROM Initial"_s).toInt() > 0);
    }
}

ORVELTA_TEST(ProgramFoldersTest)
#include "ProgramFoldersTest.moc"
