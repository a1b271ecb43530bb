#include "SectionImportFixture.h"
#include "TestRegistry.h"

#include "db/ChainageMark.h"
#include "db/DbError.h"
#include "exchange/LevelCsvReader.h"
#include "quantity/LevelImporter.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The import target, importing level files.
struct ImportFixture : SectionImportFixture {
    LevelImporter::Result import(const QByteArray& file, LevelTable table = LevelTable::Initial,
                                 ChainageUnit unit = ChainageUnit::Unstated)
    {
        LevelImporter importer(project.db(), context, *quantity);
        return importer.import(LevelCsvReader::read(file, table, unit));
    }
};

QStringList messages(const std::vector<LevelProblem>& problems)
{
    QStringList texts;
    for (const LevelProblem& p : problems)
        texts << p.message;
    return texts;
}

QByteArray utf16WithBom(const QString& text, QStringConverter::Encoding encoding = QStringConverter::Utf16LE)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// Rows enough to fill several of the reader's chunks, each with a quoted
// remark over two lines: 0.01 km apart, ten points a chainage.
QString longBook(int rows)
{
    QString text = QStringLiteral("Remark,Chainage,Offset,Level\r\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("\"peg %1, \"\"ok\"\"\r\nsecond line\",%2,%3,100.5\r\n")
                    .arg(i)
                    .arg(QString::number((i / 10) * 0.01, 'f', 2))
                    .arg(i % 10);
    return text;
}

} // namespace

// Reading level files as spreadsheets and level books write them, and
// importing them into a section: every row is checked before anything is
// written, and a file with one bad row writes nothing.
class LevelImporterTest : public QObject {
    Q_OBJECT
private slots:
    void readsSpreadsheetFiles_data();
    void readsSpreadsheetFiles();
    void importsIntoTheSectionAndSynchronisesItsChainages();
    void synchronisesAsAWholeSynchronisationWould_data();
    void synchronisesAsAWholeSynchronisationWould();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void saysWhichChainageUnitItChose_data();
    void saysWhichChainageUnitItChose();
    void namesEveryBadRowInOnePass();
    void listsTheFirstThousandProblems();
    void opensRegularFilesOnly_data();
    void opensRegularFilesOnly();
    void asksTheUnitOfFarChainages_data();
    void asksTheUnitOfFarChainages();
    void importsExecutedLevelsWithBanks();
    void refusedInsertLeavesNoRow();
    void previewShowsTheFirstRows();
};

