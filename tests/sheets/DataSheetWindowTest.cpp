#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "design/DesignEngine.h"
#include "sheets/FilterWindow.h"
#include "sheets/RecordCommands.h"
#include "sheets/DataSheetWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char* kTwoSections =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'Demo', '2026', 'North');"
    "INSERT INTO Sections (ID, PackageID, Description) VALUES (1, 1, 'Main'), (2, 1, 'Branch');"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, -10, 100), (1, 0, 0, 101), (1, 0, 10, 102),"
    " (2, 0.5, -5, 90), (2, 0.5, 5, 91), (1, 0.02, 0, 103);";

const QString kClosePrompt =
    QStringLiteral("The db has changed since it was last saved. Do you wish to save changes before closing ?");

} // namespace

// The sheet window: loading, the close prompt, the record operations.
class DataSheetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void queryTakesTheCurrentSection();
    void closePrompt_data();
    void closePrompt();
    void cleanSheetClosesWithoutPrompt();
    void saveAllRowsStopsAtTheRefusedRow();
    void currentSelectedRecordAndSeek();
    void deleteThreeSelectedRows();
    void failingQueryIsReportedAndNotShown();
    void twoSheetsOfOneTableReadTheirOwnRows();
    void editOfARecordDeletedElsewhereIsRefused();
    void refusedCommitKeepsTheTypedValues();
    void readOnlyFileShowsButKeepsItsRows();
    void savingARowKeepsWhatAnotherSheetStoredInIt();
    void valueInAnOpenEditorIsStoredFirst_data();
    void valueInAnOpenEditorIsStoredFirst();
    void deleteStopsAtARefusedRow();
    void numbersShowAsTheirColumnsRead_data();
    void numbersShowAsTheirColumnsRead();
    void numbersFollowTheRegionalFormat();
    void addedParameterIsTypedAndDesigned();
    void rereadingKeepsThePlace_data();
    void rereadingKeepsThePlace();
    void rereadKeepsUnsavedEditsOnTheirRecords_data();
    void rereadKeepsUnsavedEditsOnTheirRecords();
};

namespace {

// One row of every sheet, with values whose shortest form hides their
// decimals.
const char* kOneOfEach =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'P', '2025', 'North');"
    "INSERT INTO Sections (ID, PackageID, Description) VALUES (1, 1, 'S');"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.02, -30, 101.27);"
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES (1, 2, 3.5, 99, 1);"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1.5, 99.6, 1);"
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID) VALUES"
    " (0, 6, 1.5, 0.5, 1.5, 3, 2, 0.0005, 1);"
    "INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5);";

QStringList shownRow(GridControl* g, int role)
{
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c)
        cells << g->model()->data(g->model()->index(0, c), role).toString();
    return cells;
}

} // namespace

