#include "MainWindowFixture.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "app/DrawingExportCommands.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The main window on the sample project, section 1 current, its commands
// wired as at start-up.
struct DrawingMain : MainWindowFixture {
    DrawingMain() : MainWindowFixture({})
    {
        session.setDatabasePath(project.path());
        session.selectPackage(1);
        session.selectSection(1);
        main->updateMenus();
    }
    // Answers the file chooser with path.
    DrawingExportCommands::ChooseFile choose(const QString& path)
    {
        return [this, path](QWidget*, const QString& suggestion) {
            suggested = suggestion;
            return path;
        };
    }
    QString suggested;
};

} // namespace

// Output > "Export DXF...": the drawing itself is checked by ezdxf in the
// command-line tests; here, that the entry writes it and says so.
class DrawingExportCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheDrawing();
    void exportRefusesAFolder();
    void cancelWritesNothing();
};

void DrawingExportCommandsTest::exportWritesTheDrawing()
{
    DrawingMain w;
    QAction* entry = w.main->action(MenuCommand::OutputExportDxf);
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), u"Export DXF..."_s);
    const QString path = w.folder.filePath(u"canal.dxf"_s);
    DrawingExportCommands::exportDxf(*w.main, w.choose(path));
    QVERIFY(w.suggested.endsWith(u"/Main Canal.dxf"_s));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.prompt.asked, QStringList{u"The cross-sections were drawn in "_s + QDir::toNativeSeparators(path) + u'.'});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\nCH_0.520\n"));
    QVERIFY(text.endsWith("EOF\n"));
}

void DrawingExportCommandsTest::exportRefusesAFolder()
{
    DrawingMain w;
    QVERIFY(QDir(w.folder.path()).mkdir(u"canal.dxf"_s));
    DrawingExportCommands::exportDxf(*w.main, w.choose(w.folder.filePath(u"canal.dxf"_s)));
    QCOMPARE(w.prompt.asked.size(), 1);
    QVERIFY2(w.prompt.asked.first().contains(u"canal.dxf is a folder"_s), qPrintable(w.prompt.asked.first()));
    QCOMPARE(w.prompt.icons.first(), Prompt::Icon::Exclamation);
    QCOMPARE(QDir(w.folder.path()).entryList({u"*.dxf*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

void DrawingExportCommandsTest::cancelWritesNothing()
{
    DrawingMain w;
    DrawingExportCommands::exportDxf(*w.main, w.choose(QString()));
    QCOMPARE(w.prompt.asked, QStringList());
    QCOMPARE(QDir(w.folder.path()).entryList({u"*.dxf*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

ORVELTA_TEST(DrawingExportCommandsTest)
#include "DrawingExportCommandsTest.moc"
