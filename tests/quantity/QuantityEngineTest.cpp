#include "CliResult.h"
#include "TestRegistry.h"
#include "ProcessWait.h"
#include "TestProject.h"

#include "core/ProjectSession.h"
#include "core/ProgressSink.h"
#include "core/ProgressSteps.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "db/SampleProject.h"
#include "design/DesignEngine.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/InitialLevelCheck.h"
#include "quantity/LevelCheck.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantityStatusBar.h"
#include "quantity/SectionScan.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(LevelRow)

namespace {

// Section 1 with a flat template: centre level $CL, bed edges at 4 m on
// both sides, side slopes 2:1; design level 100 from chainage 0 to 20.
const QLatin1String kDesign(
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'P', '2026', 'N');"
    "INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) VALUES (1, 1, 'S', 'T', 1);"
    "INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) VALUES (2, 1, 'S2', 'T2', 1);"
    "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
    " (1, 2, 'L', '4', '$LP_Val'), (1, 3, 'R', '4', '$RP_Val');"
    "INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"
    " (1, 1, 'CUT', '0', '9999', 'B'), (1, 2, 'FILL', '0', '9999', 'B');"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), (20, 100, 1);");

const QLatin1String kDetails(
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
    " VALUES (0, 8, 1, 1, 1, 1, 2, 2, 1);");

// Ground points of one chainage: (offset, level) pairs, signed offsets.
QString ground(double chainage, const QList<QPointF>& points, int section = 1)
{
    QString sql;
    for (const QPointF& p : points)
        sql += QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (%1, %2, %3, %4);")
                   .arg(section)
                   .arg(Single::text(chainage), Single::text(p.x()),
                        Single::text(p.y()));
    return sql;
}

// Level ground at 101 from -20 to 20.
QString levelGround(double chainage, double level = 101)
{
    return ground(chainage, {{-20, level}, {-10, level}, {-5, level}, {0, level}, {5, level}, {10, level}, {20, level}});
}

class RecordingSheet : public QuantityRunListener {
public:
    struct Row {
        float chainage, cut, fill;
        bool hasVolumes;
        float cutVolume, fillVolume;
    };
    QList<Row> rows;
    int totalsRow = -1;
    float totalCut = -1, totalFill = -1;
    QStringList captions;

    void summaryRow(int row, float chainage, float cut, float fill, bool hasVolumes, float cv, float fv) override
    {
        QCOMPARE(row, int(rows.size()));
        rows.append({chainage, cut, fill, hasVolumes, cv, fv});
    }
    void summaryTotals(int row, float cut, float fill) override
    {
        totalsRow = row;
        totalCut = cut;
        totalFill = fill;
    }
    void progressCaption(const QString& caption) override { captions << caption; }
};

// Keeps a copy of every cross-section a run computes.
class KeepingSheet : public RecordingSheet {
public:
    std::vector<CrossSection> sections;
    void areasComputed(const CrossSection& section) override { sections.push_back(section); }
};

// Everything a cross-section holds, as text: its chainage, the lines of each
// side, the quantity values and every cell of the area table.
QString contents(const CrossSection& s)
{
    QStringList out{Single::text(s.chainage)};
    const auto line = [&out](const char* name, const auto& points) {
        QStringList texts;
        for (const auto& p : points)
            texts << QString::number(p.offset, 'g', 9) + u' ' + QString::number(p.level, 'g', 9);
        out << QLatin1String(name) + u':' + texts.join(u',');
    };
    for (const CrossSection::Side* side : {&s.left, &s.right}) {
        line("ground", side->ground);
        line("executed", side->executed);
        line("template", side->designTemplate);
        line("slope end", side->slopeEnd ? std::vector<DesignPoint>{*side->slopeEnd} : std::vector<DesignPoint>{});
    }
    QStringList values;
    for (float v : s.quantityValues)
        values << QString::number(v, 'g', 9);
    out << values.join(u',');
    for (int r = 0; r < s.areaDetails.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < AreaDetailTable::kColumns; ++c)
            cells << s.areaDetails.text(r, c);
        out << cells.join(u'|');
    }
    return out.join(u'\n');
}

class RecordingStatusBar : public QuantityStatusBar {
public:
    QStringList panels{QString(), QString(), QString(), QString()};
    void setPanelText(int panel, const QString& text) override { panels[panel] = text; }
};

class RecordingProgress : public ProgressSink {
public:
    QStringList captions;
    int shown = 0, closed = 0, lastValue = -1;
    void show() override { ++shown; }
    void setProperties(const QString& caption, int, bool) override { captions << caption; }
    QList<int> values;
    void updateValue(int v) override
    {
        lastValue = v;
        values << v;
    }
    void close() override { ++closed; }
};

// A project with the quantity engine of section 1 on top.
struct Fixture {
    TestProject project;
    ProjectSession session;
    RecordingErrorSink errors;
    ScriptedPrompt prompt;
    DesignEngine design;
    QuantityEngine quantity;

    explicit Fixture(const QString& sql, bool sample = false)
        : project(sample, sql), design(project.db(), session.engineContext(), errors),
          quantity(project.db(), session.engineContext(), design, errors)
    {
        session.setSectionId(1);
        session.setQuantityResyncNeeded(true);
        if (const std::optional<QString> failure = design.loadDesignProfile())
            qFatal("design profile not loaded: %s", qPrintable(*failure));
    }
    Database& db() { return project.db(); }
    QList<double> column(const QString& sql)
    {
        QList<double> values;
        Statement st = db().prepare(sql);
        while (st.step())
            values << (st.isNull(0) ? -1.0 : st.columnDouble(0));
        return values;
    }
};

// The bytes a running process has read so far ("rchar" of /proc/PID/io).
qint64 bytesRead(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

bool near(double a, double b, double tolerance = 1e-4)
{
    return std::fabs(a - b) < tolerance;
}

// A value as a reader that asks SQLite for its storage class and then for
// its number (columnType, columnDouble) finds it: what the section scan
// must read, however it reads it.
StoredValue valueAsStored(const Statement& st, int column)
{
    StoredValue v;
    switch (st.columnType(column)) {
    case SQLITE_NULL:
        return v;
    case SQLITE_TEXT:
        v.kind = StoredValue::Kind::Text;
        v.bytes = st.columnBytes(column);
        break;
    case SQLITE_BLOB:
        v.kind = StoredValue::Kind::Blob;
        v.bytes = st.columnBytes(column);
        break;
    default:
        v.kind = StoredValue::Kind::Number;
        break;
    }
    v.number = st.columnDouble(column);
    return v;
}

// Kind, the bits of the number and the bytes.
bool sameStored(const StoredValue& a, const StoredValue& b)
{
    return a.kind == b.kind && std::bit_cast<quint64>(a.number) == std::bit_cast<quint64>(b.number)
           && a.bytes == b.bytes;
}

bool sameRow(const LevelRow& a, const LevelRow& b)
{
    return sameStored(a.chainage, b.chainage) && sameStored(a.offset, b.offset) && sameStored(a.level, b.level)
           && sameStored(a.bank, b.bank);
}

QString rowText(const LevelRow& row)
{
    const auto text = [](const StoredValue& v) {
        return QStringLiteral("%1:%2:%3").arg(int(v.kind)).arg(v.number, 0, 'g', 17).arg(QString::fromLatin1(v.bytes.toHex()));
    };
    return text(row.chainage) + u' ' + text(row.offset) + u' ' + text(row.level) + u' ' + text(row.bank);
}

// The messages the level check gives a row for its values alone: its fault,
// or else the range message when it is not accepted.
QStringList valueMessages(const LevelRow& row)
{
    const QString fault = LevelCheck::initialFault(row);
    if (!fault.isEmpty())
        return {LevelCheck::initialMessage(row, fault)};
    if (!InitialLevelCheck::accepted(row))
        return {InitialLevelCheck::message(row)};
    return {};
}

// The rows of a level table of section 1 in scan order, each read value by
// value as stored.
std::vector<LevelRow> rowsAsStored(const Database& db, SectionScan::Table table)
{
    const bool executed = table == SectionScan::Table::Executed;
    Statement st = db.prepare(executed ? u"SELECT Chainage, Offset, [Level], Bank FROM Executed WHERE SectionID=1 "
                                         u"ORDER BY Chainage, Offset, ID"_s
                                       : u"SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 ORDER BY "
                                         u"Chainage, Offset, ID"_s);
    std::vector<LevelRow> rows;
    while (st.step())
        rows.push_back({valueAsStored(st, 0), valueAsStored(st, 1), valueAsStored(st, 2),
                        executed ? valueAsStored(st, 3) : StoredValue()});
    return rows;
}

} // namespace

