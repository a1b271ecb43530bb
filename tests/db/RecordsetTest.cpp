#include "TestProject.h"
#include "TestRegistry.h"
#include "TestWatchdog.h"

#include "db/Database.h"

#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Recordset.h"

#include <QTest>

#include <bit>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QLatin1String kPackages(
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'Main Canal', '2024', 'North');"
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (2, 'Branch', '2025', 'South');"
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (3, 'Canal''s End', '2025', 'North');"
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (4, NULL, '2026', 'East')");

const QLatin1String kLevelSheet(
    "SELECT Chainage, Offset, [Level], ID from Initial WHERE [SectionID]=1 ORDER BY Chainage, Offset, ID");

// The IDs of the level sheet's rows in its order, straight from the table.
QList<qint64> sheetIds(const Database& db, const QString& where = QString())
{
    QList<qint64> ids;
    Statement st = db.prepare(QStringLiteral("SELECT ID FROM (%1)%2").arg(kLevelSheet, where));
    while (st.step())
        ids << st.columnInt64(0);
    return ids;
}

// Keeps what the record set tells it of its count, with the record set's
// own numbers at each call.
class CountLog : public Recordset::CountListener {
public:
    explicit CountLog(const Recordset& rs) : m_rs(rs) {}
    void rowsAboutToBeCounted(int known, int count) override
    {
        // A view told here may ask for rows again: the count is no longer pending.
        calls << u"about %1 -> %2, known %3, pending %4"_s.arg(known).arg(count).arg(m_rs.knownCount()).arg(
            int(m_rs.countPending()));
    }
    void rowsCounted() override { calls << u"counted, known %1"_s.arg(m_rs.knownCount()); }
    QStringList calls;

private:
    const Recordset& m_rs;
};

QList<qint64> recordsetIds(const Recordset& rs)
{
    QList<qint64> ids;
    for (int row = 0; row < rs.recordCount(); ++row)
        ids << rs.value(row, 3).toLongLong();
    return ids;
}

} // namespace

class RecordsetTest : public QObject {
    Q_OBJECT

private slots:
    // Every function reads its rows in a few milliseconds; one whose paging
    // loops for ever fails after the watchdog's limit.
    void init() { m_watchdog = std::make_unique<TestWatchdog>(QTest::currentTestFunction(), std::chrono::seconds(60)); }
    void cleanup() { m_watchdog.reset(); }
    void navigatesLikeAClientCursor();
    void findsByValue();
    void filtersAndRejectsBadFilters();
    void requerySeesNewRows();
    void writesARowBackByItsId();
    void refusedWriteIsReported();
    void readsRowsAsTheyAreAskedFor();
    void countsWhenFirstNeeded_data();
    void countsWhenFirstNeeded();
    void rowsKeepTheirPlacesAfterWritesAndDeletions_data();
    void rowsKeepTheirPlacesAfterWritesAndDeletions();
    void filterAndFindReachRowsNotReadYet();
    void readsOnFromRowsAlreadyRead_data();
    void readsOnFromRowsAlreadyRead();
    void countsEveryKindOfQuery_data();
    void countsEveryKindOfQuery();

private:
    std::unique_ptr<TestWatchdog> m_watchdog;
};