void DataSheetWindowTest::numbersShowAsTheirColumnsRead_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("changes"); // to the schema and rows of kOneOfEach
    QTest::newRow("Initial") << u"Initial"_s << QStringList{u"0.020"_s, u"-30.000"_s, u"101.270"_s}
                             << QStringList{u"0.02"_s, u"-30"_s, u"101.27"_s} << QString();
    QTest::newRow("Executed") << u"Executed"_s << QStringList{u"2.000"_s, u"3.500"_s, u"99.000"_s}
                              << QStringList{u"2"_s, u"3.5"_s, u"99"_s} << QString();
    QTest::newRow("DesignLevels") << u"DesignLevels"_s << QStringList{u"1.500"_s, u"99.600"_s}
                                  << QStringList{u"1.5"_s, u"99.6"_s} << QString();
    // Design parameters keep the digits they hold; the chainage has 3 decimals.
    QTest::newRow("DesignDetails") << u"DesignDetails"_s
                                   << QStringList{u"0.000"_s, u"6"_s, u"1.5"_s, u"0.5"_s, u"1.5"_s, u"3"_s, u"2"_s,
                                                  u"0.0005"_s}
                                   << QStringList{u"0"_s, u"6"_s, u"1.5"_s, u"0.5"_s, u"1.5"_s, u"3"_s, u"2"_s,
                                                  u"0.0005"_s} << QString();
    // A parameter column added to the table comes after ID and SectionID;
    // those two stay hidden and the parameter is shown.
    QTest::newRow("DesignDetails with BERM")
        << u"DesignDetails"_s
        << QStringList{u"0.000"_s, u"6"_s, u"1.5"_s, u"0.5"_s, u"1.5"_s, u"3"_s, u"2"_s, u"0.0005"_s, u"1.25"_s}
        << QStringList{u"0"_s, u"6"_s, u"1.5"_s, u"0.5"_s, u"1.5"_s, u"3"_s, u"2"_s, u"0.0005"_s, u"1.25"_s}
        << u"ALTER TABLE DesignDetails ADD COLUMN BERM REAL; UPDATE DesignDetails SET BERM=1.25"_s;
    QTest::newRow("Outlets") << u"Outlets"_s << QStringList{u"0.500"_s} << QStringList{u"0.5"_s} << QString();
    QTest::newRow("Package") << u"Package"_s << QStringList{u"P"_s, u"2025"_s, u"North"_s}
                             << QStringList{u"P"_s, u"2025"_s, u"North"_s} << QString();
}

void DataSheetWindowTest::numbersShowAsTheirColumnsRead()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    QFETCH(QString, changes);
    SheetHarness h(false, QString::fromLatin1(kOneOfEach) + changes);
    DataSheetWindow* w = h.open(sheet);
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(shownRow(g, Qt::DisplayRole), shown);
    // The editor opens on the full stored value; copy and Transform read it too.
    QCOMPARE(shownRow(g, Qt::EditRole), stored);
    for (int c = 0; c < g->cols(); ++c)
        QCOMPARE(g->text(0, c), stored.at(c));
    if (sheet != QLatin1String("Initial"))
        return;
    // Typed text shows as typed until it is stored; then as the column reads.
    g->setText(0, 2, QStringLiteral("100.5"));
    QCOMPARE(shownRow(g, Qt::DisplayRole).at(2), QStringLiteral("100.5"));
    QVERIFY(w->saveAllRows());
    QCOMPARE(shownRow(g, Qt::DisplayRole).at(2), QStringLiteral("100.500"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial")).toDouble(), 100.5);
}

void DataSheetWindowTest::numbersFollowTheRegionalFormat()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        SheetHarness h(false, QString::fromLatin1(kOneOfEach)
                                  + QStringLiteral("UPDATE Initial SET Chainage=1234.5;"));
        DataSheetWindow* w = h.open(QStringLiteral("Initial"));
        QVERIFY(w);
        QCOMPARE(shownRow(w->grid(), Qt::DisplayRole),
                 (QStringList{u"1.234,500"_s, u"-30,000"_s, u"101,270"_s}));
        QCOMPARE(w->grid()->text(0, 0), QStringLiteral("1234.5"));
    }
    QLocale::setDefault(before);
}

void DataSheetWindowTest::queryTakesTheCurrentSection()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.session.setSectionId(2);
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    QCOMPARE(sheetName(w->sheetKind()), QStringLiteral("Initial"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Initial"));
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), 2);
    QCOMPARE(g->text(-1, 0), QStringLiteral("Chainage"));
    QCOMPARE(g->text(-1, 2), QStringLiteral("Level"));
    QCOMPARE(g->text(1, 1), QStringLiteral("5"));
    QCOMPARE(g->colWidth(0), 60);
    QCOMPARE(g->colAlignment(2), Qt::AlignRight);
    // A query with the section placeholder takes the section current when it opens.
    w->setSheetQuery(QStringLiteral("SELECT Chainage, Offset, [Level], ID from Initial WHERE [SectionID]=<paramSectionID> "
                                    "ORDER BY Chainage, Offset, ID"));
    h.session.setSectionId(1);
    w->loadFormData();
    QCOMPARE(g->rows(), 4);
    QCOMPARE(g->cols(), 3);
    // Ordered by chainage, then offset.
    QCOMPARE(g->text(3, 0), QStringLiteral("0.02"));
    QCOMPARE(g->text(0, 1), QStringLiteral("-10"));
}