class QuantityEngineTest : public QObject {
    Q_OBJECT

private slots:
    void checkLevels_data();
    void checkLevels();
    void checkLevelsOfOneChainage();
    void levelCheckOfEveryKindOfValue();
    void sameOffsetOfEveryKindOfValue_data();
    void sameOffsetOfEveryKindOfValue();
    void scanReadsValuesAsStored_data();
    void scanReadsValuesAsStored();
    void soundQuantityChainageAgreesWithItsMessage();
    void hostileValuesStopTheRun_data();
    void hostileValuesStopTheRun();
    void missingCutOrFillDefinition_data();
    void missingCutOrFillDefinition();
    void overlongFormulaRefusedOncePerRun();
    void orderInitialLevels();
    void progressClosesOnDatabaseError_data();
    void progressClosesOnDatabaseError();
    void syncQuantityChainages_data();
    void syncQuantityChainages();
    void synchronisesOnlyAfterTheChainagesMoved_data();
    void synchronisesOnlyAfterTheChainagesMoved();
    void progressBarMovesInSteps();
    void slopeEndsAndStoredAreas();
    void crossSectionsAreValues();
    void chainageWithMoreDecimals();
    void executedLevels();
    void areaCalculationColumns_data();
    void areaCalculationColumns();
    void executedLevelsMissing_data();
    void executedLevelsMissing();
    void groundOnOneSideOnly();
    void moreGroundPointsThanTheListHolds_data();
    void moreGroundPointsThanTheListHolds();
    void undefinedSideSlopeRatio();
    void averageEndAreaVolumes();
    void runOfOneChainage();
    void runWithStoredAreasComputesNoRow();
    void runStopsOnBadLevels();
    void failedRunChangesNothing();
    void runOnIncompleteSections_data();
    void runOnIncompleteSections();
    void runStoresAreasOfEveryChainage();
    void noAreasAgainstAMissingDesignLevel();
    void killedRunLosesNothing();
};

void QuantityEngineTest::checkLevels_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message"); // "" = accepted
    const QString tail = QStringLiteral(": Null, Negative, Zero Values or Values not in acceptable range in Initial Levels.");
    QTest::newRow("level 49.9") << u"5"_s << u"49.9"_s << u"Chainage [1.000], Offset [5], Level [49.9]"_s + tail;
    QTest::newRow("level 50") << "5" << "50" << "";
    QTest::newRow("level 200") << "5" << "200" << "";
    QTest::newRow("level 200.5") << u"5"_s << u"200.5"_s << u"Chainage [1.000], Offset [5], Level [200.5]"_s + tail;
    QTest::newRow("offset 100") << "100" << "101" << "";
    QTest::newRow("offset -100") << "-100" << "101" << "";
    QTest::newRow("offset 100.5") << u"100.5"_s << u"101"_s << u"Chainage [1.000], Offset [100.5], Level [101]"_s + tail;
    QTest::newRow("offset -100.5") << u"-100.5"_s << u"101"_s << u"Chainage [1.000], Offset [-100.5], Level [101]"_s + tail;
    QTest::newRow("Null offset") << u"NULL"_s << u"101"_s << u"Chainage [1.000], Offset [], Level [101]"_s + tail;
    QTest::newRow("Null level") << u"5"_s << u"NULL"_s << u"Chainage [1.000], Offset [5], Level []"_s + tail;
}

void QuantityEngineTest::checkLevels()
{
    QFETCH(QString, offset);
    QFETCH(QString, level);
    QFETCH(QString, message);
    // Ground without a point at offset 5, where the checked point lies.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
              + ground(1, {{-20, 101}, {-10, 101}, {0, 101}, {10, 101}, {20, 101}})
              + QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 1, %1, %2);")
                    .arg(offset, level)
              // Another section's bad point is not this section's concern.
              + ground(1, {{5, 10}}, 2));
    QCOMPARE(f.quantity.checkLevels(), !message.isEmpty());
    QCOMPARE(f.errors.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void QuantityEngineTest::checkLevelsOfOneChainage()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + ground(0.02, {{0, 49}})
              + ground(0.04, {{0, 250}})
              + u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0.04, 200.5, 1), (0.06, NULL, 1)"_s);
    QVERIFY(f.quantity.checkLevels(0.04f));
    QCOMPARE(f.errors.messages,
             (QStringList{u"Chainage [0.040], Offset [0], Level [250]: Null, Negative, Zero Values or Values not in "_s
                          u"acceptable range in Initial Levels."_s,
                          u"Chainage [0.040], Level [200.5]: Null, Negative, Zero Values or Values not in acceptable "_s
                          u"range in Design Levels."_s}));
    f.errors.messages.clear();
    QVERIFY(f.quantity.checkLevels());
    QCOMPARE(f.errors.messages.size(), 4);
    QCOMPARE(f.errors.messages.last(), QStringLiteral("Chainage [0.060], Level []: Null, Negative, Zero Values or "
                                                      "Values not in acceptable range in Design Levels."));
    f.errors.messages.clear();
    QVERIFY(!f.quantity.checkLevels(0.08f));
    QVERIFY(f.errors.messages.isEmpty());
}

void QuantityEngineTest::levelCheckOfEveryKindOfValue()
{
    // The check of a row passes sound points by a quicker test: every row of
    // values on both sides of each limit, of every kind, must get the
    // message (or none) that the fault and range rules give it.
    const double singleMax = double(FLT_MAX);
    const double beyondSingle = std::nextafter(singleMax, INFINITY);
    QList<StoredValue> values;
    for (double v : {0.0, -0.0, 101.0, std::nextafter(50.0, 0.0), 50.0, 200.0, std::nextafter(200.0, 300.0), -100.0,
                     std::nextafter(-100.0, -200.0), 100.0, std::nextafter(100.0, 200.0), singleMax, -singleMax,
                     beyondSingle, -beyondSingle, 1e308, double(INFINITY), -double(INFINITY), double(NAN)})
        values << StoredValue::fromNumber(v);
    values << StoredValue() << StoredValue{StoredValue::Kind::Text, 150, "150"}
           << StoredValue{StoredValue::Kind::Text, 0, "abc"} << StoredValue{StoredValue::Kind::Blob, 0, "\x01"};
    for (const StoredValue& chainage : values) {
        for (const StoredValue& offset : values) {
            for (const StoredValue& level : values) {
                const LevelRow row{chainage, offset, level, StoredValue()};
                InitialLevelCheck check;
                check.check(row);
                const QStringList expected = valueMessages(row);
                QVERIFY2(check.messages() == expected, qPrintable(rowText(row) + u": "_s + check.messages().join(u'|')));
            }
        }
    }
}

void QuantityEngineTest::sameOffsetOfEveryKindOfValue_data()
{
    QTest::addColumn<LevelRow>("first");
    QTest::addColumn<LevelRow>("second");
    QTest::addColumn<bool>("same");
    const auto row = [](StoredValue chainage, StoredValue offset) {
        return LevelRow{chainage, offset, StoredValue::fromNumber(101), StoredValue()};
    };
    const auto number = StoredValue::fromNumber;
    const StoredValue text{StoredValue::Kind::Text, 0, "x"};
    const StoredValue blob{StoredValue::Kind::Blob, 0, "\x01"};
    QTest::newRow("one offset twice") << row(number(1), number(5)) << row(number(1), number(5)) << true;
    QTest::newRow("offsets 0 and -0") << row(number(1), number(0)) << row(number(1), number(-0.0)) << true;
    QTest::newRow("another chainage") << row(number(1), number(5)) << row(number(2), number(5)) << false;
    QTest::newRow("another offset") << row(number(1), number(5)) << row(number(1), number(5.5)) << false;
    // Values that are no numbers but read as the number of their neighbour.
    QTest::newRow("text offset") << row(number(1), number(0)) << row(number(1), text) << false;
    QTest::newRow("text offset first") << row(number(1), text) << row(number(1), number(0)) << false;
    QTest::newRow("text offsets") << row(number(1), text) << row(number(1), text) << false;
    QTest::newRow("blob offsets") << row(number(1), blob) << row(number(1), blob) << false;
    QTest::newRow("Null offset") << row(number(1), number(0)) << row(number(1), StoredValue()) << false;
    QTest::newRow("text chainage") << row(number(0), number(5)) << row(text, number(5)) << false;
    QTest::newRow("Null chainages") << row(StoredValue(), number(5)) << row(StoredValue(), number(5)) << false;
    QTest::newRow("not a number") << row(number(1), number(NAN)) << row(number(1), number(NAN)) << false;
}

void QuantityEngineTest::sameOffsetOfEveryKindOfValue()
{
    QFETCH(LevelRow, first);
    QFETCH(LevelRow, second);
    QFETCH(bool, same);
    QStringList expected = valueMessages(first) + valueMessages(second);
    if (same) {
        const QString problem = QStringLiteral("Another point of this chainage has the same offset");
        expected << LevelCheck::initialMessage(first, problem) << LevelCheck::initialMessage(second, problem);
    }
    // The rows one at a time, and both at once.
    InitialLevelCheck oneByOne;
    oneByOne.check(first);
    oneByOne.check(second);
    QCOMPARE(oneByOne.messages(), expected);
    const LevelRow rows[] = {first, second};
    InitialLevelCheck together;
    together.check(rows);
    QCOMPARE(together.messages(), expected);
}