void RecordsetTest::navigatesLikeAClientCursor()
{
    TestProject project(false, kPackages);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Package ORDER BY ID"));
    QCOMPARE(rs.recordCount(), 4);
    QCOMPARE(rs.fieldNames(), (QStringList{u"ID"_s, u"Name"_s, u"Phase"_s, u"District"_s}));
    QCOMPARE(rs.absolutePosition(), 1);
    QVERIFY(!rs.bof() && !rs.eof());
    QCOMPARE(rs.field(QStringLiteral("name")).toString(), QStringLiteral("Main Canal"));

    rs.moveLast();
    QCOMPARE(rs.absolutePosition(), 4);
    QVERIFY(rs.field(1).isNull());
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY_THROWS_EXCEPTION(DbError, rs.field(0));
    QVERIFY_THROWS_EXCEPTION(DbError, rs.moveNext());

    rs.setAbsolutePosition(2);
    QCOMPARE(rs.field(0).toInt(), 2);
    rs.movePrevious();
    rs.movePrevious();
    QVERIFY(rs.bof());
    QCOMPARE(rs.absolutePosition(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setAbsolutePosition(5));

    Recordset empty;
    empty.open(project.db(), QStringLiteral("SELECT * FROM Package WHERE ID=99"));
    QVERIFY(empty.bof() && empty.eof());
    QCOMPARE(empty.fieldCount(), 4);
}

void RecordsetTest::findsByValue()
{
    TestProject project(false, kPackages);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Package ORDER BY ID"));
    QVERIFY(rs.find(QStringLiteral("ID"), 3));
    QCOMPARE(rs.absolutePosition(), 3);
    QVERIFY(rs.find(QStringLiteral("District"), QStringLiteral("north"), 1));
    QCOMPARE(rs.field(0).toInt(), 3);
    QVERIFY(!rs.find(QStringLiteral("ID"), 42));
    QVERIFY(rs.eof());
}

void RecordsetTest::filtersAndRejectsBadFilters()
{
    TestProject project(false, kPackages);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Package ORDER BY ID"));
    rs.setFilter(QStringLiteral("[District] = 'North' AND [Name] LIKE '%Canal%'"));
    QCOMPARE(rs.recordCount(), 2);
    rs.setFilter(QStringLiteral("[Name] = 'Canal''s End'"));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.field(0).toInt(), 3);

    // Two terms without AND or OR: rejected, and the sheet keeps its rows.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setFilter(QStringLiteral("[Name] = 'a'[Name] = 'b'")));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.filter(), QStringLiteral("[Name] = 'Canal''s End'"));

    rs.setFilter(QString());
    QCOMPARE(rs.recordCount(), 4);
    QCOMPARE(rs.fieldType(0), QStringLiteral("INTEGER"));
}

void RecordsetTest::requerySeesNewRows()
{
    TestProject project(false, kPackages);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Package ORDER BY ID"));
    project.db().execute(QStringLiteral("INSERT INTO Package (ID) VALUES (9)"));
    QCOMPARE(rs.recordCount(), 4);
    rs.requery();
    QCOMPARE(rs.recordCount(), 5);
}

void RecordsetTest::writesARowBackByItsId()
{
    TestProject project(false,
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.5, -3, 101);"
                        u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.5, 3, 102)"_s);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Initial WHERE SectionID=1 ORDER BY Offset"));
    const int level = rs.fieldIndex(QStringLiteral("Level"));
    rs.setValue(1, level, 1.1 + 0.1);
    rs.setValue(1, rs.fieldIndex(QStringLiteral("Offset")), QVariant());
    QCOMPARE(rs.updateRow(1, QStringLiteral("Initial")), 1);

    // Only that row changed; the REAL column holds the Single of the value,
    // compared by its bits (QCOMPARE on doubles is fuzzy): 1.2 exactly, not
    // the 1.2000000000000002 of the arithmetic.
    const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
    QCOMPARE(bits(project.db().scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=2")).toDouble()), bits(1.2));
    QVERIFY(project.db().scalar(QStringLiteral("SELECT Offset FROM Initial WHERE ID=2")).isNull());
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=1")).toDouble(), 101.0);
    // A value with more digits than a Single holds is stored as its 7 digits.
    rs.setValue(1, level, 101.123456789);
    QCOMPARE(rs.updateRow(1, QStringLiteral("Initial")), 1);
    QCOMPARE(bits(project.db().scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=2")).toDouble()),
             bits(101.1235));
}

void RecordsetTest::refusedWriteIsReported()
{
    TestProject project(false, kPackages);
    Recordset rs;
    rs.open(project.db(), QStringLiteral("SELECT * FROM Package ORDER BY ID"));
    project.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Package BEGIN "
                                        "SELECT RAISE(ABORT, 'Package rows are locked'); END"));
    rs.setValue(0, 1, QStringLiteral("Renamed"));
    try {
        rs.updateRow(0, QStringLiteral("Package"));
        QFAIL("a refused write was reported as success");
    } catch (const DbError& e) {
        QCOMPARE(e.description(), QStringLiteral("Package rows are locked"));
    }
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT [Name] FROM Package WHERE ID=1")).toString(),
             QStringLiteral("Main Canal"));
    // The record set writes on after a refusal, with the same fields and
    // with others, each value landing in its own record.
    project.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    QCOMPARE(rs.updateRow(0, QStringLiteral("Package")), 1);
    rs.setValue(1, 1, QStringLiteral("Second"));
    QCOMPARE(rs.updateRow(1, QStringLiteral("Package")), 1);
    rs.setValue(2, 3, QStringLiteral("West"));
    QCOMPARE(rs.updateRow(2, QStringLiteral("Package"), {3}), 1);
    rs.setValue(3, 1, QStringLiteral("Fourth"));
    QCOMPARE(rs.updateRow(3, QStringLiteral("Package")), 1);
    Statement st = project.db().prepare(QStringLiteral("SELECT [Name], District FROM Package ORDER BY ID"));
    QStringList stored;
    while (st.step())
        stored << st.columnText(0) + u'/' + st.columnText(1);
    QCOMPARE(stored, (QStringList{u"Renamed/North"_s, u"Second/South"_s, u"Canal's End/West"_s, u"Fourth/East"_s}));
}