void LevelImporterTest::readsSpreadsheetFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("metres");
    QTest::addColumn<int>("rows");
    // The last row as it will be stored, and the line it came from.
    QTest::addColumn<double>("chainage");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("line");

    QTest::newRow("commas, columns in any order and case")
        << QByteArray("offset,LEVEL,Chainage\n-5,101.5,0.02\n0,100.25,0.02\n") << false << 2 << 0.02 << 0.0 << 100.25
        << 3;
    QTest::newRow("semicolons, decimal comma, quoted, BOM, CR LF")
        << QByteArray("\xEF\xBB\xBF\"Chainage\";\"Offset\";\"Level\"\r\n\"0,02\";\"-5\";\"101,5\"\r\n1,04;7.5;99\r\n")
        << false << 2 << 1.04 << 7.5 << 99.0 << 3;
    QTest::newRow("tabs") << QByteArray("Chainage\tOffset\tLevel\n0.02\t-5\t101.5\n") << false << 1 << 0.02 << -5.0
                          << 101.5 << 2;
    QTest::newRow("other columns, quoted separators and quotes, blank lines")
        << QByteArray("Remark,Chainage,Offset,Level\n\n\"left, by the \"\"old\"\" tree\",0.02,-5,101.5\n,,,\n"
                      "\"second\nline\",0.02,5,101\n")
        << false << 2 << 0.02 << 5.0 << 101.0 << 5;
    QTest::newRow("UTF-16 with its byte-order mark")
        << utf16WithBom(QStringLiteral("Chainage\tOffset\tLevel\r\n0.02\t-5\t101.5\r\n")) << false << 1 << 0.02
        << -5.0 << 101.5 << 2;
    QTest::newRow("UTF-16 big-endian with its byte-order mark")
        << utf16WithBom(QStringLiteral("Chainage;Offset;Level\r\n0,02;-5;101,5\r\n"), QStringConverter::Utf16BE)
        << false << 1 << 0.02 << -5.0 << 101.5 << 2;
    // A tab in the header outranks a semicolon inside a column name.
    QTest::newRow("tabs, a semicolon in a column name")
        << QByteArray("Chainage\tOffset\tLevel\tRemark; peg\n0.02\t-5\t101.5\tby the tree; left\n") << false << 1
        << 0.02 << -5.0 << 101.5 << 2;
    QTest::newRow("several chunks") << longBook(4000).toUtf8() << false << 4000 << 3.99 << 9.0 << 100.5 << 8000;
    QTest::newRow("several chunks of UTF-16 big-endian")
        << utf16WithBom(longBook(4000), QStringConverter::Utf16BE) << false << 4000 << 3.99 << 9.0 << 100.5 << 8000;
    QTest::newRow("chainages in metres") << QByteArray("Chainage,Offset,Level\n20,-5,101.5\n1020,0,100\n") << true
                                         << 2 << 1.02 << 0.0 << 100.0 << 3;
    QTest::newRow("the limits themselves are good")
        << QByteArray("Chainage,Offset,Level\n0,-100,50\n0,100,200\n") << false << 2 << 0.0 << 100.0 << 200.0 << 3;
    QTest::newRow("signs, exponents, spaces") << QByteArray("Chainage,Offset,Level\n 0.02 ,+5, 1.015e2\n") << false
                                              << 1 << 0.02 << 5.0 << 101.5 << 2;
    // As survey tools and other design programs write them: other names for
    // the columns, units in the header, station notation, sided offsets.
    QTest::newRow("station, offset, elevation: stations in metres")
        << QByteArray("Station,Offset,Elevation\n5000,-5,101.5\n5020,0,100.25\n") << false << 2 << 5.02 << 0.0
        << 100.25 << 3;
    QTest::newRow("ch, off, rl") << QByteArray("Ch,Off,RL\n0.02,-5,101.5\n") << false << 1 << 0.02 << -5.0 << 101.5
                                 << 2;
    QTest::newRow("sta, o/s, z in lower case") << QByteArray("sta;o/s;z\n20;-5;101,5\n") << false << 1 << 0.02
                                               << -5.0 << 101.5 << 2;
    QTest::newRow("KM, Offset, Height") << QByteArray("KM\tOffset\tHeight\n1.5\t-5\t101.5\n") << false << 1 << 1.5
                                        << -5.0 << 101.5 << 2;
    QTest::newRow("elev, distance along in metres")
        << QByteArray("Distance along (m),Offset,Elev\n1020,7.5,99\n") << false << 1 << 1.02 << 7.5 << 99.0 << 2;
    QTest::newRow("units in brackets: chainage in km")
        << QByteArray("Chainage (km),Offset (m),Level (m)\n1.5,-5,101.5\n") << false << 1 << 1.5 << -5.0 << 101.5
        << 2;
    QTest::newRow("units in square brackets: chainage in metres")
        << QByteArray("Chainage [m],Offset [m],RL [m]\n1500,-5,101.5\n") << false << 1 << 1.5 << -5.0 << 101.5 << 2;
    QTest::newRow("a unit outranks the station's metres")
        << QByteArray("Station (km),Offset,Level\n1.5,-5,101.5\n") << false << 1 << 1.5 << -5.0 << 101.5 << 2;
    QTest::newRow("station notation") << QByteArray("Chainage,Offset,Level\n5+000,-5,101\n5+000.00,0,101\n")
                                      << false << 2 << 5.0 << 0.0 << 101.0 << 3;
    QTest::newRow("station notation with metres and decimals")
        << QByteArray("Chainage,Offset,Level\n0+020.5,0,101\n") << false << 1 << 0.0205 << 0.0 << 101.0 << 2;
    QTest::newRow("station notation under a header in metres")
        << QByteArray("Station,Offset,Level\n0+020.5,0,101\n") << false << 1 << 0.0205 << 0.0 << 101.0 << 2;
    QTest::newRow("station notation, decimal comma")
        << QByteArray("Chainage;Offset;Level\n0+020,5;0;101\n") << false << 1 << 0.0205 << 0.0 << 101.0 << 2;
    QTest::newRow("offset L10") << QByteArray("Chainage,Offset,Level\n0,L10,101\n") << false << 1 << 0.0 << -10.0
                                << 101.0 << 2;
    QTest::newRow("offset R10") << QByteArray("Chainage,Offset,Level\n0,R10,101\n") << false << 1 << 0.0 << 10.0
                                << 101.0 << 2;
    QTest::newRow("offset 10L") << QByteArray("Chainage,Offset,Level\n0,10l,101\n") << false << 1 << 0.0 << -10.0
                                << 101.0 << 2;
    QTest::newRow("offset 2.5R") << QByteArray("Chainage,Offset,Level\n0,2.5R,101\n") << false << 1 << 0.0 << 2.5
                                 << 101.0 << 2;
    QTest::newRow("comment lines") << QByteArray("# level book 7, \"north\" bank\nChainage,Offset,Level\n0,0,101\n"
                                                 "# peg moved\n0.02,0,100.5\n")
                                   << false << 2 << 0.02 << 0.0 << 100.5 << 5;
    QTest::newRow("an empty trailing column")
        << QByteArray("Chainage,Offset,Level,\n0,0,101,\n0.02,0,100.5,\n") << false << 2 << 0.02 << 0.0 << 100.5 << 3;
}

