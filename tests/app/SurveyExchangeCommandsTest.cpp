#include "MainWindowFixture.h"
#include "SheetInput.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "app/ImportLandXmlDialog.h"
#include "app/ImportLevelsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/SurveyExchangeCommands.h"
#include "core/ApplicationState.h"
#include "plot/PlotCanvas.h"
#include "plot/SectionViewer.h"
#include "quantity/ProjectEngines.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/GridControl.h"
#include "sheets/QuantityReportWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The main window on the sample project with a second, empty section of
// the same package current, its commands wired as at start-up.
struct ExchangeMain : MainWindowFixture {
    ExchangeMain()
        : MainWindowFixture({.projectSql = QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, Title, "
                                                          "DesignID) VALUES (2, 1, 'Branch Canal', '', 1)")})
    {
        session.setDatabasePath(project.path());
    }
    void chooseSection(qint32 id)
    {
        session.selectPackage(1);
        session.selectSection(id);
        main->updateMenus();
    }
    QString writeFile(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Answers the file choosers with these paths and accepts the preview
    // after `look` has seen it.
    SurveyExchangeCommands::Dialogs dialogs(const QString& csv, const QString& xml,
                                            std::function<void(ImportLevelsDialog&)> look = {})
    {
        SurveyExchangeCommands::Dialogs d;
        d.chooseCsvFile = [csv](QWidget*) { return csv; };
        d.confirmImport = [look](ImportLevelsDialog& preview) {
            if (look)
                look(preview);
            return true;
        };
        d.chooseXmlFile = [this, xml](QWidget*, const QString& suggested) {
            suggestedXml = suggested;
            return xml;
        };
        return d;
    }
    // Answers the LandXML file chooser with this path and accepts the
    // preview after `look` has seen it (and made its choices).
    SurveyExchangeCommands::Dialogs landXmlDialogs(const QString& xml, std::function<void(ImportLandXmlDialog&)> look)
    {
        SurveyExchangeCommands::Dialogs d;
        d.chooseLandXmlFile = [xml](QWidget*) { return xml; };
        d.confirmLandXmlImport = [look](ImportLandXmlDialog& preview) {
            look(preview);
            return true;
        };
        return d;
    }
    int count(const QString& sql) { return session.database().scalar(sql).toInt(); }
    QStringList column(const QString& sql)
    {
        QStringList values;
        Statement st = session.database().prepare(sql);
        while (st.step())
            values << st.columnText(0);
        return values;
    }

    QString suggestedXml;
};

const QByteArray kBook("\xEF\xBB\xBF\"Chainage\";\"Offset\";\"Level\"\r\n"
                       "\"0\";\"-5\";\"101,5\"\r\n\"0\";\"0\";\"100,25\"\r\n\"0\";\"5\";\"101\"\r\n"
                       "\"20\";\"0\";\"100,2\"\r\n");

// Two alignments as a road design program exports them: a service road of
// plan geometry only, then the canal with its sections, the as-built
// survey and its design profile.
const QByteArray kLandXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" date=\"2024-05-02\" "
                            "time=\"10:00:00\" version=\"1.2\">\n" R"(<Units><Metric areaUnit="squareMeter"
 linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars"/></Units>
<Alignments>
 <Alignment name="Service road" length="40" staStart="0">
  <CoordGeom><Line><Start>0 0</Start><End>40 0</End></Line></CoordGeom>
 </Alignment>
 <Alignment name="Branch" length="20" staStart="0">
  <Profile><ProfAlign name="Bed"><PVI>0 100</PVI><PVI>20 99.9</PVI></ProfAlign></Profile>
  <CrossSects>
   <CrossSect sta="0">
    <CrossSectSurf name="EG"><PntList2D>-5 101.5 0 100.25 5 101</PntList2D></CrossSectSurf>
    <CrossSectSurf name="As built"><PntList2D>-4 100.5 4 100.6</PntList2D></CrossSectSurf>
   </CrossSect>
   <CrossSect sta="20">
    <CrossSectSurf name="EG"><PntList2D>0 100.2</PntList2D><PntList2D>3 100.3</PntList2D></CrossSectSurf>
   </CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
</LandXML>
)";

} // namespace

class SurveyExchangeCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void entriesFollowTheSection();
    void importShowsPreviewAndRefreshesTheSheet();
    void importFromTheExecutedSheet();
    void importLeavesTheSheetsEditsUnsaved();
    void importReachesTheOpenWindowsOfItsSection();
    void asksTheUnitOfFarChainages_data();
    void asksTheUnitOfFarChainages();
    void badFileGoesToTheErrorList();
    void namedPipeIsRefused();
    void exportWritesTheSection_data();
    void exportWritesTheSection();
    void previewSaysWhichChainageUnit();
    void importLandXmlShowsPreviewAndImports();
    void landXmlProblemsGoToTheErrorList();
};

void SurveyExchangeCommandsTest::entriesFollowTheSection()
{
    ExchangeMain w;
    QAction* import = w.main->action(MenuCommand::FileImportLevels);
    QAction* importXml = w.main->action(MenuCommand::FileImportLandXml);
    QAction* exportXml = w.main->action(MenuCommand::FileExportLandXml);
    QVERIFY(import && importXml && exportXml);
    QCOMPARE(import->text(), QStringLiteral("Import Levels..."));
    QCOMPARE(importXml->text(), QStringLiteral("Import LandXML..."));
    QCOMPARE(exportXml->text(), QStringLiteral("Export LandXML..."));
    QVERIFY(!import->isEnabled());
    QVERIFY(!importXml->isEnabled());
    QVERIFY(!exportXml->isEnabled());
    w.chooseSection(2);
    QVERIFY(import->isEnabled());
    QVERIFY(importXml->isEnabled());
    QVERIFY(exportXml->isEnabled());
}

void SurveyExchangeCommandsTest::importShowsPreviewAndRefreshesTheSheet()
{
    ExchangeMain w;
    w.chooseSection(2);
    w.main->action(MenuCommand::DataInitial)->trigger();
    ExchangeMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(w.main->activeDataSheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->grid()->rows(), 0);

    QString summary, storedChainage;
    int previewRows = -1;
    const QString csv = w.writeFile(QStringLiteral("book.csv"), kBook);
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [&](ImportLevelsDialog& preview) {
        preview.setChainageUnit(ChainageUnit::Metres);
        summary = preview.summaryText();
        previewRows = preview.previewTable()->rowCount();
        storedChainage = preview.previewTable()->item(3, 4)->text();
    }));
    ExchangeMain::settle();
    QCOMPARE(summary, QStringLiteral("4 rows of levels."));
    QCOMPARE(previewRows, 4);
    QCOMPARE(storedChainage, QStringLiteral("0.020"));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.prompt.asked, QStringList{QStringLiteral("4 rows imported into Initial Levels.")});
    // The open sheet of the section shows the rows; the quantity chainages follow.
    QCOMPARE(sheet->grid()->rows(), 4);
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=2")), 2);
}

// An import reads the open sheets of its table again and leaves what was
// typed into them unsaved, on the row of its record: only a sheet's own save
// stores it.
void SurveyExchangeCommandsTest::importLeavesTheSheetsEditsUnsaved()
{
    ExchangeMain w;
    w.state.settings.autoSave = false;
    w.chooseSection(2);
    w.session.database().execute(
        QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.02, 0, 100.2)"));
    w.main->action(MenuCommand::DataInitial)->trigger();
    ExchangeMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(w.main->activeDataSheet());
    QVERIFY(sheet);
    GridControl* g = sheet->grid();
    QCOMPARE(g->rows(), 1);
    g->gotoCell(0, 2);
    SheetInput::type(g, QStringLiteral("122.2"));
    SheetInput::key(g, Qt::Key_Return);
    QVERIFY(sheet->dirty());

    const QString storedLevel = QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=2 AND Chainage=0.02");
    const QString csv = w.writeFile(QStringLiteral("start.csv"), "Chainage,Offset,Level\n0,-5,101.5\n0,0,100.25\n0,5,101\n");
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [](ImportLevelsDialog& preview) {
        preview.setChainageUnit(ChainageUnit::Kilometres);
    }));
    ExchangeMain::settle();
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.prompt.asked, QStringList{QStringLiteral("3 rows imported into Initial Levels.")});
    QCOMPARE(w.session.database().scalar(storedLevel).toDouble(), 100.2);
    // The three imported points come first; the edit moved with its record.
    QCOMPARE(g->rows(), 4);
    QCOMPARE(g->text(3, 2), QStringLiteral("122.2"));
    QVERIFY(g->rowPending(3));
    QCOMPARE(g->pendingRows().size(), 1);
    QVERIFY(sheet->dirty());

    w.prompt.answers = {Prompt::Answer::No};
    sheet->subWindow()->close();
    ExchangeMain::settle();
    QCOMPARE(w.session.database().scalar(storedLevel).toDouble(), 100.2);
}