void DataSheetWindowTest::closePrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("stored");
    QTest::newRow("No discards") << int(Prompt::Answer::No) << false << true << 100.0;
    QTest::newRow("Cancel keeps the window") << int(Prompt::Answer::Cancel) << false << false << 100.0;
    QTest::newRow("Yes saves") << int(Prompt::Answer::Yes) << false << true << 77.0;
    QTest::newRow("Yes with a refused row keeps the window") << int(Prompt::Answer::Yes) << true << false << 100.0;
}

void DataSheetWindowTest::closePrompt()
{
    QFETCH(int, answer);
    QFETCH(bool, refuse);
    QFETCH(bool, closed);
    QFETCH(double, stored);
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    if (refuse)
        h.session.database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Initial "
                                                 "BEGIN SELECT RAISE(ABORT, 'constraint failed'); END"));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    QPointer<QMdiSubWindow> sub = w->subWindow();
    SheetInput::clickCell(w->grid(), 0, 2);
    SheetInput::type(w->grid(), QStringLiteral("77"));
    SheetInput::key(w->grid(), Qt::Key_Return);
    QVERIFY(w->dirty());
    h.prompt.answers << Prompt::Answer(answer);
    sub->close();
    SheetHarness::settle();
    QCOMPARE(h.prompt.asked.value(0), kClosePrompt);
    QCOMPARE(h.prompt.titles.value(0), QStringLiteral("Save Changes"));
    QCOMPARE(h.prompt.icons.value(0), Prompt::Icon::Question);
    QCOMPARE(sub.isNull() || !sub->isVisible(), closed);
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Offset=-10")).toDouble(), stored);
    if (refuse) {
        QCOMPARE(h.prompt.asked.value(1),
                 QStringLiteral("constraint failed\nError encountered while updating row 1"));
        QCOMPARE(h.prompt.icons.value(1), Prompt::Icon::Exclamation);
        QVERIFY(w->dirty());
        QCOMPARE(w->grid()->text(0, 2), QStringLiteral("77"));
    }
}

void DataSheetWindowTest::cleanSheetClosesWithoutPrompt()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    QPointer<QMdiSubWindow> first = w->subWindow();
    first->close();
    SheetHarness::settle();
    QVERIFY(first.isNull());
    w = h.open(QStringLiteral("Initial"));
    QPointer<QMdiSubWindow> second = w->subWindow();
    w->grid()->gotoCell(1, 2);
    SheetInput::type(w->grid(), QStringLiteral("5"));
    SheetInput::key(w->grid(), Qt::Key_Return);
    QVERIFY(w->dirty());
    w->perform(EditCommand::Save);
    QVERIFY(!w->dirty());
    second->close();
    SheetHarness::settle();
    QVERIFY(second.isNull());
    QVERIFY(h.prompt.asked.isEmpty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Offset=0 AND Chainage=0")).toDouble(),
             5.0);
}