void QuantityEngineTest::scanReadsValuesAsStored_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QStringList>("rows"); // Chainage, Offset, Level[, Bank] as SQL
    QTest::newRow("numbers") << false << QStringList{u"1, -5, 101"_s, u"1, 0, 100.25"_s, u"2, 5.5, 99"_s};
    QTest::newRow("large, tiny and infinite numbers")
        << false
        << QStringList{u"9007199254740993, -9223372036854775808, 4.9e-324"_s, u"1e308, -0.0, 3.4028235677973366e38"_s,
                       u"9e999, -9e999, 0"_s};
    QTest::newRow("text in each value")
        << false
        << QStringList{u"'k1', 5, 101"_s, u"1, 'x1', 101"_s, u"1, 5, 'abc'"_s, u"1, '12abc', '7 x'"_s, u"'', 1, 1"_s};
    QTest::newRow("blobs in each value") << false << QStringList{u"x'00ff', 1, 1"_s, u"1, x'', 1"_s, u"1, 1, x'31'"_s};
    QTest::newRow("Nulls in each value")
        << false << QStringList{u"NULL, 1, 1"_s, u"1, NULL, 1"_s, u"1, 1, NULL"_s, u"NULL, NULL, NULL"_s};
    // The rows of a chainage are read over those of a group dropped before.
    QTest::newRow("numbers read over text and blobs")
        << false
        << QStringList{u"NULL, x'01', 'z'"_s, u"1, 'a', 'b'"_s, u"1, x'02', 3"_s, u"2, 5, 101"_s, u"3, 6, 102"_s,
                       u"3, 7, 103"_s, u"4, 8, 104"_s, u"5, 9, 105"_s};
    QTest::newRow("Executed with and without a bank")
        << true
        << QStringList{u"1, 0, NULL, 100.5"_s, u"1, 2, 100, NULL"_s, u"1, 3, 100, 'b'"_s, u"1, 4, 'x', 7"_s,
                       u"1, 5, 100, x'01'"_s, u"NULL, 6, 100, 1"_s};
    // Every combination of a few values of each kind.
    const QStringList pool{u"NULL"_s, u"0"_s, u"-0.0"_s, u"1"_s, u"-2.5"_s, u"1e308"_s, u"9e999"_s,
                           u"'t'"_s,  u"'12x'"_s, u"x'7f'"_s};
    QStringList initial, executed;
    for (const QString& c : pool) {
        for (const QString& o : pool) {
            for (const QString& l : pool) {
                initial << c + u", "_s + o + u", "_s + l;
                executed << initial.last() + u", "_s + pool.at((initial.size() * 7) % pool.size());
            }
        }
    }
    QTest::newRow("every combination in Initial") << false << initial;
    QTest::newRow("every combination in Executed") << true << executed;
}

void QuantityEngineTest::scanReadsValuesAsStored()
{
    QFETCH(bool, executed);
    QFETCH(QStringList, rows);
    const SectionScan::Table table = executed ? SectionScan::Table::Executed : SectionScan::Table::Initial;
    TestProject project(false, (executed ? u"INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES (1, "_s
                                         : u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, "_s)
                                   + rows.join(u"), (1, "_s) + u')');
    const std::vector<LevelRow> expected = rowsAsStored(project.db(), table);
    QCOMPARE(expected.size(), size_t(rows.size()));

    // The scan shows every row to its visitor and groups those with a chainage,
    // a chainage at a time: each visit and each group holds the rows of one
    // chainage, and the next starts with another.
    const auto oneChainage = [](std::span<const LevelRow> rows, const StoredValue& chainage) {
        return std::all_of(rows.begin(), rows.end(), [&](const LevelRow& row) { return row.chainage == chainage; });
    };
    std::vector<LevelRow> seen, grouped;
    int visits = 0, groups = 0;
    SectionScan scan(project.db(), table, 1);
    scan.setRowVisitor([&](std::span<const LevelRow> rows) {
        QVERIFY(!rows.empty() && oneChainage(rows, rows.front().chainage));
        QVERIFY(seen.empty() || !(seen.back().chainage == rows.front().chainage));
        seen.insert(seen.end(), rows.begin(), rows.end());
        ++visits;
    });
    const StoredValue* after = nullptr;
    while (const ChainageGroup* group = scan.next(after)) {
        QVERIFY(oneChainage(group->rows, group->chainage));
        grouped.insert(grouped.end(), group->rows.begin(), group->rows.end());
        after = &group->chainage;
        ++groups;
    }
    QCOMPARE(groups, visits - (expected.front().chainage.isNull() ? 1 : 0));
    QCOMPARE(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        QVERIFY2(sameRow(seen[i], expected[i]), qPrintable(rowText(seen[i]) + u" read as "_s + rowText(expected[i])));
    const auto withChainage = std::find_if(expected.begin(), expected.end(),
                                           [](const LevelRow& row) { return !row.chainage.isNull(); });
    QCOMPARE(grouped.size(), size_t(expected.end() - withChainage));
    QVERIFY(std::equal(grouped.begin(), grouped.end(), withChainage, sameRow));

    // Read again as the quantity run reads: each group dropped once the next
    // is read, so that later groups are read into the row lists of earlier ones.
    std::vector<LevelRow> walked;
    SectionScan walk(project.db(), table, 1);
    StoredValue last;
    for (const ChainageGroup* group = walk.next(nullptr); group; group = walk.next(&last)) {
        walked.insert(walked.end(), group->rows.begin(), group->rows.end());
        last = group->chainage;
        walk.dropBefore(last);
    }
    QCOMPARE(walked.size(), grouped.size());
    QVERIFY(std::equal(walked.begin(), walked.end(), withChainage, sameRow));

    // The rows of chainage 1 as the read of one chainage finds them.
    Statement st = project.db().prepare(SectionScan::chainageSql(table));
    st.bind(1, qint64(1)).bind(2, 1.0);
    const std::vector<LevelRow> one = SectionScan::readAll(st, table);
    std::vector<LevelRow> expectedOne;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(expectedOne), [](const LevelRow& row) {
        return row.chainage.isNumber() && row.chainage.number == 1;
    });
    QCOMPARE(one.size(), expectedOne.size());
    QVERIFY(std::equal(one.begin(), one.end(), expectedOne.begin(), sameRow));
}

void QuantityEngineTest::soundQuantityChainageAgreesWithItsMessage()
{
    // The hard cases as SQL, then numbers bound as they are: around the
    // largest Single on either side and across the range of a double.
    TestProject project(false, u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, NULL), (1, 'k2'), (1, ''), "
                               u"(1, '12'), (1, x'01'), (1, x''), (1, 0), (1, -0.0), (1, 4.9e-324), (1, 1e308), "
                               u"(1, 9e999), (1, -9e999), (1, 9223372036854775807), (1, -9223372036854775808)"_s);
    std::vector<double> sweep;
    for (const double edge : {double(FLT_MAX), -double(FLT_MAX)}) {
        double v = edge;
        for (int i = 0; i < 4; ++i)
            v = std::nextafter(v, 0.0);
        for (int i = 0; i < 8; ++i, v = std::nextafter(v, 2 * edge))
            sweep.push_back(v);
    }
    for (int e = -1074; e <= 1023; e += 7) {
        sweep.push_back(std::ldexp(1.0, e));
        sweep.push_back(-std::ldexp(1.5, e));
    }
    Statement insert = project.db().prepare(u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, ?)"_s);
    for (const double v : sweep) {
        insert.reset();
        insert.bind(1, v).run();
    }
    Statement st = project.db().prepare(u"SELECT rowid, Chainage, AreaCut, AreaFill FROM DesignQty"_s);
    int rows = 0, sound = 0;
    while (st.step()) {
        const bool noMessage = LevelCheck::quantityMessage(st, 1).isNull();
        int type = SQLITE_NULL;
        const double chainage = st.columnNumber(1, &type);
        QVERIFY2(LevelCheck::soundQuantityChainage(type, chainage) == noMessage, qPrintable(st.value(1).toString()));
        ++rows;
        sound += noMessage ? 1 : 0;
    }
    QCOMPARE(rows, 14 + int(sweep.size()));
    QVERIFY(sound > 0 && sound < rows);
}