// With a sheet and a cross-section viewer of the section open, and the
// quantity summary of another section, an import shows in the sheet and the
// viewer; the summary's figures are still those of its section.
void SurveyExchangeCommandsTest::importReachesTheOpenWindowsOfItsSection()
{
    ExchangeMain w;
    w.chooseSection(1);
    w.main->action(MenuCommand::OutputViewQty)->trigger();
    ExchangeMain::settle();
    auto* summary = qobject_cast<QuantityReportWindow*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(summary);
    // The new section has its design, so that its cross-sections can be drawn.
    w.session.database().execute(
        QStringLiteral("INSERT INTO DesignLevels (SectionID, Chainage, [Level]) VALUES (2, 0, 100), (2, 0.02, 100)"));
    w.session.database().execute(QStringLiteral(
        "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID) "
        "SELECT Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, 2 FROM DesignDetails WHERE SectionID=1"));
    w.chooseSection(2);
    w.main->action(MenuCommand::DataInitial)->trigger();
    ExchangeMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(w.main->activeDataSheet());
    QVERIFY(sheet);
    w.main->action(MenuCommand::OutputViewXSec)->trigger();
    ExchangeMain::settle();
    auto* viewer = qobject_cast<SectionViewer*>(w.main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(viewer);
    QVERIFY(viewer->chainageCursor().isEmpty());
    const QImage empty = viewer->canvas()->image();
    w.errors.messages.clear();

    const QString csv = w.writeFile(QStringLiteral("book.csv"), kBook);
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [](ImportLevelsDialog& preview) {
        preview.setChainageUnit(ChainageUnit::Metres);
    }));
    ExchangeMain::settle();
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(sheet->grid()->rows(), 4);
    QCOMPARE(viewer->chainageCursor().chainages(), QList<float>({0.0f, 0.02f}));
    QCOMPARE(viewer->shownChainage(), 0.0f);
    QVERIFY(viewer->canvas()->image() != empty);
    QCOMPARE(summary->windowTitle(), QStringLiteral("Quantity Summary"));
}

void SurveyExchangeCommandsTest::importFromTheExecutedSheet()
{
    ExchangeMain w;
    w.chooseSection(2);
    w.main->action(MenuCommand::DataExecuted)->trigger();
    ExchangeMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(w.main->activeDataSheet());
    QVERIFY(sheet);
    LevelTable offered = LevelTable::Initial;
    const QString csv = w.writeFile(QStringLiteral("asbuilt.csv"), "Chainage\tOffset\tLevel\tBank\n0\t-4\t\t99.5\n"
                                                                    "0\t0\t98.75\t\n");
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [&](ImportLevelsDialog& preview) {
        offered = preview.levels().table;
    }));
    ExchangeMain::settle();
    QVERIFY(offered == LevelTable::Executed);
    QCOMPARE(w.prompt.asked, QStringList{QStringLiteral("2 rows imported into Executed Levels.")});
    QCOMPARE(sheet->grid()->rows(), 2);
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Executed WHERE SectionID=2 AND Bank=99.5")), 1);
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")), 0);
}

void SurveyExchangeCommandsTest::asksTheUnitOfFarChainages_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("lastChainage");
    QTest::newRow("metres") << int(Prompt::Answer::Yes) << 4 << 0.02;
    QTest::newRow("km") << int(Prompt::Answer::No) << 4 << 20.0;
    QTest::newRow("cancelled") << int(Prompt::Answer::Cancel) << 0 << 0.0;
}