void DataSheetWindowTest::saveAllRowsStopsAtTheRefusedRow()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.session.database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Initial WHEN NEW.[Level] = 666 "
                                             "BEGIN SELECT RAISE(ABORT, 'level refused'); END"));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    g->setText(0, 2, QStringLiteral("1"));
    g->setText(1, 2, QStringLiteral("2"));
    g->setText(2, 2, QStringLiteral("666"));
    g->setText(3, 2, QStringLiteral("4"));
    QVERIFY(!w->saveAllRows());
    QCOMPARE(h.prompt.asked.value(0), QStringLiteral("level refused\nError encountered while updating row 3"));
    QVERIFY(w->dirty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat([Level]) FROM (SELECT [Level] FROM Initial WHERE SectionID=1 "
                                     "ORDER BY Chainage, Offset)")).toString(),
             QStringLiteral("1.0,2.0,102.0,103.0"));
    QVERIFY(g->rowPending(2));
    QVERIFY(g->rowPending(3));
    // Once the value is corrected, the rest goes too.
    g->setText(2, 2, QStringLiteral("3"));
    QVERIFY(w->saveAllRows());
    QVERIFY(!w->dirty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT SUM([Level]) FROM Initial WHERE SectionID=1")).toDouble(), 10.0);
}

void DataSheetWindowTest::currentSelectedRecordAndSeek()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(w->currentSelectedRecord(), 0);
    SheetInput::clickRowHeader(g, 3);
    const qint32 id = h.scalar(QStringLiteral("SELECT ID FROM Initial WHERE Chainage=0.02")).toInt();
    QCOMPARE(w->currentSelectedRecord(), id);
    g->gotoCell(2, 1);
    w->seekRecord(987654);
    QCOMPARE(g->currentRow(), 2);
    QCOMPARE(g->currentCol(), 1);
    w->seekRecord(id);
    QCOMPARE(g->currentRow(), 3);
    QCOMPARE(g->currentCol(), 0);

    h.session.setSectionId(42);
    DataSheetWindow* empty = h.open(QStringLiteral("Initial"));
    QVERIFY(empty);
    QCOMPARE(empty->grid()->rows(), 0);
    empty->seekRecord(id);
    QCOMPARE(empty->grid()->currentRow(), -1);
}

void DataSheetWindowTest::deleteThreeSelectedRows()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    w->deleteRecord(QString());
    QCOMPARE(h.prompt.asked.value(0), QStringLiteral("No records selected. Select one or more records for deletion!"));
    SheetInput::clickRowHeader(g, 0);
    SheetInput::clickRowHeader(g, 1, Qt::ControlModifier);
    SheetInput::clickRowHeader(g, 3, Qt::ControlModifier);
    QCOMPARE(g->selRowCount(), 3);
    h.prompt.answers << Prompt::Answer::No;
    QVERIFY(!w->deleteRecord(QString()));
    QCOMPARE(h.prompt.asked.value(1), QStringLiteral("Surely delete 3 record(s) from the database?"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial")).toInt(), 6);
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(w->deleteRecord(QString()));
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat(Offset) FROM Initial WHERE SectionID=1")).toString(),
             QStringLiteral("10.0"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=2")).toInt(), 2);
    QCOMPARE(g->rows(), 1);
    QCOMPARE(g->text(0, 1), QStringLiteral("10"));
    QCOMPARE(g->selRowCount(), 0);
}

void DataSheetWindowTest::failingQueryIsReportedAndNotShown()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.session.database().execute(QStringLiteral("DROP TABLE Outlets"));
    QVERIFY(!h.open(QStringLiteral("Outlets")));
    QCOMPARE(h.errors.messages.size(), 1);
    QVERIFY2(h.errors.messages.value(0).contains(QStringLiteral("Outlets")), qPrintable(h.errors.messages.value(0)));
    SheetHarness::settle();
    QVERIFY(h.area.subWindowList().isEmpty());
}

// Each sheet reads its own rows; what one stores reaches the other through
// their document, while a value only typed stays in its own sheet.
void DataSheetWindowTest::twoSheetsOfOneTableReadTheirOwnRows()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.state.settings.autoSave = false;
    DataSheetWindow* first = h.open(QStringLiteral("Initial"));
    DataSheetWindow* second = h.open(QStringLiteral("Initial"));
    QVERIFY(first && second);
    QVERIFY(&first->recordset() != &second->recordset());
    h.area.setActiveSubWindow(first->subWindow());
    SheetInput::clickCell(first->grid(), 0, 2);
    SheetInput::type(first->grid(), QStringLiteral("55"));
    SheetInput::key(first->grid(), Qt::Key_Return);
    QCOMPARE(first->grid()->text(0, 2), QStringLiteral("55"));
    QCOMPARE(second->grid()->text(0, 2), QStringLiteral("100"));
    QVERIFY(first->saveAllRows());
    QCOMPARE(second->grid()->text(0, 2), QStringLiteral("55"));
    QVERIFY(!second->dirty());
}

