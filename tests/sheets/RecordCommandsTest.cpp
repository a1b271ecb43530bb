#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "sheets/RecordCommands.h"
#include "db/Single.h"
#include "sheets/LeadingNumber.h"
#include "sheets/DataSheetWindow.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char* kTwoPackages =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'One', '2025', 'North'), (2, 'Two', '2025', 'South');"
    "INSERT INTO Sections (ID, PackageID, Description) VALUES (1, 1, 'A'), (2, 1, 'B'), (3, 2, 'C');"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, 0, 100), (2, 0, 0, 100), (3, 0, 0, 100);"
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, 0, 100), (3, 0, 0, 100);"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 99, 1), (0, 99, 3);"
    "INSERT INTO DesignDetails (Chainage, BW, SectionID) VALUES (0, 6, 2), (0, 6, 3);"
    "INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5), (3, 0.5);"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0), (2, 0), (3, 0);";

int countOf(SheetHarness& h, const QString& table, int section)
{
    return h.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SectionID=%2").arg(table).arg(section)).toInt();
}

} // namespace

// Edit > Add and Delete on real sheets, and the number reading of the prompts.
class RecordCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void addOnAnEmptyPackageTable();
    void addSectionTakesTheCurrentPackage();
    void addLevelRows_data();
    void addLevelRows();
    void addStoresTypedValuesFirst();
    void addKeepsTheRowsBeforeARefusedOne();
    void deletePackageCascades();
    void deleteSectionLeavesTheRest();
    void nothingWithoutADataSheet();
    void initialSetAsksOrdersAndRefreshes_data();
    void initialSetAsksOrdersAndRefreshes();
};

void RecordCommandsTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("number");
    QTest::newRow("empty") << QString() << 0.0 << false;
    QTest::newRow("word") << QStringLiteral("abc") << 0.0 << false;
    QTest::newRow("integer") << QStringLiteral("3") << 3.0 << true;
    QTest::newRow("trailing text") << QStringLiteral("12.5 m") << 12.5 << true;
    QTest::newRow("blanks inside") << QStringLiteral(" 1 2 . 5 ") << 12.5 << true;
    QTest::newRow("sign") << QStringLiteral("- 4") << -4.0 << true;
    QTest::newRow("plus") << QStringLiteral("+.5") << 0.5 << true;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2 << true;
    QTest::newRow("comma is no decimal point") << QStringLiteral("1,5") << 1.0 << true;
    QTest::newRow("E exponent") << QStringLiteral("1e1") << 10.0 << true;
    QTest::newRow("D exponent") << QStringLiteral("2.5D-1") << 0.25 << true;
    QTest::newRow("signed exponent") << QStringLiteral("3E+2x") << 300.0 << true;
    QTest::newRow("exponent without digits") << QStringLiteral("7e") << 7.0 << true;
    QTest::newRow("hexadecimal") << QStringLiteral("&H1F") << 31.0 << true;
    QTest::newRow("hexadecimal lower case") << QStringLiteral("&hff zz") << 255.0 << true;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0 << true;
    QTest::newRow("octal stops at 8") << QStringLiteral("&O78") << 7.0 << true;
    QTest::newRow("ampersand alone") << QStringLiteral("&X1") << 0.0 << false;
}

void RecordCommandsTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, number);
    QCOMPARE(::leadingNumber(text), value);
    // Whether the text starts with a number at all, which the prompts tell
    // apart from a typed 0.
    QCOMPARE(leadingNumberOf(text).has_value(), number);
}

void RecordCommandsTest::addOnAnEmptyPackageTable()
{
    SheetHarness h(false);
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    QCOMPARE(w->grid()->rows(), 0);
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Package")).toInt(), 1);
    QCOMPARE(h.scalar(QStringLiteral("SELECT ID FROM Package")).toInt(), 1);
    QCOMPARE(h.scalar(QStringLiteral("SELECT Phase FROM Package")).toString(), QString::number(QDate::currentDate().year()));
    QCOMPARE(w->grid()->rows(), 1);
    QCOMPARE(w->grid()->currentRow(), 0);
    QCOMPARE(w->grid()->currentCol(), 0);
    QVERIFY(h.prompt.asked.isEmpty());
    // The new row takes its name straight away.
    SheetInput::type(w->grid(), QStringLiteral("New"));
    SheetInput::key(w->grid(), Qt::Key_Return);
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Name] FROM Package WHERE ID=1")).toString(), QStringLiteral("New"));
}