void QuantityEngineTest::hostileValuesStopTheRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("messages");
    const QString initial = QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES ");
    const QString levels = QStringLiteral("INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES ");
    const QString inInitial = QStringLiteral(" in Initial Levels.");
    const QString inDesign = QStringLiteral(" in Design Levels.");
    const auto sameOffset = [&](const QString& point) {
        return point + u": Another point of this chainage has the same offset"_s + inInitial;
    };
    QTest::newRow("offset stored as text")
        << initial + u"(1, 1, 'x1', 101)"_s
        << QStringList{u"Chainage [1.000], Offset [x1], Level [101]: Offset is not a number"_s + inInitial};
    QTest::newRow("level stored as text")
        << initial + u"(1, 1, 7, 'abc')"_s
        << QStringList{u"Chainage [1.000], Offset [7], Level [abc]: Level is not a number"_s + inInitial};
    QTest::newRow("chainage stored as text")
        << initial + u"(1, 'k1', 7, 101)"_s
        << QStringList{u"Chainage [k1], Offset [7], Level [101]: Chainage is not a number"_s + inInitial};
    QTest::newRow("Null chainage in Initial")
        << initial + u"(1, NULL, 7, 101)"_s
        << QStringList{u"Chainage [], Offset [7], Level [101]: Chainage is Null"_s + inInitial};
    QTest::newRow("infinite chainage in Initial")
        << initial + u"(1, 9e999, 0, 101)"_s
        << QStringList{u"Chainage [inf], Offset [0], Level [101]: Chainage is infinite or beyond the range of a "_s
                       u"Single"_s
                       + inInitial};
    QTest::newRow("chainage of 1e308 in Initial")
        << initial + u"(1, 1e308, 0, 101)"_s
        << QStringList{u"Chainage [1e+308], Offset [0], Level [101]: Chainage is infinite or beyond the range of a "_s
                       u"Single"_s
                       + inInitial};
    QTest::newRow("infinite offset")
        << initial + u"(1, 1, -9e999, 101)"_s
        << QStringList{u"Chainage [1.000], Offset [-inf], Level [101]: Offset is infinite or beyond the range of a "_s
                       u"Single"_s
                       + inInitial};
    QTest::newRow("two points at one offset on one side")
        << initial + u"(1, 1, -5, 102)"_s
        << QStringList{sameOffset(u"Chainage [1.000], Offset [-5], Level [101]"_s),
                       sameOffset(u"Chainage [1.000], Offset [-5], Level [102]"_s)};
    QTest::newRow("three points at one offset")
        << initial + u"(1, 1, -5, 102), (1, 1, -5, 103)"_s
        << QStringList{sameOffset(u"Chainage [1.000], Offset [-5], Level [101]"_s),
                       sameOffset(u"Chainage [1.000], Offset [-5], Level [102]"_s),
                       sameOffset(u"Chainage [1.000], Offset [-5], Level [103]"_s)};
    // The point before is named with its level as stored.
    QTest::newRow("a level stored as text beside a point at its offset")
        << initial + u"(1, 1, 7, 'abc'), (1, 1, 7, 102)"_s
        << QStringList{u"Chainage [1.000], Offset [7], Level [abc]: Level is not a number"_s + inInitial,
                       sameOffset(u"Chainage [1.000], Offset [7], Level [abc]"_s),
                       sameOffset(u"Chainage [1.000], Offset [7], Level [102]"_s)};
    QTest::newRow("Null chainage in DesignLevels")
        << levels + u"(NULL, 100, 1)"_s << QStringList{u"Chainage [], Level [100]: Chainage is Null"_s + inDesign};
    QTest::newRow("level stored as text in DesignLevels")
        << levels + u"(2, 'high', 1)"_s
        << QStringList{u"Chainage [2.000], Level [high]: Level is not a number"_s + inDesign};
    QTest::newRow("chainage of 1e308 in DesignLevels")
        << levels + u"(1e308, 100, 1)"_s
        << QStringList{u"Chainage [1e+308], Level [100]: Chainage is infinite or beyond the range of a Single"_s
                       + inDesign};
    QTest::newRow("Null chainage in DesignQty")
        << QStringLiteral("INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES (1, NULL, 3, 4)")
        << QStringList{u"Chainage [], Cut Area [3], Fill Area [4]: Chainage is Null in Quantities."_s};
    const QString quantities = QStringLiteral("INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES ");
    const QString inQuantities = QStringLiteral(" in Quantities.");
    QTest::newRow("chainage stored as text in DesignQty")
        << quantities + u"(1, 'k2', NULL, 4)"_s
        << QStringList{u"Chainage [k2], Cut Area [], Fill Area [4]: Chainage is not a number"_s + inQuantities};
    QTest::newRow("chainage of -1e308 in DesignQty")
        << quantities + u"(1, -1e308, 3, 4)"_s
        << QStringList{u"Chainage [-1e+308], Cut Area [3], Fill Area [4]: Chainage is infinite or beyond the range "_s
                       u"of a Single"_s
                       + inQuantities};
    // Every list in its order: Initial, then the design levels, then
    // DesignQty in chainage order (a Null first, text after numbers).
    QTest::newRow("faults in every table")
        << quantities + u"(1, 'k2', 3, 4), (1, 9e999, 3, 4), (1, NULL, 3, 4);"_s + levels + u"(2, 'high', 1);"_s
               + initial + u"(1, 1, 'x1', 101)"_s
        << QStringList{u"Chainage [1.000], Offset [x1], Level [101]: Offset is not a number"_s + inInitial,
                       u"Chainage [2.000], Level [high]: Level is not a number"_s + inDesign,
                       u"Chainage [], Cut Area [3], Fill Area [4]: Chainage is Null"_s + inQuantities,
                       u"Chainage [inf], Cut Area [3], Fill Area [4]: Chainage is infinite or beyond the range of a "_s
                       u"Single"_s
                           + inQuantities,
                       u"Chainage [k2], Cut Area [3], Fill Area [4]: Chainage is not a number"_s + inQuantities};
}

void QuantityEngineTest::hostileValuesStopTheRun()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, messages);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(2) + sql);
    // The check first: the run that it stops still synchronises DesignQty
    // with Initial, which removes a DesignQty row whose chainage Initial
    // does not have.
    QVERIFY(f.quantity.checkLevels());
    QCOMPARE(f.errors.messages, messages);
    f.errors.messages.clear();
    RecordingSheet sheet;
    QVERIFY(!f.quantity.runQuantities(&sheet));
    QCOMPARE(f.errors.messages, messages);
    QVERIFY(sheet.rows.isEmpty());
}

void QuantityEngineTest::missingCutOrFillDefinition_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<float>("cut");
    QTest::newRow("no quantity definitions")
        << "DELETE FROM QtyDefine"
        << "Design 1 has no quantity definition of column 1 (cut area) nor of column 2 (fill area); these areas are 0."
        << 0.0f;
    QTest::newRow("fill column numbered 0, and 43")
        << "UPDATE QtyDefine SET ColNo=0 WHERE ColNo=2;"
           "INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES (1, 43, 'FILL', '0', '9', 'B');"
           "INSERT INTO DesignList (ID, [Name]) VALUES (1, 'Canal')"
        << "Design 1 (Canal) has no quantity definition of column 2 (fill area); these areas are 0." << 10.0f;
    QTest::newRow("cut column negative")
        << "UPDATE QtyDefine SET ColNo=-1 WHERE ColNo=1"
        << "Design 1 has no quantity definition of column 1 (cut area); these areas are 0." << 0.0f;
}

void QuantityEngineTest::missingCutOrFillDefinition()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QFETCH(float, cut);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(2) + sql);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    // Once per run, not once per chainage.
    QCOMPARE(f.errors.messages, QStringList{message});
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows[1].cut, cut);
    QCOMPARE(sheet.rows[1].fill, 0.0f);
}

void QuantityEngineTest::overlongFormulaRefusedOncePerRun()
{
    // A level formula of 100 KB: refused with one message in a run over two
    // chainages, not evaluated for each of them.
    const QString formula = QStringLiteral("$CL") + QStringLiteral("+0").repeated(50000);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(2)
              + u"UPDATE DesignExp SET Value='"_s + formula + u"' WHERE Serial=1"_s);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY2(f.errors.messages.first().startsWith(
                 u"Chainage : 1>Formula refused: it is longer than 1000 characters (100003): $CL+0+0"_s),
             qPrintable(f.errors.messages.first()));
    QVERIFY(f.errors.messages.first().size() < 200);
    f.errors.messages.clear();
    RecordingSheet again;
    QVERIFY(f.quantity.runQuantities(&again));
    QCOMPARE(f.errors.messages.size(), 1);
}

void QuantityEngineTest::orderInitialLevels()
{
    // Section 1, chainage 1: typed in the order 5, 10, 0, 5, 10. A row of
    // section 2 without a chainage follows, then a row with one.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
              + ground(1, {{5, 101}, {10, 101}, {0, 101}, {5, 101}, {10, 101}})
              + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, -3, 101);"_s
              + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, NULL, 0, 101);"_s
              + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, '', 5, 101);"_s
              + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 3, 0, 101);"_s
              + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, NULL, 7, 30)"_s);
    RecordingProgress progress;
    f.quantity.setProgressSink(&progress);
    f.quantity.orderInitialLevels();
    QCOMPARE(f.column(u"SELECT Offset FROM Initial WHERE SectionID=1 AND Chainage=1 ORDER BY ID"_s),
             (QList<double>{-5, -10, 0, 5, 10, -3}));
    // Chainages carried from the row before (by section, then entry order),
    // also from the last row of section 1 into section 2.
    QCOMPARE(f.column(u"SELECT Chainage FROM Initial ORDER BY ID"_s), (QList<double>{1, 1, 1, 1, 1, 1, 3, 3, 3, 3}));
    QCOMPARE(f.column(u"SELECT Offset FROM Initial WHERE SectionID=2 ORDER BY ID"_s), (QList<double>{0, 5, 7}));
    QCOMPARE(progress.captions, QStringList{u"Formatting Initial Table..."_s});
    QCOMPARE(progress.closed, 1);
    // The level check of the current section is the feedback; section 2's
    // bad level is not reported.
    QVERIFY(f.errors.messages.isEmpty());
}

void QuantityEngineTest::progressClosesOnDatabaseError_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<bool>("ordering");
    const QString base = QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails);
    QTest::newRow("chainage synchronisation of a run") << base + levelGround(1) << "INSERT ON DesignQty" << false;
    QTest::newRow("initial-level ordering")
        << base + u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, 0, 101)"_s
        << "UPDATE ON Initial" << true;
}

void QuantityEngineTest::progressClosesOnDatabaseError()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusedTable);
    QFETCH(bool, ordering);
    Fixture f(sql);
    // A write the database refuses, after the progress window is up.
    f.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE ") + refusedTable
                   + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    RecordingProgress progress;
    f.quantity.setProgressSink(&progress);
    if (ordering) {
        QVERIFY_THROWS_EXCEPTION(DbError, f.quantity.orderInitialLevels());
    } else {
        RecordingSheet sheet;
        QVERIFY(!f.quantity.runQuantities(&sheet));
        QCOMPARE(f.errors.messages.size(), 1);
    }
    QVERIFY(progress.shown > 0);
    // No progress window is left on the screen by the failed operation, and
    // its transaction was rolled back, not left open.
    QCOMPARE(progress.closed, progress.shown);
    QVERIFY(!f.db().inTransaction());
}