void DataSheetWindowTest::editOfARecordDeletedElsewhereIsRefused()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.state.settings.autoSave = false;
    DataSheetWindow* sheet = h.open(QStringLiteral("Initial"));
    QVERIFY(sheet);
    // Another program (a connection of its own) deletes the record of the
    // first row: the sheet still shows it, and a value typed into it has no
    // row left to go to, and must not be reported as stored.
    const qint64 id = sheet->recordset().value(0, sheet->recordset().fieldIndex(QStringLiteral("ID"))).toLongLong();
    h.project.db().execute(QStringLiteral("DELETE FROM Initial WHERE ID=%1").arg(id));
    sheet->grid()->setText(0, 2, QStringLiteral("77"));
    QVERIFY(!sheet->saveAllRows());
    QCOMPARE(h.prompt.asked.size(), 1);
    QVERIFY2(h.prompt.asked.value(0).endsWith(QStringLiteral("\nError encountered while updating row 1")),
             qPrintable(h.prompt.asked.value(0)));
    QVERIFY(sheet->dirty());
    QVERIFY(sheet->grid()->rowPending(0));
    QCOMPARE(sheet->grid()->text(0, 2), QStringLiteral("77"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=1")).toInt(), 3);
}

void DataSheetWindowTest::refusedCommitKeepsTheTypedValues()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    // A deferred check that the database applies only when the save commits.
    for (const char* sql : {"CREATE UNIQUE INDEX ixLevelKey ON Initial ([Level])",
                            "CREATE TABLE LevelMark (Lvl REAL REFERENCES Initial ([Level]) DEFERRABLE INITIALLY DEFERRED)",
                            "INSERT INTO LevelMark VALUES (100)", "PRAGMA foreign_keys = ON"})
        h.session.database().execute(QString::fromLatin1(sql));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    g->setText(0, 2, QStringLiteral("77"));
    g->setText(1, 2, QStringLiteral("5"));
    QVERIFY(!w->saveAllRows());
    QCOMPARE(h.prompt.asked.size(), 1);
    QVERIFY(w->dirty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat([Level]) FROM (SELECT [Level] FROM Initial WHERE SectionID=1 "
                                     "ORDER BY Chainage, Offset)")).toString(),
             QStringLiteral("100.0,101.0,102.0,103.0"));
    QVERIFY(g->rowPending(0));
    QVERIFY(g->rowPending(1));
    QCOMPARE(g->text(0, 2), QStringLiteral("77"));
    // Once the database accepts them, the same values are stored.
    h.session.database().execute(QStringLiteral("DELETE FROM LevelMark"));
    QVERIFY(w->saveAllRows());
    QVERIFY(!w->dirty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat([Level]) FROM (SELECT [Level] FROM Initial WHERE SectionID=1 "
                                     "ORDER BY Chainage, Offset)")).toString(),
             QStringLiteral("77.0,5.0,102.0,103.0"));
}