void RecordCommandsTest::addSectionTakesTheCurrentPackage()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    h.session.setPackageId(2);
    DataSheetWindow* w = h.open(QStringLiteral("Sections"));
    QVERIFY(w);
    QCOMPARE(w->grid()->rows(), 1);
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(h.scalar(QStringLiteral("SELECT PackageID FROM Sections WHERE ID=4")).toInt(), 2);
    QCOMPARE(w->grid()->rows(), 2);
    // Null sorts first: the new section is the first row, and current.
    QCOMPARE(w->grid()->currentRow(), 0);
    QCOMPARE(w->currentSelectedRecord(), 0);
}

void RecordCommandsTest::addLevelRows_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<double>("chainage");
    // The answer the command refuses with a message, if any.
    QTest::addColumn<QString>("refused");
    const QString none;
    QTest::newRow("Initial 3 at 1.5") << u"Initial"_s << QStringList{u"3"_s, u"1.5"_s} << 3 << 2 << 1.5 << none;
    QTest::newRow("Executed 2 at 0.04") << u"Executed"_s << QStringList{u"2"_s, u"0.04"_s} << 2 << 2 << 0.04 << none;
    QTest::newRow("0 adds nothing and says so") << u"Initial"_s << QStringList{u"0"_s, u"1"_s} << 0 << 1 << 0.0 << u"0"_s;
    QTest::newRow("cancel adds nothing") << u"Initial"_s << QStringList{u""_s, u""_s} << 0 << 1 << 0.0 << none;
    QTest::newRow("cancel at the chainage adds nothing") << u"Initial"_s << QStringList{u"2"_s, u""_s} << 0 << 2 << 0.0
                                                         << none;
    QTest::newRow("a word adds nothing and says so") << u"Executed"_s << QStringList{u"abc"_s, u"2"_s} << 0 << 1 << 0.0
                                                     << u"abc"_s;
    QTest::newRow("2.5 adds two") << u"Initial"_s << QStringList{u"2.5"_s, u"0"_s} << 2 << 2 << 0.0 << none;
    QTest::newRow("3.5 adds four") << u"Initial"_s << QStringList{u"3.5"_s, u"0"_s} << 4 << 2 << 0.0 << none;
    QTest::newRow("1e1 adds ten") << u"Initial"_s << QStringList{u"1e1"_s, u"0"_s} << 10 << 2 << 0.0 << none;
    QTest::newRow("a count above 32767 ends the command") << u"Initial"_s << QStringList{u"40000"_s, u"0"_s} << 0 << 1
                                                          << 0.0 << u"40000"_s;
    QTest::newRow("a chainage beyond the Single range ends the command")
        << u"Initial"_s << QStringList{u"2"_s, u"1e39"_s} << 0 << 2 << 0.0 << u"1e39"_s;
    QTest::newRow("a chainage that is no number ends the command")
        << u"Initial"_s << QStringList{u"2"_s, u"km 3"_s} << 0 << 2 << 0.0 << u"km 3"_s;
    QTest::newRow("DesignLevels 2") << u"DesignLevels"_s << QStringList{u"2"_s} << 2 << 1 << 0.0 << none;
    QTest::newRow("DesignDetails 1") << u"DesignDetails"_s << QStringList{u"1"_s} << 1 << 1 << 0.0 << none;
    QTest::newRow("Outlets 3.5") << u"Outlets"_s << QStringList{u"3.5"_s} << 4 << 1 << 0.0 << none;
    QTest::newRow("Outlets none") << u"Outlets"_s << QStringList{u"-1"_s} << 0 << 1 << 0.0 << u"-1"_s;
}