void LevelImporterTest::readsSpreadsheetFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, metres);
    QFETCH(int, rows);
    const LevelCsv csv =
        LevelCsvReader::read(file, LevelTable::Initial, metres ? ChainageUnit::Metres : ChainageUnit::Unstated);
    QVERIFY2(csv.problems.empty(), qPrintable(messages(csv.problems).join(u'\n')));
    QCOMPARE(int(csv.rows.size()), rows);
    QCOMPARE(csv.rowCount, rows);
    const LevelCsvRow& last = csv.rows.back();
    QTEST(last.chainage, "chainage");
    QTEST(last.offset, "offset");
    QVERIFY(last.level.has_value());
    QTEST(*last.level, "level");
    QTEST(last.line, "line");
}

void LevelImporterTest::importsIntoTheSectionAndSynchronisesItsChainages()
{
    ImportFixture f;
    const qint64 section1 = f.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1"));
    const LevelImporter::Result result =
        f.import("Chainage,Offset,Level\n0,-5,101\n0,0,100.5\n0,5,101.25\n0.02,0,100.5\n0.02,-5,101\n");
    QVERIFY2(result.problems.empty(), qPrintable(messages(result.problems).join(u'\n')));
    QCOMPARE(result.rowsWritten, 5);
    // In file order (the ordering of the initial levels goes by entry order).
    QCOMPARE(f.column(QStringLiteral("SELECT Offset FROM Initial WHERE SectionID=2 ORDER BY ID")),
             QStringList({u"-5.0"_s, u"0.0"_s, u"5.0"_s, u"0.0"_s, u"-5.0"_s}));
    QCOMPARE(f.column(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=2 AND Chainage=0 ORDER BY ID")),
             QStringList({u"101.0"_s, u"100.5"_s, u"101.25"_s}));
    QCOMPARE(f.column(QStringLiteral("SELECT Chainage FROM DesignQty WHERE SectionID=2 ORDER BY Chainage")),
             QStringList({u"0.0"_s, u"0.02"_s}));
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")), section1);
    QVERIFY(!f.context.quantityResyncNeeded);
}

void LevelImporterTest::synchronisesAsAWholeSynchronisationWould_data()
{
    QTest::addColumn<QString>("levels"); // written and synchronised before the import
    QTest::addColumn<QString>("later");  // written after that synchronisation
    QTest::addColumn<QStringList>("quantities"); // DesignQty chainages after the import, in row order

    const QString insert = u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES "_s;
    QTest::newRow("empty section") << QString() << QString() << QStringList({u"0.0"_s, u"0.02"_s, u"0.04"_s});
    QTest::newRow("synchronised levels") << insert + u"(2, 0, 0, 100), (2, 0.06, 0, 100)"_s << QString()
                                         << QStringList({u"0.0"_s, u"0.06"_s, u"0.02"_s, u"0.04"_s});
    QTest::newRow("levels added since") << insert + u"(2, 0, 0, 100)"_s << insert + u"(2, 0.08, 0, 100)"_s
                                        << QStringList({u"0.0"_s, u"0.02"_s, u"0.04"_s, u"0.08"_s});
    QTest::newRow("quantity chainage without levels")
        << u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (2, 0.5)"_s << QString()
        << QStringList({u"0.0"_s, u"0.02"_s, u"0.04"_s});
    QTest::newRow("quantity chainage added since") << insert + u"(2, 0, 0, 100)"_s
                                                   << u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (2, 0.5)"_s
                                                   << QStringList({u"0.0"_s, u"0.02"_s, u"0.04"_s});
}

void LevelImporterTest::synchronisesAsAWholeSynchronisationWould()
{
    QFETCH(QString, levels);
    QFETCH(QString, later);
    ImportFixture f;
    if (!levels.isEmpty()) {
        f.project.db().execute(levels);
        f.quantity->syncQuantityChainages();
    }
    if (!later.isEmpty())
        f.project.db().execute(later);
    // Chainages out of order and repeated apart.
    const LevelImporter::Result result =
        f.import("Chainage,Offset,Level\n0.04,-5,101\n0.02,-5,101\n0.04,5,101\n0,-5,101\n", LevelTable::Initial,
                 ChainageUnit::Kilometres);
    QVERIFY2(result.problems.empty(), qPrintable(messages(result.problems).join(u'\n')));
    QCOMPARE(result.rowsWritten, 4);
    QTEST(f.column(u"SELECT Chainage FROM DesignQty WHERE SectionID=2 ORDER BY rowid"_s), "quantities");
    QVERIFY(!ChainageMark(f.project.db()).moved(2));
}

void LevelImporterTest::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QString>("problem");

    const QByteArray header("Chainage,Offset,Level\n0,0,100\n");
    QTest::newRow("not a number") << header + "0.02,-5,abc\n" << false
                                  << "Line 3: Level \"abc\" is not a number.";
    QTest::newRow("chainage not a number") << header + "1+2,-5,100\n" << false
                                           << "Line 3: Chainage \"1+2\" is not a number.";
    QTest::newRow("nan") << header + "0.02,nan,100\n" << false << "Line 3: Offset \"nan\" is not a number.";
    QTest::newRow("beyond a Single") << header + "1e39,0,100\n" << false
                                     << "Line 3: Chainage \"1e39\" is not a number.";
    QTest::newRow("grouped number") << QByteArray("Chainage;Offset;Level\n1.000,5;0;100\n") << false
                                    << "Line 2: Chainage \"1.000,5\" has a thousands separator; write numbers without one.";
    QTest::newRow("thousands separator, decimal point")
        << QByteArray("Chainage,Offset,Level\n\"1,020.5\",0,100\n") << false
        << "Line 2: Chainage \"1,020.5\" has a thousands separator; write numbers without one.";
    QTest::newRow("thousands separator in a tab file") << QByteArray("Chainage\tOffset\tLevel\n1,020\t0\t100\n")
                                                       << false
                                                       << "Line 2: Chainage \"1,020\" has a thousands separator; "
                                                          "write numbers without one.";
    QTest::newRow("thousands separated by a space") << QByteArray("Station,Offset,Level\n1 020.5,0,100\n") << false
                                                    << "Line 2: Chainage \"1 020.5\" has a thousands separator; "
                                                       "write numbers without one.";
    QTest::newRow("station notation with two digits of metres")
        << QByteArray("Chainage,Offset,Level\n5+00,0,100\n") << false << "Line 2: Chainage \"5+00\" is not a number.";
    QTest::newRow("sided offset with a sign") << QByteArray("Chainage,Offset,Level\n0,L-10,100\n") << false
                                              << "Line 2: Offset \"L-10\" is not a number.";
    QTest::newRow("sided offset beyond 100") << QByteArray("Chainage,Offset,Level\n0,L120,100\n") << false
                                             << "Line 2: Offset -120 is outside -100 to 100.";
    QTest::newRow("chainage in a unit not read") << QByteArray("Chainage (mi),Offset,Level\n1,0,100\n") << false
                                                 << "Line 1: the column \"Chainage (mi)\" gives chainages in mi; "
                                                    "they are read in m or km.";
    QTest::newRow("levels in feet") << QByteArray("Chainage,Offset,Level (ft)\n1,0,330\n") << false
                                    << "Line 1: the column \"Level (ft)\" is in ft; offsets and levels are read in "
                                       "metres.";
    QTest::newRow("chainage named twice, in other words")
        << QByteArray("Chainage,Station,Offset,Level\n1,1000,0,100\n") << false
        << "Line 1: the header names the column Chainage twice.";
    QTest::newRow("decimal comma in a comma file") << QByteArray("Chainage,Offset,Level\n0,\"2,5\",100\n") << false
                                                   << "Line 2: Offset \"2,5\" is not a number.";
    QTest::newRow("missing value") << header + "0.02,-5\n" << false << "Line 3: Level is missing.";
    QTest::newRow("level below 50") << header + "0.02,-5,49.9\n" << false
                                    << "Line 3: Level 49.9 is outside 50 to 200.";
    QTest::newRow("level above 200") << header + "0.02,-5,200.5\n" << false
                                     << "Line 3: Level 200.5 is outside 50 to 200.";
    QTest::newRow("offset beyond -100") << header + "0.02,-100.5,101\n" << false
                                        << "Line 3: Offset -100.5 is outside -100 to 100.";
    QTest::newRow("two faults in one row") << header + "0.02,120,30\n" << false
                                           << "Line 3: Offset 120 is outside -100 to 100; Level 30 is outside 50 to 200.";
    QTest::newRow("repeated within the file") << header + "0.02,5,101\n0.02,-5,101\n0.020,5.0,102\n" << false
                                              << "Line 5: chainage 0.02, offset 5 is already on line 3.";
    QTest::newRow("repeated, written differently") << QByteArray("Chainage,Offset,Level\n20,0,100\n20.0,-0,101\n") << false
                                        << "Line 3: chainage 20, offset 0 is already on line 2.";
    QTest::newRow("already in the table") << QByteArray("Chainage,Offset,Level\n0.5,7,101\n") << false
                                          << "Line 2: offset 7 is already in Initial Levels at chainage 0.500.";
    QTest::newRow("missing column") << QByteArray("Chainage,Offset,Remark\n0,0,100\n") << false
                                    << "Line 1: the header has no column named Level.";
    QTest::newRow("column named twice") << QByteArray("Chainage,Offset,Level,level\n0,0,100,100\n") << false
                                        << "Line 1: the header names the column Level twice.";
    QTest::newRow("quote not closed") << header + "0.02,\"-5,101\n" << false
                                      << "Line 3: a quoted value is not closed.";
    QTest::newRow("line past the length limit")
        << header + "0.02,-5," + QByteArray(70000, 'x') + "\n0.04,0,100\n" << false
        << "Line 3: the line is longer than 65536 bytes; the file is read no further.";
    QTest::newRow("quote not closed in a long file")
        << header + "0.02,\"-5,101\n" + QByteArray(70000, '\n') << false
        << "Line 3: the line is longer than 65536 bytes; the file is read no further.";
    QTest::newRow("row past the field limit") << header + QByteArray(20000, ',') + "\n" << false
                                              << "Line 3: the line has more than 16384 fields; the file is read no further.";
    QTest::newRow("a header of nothing but commas") << QByteArray(150000, ',') << false
                                                    << "Line 1: the line has more than 16384 fields; the file is read no further.";
    QTest::newRow("empty file") << QByteArray("\xEF\xBB\xBF\r\n\r\n") << false << "The file is empty.";
    QTest::newRow("header only") << QByteArray("Chainage,Offset,Level\r\n") << false
                                 << "The file holds no rows below its header.";
    QTest::newRow("executed without level or bank") << QByteArray("Chainage,Offset,Level,Bank\n0,0,,\n") << true
                                                    << "Line 2: Level and Bank are both missing.";
    QTest::newRow("executed bank out of range") << QByteArray("Chainage,Offset,Level,Bank\n0,0,,250\n") << true
                                                << "Line 2: Bank 250 is outside 50 to 200.";
}