void SurveyExchangeCommandsTest::asksTheUnitOfFarChainages()
{
    QFETCH(int, answer);
    QFETCH(int, rows);
    QFETCH(double, lastChainage);
    ExchangeMain w;
    w.chooseSection(2);
    w.prompt.answers << Prompt::Answer(answer);
    // "Chainages in metres" left unticked for a file of metres.
    const QString csv = w.writeFile(QStringLiteral("book.csv"), kBook);
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}));
    QVERIFY(!w.prompt.asked.isEmpty());
    QCOMPARE(w.prompt.asked.first(),
             QStringLiteral("The file's chainages run from 0 to 20 km, more than 10 km from chainage 0 of the "
                            "section, which has no levels yet. Are they metres? Yes divides them by 1000 into km; "
                            "No imports them as km."));
    QCOMPARE(w.prompt.icons.first(), Prompt::Icon::Question);
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")), rows);
    QCOMPARE(w.session.database()
                 .scalar(QStringLiteral("SELECT Coalesce(Max(Chainage), 0) FROM Initial WHERE SectionID=2"))
                 .toDouble(),
             lastChainage);
    if (rows > 0)
        QCOMPARE(w.prompt.asked.last(), QStringLiteral("4 rows imported into Initial Levels."));
}

void SurveyExchangeCommandsTest::badFileGoesToTheErrorList()
{
    ExchangeMain w;
    w.chooseSection(1);
    const int before = w.count(QStringLiteral("SELECT Count(*) FROM Initial"));
    QString summary;
    QStringList tips;
    QList<bool> marked;
    const QString csv =
        w.writeFile(QStringLiteral("bad.csv"), "Chainage,Offset,Level\n0,0,100\n5,0,300\n5,1,x\n0.005,0,100\n");
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [&](ImportLevelsDialog& preview) {
        summary = preview.summaryText();
        QTableWidget* table = preview.previewTable();
        for (int row = 0; row < table->rowCount(); ++row) {
            tips << table->item(row, 0)->toolTip();
            marked << (table->item(row, 3)->background() != QBrush());
        }
    }));
    // The point already in the table counts in the preview as in the import.
    QCOMPARE(summary, QStringLiteral("4 rows of levels. 3 problems found: Import lists them in the error list and "
                                     "imports nothing."));
    QCOMPARE(tips, (QStringList{u"Line 2: offset 0 is already in Initial Levels at chainage 0.000."_s,
                                u"Line 3: Level 300 is outside 50 to 200."_s,
                                u"Line 4: Level \"x\" is not a number."_s, QString()}));
    QCOMPARE(marked, (QList<bool>{true, true, true, false}));
    QCOMPARE(w.errors.messages, QStringList({u"Line 2: offset 0 is already in Initial Levels at chainage 0.000."_s,
                                             u"Line 3: Level 300 is outside 50 to 200."_s,
                                             u"Line 4: Level \"x\" is not a number."_s,
                                             u"Nothing was imported from bad.csv."_s}));
    QVERIFY(w.prompt.asked.isEmpty());
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Initial")), before);
    QCOMPARE(w.errors.clears, 0);

    // The file put right: its import clears the list the bad one left.
    const QString good = w.writeFile(QStringLiteral("good.csv"), "Chainage,Offset,Level\n0.005,0,100\n0.005,1,100\n");
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(good, {}, [&](ImportLevelsDialog& preview) {
        summary = preview.summaryText();
    }));
    QCOMPARE(summary, QStringLiteral("2 rows of levels."));
    QCOMPARE(w.errors.clears, 1);
    QVERIFY(w.errors.messages.isEmpty());
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Initial")), before + 2);
}

void SurveyExchangeCommandsTest::namedPipeIsRefused()
{
    ExchangeMain w;
    w.chooseSection(1);
    const QString pipe = w.folder.filePath(QStringLiteral("pipe.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    bool previewed = false;
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(pipe, {}, [&](ImportLevelsDialog&) { previewed = true; }));
    QVERIFY(!previewed);
    QCOMPARE(w.prompt.asked, QStringList{pipe + QStringLiteral(" cannot be read: it is not a regular file")});
    QCOMPARE(w.prompt.icons, QList<Prompt::Icon>{Prompt::Icon::Exclamation});
}

void SurveyExchangeCommandsTest::exportWritesTheSection_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QString>("note");
    QTest::newRow("executed levels not in use") << false << QString();
    // The sample has no executed levels: every chainage is written with its
    // ground, design and areas, and the message says why none has executed
    // levels.
    QTest::newRow("executed levels in use")
        << true
        << u"\n\n101 of the 101 chainages have no executed levels; they were exported with their ground and design "
           u"only."_s;
}