void RecordsetTest::readsRowsAsTheyAreAskedFor()
{
    TestProject project(true);
    const QList<qint64> ids = sheetIds(project.db());
    QVERIFY(ids.size() > 3 * Recordset::kPageRows);
    Recordset rs;
    rs.open(project.db(), kLevelSheet);
    // Opening reads the first page and does not count the rows.
    QCOMPARE(rs.pagesRead(), 1);
    QVERIFY(rs.countPending());
    QCOMPARE(rs.knownCount(), Recordset::kPageRows);
    QCOMPARE(rs.fieldNames(), (QStringList{u"Chainage"_s, u"Offset"_s, u"Level"_s, u"ID"_s}));
    QCOMPARE(rs.fieldType(0), u"REAL"_s);
    QCOMPARE(rs.value(Recordset::kPageRows - 1, 3).toLongLong(), ids.at(Recordset::kPageRows - 1));
    QVERIFY(rs.countPending());
    QCOMPARE(rs.recordCount(), ids.size());
    QVERIFY(!rs.countPending());
    const int last = rs.recordCount() - 1;
    QCOMPARE(rs.value(last, 3).toLongLong(), ids.last());
    QCOMPARE(rs.value(last - 1, 3).toLongLong(), ids.at(last - 1));
    QCOMPARE(rs.pagesRead(), 2);
    QCOMPARE(recordsetIds(rs), ids);
    QCOMPARE(rs.pagesRead(), (ids.size() + Recordset::kPageRows - 1) / Recordset::kPageRows);
}