void LevelImporterTest::refusesBadFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, executed);
    QFETCH(QString, problem);
    ImportFixture f;
    // A point the "already in the table" row repeats.
    f.project.run(QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.5, 7, 101);"
                                 "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.5, 7, 101)"));
    const QString table = executed ? QStringLiteral("Executed") : QStringLiteral("Initial");
    const QString countSql = QStringLiteral("SELECT Count(*) FROM ") + table + QStringLiteral(" WHERE SectionID=2");
    const qint64 before = f.count(countSql);

    const LevelImporter::Result result = f.import(file, executed ? LevelTable::Executed : LevelTable::Initial);
    QCOMPARE(result.rowsWritten, 0);
    QCOMPARE(messages(result.problems), QStringList{problem});
    QCOMPARE(f.count(countSql), before);
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=2")), 0);
}

void LevelImporterTest::saysWhichChainageUnitItChose_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("asked"); // the unit the user gave
    QTest::addColumn<int>("unit");  // the unit the chainages were read in
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("problem"); // empty: none

    const int unstated = int(ChainageUnit::Unstated);
    const int km = int(ChainageUnit::Kilometres);
    const int metres = int(ChainageUnit::Metres);
    QTest::newRow("no unit") << QByteArray("Chainage,Offset,Level") << unstated << unstated << QString() << QString();
    QTest::newRow("unit in the header") << QByteArray("Chainage (km),Offset,Level") << unstated << km
                                        << u"Chainages in km, as the header \"Chainage (km)\" says."_s << QString();
    QTest::newRow("KM names its unit") << QByteArray("KM,Offset,Level") << unstated << km
                                       << u"Chainages in km, as the header \"KM\" says."_s << QString();
    QTest::newRow("station without a unit")
        << QByteArray("Sta,Offset,Level") << unstated << metres
        << u"Chainages in metres: the header \"Sta\" gives no unit, and survey tools write stations in metres."_s
        << QString();
    QTest::newRow("the user's unit outranks the station's metres")
        << QByteArray("Station,Offset,Level") << km << km << u"Chainages in km, as chosen."_s << QString();
    QTest::newRow("the user's unit against the header's")
        << QByteArray("Chainage (m),Offset,Level") << km << km << u"Chainages in km, as chosen."_s
        << u"Line 1: the header \"Chainage (m)\" gives chainages in metres, but they were said to be km."_s;
}