void QuantityEngineTest::syncQuantityChainages_data()
{
    QTest::addColumn<QString>("quantityRows");
    QTest::addColumn<QList<double>>("chainages");
    QTest::addColumn<QList<double>>("cuts");
    QTest::newRow("stale and missing rows") << "(1, 0, 7, 8), (1, 0.03, 9, 9), (2, 0.03, 5, 5)"
                                            << QList<double>{0, 0.02, 0.04} << QList<double>{7, -1, -1};
    QTest::newRow("no rows yet") << "" << QList<double>{0, 0.02, 0.04} << QList<double>{-1, -1, -1};
    // A survey row without a chainage must not keep the stale row 0.03.
    QTest::newRow("stale row beside a row without a chainage")
        << "(1, 0, 7, 8), (1, 0.03, 9, 9), (2, 0.03, 5, 5);"
           "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, 5, 101)"
        << QList<double>{0, 0.02, 0.04} << QList<double>{7, -1, -1};
}

void QuantityEngineTest::syncQuantityChainages()
{
    QFETCH(QString, quantityRows);
    QFETCH(QList<double>, chainages);
    QFETCH(QList<double>, cuts);
    Fixture f(QString::fromLatin1(kDesign) + levelGround(0) + levelGround(0.02) + levelGround(0.04)
              + (quantityRows.isEmpty() ? QString()
                                        : u"INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES "_s
                                              + quantityRows));
    RecordingProgress progress;
    f.quantity.setProgressSink(&progress);
    f.quantity.prepareQuantities();
    QVERIFY(!f.session.quantityResyncNeeded());
    QCOMPARE(f.column(u"SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"_s), chainages);
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"_s), cuts);
    // Other sections are left alone.
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty WHERE SectionID=2"_s).first(), quantityRows.isEmpty() ? 0.0 : 1.0);
    QCOMPARE(progress.captions,
             (QStringList{u"Inserting new chainages in Quantity..."_s, u"Deleting old chainages from Quantity..."_s}));
    QCOMPARE(progress.closed, 1);

    // Without a resync request nothing is synchronised.
    f.db().execute(u"DELETE FROM DesignQty"_s);
    f.quantity.prepareQuantities();
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty"_s).first(), 0.0);
}

void QuantityEngineTest::synchronisesOnlyAfterTheChainagesMoved_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("synchronised");
    QTest::newRow("nothing written") << "" << false;
    QTest::newRow("level changed") << "UPDATE Initial SET [Level]=100 WHERE Chainage > 0.03" << false;
    QTest::newRow("chainage added")
        << "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.06, -5, 101), (1, 0.06, 0, 101), "
           "(1, 0.06, 5, 101)"
        << true;
    QTest::newRow("chainage deleted") << "DELETE FROM Initial WHERE Chainage > 0.03" << true;
    QTest::newRow("chainage moved") << "UPDATE Initial SET Chainage=0.05 WHERE Chainage > 0.03" << true;
    QTest::newRow("quantity row deleted") << "DELETE FROM DesignQty WHERE Chainage > 0.03" << true;
}

void QuantityEngineTest::synchronisesOnlyAfterTheChainagesMoved()
{
    // Every command asks for a synchronisation as it starts; the file's
    // chainage mark skips it unless a write (here by another connection)
    // may have changed the chainages since the last one.
    QFETCH(QString, write);
    QFETCH(bool, synchronised);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(0) + levelGround(0.02)
              + levelGround(0.04));
    RecordingProgress progress;
    f.quantity.setProgressSink(&progress);
    f.quantity.prepareQuantities();
    QCOMPARE(progress.captions.size(), 2);
    if (!write.isEmpty()) {
        Database other;
        QString error;
        QVERIFY2(other.open(f.project.path(), TestEnvironment::password(), &error), qPrintable(error));
        other.execute(write);
    }
    progress.captions.clear();
    f.session.setQuantityResyncNeeded(true);
    QCOMPARE(f.quantity.resyncDue(), synchronised);
    f.session.setQuantityResyncNeeded(true);
    f.quantity.prepareQuantities();
    QCOMPARE(!progress.captions.isEmpty(), synchronised);
    QVERIFY(!f.session.quantityResyncNeeded());
    QCOMPARE(f.column(u"SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"_s),
             f.column(u"SELECT DISTINCT Chainage FROM Initial WHERE SectionID=1 ORDER BY Chainage"_s));
    // Nor is there anything to synchronise after it.
    f.session.setQuantityResyncNeeded(true);
    QVERIFY(!f.quantity.resyncDue());
}

void QuantityEngineTest::progressBarMovesInSteps()
{
    // A run over many more chainages than the bar has steps moves it a few
    // hundred times, in order, and ends showing the total.
    const int chainages = 1000;
    QString sql = QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails);
    for (int i = 0; i < chainages; ++i)
        sql += levelGround(i * 0.01);
    Fixture f(sql);
    f.quantity.prepareQuantities();
    RecordingProgress progress;
    f.quantity.setProgressSink(&progress);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(sheet.rows.size(), chainages);
    QVERIFY2(progress.values.size() <= 2 * ProgressSteps::kSteps + 1,
             qPrintable(QString::number(progress.values.size())));
    QVERIFY(progress.values.size() >= ProgressSteps::kSteps / 2);
    QVERIFY(std::is_sorted(progress.values.begin(), progress.values.end()));
    QCOMPARE(progress.values.first(), 0);
    QCOMPARE(progress.values.last(), chainages);
    QCOMPARE(progress.closed, 1);
    // The chainage's caption changes with the bar, from the first chainage on.
    QCOMPARE(sheet.captions.size(), progress.values.size() - 1);
    QCOMPARE(sheet.captions.first(), u"Chainage : 0..."_s);
}

void QuantityEngineTest::slopeEndsAndStoredAreas()
{
    // Chainage 1: level ground at 101, bed 100 to 4 m: cut slopes end at
    // (6, 101) on both sides. Chainage 2: ground at 100 only to 10 m, bed at
    // 102, slopes 10:1 on the left and 1.5:1 on the right.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1)
              + ground(2, {{-10, 100}, {0, 100}, {10, 100}})
              + "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1, 100, 1), (1.5, 102, 1), (2, 102, 1);"
                "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
                u" VALUES (1.5, 8, 1, 1, 1, 1, 10, 1.5, 1)"_s);
    f.quantity.prepareQuantities();
    const CrossSection g = f.quantity.crossSection(1);
    QCOMPARE(g.left.designTemplate.size(), size_t(2));
    QVERIFY(g.left.slopeEnd && near(g.left.slopeEnd->offset, 6) && near(g.left.slopeEnd->level, 101));
    QVERIFY(g.right.slopeEnd && near(g.right.slopeEnd->offset, 6) && near(g.right.slopeEnd->level, 101));
    // Each side: bed 4 × 1 plus the slope triangle 2 × 1 / 2.
    QCOMPARE(g.cutArea(), 10.0f);
    QCOMPARE(g.fillArea(), 0.0f);
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty WHERE Chainage=1"_s), QList<double>{10});
    QVERIFY(f.errors.messages.isEmpty());

    const CrossSection g2 = f.quantity.crossSection(2);
    // Left: slope 10:1 from (4, 102) outruns the survey: (24, 100), and the
    // ground is extended to it. Right: 1.5:1 meets the ground at (7, 100).
    QVERIFY(g2.left.slopeEnd && near(g2.left.slopeEnd->offset, 24) && near(g2.left.slopeEnd->level, 100));
    QCOMPARE(g2.left.ground.size(), size_t(3));
    QVERIFY(near(g2.left.ground[2].offset, 24) && near(g2.left.ground[2].level, 100));
    QVERIFY(g2.right.slopeEnd && near(g2.right.slopeEnd->offset, 7) && near(g2.right.slopeEnd->level, 100));
    QCOMPARE(g2.right.ground.size(), size_t(2));
    // Fill: left 2 × 4 + 2 × 20 / 2 = 28, right 2 × 4 + 2 × 3 / 2 = 11.
    QVERIFY(near(g2.fillArea(), 39));
    QCOMPARE(f.column(u"SELECT AreaFill FROM DesignQty WHERE Chainage=2"_s), QList<double>{39});
}

void QuantityEngineTest::crossSectionsAreValues()
{
    // Chainage 1: a full survey, both slopes ending on it. Chainage 2: the
    // left slope outruns the survey, whose ground gains the slope end.
    // Chainage 3: no ground left of the centre line, no left slope.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1)
              + ground(2, {{-10, 100}, {0, 100}, {10, 100}}) + ground(3, {{0, 101}, {5, 101}, {10, 101}, {20, 101}})
              + "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1.5, 102, 1), (2, 102, 1), (3, 100, 1);"
                "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
                u" VALUES (1.5, 8, 1, 1, 1, 1, 10, 1.5, 1), (2.5, 8, 1, 1, 1, 1, 2, 2, 1)"_s);
    f.quantity.prepareQuantities();
    const CrossSection first = f.quantity.crossSection(1);
    const QString firstContents = contents(first);
    const CrossSection second = f.quantity.crossSection(2);
    const CrossSection third = f.quantity.crossSection(3);
    QCOMPARE(second.left.ground.size(), size_t(3));
    QVERIFY(!third.left.slopeEnd && third.right.slopeEnd);

    // A run computes every chainage into the room of the one before it; each
    // chainage's cross-section is the one computed on its own, and the
    // values computed before are left as they were.
    KeepingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(sheet.sections.size(), size_t(3));
    QCOMPARE(contents(sheet.sections[0]), firstContents);
    QCOMPARE(contents(sheet.sections[1]), contents(second));
    QCOMPARE(contents(sheet.sections[2]), contents(third));
    QCOMPARE(contents(first), firstContents);
    QCOMPARE(contents(f.quantity.crossSection(1)), firstContents);
    QVERIFY(contents(second) != firstContents);
}