void RecordsetTest::countsWhenFirstNeeded_data()
{
    using Action = std::function<void(Recordset&)>;
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("fixture"); // run after opening
    QTest::addColumn<bool>("counts");
    const int page = Recordset::kPageRows;
    const QString levels = kLevelSheet;
    QTest::newRow("record count") << levels << Action([](Recordset& rs) { rs.recordCount(); }) << QString() << true;
    QTest::newRow("a row beyond the first page")
        << levels << Action([page](Recordset& rs) { rs.value(page, 0); }) << QString() << true;
    QTest::newRow("last row") << levels << Action([](Recordset& rs) { rs.moveLast(); }) << QString() << true;
    QTest::newRow("position beyond the first page")
        << levels << Action([page](Recordset& rs) { rs.setAbsolutePosition(page + 1); }) << QString() << true;
    QTest::newRow("next past the first page") << levels << Action([page](Recordset& rs) {
        rs.setAbsolutePosition(page);
        rs.moveNext();
        QVERIFY(!rs.eof());
        QCOMPARE(rs.absolutePosition(), page + 1);
    }) << QString() << true;
    QTest::newRow("find") << levels << Action([](Recordset& rs) { QVERIFY(!rs.find(u"ID"_s, -1)); }) << QString()
                          << true;
    QTest::newRow("write back")
        << levels << Action([](Recordset& rs) { QCOMPARE(rs.updateRow(0, u"Initial"_s), 1); }) << QString() << true;
    QTest::newRow("remove") << levels << Action([](Recordset& rs) { rs.removeRow(0); }) << QString() << true;
    QTest::newRow("rows of the first page and an edit")
        << levels << Action([page](Recordset& rs) {
               for (int row = 0; row < page; ++row)
                   rs.value(row, 1);
               rs.setValue(3, 2, 101.5);
               rs.moveFirst();
               rs.moveNext();
               QVERIFY(!rs.bof() && !rs.eof());
           })
        << QString() << false;
    // Counted later than the first page was read: the rows read are kept.
    QTest::newRow("rows deleted after the first page was read")
        << levels << Action([page](Recordset& rs) { QCOMPARE(rs.recordCount(), page); })
        << u"DELETE FROM Initial WHERE SectionID=1 AND ID > 100"_s << false;
    QTest::newRow("a query of one page")
        << u"SELECT ID, Offset FROM Initial WHERE SectionID=1 AND ID <= 256 ORDER BY ID"_s
        << Action([page](Recordset& rs) { QCOMPARE(rs.recordCount(), page); }) << QString() << false;
}

void RecordsetTest::countsWhenFirstNeeded()
{
    using Action = std::function<void(Recordset&)>;
    QFETCH(QString, sql);
    QFETCH(Action, action);
    QFETCH(QString, fixture);
    QFETCH(bool, counts);
    TestProject project(true);
    const int rows = int(sheetIds(project.db()).size());
    Recordset rs;
    CountLog log(rs);
    rs.open(project.db(), sql);
    rs.setCountListener(&log);
    if (!fixture.isEmpty())
        project.db().execute(fixture);
    action(rs);
    if (QTest::currentTestFailed())
        return;
    const int page = Recordset::kPageRows;
    const QStringList told = counts ? QStringList{u"about %1 -> %2, known %1, pending 0"_s.arg(page).arg(rows),
                                                  u"counted, known %1"_s.arg(rows)}
                                    : QStringList();
    QCOMPARE(log.calls, told);
    QCOMPARE(rs.countPending(), sql == kLevelSheet && !counts && fixture.isEmpty());
}

void RecordsetTest::rowsKeepTheirPlacesAfterWritesAndDeletions_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("written"); // rows written, from row 3 on
    QTest::addColumn<int>("step");    // every step-th row
    QTest::addColumn<bool>("readsEveryPage");
    QTest::newRow("chainage moved to the end") << 0 << QVariant(99.0) << 5 << 3 << false;
    QTest::newRow("offset moved to the front") << 1 << QVariant(-99.0) << 5 << 3 << false;
    QTest::newRow("level, which orders nothing") << 2 << QVariant(150.0) << 5 << 3 << false;
    // More scattered rows moved than are held apart: every row is read at once.
    QTest::newRow("many chainages moved") << 0 << QVariant(99.0) << 600 << 3 << true;
    // A block of neighbours (consecutive IDs) is held apart as one run, the
    // deleted row splitting it.
    QTest::newRow("a block of chainages moved to the end") << 0 << QVariant(99.0) << 600 << 1 << false;
    QTest::newRow("a block of offsets moved to the front") << 1 << QVariant(-99.0) << 600 << 1 << false;
}