void DataSheetWindowTest::readOnlyFileShowsButKeepsItsRows()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    const QString path = h.project.path();
    h.project.db().close();
    h.session.database().close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QString error;
    QVERIFY2(h.session.database().open(path, TestEnvironment::password(), &error), qPrintable(error));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(g->text(0, 2), QStringLiteral("100"));
    g->setText(0, 2, QStringLiteral("77"));
    QVERIFY(!w->saveAllRows());
    QCOMPARE(h.prompt.asked.size(), 1);
    QVERIFY2(h.prompt.asked.first().contains(QStringLiteral("is read-only")), qPrintable(h.prompt.asked.first()));
    // The typed value stays on the sheet, still to be saved; the file keeps its row.
    QVERIFY(g->rowPending(0));
    QCOMPARE(g->text(0, 2), QStringLiteral("77"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT min([Level]) FROM Initial WHERE SectionID=1")).toDouble(), 100.0);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void DataSheetWindowTest::savingARowKeepsWhatAnotherSheetStoredInIt()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.state.settings.autoSave = false;
    DataSheetWindow* first = h.open(QStringLiteral("Initial"));
    DataSheetWindow* second = h.open(QStringLiteral("Initial"));
    QVERIFY(first && second);
    first->grid()->setText(0, 2, QStringLiteral("55"));
    QVERIFY(first->saveAllRows());
    // The second sheet still shows the old level; storing its offset must
    // not put that old level back.
    second->grid()->setText(0, 1, QStringLiteral("-12"));
    QVERIFY(second->saveAllRows());
    QCOMPARE(h.scalar(QStringLiteral("SELECT Offset || '/' || [Level] FROM Initial WHERE SectionID=1 AND Chainage=0 "
                                     "ORDER BY Offset LIMIT 1")).toString(),
             QStringLiteral("-12.0/55.0"));
}

void DataSheetWindowTest::valueInAnOpenEditorIsStoredFirst_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("refresh") << QStringLiteral("refresh");
    QTest::newRow("filter") << QStringLiteral("filter");
    QTest::newRow("reload") << QStringLiteral("reload");
    QTest::newRow("add") << QStringLiteral("add");
    QTest::newRow("delete another row") << QStringLiteral("delete");
}

void DataSheetWindowTest::valueInAnOpenEditorIsStoredFirst()
{
    QFETCH(QString, operation);
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    // An editor opened with F2 (or a double-click) holds its text until it closes.
    g->gotoCell(0, 2);
    SheetInput::key(g, Qt::Key_F2);
    QVERIFY(g->isEditing());
    SheetInput::type(g, QStringLiteral("7"));
    if (operation == QLatin1String("refresh")) {
        w->refreshData();
    } else if (operation == QLatin1String("filter")) {
        w->filterData(QStringLiteral("[Offset] = '-10'"));
    } else if (operation == QLatin1String("reload")) {
        w->loadFormData();
    } else if (operation == QLatin1String("add")) {
        h.prompt.inputs = QStringList{QStringLiteral("1"), QStringLiteral("0.5")};
        RecordCommands::addRecords(w, h.document, h.prompt);
    } else {
        g->selectRows({3});
        h.prompt.answers << Prompt::Answer::Yes;
        QVERIFY(w->deleteRecord(QString()));
    }
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Offset=-10")).toDouble(), 1007.0);
    QCOMPARE(g->text(0, 2), QStringLiteral("1007"));
    QVERIFY(!w->dirty());
}

void DataSheetWindowTest::deleteStopsAtARefusedRow()
{
    SheetHarness h(false, QString::fromLatin1(kTwoSections));
    h.session.database().execute(QStringLiteral("CREATE TRIGGER keepCentre BEFORE DELETE ON Initial WHEN OLD.Offset = 0 "
                                             "AND OLD.Chainage = 0 BEGIN SELECT RAISE(ABORT, 'centre kept'); END"));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    g->selectRows({0, 1, 2});
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(w->deleteRecord(QString()));
    QCOMPARE(h.prompt.asked.value(1), QStringLiteral("centre kept"));
    // From the last row up: offset 10 went, the refused centre and the row before it stay.
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat(Offset) FROM (SELECT Offset FROM Initial WHERE SectionID=1 "
                                     "ORDER BY Chainage, Offset)")).toString(),
             QStringLiteral("-10.0,0.0,0.0"));
    QCOMPARE(g->rows(), 3);
    QCOMPARE(g->text(1, 1), QStringLiteral("0"));
    // The connection is not left inside a transaction: the next save commits.
    g->setText(0, 2, QStringLiteral("9"));
    QVERIFY(w->saveAllRows());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Offset=-10")).toDouble(), 9.0);
}