void LevelImporterTest::saysWhichChainageUnitItChose()
{
    QFETCH(QByteArray, header);
    QFETCH(int, asked);
    QFETCH(QString, problem);
    const LevelCsv csv = LevelCsvReader::read(header + "\n1,0,100\n", LevelTable::Initial, ChainageUnit(asked));
    QTEST(int(csv.unit), "unit");
    QTEST(csv.unitNote, "note");
    QCOMPARE(messages(csv.problems), problem.isEmpty() ? QStringList() : QStringList{problem});
}

void LevelImporterTest::namesEveryBadRowInOnePass()
{
    ImportFixture f;
    f.project.run(QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0, 5, 101)"));
    const LevelImporter::Result result =
        f.import("Chainage,Offset,Level\n0,0,100\n0,5,101\n0,10,300\n0,15,101\n0,-5,x\n");
    QCOMPARE(messages(result.problems),
             QStringList({u"Line 3: offset 5 is already in Initial Levels at chainage 0.000."_s,
                          u"Line 4: Level 300 is outside 50 to 200."_s, u"Line 6: Level \"x\" is not a number."_s}));
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")), 1);
}

void LevelImporterTest::asksTheUnitOfFarChainages_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("unit");
    // Empty when the rows go in.
    QTest::addColumn<QString>("doubt");

    const auto unstated = int(ChainageUnit::Unstated);
    // The sample section runs from 0 to 2 km; section 2 has no levels.
    const QString sampleDoubt =
        u"The file's chainages run from 2020 to 5000 km, more than the section's length of 2 km beyond its "
        "chainages 0 to 2."_s;
    const QByteArray metresFile("Chainage,Offset,Level\n2020,0,100\n5000,0,100\n");
    QTest::newRow("metres taken for km") << 1 << metresFile << unstated << sampleDoubt;
    QTest::newRow("metres said") << 1 << metresFile << int(ChainageUnit::Metres) << QString();
    QTest::newRow("km said") << 1 << metresFile << int(ChainageUnit::Kilometres) << QString();
    QTest::newRow("within a section's length beyond its end")
        << 1 << QByteArray("Chainage,Offset,Level\n3.98,0,100\n") << unstated << QString();
    QTest::newRow("beyond by more than its length")
        << 1 << QByteArray("Chainage,Offset,Level\n4.02,0,100\n") << unstated
        << u"The file's chainages run from 4.02 to 4.02 km, more than the section's length of 2 km beyond its "
           "chainages 0 to 2."_s;
    QTest::newRow("before its start") << 1 << QByteArray("Chainage,Offset,Level\n-2.5,0,100\n-1,0,100\n")
                                      << unstated
                                      << u"The file's chainages run from -2.5 to -1 km, more than the section's "
                                         "length of 2 km beyond its chainages 0 to 2."_s;
    QTest::newRow("empty section, within 10 km")
        << 2 << QByteArray("Chainage,Offset,Level\n9.5,0,100\n") << unstated << QString();
    QTest::newRow("empty section, beyond 10 km")
        << 2 << QByteArray("Chainage,Offset,Level\n0,0,100\n20,0,100\n") << unstated
        << u"The file's chainages run from 0 to 20 km, more than 10 km from chainage 0 of the section, which has "
           "no levels yet."_s;
}