void QuantityEngineTest::chainageWithMoreDecimals()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(12.34567));
    f.quantity.prepareQuantities();
    const CrossSection section = f.quantity.crossSection(12.34567f);
    QCOMPARE(section.chainage, 12.346f);
    QVERIFY(f.errors.messages.isEmpty());
    QCOMPARE(section.cutArea(), 10.0f);
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty"_s), QList<double>{10});
    // Messages name the chainage rounded.
    f.session.setUseExecutedLevels(true);
    f.quantity.crossSection(12.34567f);
    QCOMPARE(f.errors.messages, QStringList{u"Chainage not found in executed levels : 12.346"_s});
}

void QuantityEngineTest::executedLevels()
{
    // Executed levels at 100.5 across the bed, the centre point by its Bank
    // value; cut to executed 0.5 deep over the 4 m bed on each side.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1)
              + "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES"
                u" (1, 1, -4, 100.5, NULL), (1, 1, 0, NULL, 100.5), (1, 1, 4, 100.5, 99), (1, 1, 2, NULL, 98.5)"_s);
    f.session.setUseExecutedLevels(true);
    f.quantity.prepareQuantities();
    const CrossSection g = f.quantity.crossSection(1);
    QVERIFY(f.errors.messages.isEmpty());
    QCOMPARE(g.left.executed.size(), size_t(2));
    QCOMPARE(g.left.executed[0].level, 100.5f);
    QCOMPARE(g.left.executed[1].offset, 4.0f);
    QCOMPARE(g.right.executed.size(), size_t(3));
    QCOMPARE(g.right.executed[1].offset, 2.0f);
    QCOMPARE(g.right.executed[1].level, 98.5f); // Bank in place of a Null level
    QCOMPARE(g.right.executed[2].level, 100.5f);
    QCOMPARE(g.cutArea(), 10.0f);
    // Left 0.5 × 4 = 2; right 0-2: (0.5 + 2.5) / 2 × 2 = 3, 2-4: 3.
    QVERIFY(near(g.quantityValues[3], 8));
    QCOMPARE(g.quantityValues[4], 0.0f);
}

void QuantityEngineTest::areaCalculationColumns_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected"); // "grid column:cells of every row|...|summary cell"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("executed"); // executed levels in use

    // Bed 100 to 4 m on both sides, slopes 2:1 up to ground 101 at 0, ±5,
    // ±10 (the slopes end at ±6); executed 100.5 at 0 and ±2 only. Strips
    // (each side): 0-2, 2-4, 4-5, 5-6. Columns 15 to 18 are the executed
    // areas of every strip: a strip without executed levels has none, even
    // where a quantity definition of column 3 to 10 wrote its amount first.
    const QString executedBed = QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
                                + ground(0, {{-10, 101}, {-5, 101}, {0, 101}, {5, 101}, {10, 101}})
                                + "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES"
                                  u" (1, 0, -2, 100.5), (1, 0, 0, 100.5), (1, 0, 2, 100.5);"_s;
    // Column 7 writes into table column 15; strip 0-2 then gets its executed
    // cut 0.5 x 2 = 1 there, strips 2-4, 4-5, 5-6 nothing.
    QTest::newRow("definition of column 7 beside executed levels")
        << executedBed
               + u"INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"_s
                 u" (1, 7, 'CUT', '0', '9999', 'B')"_s
        << QStringList{u"0:10.000|6.000|5.000|4.000|2.000|0.000|2.000|4.000|5.000|6.000|10.000|"_s,
                       u"8:|0.250|0.750|2.000|2.000||2.000|2.000|0.750|0.250||10.000"_s,
                       u"15:||||1.000||1.000|||||2.000"_s, u"16:|||||||||||0.000"_s,
                       u"17:||||1.000||1.000|||||2.000"_s, u"18:|||||||||||0.000"_s}
        << QStringList{} << true;
    // Column 5 writes into table column 13, which column 15 multiplies by
    // the width on every strip: 2 x 2, 2 x 2, 0.75 x 1, 0.25 x 1 = 9 a side
    // into slot 3; slot 5 takes column 5's cut (5 a side) and column 17, the
    // smaller of cut and column 15 (5 a side).
    QTest::newRow("definition of column 5 beside executed levels")
        << executedBed
               + u"INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"_s
                 u" (1, 5, 'CUT', '0', '9999', 'B')"_s
        << QStringList{u"13:|0.250|0.750|2.000|2.000||2.000|2.000|0.750|0.250||"_s,
                       u"15:|0.250|0.750|4.000|4.000||4.000|4.000|0.750|0.250||18.000"_s,
                       u"16:|||||||||||0.000"_s, u"17:|0.250|0.750|2.000|2.000||2.000|2.000|0.750|0.250||20.000"_s,
                       u"18:|||||||||||0.000"_s}
        << QStringList{} << true;
    // No design level at chainage 0 (the first is at 0.5): the template on
    // level 0 has no point, so no areas; the ground and executed levels are
    // still the survey's. Template edge at 3 m, executed levels right of the
    // centre line at 0, 2, 7 and 10.
    QTest::newRow("design point without a level")
        << QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
               + "DELETE FROM DesignExp; DELETE FROM DesignLevels;"
                 "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
                 " (1, 2, 'L', '3', '$LP_Val'), (1, 3, 'R', '3', '$RP_Val');"
                 u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0.5, 100, 1);"_s
               + ground(0, {{-10, 101}, {-4, 101}, {0, 101}, {4, 101}, {10, 104}})
               + u"INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES"_s
                 u" (1, 0, 0, 100.5), (1, 0, 2, 100.5), (1, 0, 7, 100.5), (1, 0, 10, 100.5);"_s
        << QStringList{u"0:205.000|10.000|4.000|0.000|2.000|4.000|7.000|10.000|211.000|"_s,
                       u"1:101.000|101.000|101.000|101.000|101.000|101.000|102.500|104.000|104.000|"_s,
                       u"2:|||||||||"_s, u"10:|||100.500|100.500|100.500|100.500|100.500||"_s,
                       u"11:|||0.500|0.500|0.500|2.000|3.500||"_s, u"8:|||||||||0.000"_s,
                       u"9:|||||||||0.000"_s}
        << QStringList{u"Chainage : 0>Insufficient levels in design. Lower Design level not found"_s} << true;

    // Ground surveyed on one side only, its point nearest the centre line at
    // 0.781 m; a level bed of 99.033 to 2 m, slopes 2:1. The centre row takes
    // that point's level; every other level of the ground is interpolated
    // between the surveyed points where they lie: at 2 m between 0.781 and
    // 2.692, 97.879 + 1.219 / 1.911 x 0.601 = 98.262. The fill slope meets
    // the ground between 2.692 and 5.385, at 2.919 (98.574; in Single
    // arithmetic the slope end lies a hair above it, so a crossing row
    // follows within 0.0001 m). Fill: 0-2 m
    // (1.154 + 0.771) / 2 x 2, 2-2.692 (0.771 + 0.207) / 2 x 0.692,
    // 2.692-2.919 0.207 / 2 x 0.227: 2.286.
    const QString bed = QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
                        + "DELETE FROM DesignExp; DELETE FROM DesignLevels;"
                          "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
                          " (1, 2, 'L', '2', '$LP_Val'), (1, 3, 'R', '2', '$RP_Val');"
                          u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 99.033, 1), (20, 99.033, 1);"_s;
    const QList<QPointF> oneSide{{0.781, 97.879}, {2.692, 98.48}, {5.385, 99.591}, {10, 101}};
    QList<QPointF> leftSide;
    for (const QPointF& p : oneSide)
        leftSide.prepend({-p.x(), p.y()});
    QTest::newRow("ground on the right side only")
        << bed + ground(0, oneSide)
        << QStringList{u"0:2.000|0.000|2.000|2.692|2.919|2.919|5.385|10.000|"_s,
                       u"1:|97.879|98.262|98.480|98.574|98.574|99.591|101.000|"_s,
                       u"2:99.033|99.033|99.033|98.687|98.574|98.574|||"_s, u"4:|1.154|0.771|0.207|||||"_s,
                       u"9:||1.925|0.338|0.023||||2.286"_s}
        << QStringList{u"Chainage 0: Left side data not found in Initial Levels"_s} << false;
    QTest::newRow("ground on the left side only")
        << bed + ground(0, leftSide)
        << QStringList{u"0:10.000|5.385|2.919|2.919|2.692|2.000|0.000|2.000|"_s,
                       u"1:101.000|99.591|98.574|98.574|98.480|98.262|97.879||"_s,
                       u"2:||98.574|98.574|98.687|99.033|99.033|99.033|"_s, u"4:||||0.207|0.771|1.154||"_s,
                       u"9:|||0.023|0.338|1.925|||2.286"_s}
        << QStringList{u"Chainage 0: Right side data not found in Initial Levels"_s} << false;
}