void SurveyExchangeCommandsTest::exportWritesTheSection()
{
    QFETCH(bool, executed);
    QFETCH(QString, note);
    ExchangeMain w;
    w.chooseSection(1);
    w.session.setUseExecutedLevels(executed);
    const QString xml = w.folder.filePath(QStringLiteral("canal.xml"));
    SurveyExchangeCommands::exportLandXml(*w.main, w.dialogs({}, xml));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QVERIFY(w.suggestedXml.endsWith(QLatin1String("/Main Canal.xml")));
    QVERIFY(QFileInfo(QFileInfo(w.suggestedXml).absolutePath()).isDir());
    // The next export starts in the folder of this one.
    SurveyExchangeCommands::exportLandXml(*w.main, w.dialogs({}, QString()));
    QCOMPARE(w.suggestedXml, w.folder.filePath(QStringLiteral("Main Canal.xml")));
    QCOMPARE(w.prompt.asked,
             QStringList{u"The cross-sections were written to "_s + QDir::toNativeSeparators(xml) + u'.' + note});
    QFile file(xml);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QCOMPARE(text.count("<CrossSect "), 101);
    QVERIFY(!text.contains("areaCut=\"0.000\" areaFill=\"0.000\""));
}

// A header of stations reads as metres, and the preview says so; unticking
// the box says they are km.
void SurveyExchangeCommandsTest::previewSaysWhichChainageUnit()
{
    ExchangeMain w;
    w.chooseSection(2);
    const QString csv = w.writeFile(QStringLiteral("total-station.csv"),
                                    "# job 12, north bank\nStation,Offset,Elevation\n20,L5,101.5\n20,R5,101\n");
    QString note, unticked;
    bool ticked = false;
    SurveyExchangeCommands::importLevels(*w.main, w.dialogs(csv, {}, [&](ImportLevelsDialog& preview) {
        ticked = preview.findChild<QCheckBox*>(QStringLiteral("metresBox"))->isChecked();
        note = preview.unitText();
        preview.findChild<QCheckBox*>(QStringLiteral("metresBox"))->setChecked(false);
        unticked = preview.findChild<QLabel*>(QStringLiteral("unitLabel"))->text();
        preview.setChainageUnit(ChainageUnit::Metres);
    }));
    QVERIFY(ticked);
    QCOMPARE(note, QStringLiteral("Chainages in metres: the header \"Station\" gives no unit, and survey tools write "
                                  "stations in metres."));
    QCOMPARE(unticked, QStringLiteral("Chainages in km, as chosen."));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.column(u"SELECT Chainage || ' ' || Offset FROM Initial WHERE SectionID=2 ORDER BY ID"_s),
             QStringList({u"0.02 -5.0"_s, u"0.02 5.0"_s}));
}