void LevelImporterTest::asksTheUnitOfFarChainages()
{
    QFETCH(int, section);
    QFETCH(QByteArray, file);
    QFETCH(int, unit);
    QFETCH(QString, doubt);
    ImportFixture f;
    f.context.sectionId = section;
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=%1").arg(section);
    const qint64 before = f.count(countSql);
    const qint64 rows = file.count('\n') - 1;

    const LevelImporter::Result result = f.import(file, LevelTable::Initial, ChainageUnit(unit));
    QVERIFY2(result.problems.empty(), qPrintable(messages(result.problems).join(u'\n')));
    if (doubt.isEmpty()) {
        QVERIFY(!result.unitDoubt);
        QCOMPARE(f.count(countSql), before + rows);
    } else {
        QVERIFY(result.unitDoubt);
        QCOMPARE(result.unitDoubt->text(), doubt);
        QCOMPARE(result.rowsWritten, 0);
        QCOMPARE(f.count(countSql), before);
    }
}

void LevelImporterTest::listsTheFirstThousandProblems()
{
    ImportFixture f;
    f.project.run(QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.5, 7, 101)"));
    // Line 2 and the last line repeat the stored point; 1200 bad rows between.
    QByteArray file("Chainage,Offset,Level\n0.5,7,101\n");
    for (int i = 0; i < 1200; ++i)
        file += QByteArray::number(1 + i / 100) + ',' + QByteArray::number(i % 100) + ",x\n";
    file += "0.5,7,101\n";
    const LevelImporter::Result result = f.import(file);
    QCOMPARE(int(result.problems.size()), LevelCsv::kListedProblems);
    QCOMPARE(result.problemCount(), 1202);
    QCOMPARE(result.problems.front().message, u"Line 2: offset 7 is already in Initial Levels at chainage 0.500."_s);
    QCOMPARE(result.problems.back().message, u"Line 1001: Level \"x\" is not a number."_s);
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")), 1);
}