void RecordCommandsTest::addLevelRows()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, answers);
    QFETCH(int, added);
    QFETCH(int, prompts);
    QFETCH(double, chainage);
    QFETCH(QString, refused);
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    h.session.setSectionId(3);
    DataSheetWindow* w = h.open(sheet);
    QVERIFY(w);
    const int before = countOf(h, sheet, 3);
    const int others = countOf(h, sheet, 1) + countOf(h, sheet, 2);
    const int rowsBefore = w->grid()->rows();
    h.prompt.inputs = answers;
    RecordCommands::addRecords(w, h.document, h.prompt);
    // The input boxes, then the message about a refused answer.
    QCOMPARE(h.prompt.asked.size(), prompts + (refused.isEmpty() ? 0 : 1));
    QCOMPARE(h.prompt.asked.value(0), QStringLiteral("Number of records to add ?"));
    const bool levels = sheet == QLatin1String("Initial") || sheet == QLatin1String("Executed");
    QCOMPARE(h.prompt.titles.value(0), levels ? QStringLiteral("Add Initial Data") : QStringLiteral("Add Data"));
    if (prompts == 2)
        QCOMPARE(h.prompt.asked.value(1), QStringLiteral("Chainage ?"));
    if (!refused.isEmpty()) {
        const QString message = h.prompt.asked.last();
        QVERIFY2(message.startsWith(u'"' + refused + QStringLiteral("\" cannot be used: ")), qPrintable(message));
        QVERIFY2(message.contains(prompts == 2 ? QStringLiteral("kilometres") : QStringLiteral("from 1 to 32767")),
                 qPrintable(message));
        QCOMPARE(h.prompt.icons.last(), Prompt::Icon::Exclamation);
        QCOMPARE(h.prompt.titles.last(), h.prompt.titles.first());
    }
    QCOMPARE(countOf(h, sheet, 3), before + added);
    QCOMPARE(w->grid()->rows(), rowsBefore + added);
    QCOMPARE(countOf(h, sheet, 1) + countOf(h, sheet, 2), others);
    if (levels && added > 0) {
        QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SectionID=3 AND Chainage=%2 AND Offset IS NULL "
                                         "AND [Level] IS NULL").arg(sheet, Single::text(chainage))).toInt(),
                 added);
    }
}

void RecordCommandsTest::addStoresTypedValuesFirst()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    SheetInput::clickCell(w->grid(), 0, 2);
    SheetInput::type(w->grid(), QStringLiteral("88"));
    SheetInput::key(w->grid(), Qt::Key_Return);
    QVERIFY(w->dirty());
    h.prompt.inputs = QStringList{QStringLiteral("1"), QStringLiteral("0.5")};
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Chainage=0")).toDouble(), 88.0);
    QCOMPARE(countOf(h, QStringLiteral("Initial"), 1), 2);
    QVERIFY(!w->dirty());
}

void RecordCommandsTest::addKeepsTheRowsBeforeARefusedOne()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    h.session.database().execute(QStringLiteral("CREATE TRIGGER thirdRefused BEFORE INSERT ON Initial "
                                             "WHEN (SELECT COUNT(*) FROM Initial WHERE SectionID=3) >= 3 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    h.session.setSectionId(3);
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    h.prompt.inputs = QStringList{QStringLiteral("5"), QStringLiteral("1")};
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=3 AND Chainage=1")).toInt(), 2);
    // The connection is left without an open transaction: the next write commits.
    h.session.database().execute(QStringLiteral("DROP TRIGGER thirdRefused"));
    h.prompt.inputs = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(countOf(h, QStringLiteral("Initial"), 3), 4);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE SectionID=3")).toInt(), w->grid()->rows());
}

void RecordCommandsTest::deletePackageCascades()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    SheetInput::clickRowHeader(w->grid(), 0); // One, North
    h.prompt.answers << Prompt::Answer::Yes;
    RecordCommands::deleteRecords(w, h.document, h.prompt);
    // The question keeps its text; a second line says what goes with the package.
    QCOMPARE(h.prompt.asked.value(0), QStringLiteral("Surely delete 1 record(s) from the database?\nWith them go "
                                                     "2 sections, 3 level rows, 2 design rows, 1 outlet and "
                                                     "2 quantity rows."));
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat(ID) FROM Package")).toString(), QStringLiteral("2"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat(ID) FROM Sections")).toString(), QStringLiteral("3"));
    for (const QString& table : {u"Initial"_s, u"Executed"_s, u"DesignLevels"_s, u"DesignDetails"_s, u"Outlets"_s, u"DesignQty"_s}) {
        QCOMPARE(countOf(h, table, 1) + countOf(h, table, 2), 0);
        QCOMPARE(countOf(h, table, 3), 1);
    }
    QCOMPARE(h.session.packageId(), 1);
    QCOMPARE(w->grid()->rows(), 1);
}