// A parameter added as a column of DesignDetails is typed into the sheet,
// stored in its own column and used by the design template.
void DataSheetWindowTest::addedParameterIsTypedAndDesigned()
{
    SheetHarness h(false, QString::fromLatin1(kOneOfEach)
                              + u"ALTER TABLE DesignDetails ADD COLUMN BERM REAL;"
                                "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES"
                                " (1, 1, 'C', '0', '$CL'), (1, 2, 'L', '$BW/2+$BERM', '$LP_Val');"
                                "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0), (1, 1);"_s);
    DataSheetWindow* w = h.open(u"DesignDetails"_s);
    QVERIFY(w);
    GridControl* g = w->grid();
    QStringList titles;
    for (int c = 0; c < g->cols(); ++c)
        titles << g->text(-1, c);
    QCOMPARE(titles, (QStringList{u"Chainage"_s, u"BW"_s, u"FSD"_s, u"FB"_s, u"SSI"_s, u"TW"_s, u"SRS_LEFT"_s,
                                  u"SRS_RIGHT"_s, u"BERM"_s}));
    QCOMPARE(g->colWidth(8), 70);
    QCOMPARE(g->colAlignment(8), Qt::AlignRight);
    SheetInput::clickCell(g, 0, 8);
    SheetInput::type(g, u"2.5"_s);
    SheetInput::key(g, Qt::Key_Return);
    QVERIFY(w->saveAllRows());
    SheetHarness::snapshot(&h.area, u"sheets-design-details-added-parameter"_s);
    QCOMPARE(h.scalar(u"SELECT BERM FROM DesignDetails"_s).toDouble(), 2.5);
    QCOMPARE(h.scalar(u"SELECT ID || ',' || SectionID FROM DesignDetails"_s).toString(), u"1,1"_s);

    DesignEngine design(h.session.database(), h.session.engineContext(), h.errors);
    QVERIFY(!design.loadDesignProfile());
    float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
    DesignEngine::DesignTemplate t;
    QVERIFY(design.computeDesignTemplate(0.5f, 100, lpOff, lpVal, rpOff, rpVal, t));
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(t.leftCount, 2);
    QCOMPARE(t.left[1].offset, 5.5f); // BW/2 + BERM
}

void DataSheetWindowTest::rereadingKeepsThePlace_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("rows");
    QTest::newRow("add") << u"add"_s << 603;
    QTest::newRow("filter done") << u"done"_s << 480;
    QTest::newRow("filter clear") << u"clear"_s << 600;
    QTest::newRow("refresh") << u"refresh"_s << 600;
}

// Far past the first page read (256 rows), the sheet stays where the user
// was when its rows are read again.
void DataSheetWindowTest::rereadingKeepsThePlace()
{
    QFETCH(QString, operation);
    QFETCH(int, rows);
    SheetHarness h(false, SheetHarness::levelRows(600));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    FilterWindow filter(&h.area);
    if (operation == QLatin1String("clear"))
        QVERIFY(w->filterData(QStringLiteral("[Offset] <> '10'")));
    g->setTopRow(400);
    g->gotoCell(410, 1);
    QCOMPARE(g->topRow(), 400);
    if (operation == QLatin1String("add")) {
        h.prompt.inputs = QStringList{u"3"_s, u"0.5"_s};
        RecordCommands::addRecords(w, h.document, h.prompt);
    } else if (operation == QLatin1String("done")) {
        filter.fieldBox()->setCurrentText(u"Offset"_s);
        filter.conditionBox()->setCurrentText(u"<>"_s);
        filter.valueEdit()->setText(u"10"_s);
        QTest::mouseClick(filter.executeButton(), Qt::LeftButton);
    } else if (operation == QLatin1String("clear")) {
        QTest::mouseClick(filter.clearButton(), Qt::LeftButton);
    } else {
        w->refreshData();
    }
    SheetHarness::settle();
    // Nothing to report: only the questions of Add were asked.
    const QStringList asked = operation == QLatin1String("add")
        ? QStringList{u"Number of records to add ?"_s, u"Chainage ?"_s}
        : QStringList();
    QCOMPARE(h.prompt.asked, asked);
    QCOMPARE(g->rows(), rows);
    QCOMPARE(g->topRow(), 400);
    QCOMPARE(g->currentRow(), 410);
    QCOMPARE(g->currentCol(), 1);
}