void LevelImporterTest::opensRegularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: opened
    QTest::newRow("regular file") << u"file"_s << QString();
    QTest::newRow("named pipe without a writer") << u"fifo"_s << u"it is not a regular file"_s;
    QTest::newRow("folder") << u"folder"_s << u"it is a folder, not a file"_s;
    QTest::newRow("missing") << u"missing"_s << u"No such file or directory"_s;
}

void LevelImporterTest::opensRegularFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("levels.csv"));
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Chainage,Offset,Level\n0,0,100\n");
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("levels.csv")));
    }
    QFile file;
    QString reason;
    const bool opened = LevelCsvReader::open(file, path, &reason);
    QCOMPARE(reason, error);
    QCOMPARE(opened, error.isEmpty());
    if (opened)
        QCOMPARE(LevelCsvReader::read(file, LevelTable::Initial, ChainageUnit::Kilometres).rowCount, 1);
}

void LevelImporterTest::importsExecutedLevelsWithBanks()
{
    ImportFixture f;
    const LevelImporter::Result result =
        f.import("Bank;Level;Offset;Chainage\n98,5;;-10;0\n;100,25;0;0\n", LevelTable::Executed);
    QVERIFY2(result.problems.empty(), qPrintable(messages(result.problems).join(u'\n')));
    QCOMPARE(result.rowsWritten, 2);
    Statement st = f.project.db().prepare(
        QStringLiteral("SELECT Offset, [Level], Bank FROM Executed WHERE SectionID=2 ORDER BY ID"));
    QVERIFY(st.step());
    QCOMPARE(st.columnDouble(0), -10.0);
    QVERIFY(st.isNull(1));
    QCOMPARE(st.columnDouble(2), 98.5);
    QVERIFY(st.step());
    QCOMPARE(st.columnDouble(1), 100.25);
    QVERIFY(st.isNull(2));
    // Executed levels have no cross-section rows of their own.
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=2")), 0);
}

