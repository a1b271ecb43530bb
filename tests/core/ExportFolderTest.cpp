#include "TestRegistry.h"

#include "core/ExportFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Where the export dialogs start: the last folder exported to while it
// exists, else the project's folder while it exists, else home.
class ExportFolderTest : public QObject {
    Q_OBJECT
private slots:
    void startFolder_data();
    void startFolder();
};

void ExportFolderTest::startFolder_data()
{
    QTest::addColumn<bool>("projectFolderExists");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("exportFolderExists");
    QTest::addColumn<QString>("expected");
    QTest::newRow("project folder") << true << false << false << "project";
    QTest::newRow("no project folder") << false << false << false << "home";
    QTest::newRow("last export") << true << true << true << "export";
    QTest::newRow("last export folder gone") << true << true << false << "project";
    QTest::newRow("both gone") << false << true << false << "home";
}

void ExportFolderTest::startFolder()
{
    QFETCH(bool, projectFolderExists);
    QFETCH(bool, exported);
    QFETCH(bool, exportFolderExists);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QString projectFolder = root.filePath(QStringLiteral("Data"));
    const QString exportFolder = root.filePath(QStringLiteral("Exports"));
    if (projectFolderExists)
        QVERIFY(QDir().mkdir(projectFolder));
    QVERIFY(QDir().mkdir(exportFolder));
    // The folder of the previous case must not count: every case starts from
    // an export of its own, into a folder removed below when it should not
    // exist.
    ExportFolder::remember(QDir(exportFolder).filePath(QStringLiteral("earlier.csv")));
    if (!exported || !exportFolderExists)
        QVERIFY(QDir(exportFolder).removeRecursively());
    const QString project = QDir(projectFolder).filePath(QStringLiteral("Canal.mdb"));
    const QString folders[] = {projectFolder, QDir::homePath(), exportFolder};
    const QString wanted = expected == QLatin1String("project") ? folders[0]
                           : expected == QLatin1String("home")  ? folders[1]
                                                                : folders[2];
    QCOMPARE(ExportFolder::start(project), wanted);
    QCOMPARE(ExportFolder::filePath(project, QStringLiteral("Canal.pdf")), QDir(wanted).filePath(QStringLiteral("Canal.pdf")));
}

ORVELTA_TEST(ExportFolderTest)
#include "ExportFolderTest.moc"