void RecordsetTest::rowsKeepTheirPlacesAfterWritesAndDeletions()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(int, written);
    QFETCH(int, step);
    QFETCH(bool, readsEveryPage);
    TestProject project(true);
    const QList<qint64> before = sheetIds(project.db());
    Recordset rs;
    rs.open(project.db(), kLevelSheet);
    QList<qint64> expected = before;
    // Written first; most pages are read afterwards, when the table's order
    // already differs.
    for (int i = 0; i < written; ++i) {
        const int row = 3 + step * i;
        rs.setValue(row, field, value);
        QCOMPARE(rs.updateRow(row, u"Initial"_s, {field}), 1);
    }
    QVERIFY(sheetIds(project.db()) != before || field == 2);
    const int pages = (rs.recordCount() + Recordset::kPageRows - 1) / Recordset::kPageRows;
    QCOMPARE(rs.pagesRead() == pages, readsEveryPage);
    rs.deleteRecord(4, u"Initial"_s);
    rs.removeRow(4);
    expected.removeAt(4);
    const int far = rs.recordCount() - 2;
    QCOMPARE(rs.value(far, 3).toLongLong(), expected.at(far));
    QCOMPARE(recordsetIds(rs), expected);
    QCOMPARE(rs.value(3, field).toDouble(), value.toDouble());
    // A requery shows the table's order again.
    rs.requery();
    QCOMPARE(recordsetIds(rs), sheetIds(project.db()));
}

void RecordsetTest::filterAndFindReachRowsNotReadYet()
{
    TestProject project(true);
    Recordset rs;
    rs.open(project.db(), kLevelSheet);
    rs.setFilter(u"[Offset] > 0"_s);
    const QList<qint64> right = sheetIds(project.db(), u" WHERE [Offset] > 0"_s);
    QCOMPARE(rs.recordCount(), right.size());
    // The first page of each query.
    QCOMPARE(rs.pagesRead(), 2);
    QVERIFY(rs.find(u"ID"_s, right.last()));
    QCOMPARE(rs.absolutePosition(), right.size());
    QCOMPARE(recordsetIds(rs), right);
    // A rejected filter leaves the rows as they were.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.setFilter(u"[NoSuchField] = 1"_s));
    QCOMPARE(rs.recordCount(), right.size());
    QCOMPARE(rs.value(0, 3).toLongLong(), right.first());
}

void RecordsetTest::readsOnFromRowsAlreadyRead_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fixture");
    // Null offsets sort first among their chainage's rows, and before the
    // key a read goes on from.
    const QString someNull = u"UPDATE Initial SET Offset = NULL WHERE ID IN (1500, 1501, 1900)"_s;
    // Ascending and ending with ID: a far page is read on from the last row
    // read before it that is neither held nor removed.
    QTest::newRow("chainage, offset, ID") << u"Chainage, Offset, ID"_s << someNull;
    QTest::newRow("offset, chainage, ID") << u"Offset, Chainage, ID"_s << someNull;
    // That row's key holds a Null (the rows of two chainages joined into
    // one without offsets, across the end of the first page): the read
    // counts from the first row.
    QTest::newRow("a Null in the key read on from")
        << u"Chainage, Offset, ID"_s
        << u"UPDATE Initial SET Chainage = 0.22, Offset = NULL WHERE Chainage BETWEEN 0.215 AND 0.245"_s;
    // Otherwise by its place from the first row.
    QTest::newRow("chainage descending") << u"Chainage DESC, Offset, ID"_s << someNull;
    QTest::newRow("not ending with ID") << u"Chainage, Offset"_s << someNull;
    QTest::newRow("chainage alone, with ties") << u"Chainage"_s << someNull;
}