void QuantityEngineTest::areaCalculationColumns()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);
    QFETCH(bool, executed);
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    Fixture f(sql);
    f.session.setUseExecutedLevels(executed);
    f.quantity.prepareQuantities();
    const CrossSection section = f.quantity.crossSection(0);
    const AreaDetailsGrid grid(section, executed);
    for (const QString& column : expected) {
        const int col = column.section(u':', 0, 0).toInt();
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            cells << grid.text(row, col);
        QCOMPARE(QString::number(col) + u':' + cells.join(u'|'), column);
    }
    QCOMPARE(f.errors.messages, messages);
    QLocale::setDefault(previous);
}

void QuantityEngineTest::executedLevelsMissing_data()
{
    QTest::addColumn<QString>("executed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no executed rows") << "" << "Chainage not found in executed levels : 1";
    QTest::newRow("no centre point") << "(1, 1, -4, 100.5), (1, 1, 4, 100.5)"
                                     << "Chainage 1: Centre line point (offset 0) not found in Executed Levels";
}

void QuantityEngineTest::executedLevelsMissing()
{
    QFETCH(QString, executed);
    QFETCH(QString, message);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1)
              + u"INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES (1, 1, 3, 4);"_s
              + (executed.isEmpty() ? QString()
                                    : u"INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES "_s + executed));
    f.session.setUseExecutedLevels(true);
    f.session.setQuantityResyncNeeded(false);
    const CrossSection section = f.quantity.crossSection(1);
    QCOMPARE(f.errors.messages, QStringList{message});
    QCOMPARE(section.cutArea(), 0.0f);
    QVERIFY(section.left.executed.empty() && section.right.executed.empty());
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty"_s), QList<double>{3});
}

void QuantityEngineTest::groundOnOneSideOnly()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails)
              + ground(1, {{0, 101}, {5, 101}, {10, 101}, {20, 101}}) + ground(2, {{5, 101}, {10, 101}})
              + ground(3, {{-10, 101}, {-5, 101}}));
    f.quantity.prepareQuantities();
    const CrossSection centreOnly = f.quantity.crossSection(1);
    // The centre point is on both sides: the left side has it alone, no
    // message, no slope; the right side is computed.
    QVERIFY(f.errors.messages.isEmpty());
    QCOMPARE(centreOnly.cutArea(), 5.0f);
    QCOMPARE(centreOnly.left.ground.size(), size_t(1));
    QVERIFY(!centreOnly.left.slopeEnd && centreOnly.right.slopeEnd);
    f.quantity.crossSection(2);
    QCOMPARE(f.errors.messages, QStringList{u"Chainage 2: Left side data not found in Initial Levels"_s});
    const CrossSection leftOnly = f.quantity.crossSection(3);
    QCOMPARE(f.errors.messages.last(), QStringLiteral("Chainage 3: Right side data not found in Initial Levels"));
    QCOMPARE(leftOnly.cutArea(), 5.0f);
    QVERIFY(leftOnly.right.ground.empty());
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty ORDER BY Chainage"_s), (QList<double>{5, 5, 5}));
}

void QuantityEngineTest::moreGroundPointsThanTheListHolds_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("right") << 1;
    QTest::newRow("left") << -1;
}

void QuantityEngineTest::moreGroundPointsThanTheListHolds()
{
    QFETCH(int, side);
    // 40 points on one side (offsets 0 to 39), two on the other.
    QList<QPointF> points{{-5.0 * side, 101}, {-10.0 * side, 101}};
    for (int i = 0; i < 40; ++i)
        points << QPointF(i * side, 101);
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + ground(1, points));
    f.quantity.prepareQuantities();
    const CrossSection g = f.quantity.crossSection(1);
    QCOMPARE(f.errors.messages, QStringList{QStringLiteral("Chainage 1: More than 36 points on the %1 side in Initial "
                                                           "Levels; only the 36 nearest the centre line are used")
                                                .arg(side > 0 ? u"right"_s : u"left"_s)});
    const std::vector<GroundPoint>& full = side > 0 ? g.right.ground : g.left.ground;
    const std::vector<GroundPoint>& other = side > 0 ? g.left.ground : g.right.ground;
    QCOMPARE(full.size(), size_t(CrossSection::kGroundPoints));
    QCOMPARE(full[35].offset, 35.0f);
    QCOMPARE(other.size(), size_t(3));
    QCOMPARE(other[2].offset, 10.0f);
    QCOMPARE(g.cutArea(), 10.0f);
}

void QuantityEngineTest::undefinedSideSlopeRatio()
{
    // No SRS_LEFT value: the left side slope is vertical, from the bed edge
    // (4, 100) up to the ground at 101; the right side keeps its 2:1 slope.
    Fixture f(QString::fromLatin1(kDesign) + levelGround(1)
              + "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
                u" VALUES (0, 8, 1, 1, 1, 1, NULL, 2, 1)"_s);
    f.quantity.prepareQuantities();
    const CrossSection g = f.quantity.crossSection(1);
    QVERIFY(f.errors.messages.contains(
        u"Chainage 1: Side slope ratio SRS_LEFT not found in Design Details; the side slope is taken as vertical"_s));
    QVERIFY(g.left.slopeEnd && near(g.left.slopeEnd->offset, 4) && near(g.left.slopeEnd->level, 101));
    QVERIFY(g.right.slopeEnd && near(g.right.slopeEnd->offset, 6));
    QCOMPARE(g.cutArea(), 9.0f);
}

void QuantityEngineTest::averageEndAreaVolumes()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(1.02)
              + u"INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES (1, 1, 10, NULL), (1, 1.02, 14, 2)"_s);
    f.session.setQuantityResyncNeeded(false);
    RecordingSheet sheet;
    RecordingStatusBar status;
    RecordingProgress progress;
    f.quantity.setStatusBar(&status);
    f.quantity.setProgressSink(&progress);
    // A chainage that is no row: every row keeps its stored areas.
    QVERIFY(f.quantity.runQuantities(&sheet, 5));
    QCOMPARE(sheet.rows.size(), 2);
    QVERIFY(!sheet.rows[0].hasVolumes);
    QVERIFY(sheet.rows[1].hasVolumes);
    QVERIFY(near(sheet.rows[1].cutVolume, 240, 1e-3));
    QVERIFY(near(sheet.rows[1].fillVolume, 20, 1e-3)); // a Null area counts as 0
    QCOMPARE(sheet.totalsRow, 2);
    QVERIFY(near(sheet.totalCut, 240, 1e-3));
    QCOMPARE(status.panels[1], QStringLiteral("Cutting Volume : ") + NumberFormat::fixedText(240, 2) + u" cum"_s);
    QCOMPARE(status.panels[2], QStringLiteral("Filling Volume : ") + NumberFormat::fixedText(20, 2) + u" cum"_s);
    QVERIFY(status.panels[3].startsWith(u"Time : "_s) && status.panels[3].endsWith(u" secs"_s));
    QCOMPARE(sheet.captions, (QStringList{u"Chainage : 1..."_s, u"Chainage : 1.02..."_s}));
    QCOMPARE(progress.captions, QStringList{u"Quantity..."_s});
    QCOMPARE(progress.lastValue, 2);
    QCOMPARE(progress.closed, 1);

    // A single chainage: no volume, totals 0.
    f.db().execute(u"DELETE FROM DesignQty WHERE Chainage=1"_s);
    RecordingSheet single;
    QVERIFY(f.quantity.runQuantities(&single, 5));
    QCOMPARE(single.rows.size(), 1);
    QVERIFY(!single.rows[0].hasVolumes);
    QCOMPARE(single.totalCut, 0.0f);
    QCOMPARE(single.totalFill, 0.0f);
}

void QuantityEngineTest::runOfOneChainage()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(1.02)
              + u"INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES (1, 1, 7, 0), (1, 1.02, 3, 0)"_s);
    f.session.setQuantityResyncNeeded(false);
    QVERIFY(f.quantity.runQuantities(nullptr, 1.02f));
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty ORDER BY Chainage"_s), (QList<double>{7, 10}));
    // (7 + 10) / 2 × 20 m
    QVERIFY(near(f.quantity.totalCutVolume(), 170, 1e-3));
}

void QuantityEngineTest::runWithStoredAreasComputesNoRow()
{
    // The section viewer's sequence after a point of the chainage on show
    // changed: that chainage computed (and stored), then the volumes from
    // the areas as stored, without computing any row again.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(1.02)
              + u"INSERT INTO DesignQty (SectionID, Chainage, AreaCut, AreaFill) VALUES (1, 1, 7, 0), (1, 1.02, 3, 0)"_s);
    f.session.setQuantityResyncNeeded(false);
    QCOMPARE(f.quantity.crossSection(1.02f).cutArea(), 10.0f);
    f.db().execute(u"CREATE TEMP TABLE writes (n)"_s);
    f.db().execute(u"CREATE TEMP TRIGGER counted AFTER UPDATE ON main.DesignQty BEGIN INSERT INTO writes VALUES (1); END"_s);
    KeepingSheet sheet;
    QVERIFY(f.quantity.runWithStoredAreas(&sheet));
    QVERIFY(sheet.sections.empty());
    QCOMPARE(f.column(u"SELECT Count(*) FROM writes"_s).first(), 0.0);
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty ORDER BY Chainage"_s), (QList<double>{7, 10}));
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows[0].cut, 7.0f);
    // (7 + 10) / 2 × 20 m
    QVERIFY(near(sheet.totalCut, 170, 1e-3));
    QVERIFY(near(f.quantity.totalCutVolume(), 170, 1e-3));
}

