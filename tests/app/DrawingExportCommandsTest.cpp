#include "MainWindowFixture.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "app/DrawingExportCommands.h"
#include "app/DrawingExportDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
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
    // Answers the file chooser with path and the drawing.
    DrawingExportCommands::ChooseFile choose(const QString& path, bool longSection = false)
    {
        return [this, path, longSection](QWidget*, const QString& suggestion) {
            suggested = suggestion;
            return DrawingExportCommands::Choice{path, longSection};
        };
    }
    void exportDxf(const DrawingExportCommands::ChooseFile& chooser)
    {
        DrawingExportCommands::exportDxf(*main, state.settings, chooser);
    }
    QString suggested;
};

} // namespace

// Output > "Export DXF...": the drawing itself is checked by ezdxf in the
// command-line tests; here, that the entry writes it and says so.
class DrawingExportCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheDrawing_data();
    void exportWritesTheDrawing();
    void exportRefusesAFolder_data();
    void exportRefusesAFolder();
    void cancelWritesNothing();
    void dialogNamesTheChosenDrawing();
};

void DrawingExportCommandsTest::exportWritesTheDrawing_data()
{
    QTest::addColumn<bool>("longSection");
    QTest::addColumn<int>("verticalScale");
    QTest::addColumn<bool>("fixedDatum");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArrayList>("texts");
    QTest::newRow("cross-sections") << false << 100 << false << u"The cross-sections were drawn in "_s
                                    << QByteArrayList{"\nCH_0.520\n"};
    QTest::newRow("long section") << true << 100 << false << u"The longitudinal section was drawn in "_s
                                  << QByteArrayList{"\nLONGITUDINAL SECTION\n", "vertical 1:100 ", "\nDatum 98.000:"};
    // The L Section options of the program's settings.
    QTest::newRow("long section, fixed datum, levels at 1:200")
        << true << 200 << true << u"The longitudinal section was drawn in "_s
        << QByteArrayList{"vertical 1:200 (vertical exaggeration 25)", "\nDatum 95.000:"};
}

void DrawingExportCommandsTest::exportWritesTheDrawing()
{
    QFETCH(bool, longSection);
    QFETCH(int, verticalScale);
    QFETCH(bool, fixedDatum);
    QFETCH(QString, message);
    QFETCH(QByteArrayList, texts);
    DrawingMain w;
    w.state.settings.lSectionScale = verticalScale;
    w.state.settings.fixedDatum = fixedDatum;
    w.state.settings.fixedDatumVal = 95;
    QAction* entry = w.main->action(MenuCommand::OutputExportDxf);
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), u"Export DXF..."_s);
    const QString path = w.folder.filePath(u"canal.dxf"_s);
    w.exportDxf(w.choose(path, longSection));
    QVERIFY(w.suggested.endsWith(u"/Main Canal.dxf"_s));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.prompt.asked, QStringList{message + QDir::toNativeSeparators(path) + u'.'});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const QByteArray& wanted : texts)
        QVERIFY2(text.contains(wanted), wanted.constData());
    QCOMPARE(text.contains("\nCH_0.520\n"), !longSection);
    QVERIFY(text.endsWith("EOF\n"));
}

void DrawingExportCommandsTest::exportRefusesAFolder_data()
{
    QTest::addColumn<bool>("longSection");
    QTest::newRow("cross-sections") << false;
    QTest::newRow("long section") << true;
}

void DrawingExportCommandsTest::exportRefusesAFolder()
{
    QFETCH(bool, longSection);
    DrawingMain w;
    QVERIFY(QDir(w.folder.path()).mkdir(u"canal.dxf"_s));
    w.exportDxf(w.choose(w.folder.filePath(u"canal.dxf"_s), longSection));
    QCOMPARE(w.prompt.asked.size(), 1);
    QVERIFY2(w.prompt.asked.first().contains(u"canal.dxf is a folder"_s), qPrintable(w.prompt.asked.first()));
    QCOMPARE(w.prompt.icons.first(), Prompt::Icon::Exclamation);
    QCOMPARE(QDir(w.folder.path()).entryList({u"*.dxf*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

void DrawingExportCommandsTest::cancelWritesNothing()
{
    DrawingMain w;
    w.exportDxf(w.choose(QString(), true));
    QCOMPARE(w.prompt.asked, QStringList());
    QCOMPARE(QDir(w.folder.path()).entryList({u"*.dxf*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

// The choice of the drawing sits in the save dialog; the suggested name
// follows it, a typed one stays.
void DrawingExportCommandsTest::dialogNamesTheChosenDrawing()
{
    QTemporaryDir folder;
    DrawingExportDialog dialog(folder.filePath(u"Main Canal.dxf"_s));
    QVERIFY(!dialog.longSection());
    QVERIFY(dialog.chosenPath().endsWith(u"/Main Canal.dxf"_s));
    dialog.longSectionOption()->setChecked(true);
    QVERIFY(dialog.longSection());
    QVERIFY2(dialog.chosenPath().endsWith(u"/Main Canal long section.dxf"_s), qPrintable(dialog.chosenPath()));
    dialog.findChild<QRadioButton*>(u"crossSectionsOption"_s)->setChecked(true);
    QVERIFY2(dialog.chosenPath().endsWith(u"/Main Canal.dxf"_s), qPrintable(dialog.chosenPath()));
    dialog.selectFile(u"levels.dxf"_s);
    dialog.longSectionOption()->setChecked(true);
    QVERIFY2(dialog.chosenPath().endsWith(u"/levels.dxf"_s), qPrintable(dialog.chosenPath()));
}

ORVELTA_TEST(DrawingExportCommandsTest)
#include "DrawingExportCommandsTest.moc"