void RecordsetTest::readsOnFromRowsAlreadyRead()
{
    QFETCH(QString, order);
    QFETCH(QString, fixture);
    TestProject project(true, fixture);
    const QString sql = u"SELECT Chainage, Offset, [Level], ID from Initial WHERE [SectionID]=1 ORDER BY "_s + order;
    const auto tableIds = [&] {
        QList<qint64> ids;
        Statement st = project.db().prepare(QStringLiteral("SELECT ID FROM (%1)").arg(sql));
        while (st.step())
            ids << st.columnInt64(0);
        return ids;
    };
    QList<qint64> expected = tableIds();
    Recordset rs;
    rs.open(project.db(), sql);
    QCOMPARE(rs.value(0, 3).toLongLong(), expected.first());
    // The last rows of the first page move to the end and are held apart;
    // two before them are deleted.
    for (int row = 250; row < Recordset::kPageRows; ++row) {
        rs.setValue(row, 0, 99.0);
        QCOMPARE(rs.updateRow(row, u"Initial"_s, {0}), 1);
    }
    for (int i = 0; i < 2; ++i) {
        rs.deleteRecord(248, u"Initial"_s);
        rs.removeRow(248);
        expected.removeAt(248);
    }
    QVERIFY(tableIds() != expected);
    const int far = 5 * Recordset::kPageRows + 10;
    QCOMPARE(rs.value(far, 3).toLongLong(), expected.at(far));
    QCOMPARE(rs.value(far - 20, 3).toLongLong(), expected.at(far - 20));
    QCOMPARE(recordsetIds(rs), expected);
}

ORVELTA_TEST(RecordsetTest)
void RecordsetTest::countsEveryKindOfQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("fromTable"); // counted from the table, not through the query
    QTest::newRow("level sheet") << QString(kLevelSheet) << true;
    QTest::newRow("lower case, condition")
        << u"select Chainage, ID from Initial where SectionID = 1 and Offset > 0 order by ID"_s << true;
    QTest::newRow("every field") << u"SELECT * FROM Initial"_s << true;
    QTest::newRow("bracketed table") << u"SELECT ID FROM [Initial] WHERE [Offset] < 0"_s << true;
    QTest::newRow("distinct") << u"SELECT DISTINCT Chainage FROM Initial WHERE SectionID=1"_s << false;
    QTest::newRow("group by") << u"SELECT Chainage FROM Initial WHERE SectionID=1 GROUP BY Chainage"_s << false;
    QTest::newRow("limit, offset") << u"SELECT ID FROM Initial WHERE SectionID=1 LIMIT 5 OFFSET 2"_s << false;
    QTest::newRow("aggregate") << u"SELECT Max(Offset) FROM Initial WHERE SectionID=1"_s << false;
    QTest::newRow("comma join") << u"SELECT i.ID FROM Initial i, Sections s WHERE i.SectionID = s.ID"_s << false;
    QTest::newRow("join") << u"SELECT Initial.ID FROM Initial JOIN Sections ON Initial.SectionID = Sections.ID"_s
                          << false;
    QTest::newRow("compound")
        << u"SELECT ID FROM Initial WHERE Offset > 0 UNION ALL SELECT ID FROM Initial WHERE Offset > 0"_s << false;
    QTest::newRow("text holding a keyword") << u"SELECT ID FROM Initial WHERE Chainage <> 'x FROM y LIMIT 1'"_s
                                            << false;
    QTest::newRow("subquery") << u"SELECT ID FROM Initial WHERE SectionID IN (SELECT ID FROM Sections)"_s << false;
}

void RecordsetTest::countsEveryKindOfQuery()
{
    QFETCH(QString, sql);
    QFETCH(bool, fromTable);
    TestProject project(true);
    int rows = 0;
    Statement st = project.db().prepare(sql);
    while (st.step())
        ++rows;
    QVERIFY(rows > 0);
    Recordset rs;
    rs.open(project.db(), sql);
    QCOMPARE(rs.recordCount(), rows);
    QCOMPARE(!rs.countSql().startsWith(u"SELECT Count(*) FROM ("_s), fromTable);
    if (sql == kLevelSheet) {
        // A level sheet counts its rows from the index of the section.
        Statement plan = project.db().prepare(u"EXPLAIN QUERY PLAN "_s + rs.countSql());
        QVERIFY(plan.step());
        QVERIFY2(plan.columnText(3).contains(u"ixInitialSection"_s), qPrintable(plan.columnText(3)));
    }
}

#include "RecordsetTest.moc"