void DataSheetWindowTest::rereadKeepsUnsavedEditsOnTheirRecords_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("shownAt");
    // Rows 0 to 299 hold the records of ID 1 to 300; row 260 is edited.
    QTest::newRow("rows deleted above") << u"DELETE FROM Initial WHERE ID <= 3"_s << 257;
    QTest::newRow("rows added above") << u"INSERT INTO Initial (SectionID, Chainage) VALUES (1, 0), (1, 0)"_s << 262;
    // Moved to chainage 0, its offset -10 puts it right after ID 1.
    QTest::newRow("moved far by its chainage") << u"UPDATE Initial SET Chainage = 0 WHERE ID = 261"_s << 1;
    QTest::newRow("record deleted") << u"DELETE FROM Initial WHERE ID = 261"_s << -1;
    QTest::newRow("record in another section") << u"UPDATE Initial SET SectionID = 2 WHERE ID = 261"_s << -1;
}

// The rows are read again for a change made elsewhere: the edits not yet
// saved stay unsaved, on the row that now shows their record, and nothing
// is stored; an edit whose record is no longer shown is dropped and said so.
void DataSheetWindowTest::rereadKeepsUnsavedEditsOnTheirRecords()
{
    QFETCH(QString, change);
    QFETCH(int, shownAt);
    SheetHarness h(false, SheetHarness::levelRows(300));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), 300);
    SheetInput::clickCell(g, 260, 2);
    SheetInput::type(g, QStringLiteral("122.2"));
    SheetInput::key(g, Qt::Key_Return);
    QVERIFY(w->dirty());
    h.session.database().execute(change);
    const QString stored = h.scalar(u"SELECT group_concat(ID || ':' || IFNULL([Level], ''), ' ') FROM Initial"_s).toString();
    w->refreshKeepingEdits();
    QCOMPARE(h.scalar(u"SELECT group_concat(ID || ':' || IFNULL([Level], ''), ' ') FROM Initial"_s).toString(), stored);
    QCOMPARE(g->rows(), h.scalar(u"SELECT COUNT(*) FROM Initial WHERE SectionID=1"_s).toInt());
    if (shownAt >= 0) {
        QVERIFY(h.prompt.asked.isEmpty());
        QCOMPARE(g->pendingRows(), QList<int>{shownAt});
        QCOMPARE(g->text(shownAt, 2), u"122.2"_s);
        QCOMPARE(w->recordset().value(shownAt, 3).toInt(), 261);
        QVERIFY(w->dirty());
        QVERIFY(w->saveAllRows());
        QCOMPARE(h.scalar(u"SELECT [Level] FROM Initial WHERE ID = 261"_s).toDouble(), 122.2);
    } else {
        QCOMPARE(h.prompt.asked.size(), 1);
        QVERIFY2(h.prompt.asked.first().startsWith(u"1 row(s) of the Initial sheet had changes not yet saved"_s),
                 qPrintable(h.prompt.asked.first()));
        QVERIFY(g->pendingRows().isEmpty());
        QVERIFY(!w->dirty());
    }
}

ORVELTA_TEST(DataSheetWindowTest)
#include "DataSheetWindowTest.moc"