void SurveyExchangeCommandsTest::importLandXmlShowsPreviewAndImports()
{
    ExchangeMain w;
    w.chooseSection(2);
    w.main->action(MenuCommand::DataInitial)->trigger();
    ExchangeMain::settle();
    auto* sheet = dynamic_cast<DataSheetWindow*>(w.main->activeDataSheet());
    QVERIFY(sheet);
    const QString xml = w.writeFile(QStringLiteral("branch.xml"), kLandXml);
    QStringList alignments, surfaces, executedChoices, summaries;
    QString surfaceRows;
    SurveyExchangeCommands::importLandXml(*w.main, w.landXmlDialogs(xml, [&](ImportLandXmlDialog& preview) {
        for (int i = 0; i < preview.alignmentBox()->count(); ++i)
            alignments << preview.alignmentBox()->itemText(i);
        surfaces << preview.surfaceBox()->currentText();
        for (int i = 0; i < preview.executedBox()->count(); ++i)
            executedChoices << preview.executedBox()->itemText(i);
        surfaceRows = preview.surfacesTable()->item(0, 0)->text() + u' ' + preview.surfacesTable()->item(0, 2)->text()
                    + u' ' + preview.surfacesTable()->item(0, 3)->text();
        summaries << preview.summaryText();
        preview.executedBox()->setCurrentIndex(preview.executedBox()->findData(u"As built"_s));
        preview.findChild<QCheckBox*>(QStringLiteral("designBox"))->setChecked(true);
        summaries << preview.summaryText();
    }));
    ExchangeMain::settle();
    QCOMPARE(alignments,
             QStringList({u"Service road (0 cross-sections)"_s, u"Branch (2 cross-sections, a profile)"_s}));
    QCOMPARE(surfaces, QStringList{u"EG"_s});
    QCOMPARE(executedChoices, QStringList({u"None"_s, u"EG"_s, u"As built"_s}));
    QCOMPARE(surfaceRows, u"EG 2 5"_s);
    QCOMPARE(summaries, QStringList({u"Chainages 0.000 to 0.020 km. 5 rows into Initial Levels."_s,
                                     u"Chainages 0.000 to 0.020 km. 5 rows into Initial Levels, 2 rows into Executed "
                                     "Levels, 2 rows into Design Levels."_s}));
    QVERIFY2(w.errors.messages.isEmpty(), qPrintable(w.errors.messages.join(u'\n')));
    QCOMPARE(w.prompt.asked, QStringList{u"5 rows imported into Initial Levels, 2 into Executed Levels and 2 into "
                                         "Design Levels."_s});
    QCOMPARE(sheet->grid()->rows(), 5);
    QCOMPARE(w.column(u"SELECT Chainage || ' ' || [Level] FROM DesignLevels WHERE SectionID=2 ORDER BY Chainage"_s),
             QStringList({u"0.0 100.0"_s, u"0.02 99.9"_s}));
    QCOMPARE(w.count(u"SELECT Count(*) FROM Executed WHERE SectionID=2"_s), 2);
    QCOMPARE(w.count(u"SELECT Count(*) FROM DesignQty WHERE SectionID=2"_s), 2);
}

void SurveyExchangeCommandsTest::landXmlProblemsGoToTheErrorList()
{
    ExchangeMain w;
    w.chooseSection(1);
    const int before = w.count(QStringLiteral("SELECT Count(*) FROM Initial"));
    const QString xml = w.writeFile(QStringLiteral("bad.xml"), QByteArray(kLandXml).replace("101.5", "230.5"));
    QString summary;
    SurveyExchangeCommands::importLandXml(*w.main, w.landXmlDialogs(xml, [&](ImportLandXmlDialog& preview) {
        summary = preview.summaryText();
    }));
    QCOMPARE(summary, u"Chainages 0.000 to 0.020 km. 4 rows into Initial Levels. 1 problem found: Import lists it in "
                      "the error list and imports nothing. Line 13: CrossSect sta=\"0\", surface \"EG\": offset -5: "
                      "Level 230.5 is outside 50 to 200."_s);
    // The sample section holds the points at offset 0 of both chainages and at offset 3.
    QCOMPARE(w.errors.messages,
             QStringList({u"Line 13: CrossSect sta=\"0\", surface \"EG\": offset -5: Level 230.5 is outside 50 to "
                          "200."_s,
                          u"Line 13: CrossSect sta=\"0\", surface \"EG\": offset 0 is already in Initial Levels at "
                          "chainage 0.000."_s,
                          u"Line 17: CrossSect sta=\"20\", surface \"EG\": offset 0 is already in Initial Levels at "
                          "chainage 0.020."_s,
                          u"Line 17: CrossSect sta=\"20\", surface \"EG\": offset 3 is already in Initial Levels at "
                          "chainage 0.020."_s,
                          u"Nothing was imported from bad.xml."_s}));
    QVERIFY(w.prompt.asked.isEmpty());
    QCOMPARE(w.count(QStringLiteral("SELECT Count(*) FROM Initial")), before);
}

ORVELTA_TEST(SurveyExchangeCommandsTest)
#include "SurveyExchangeCommandsTest.moc"