void RecordCommandsTest::deleteSectionLeavesTheRest()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Sections"));
    QVERIFY(w);
    QCOMPARE(w->grid()->text(1, 0), QStringLiteral("B"));
    SheetInput::clickRowHeader(w->grid(), 1);
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(RecordCommands::deleteRecords(w, h.document, h.prompt));
    QCOMPARE(h.prompt.asked.last(), QStringLiteral("Surely delete 1 record(s) from the database?\nWith them go "
                                                   "1 level row, 1 design row and 1 quantity row."));
    QCOMPARE(h.scalar(QStringLiteral("SELECT group_concat(ID) FROM Sections")).toString(), QStringLiteral("1,3"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Package")).toInt(), 2);
    QCOMPARE(countOf(h, QStringLiteral("DesignDetails"), 2), 0);
    QCOMPARE(countOf(h, QStringLiteral("Initial"), 1), 1);
    QCOMPARE(countOf(h, QStringLiteral("DesignQty"), 3), 1);
    // Declining deletes nothing; the clean-up still runs and finds nothing.
    SheetInput::clickRowHeader(w->grid(), 0);
    h.prompt.answers << Prompt::Answer::No;
    QVERIFY(!RecordCommands::deleteRecords(w, h.document, h.prompt));
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Sections")).toInt(), 2);
    // Deleting initial rows asks for the quantity chainages to be synchronised.
    DataSheetWindow* levels = h.open(QStringLiteral("Initial"));
    QVERIFY(levels);
    SheetInput::clickRowHeader(levels->grid(), 0);
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(!h.session.quantityResyncNeeded());
    RecordCommands::deleteRecords(levels, h.document, h.prompt);
    // Level rows own nothing: the question is the one line.
    QCOMPARE(h.prompt.asked.last(), QStringLiteral("Surely delete 1 record(s) from the database?"));
    QVERIFY(h.session.quantityResyncNeeded());
    QCOMPARE(countOf(h, QStringLiteral("Initial"), 1), 0);
}

void RecordCommandsTest::nothingWithoutADataSheet()
{
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    RecordCommands::addRecords(nullptr, h.document, h.prompt);
    RecordCommands::deleteRecords(nullptr, h.document, h.prompt);
    QVERIFY(h.prompt.asked.isEmpty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Package")).toInt(), 2);
}

void RecordCommandsTest::initialSetAsksOrdersAndRefreshes_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("Yes") << 1 << int(Prompt::Answer::Yes) << true;
    QTest::newRow("No") << 1 << int(Prompt::Answer::No) << false;
    QTest::newRow("no section") << 0 << int(Prompt::Answer::Yes) << false;
}

void RecordCommandsTest::initialSetAsksOrdersAndRefreshes()
{
    QFETCH(int, section);
    QFETCH(int, answer);
    QFETCH(bool, ordered);
    SheetHarness h(false, QString::fromLatin1(kTwoPackages));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    h.session.setSectionId(section);
    // A typed value waits in the sheet; the ordering moves the point.
    SheetInput::clickCell(w->grid(), 0, 2);
    SheetInput::type(w->grid(), QStringLiteral("95"));
    SheetInput::key(w->grid(), Qt::Key_Return);
    QVERIFY(w->dirty());
    QString levelSeen;
    auto order = [&] {
        levelSeen = h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1")).toString();
        h.session.database().execute(QStringLiteral("UPDATE Initial SET Offset=-1 WHERE SectionID=1"));
    };
    h.prompt.answers << Prompt::Answer(answer);
    RecordCommands::initialSet(w, h.document, h.prompt, order);
    QCOMPARE(h.prompt.asked.size(), section > 0 ? 1 : 0);
    if (section > 0) {
        QCOMPARE(h.prompt.asked.value(0), QStringLiteral("Initial levels will be checked and offset and chainage will be "
                                                         "filled correctly. Do you want to continue?"));
        QCOMPARE(h.prompt.titles.value(0), QStringLiteral("Set Initial Levels"));
        QCOMPARE(h.prompt.icons.value(0), Prompt::Icon::Question);
    }
    QCOMPARE(!levelSeen.isEmpty(), ordered);
    if (ordered) {
        QCOMPARE(levelSeen, QStringLiteral("95"));
        QCOMPARE(w->grid()->text(0, 1), QStringLiteral("-1"));
        QCOMPARE(w->grid()->text(0, 2), QStringLiteral("95"));
        QVERIFY(!w->dirty());
    } else {
        QCOMPARE(w->grid()->text(0, 1), QStringLiteral("0"));
    }
}

ORVELTA_TEST(RecordCommandsTest)
#include "RecordCommandsTest.moc"