void QuantityEngineTest::runStopsOnBadLevels()
{
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + ground(1.02, {{0, 250}}));
    RecordingSheet sheet;
    RecordingStatusBar status;
    f.quantity.setStatusBar(&status);
    QVERIFY(!f.quantity.runQuantities(&sheet));
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY(f.errors.messages.first().endsWith(u"in Initial Levels."_s));
    QVERIFY(sheet.rows.isEmpty());
    QCOMPARE(sheet.totalsRow, -1);
    QVERIFY(status.panels[1].isEmpty());
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty"_s), (QList<double>{-1, -1}));
}

void QuantityEngineTest::failedRunChangesNothing()
{
    // The chainage synchronisation and the run's areas are one transaction:
    // a run that fails at its first area leaves no new DesignQty rows.
    Fixture f(QString::fromLatin1(kDesign) + QString::fromLatin1(kDetails) + levelGround(1) + levelGround(2));
    f.db().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON DesignQty BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    RecordingSheet sheet;
    QVERIFY(!f.quantity.runQuantities(&sheet));
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty"_s).first(), 0.0);
    // The message names the file; the next run synchronises again.
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY2(f.errors.messages.first().contains(f.project.path()), qPrintable(f.errors.messages.first()));
    QVERIFY(f.session.quantityResyncNeeded());
    f.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty WHERE AreaCut IS NOT NULL"_s).first(), 2.0);
}

void QuantityEngineTest::runOnIncompleteSections_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    const QString design = QString::fromLatin1(kDesign);
    QTest::newRow("no Initial rows, no DesignQty rows") << design + kDetails << QStringList{} << 0;
    QTest::newRow("no design details")
        << design + levelGround(1) + levelGround(2)
        << QStringList{u"Chainage : 1>no design details or profile values entered."_s,
                       u"Chainage : 2>no design details or profile values entered."_s}
        << 2;
    QTest::newRow("no design levels before the section")
        << design + kDetails + u"DELETE FROM DesignLevels;"_s
               + u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1.5, 100, 1);"_s + levelGround(1)
               + levelGround(2)
        << QStringList{u"Chainage : 1>Insufficient levels in design. Lower Design level not found"_s} << 2;
    QTest::newRow("no design levels at all")
        << design + kDetails + u"DELETE FROM DesignLevels;"_s + levelGround(1) + levelGround(2)
        << QStringList{u"Chainage : 1>Insufficient levels in design. Lower Design level not found"_s,
                       u"Chainage : 2>Insufficient levels in design. Lower Design level not found"_s}
        << 2;
}

void QuantityEngineTest::runOnIncompleteSections()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    Fixture f(sql);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(f.errors.messages, messages);
    QCOMPARE(sheet.rows.size(), rows);
    QCOMPARE(sheet.totalsRow, rows);
}

void QuantityEngineTest::runStoresAreasOfEveryChainage()
{
    // The sample project: every DesignQty row gets its areas, and the run
    // agrees with one chainage computed on its own.
    Fixture f(QString(), true);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QCOMPARE(sheet.rows.size(), 101);
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty WHERE AreaCut IS NULL OR AreaFill IS NULL"_s).first(), 0.0);
    QVERIFY(sheet.totalCut > 0 && sheet.totalFill > 0);
    float sum = 0;
    for (int i = 1; i < sheet.rows.size(); ++i)
        sum += sheet.rows[i].cutVolume;
    QCOMPARE(sheet.totalCut, sum);

    // A second run finds every row holding its areas already and writes none.
    f.db().execute(u"CREATE TEMP TABLE writes (n)"_s);
    f.db().execute(u"CREATE TEMP TRIGGER counted AFTER UPDATE ON main.DesignQty BEGIN INSERT INTO writes VALUES (1); END"_s);
    RecordingSheet again;
    QVERIFY(f.quantity.runQuantities(&again));
    QCOMPARE(again.totalCut, sheet.totalCut);
    QCOMPARE(f.column(u"SELECT Count(*) FROM writes"_s).first(), 0.0);

    const RecordingSheet::Row row = sheet.rows[37];
    f.quantity.prepareQuantities();
    const CrossSection section = f.quantity.crossSection(row.chainage);
    // The run works with the areas as stored (7 significant digits).
    QCOMPARE(float(Single::fromDouble(section.cutArea())), row.cut);
    QCOMPARE(float(Single::fromDouble(section.fillArea())), row.fill);
    QCOMPARE(f.column(u"SELECT AreaCut FROM DesignQty WHERE Chainage="_s + Single::text(row.chainage)),
             QList<double>{Single::fromDouble(row.cut)});
}

void QuantityEngineTest::noAreasAgainstAMissingDesignLevel()
{
    // The sample without its design level at chainage 0: the chainages
    // before 0.5 have no design level (reported, and 0 comes back). The
    // template built on a level of 0 has its centre point at level 0, "no
    // point", so nothing is measured against it: those chainages store
    // areas of 0 rather than areas against a design 100 m below the ground.
    Fixture f(u"DELETE FROM DesignLevels WHERE Chainage=0"_s, true);
    RecordingSheet sheet;
    QVERIFY(f.quantity.runQuantities(&sheet));
    QCOMPARE(f.errors.messages.size(), 25);
    QCOMPARE(f.errors.messages.first(),
             QStringLiteral("Chainage : 0>Insufficient levels in design. Lower Design level not found"));
    for (const RecordingSheet::Row& row : sheet.rows) {
        if (row.chainage < 0.5f) {
            QCOMPARE(row.cut, 0.0f);
            QCOMPARE(row.fill, 0.0f);
        } else {
            QVERIFY(row.cut + row.fill > 0 && row.cut < 100);
        }
    }
    QCOMPARE(f.column(u"SELECT Count(*) FROM DesignQty WHERE AreaCut=0 AND AreaFill=0"_s).first(), 25.0);
}

void QuantityEngineTest::killedRunLosesNothing()
{
    const QString cli = cliPath();
    if (!QFile::exists(cli))
        QSKIP("orvelta-cli is not built beside the tests");
    const QString path = TestEnvironment::tempPath(QStringLiteral("kill.mdb"));
    const QString counts = QStringLiteral("SELECT (SELECT Count(*) FROM Initial) || ',' || (SELECT Count(*) FROM "
                                          "DesignLevels) || ',' || (SELECT Count(*) FROM DesignDetails)");
    QString before;
    {
        Database db;
        QString error;
        QVERIFY2(SampleProject::createEmpty(db, path, TestEnvironment::password(), &error), qPrintable(error));
        SampleProject::Options options;
        options.chainages = 20000;
        options.points = 41;
        SampleProject::fillSample(db, options);
        before = db.scalar(counts).toString();
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Another reader holds the file open for the whole attempt, so the
        // run cannot commit before it is killed, however fast the machine:
        // the kill always lands inside the run's transaction.
        Database reader;
        QString error;
        QVERIFY2(reader.open(path, TestEnvironment::password(), &error), qPrintable(error));
        reader.execute(QStringLiteral("BEGIN"));
        QCOMPARE(reader.scalar(u"SELECT Count(*) FROM Sections"_s).toLongLong(), 1);

        QProcess process;
        process.start(cli, {QStringLiteral("quantities"), path, QStringLiteral("--section"), QStringLiteral("1")});
        QVERIFY(process.waitForStarted());
        // The run holds its writes in one transaction, whose journal lives
        // beside the file while the run stores areas: kill it as soon as the
        // journal holds a page; the second attempt once the run has also read
        // a quarter of the file (its reads, from /proc). A whole run reads
        // the covering index of Initial, about half of the file's pages, so
        // that is well into its areas.
        const QString journal = path + QStringLiteral("-journal");
        const qint64 reads = attempt == 0 ? 0 : QFileInfo(path).size() / 4;
        QElapsedTimer waited;
        waited.start();
        while ((QFileInfo(journal).size() == 0 || bytesRead(process.processId()) < reads)
               && process.state() == QProcess::Running && waited.elapsed() < 60000)
            QTest::qWait(2);
        QVERIFY2(process.state() == QProcess::Running, process.readAllStandardError().constData());
        QVERIFY(QFileInfo(journal).size() > 0);
        process.kill();
        QVERIFY(waitUntilFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // The sign that the kill came inside the run's transaction: the
        // journal of the unfinished transaction is left behind.
        QVERIFY(QFileInfo(journal).size() > 0);
        reader.execute(QStringLiteral("ROLLBACK"));
        reader.close();

        Database db;
        QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
        QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), QStringLiteral("ok"));
        QCOMPARE(db.scalar(counts).toString(), before);
        // The chainage rows and areas of the interrupted run were one
        // transaction: none of them is stored.
        QCOMPARE(db.scalar(u"SELECT Count(*) FROM DesignQty"_s).toLongLong(), 0);
        QCOMPARE(db.scalar(u"SELECT Count(*) FROM DesignQty WHERE AreaCut IS NOT NULL"_s).toLongLong(), 0);
    }
}

ORVELTA_TEST(QuantityEngineTest)
#include "QuantityEngineTest.moc"