void LevelImporterTest::refusedInsertLeavesNoRow()
{
    ImportFixture f;
    f.project.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Initial WHEN NEW.Offset = 9 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    QVERIFY_THROWS_EXCEPTION(DbError, f.import("Chainage,Offset,Level\n0,0,100\n0,5,101\n0,9,101\n0,12,101\n"));
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=2")), 0);
    QCOMPARE(f.count(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=2")), 0);
}

void LevelImporterTest::previewShowsTheFirstRows()
{
    QByteArray file("Chainage,Offset,Level\n");
    for (int i = 0; i < 50; ++i)
        file += QByteArray::number(20 * (i / 5)) + ',' + QByteArray::number(i % 5) + ",10" + QByteArray::number(i % 10)
              + '\n';
    file += "x,0,100\n";
    const LevelCsv csv = LevelCsvReader::read(file, LevelTable::Initial, ChainageUnit::Metres);
    QCOMPARE(csv.rowCount, 51);
    QCOMPARE(int(csv.rows.size()), 50);
    QCOMPARE(int(csv.preview.size()), LevelCsv::kPreviewRows);
    const LevelCsvPreviewRow& p = csv.preview[7];
    QCOMPARE(p.line, 9);
    QCOMPARE(p.chainage, QStringLiteral("20"));
    QCOMPARE(p.level, QStringLiteral("107"));
    QVERIFY(p.chainageKm.has_value());
    QCOMPARE(*p.chainageKm, 0.02);
}

ORVELTA_TEST(LevelImporterTest)
#include "LevelImporterTest.moc"
