#include "TestProject.h"
#include "TestRegistry.h"

#include "db/ChainageMark.h"
#include "db/CleanOrphans.h"
#include "db/DbError.h"
#include "db/GetNextID.h"
#include "db/Single.h"
#include "db/ProjectUpgrade.h"
#include "db/SampleProject.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestEnvironment::tempPath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A plain (unencrypted) SQLite file, made with the engine itself.
QString plainSqliteFile()
{
    const QString path = TestEnvironment::tempPath(QStringLiteral("plain.db"));
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK)
        sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The level indexes of files of earlier versions: the first ones had three
// columns on Initial and Executed, the next ones the covering indexes but
// none of the section alone.
enum class EarlierIndexes { ThreeColumns, CoveringOnly };

// A project file as earlier versions made it: cipher pages of pageSize and
// the level indexes of those versions, holding the sample project and a few
// awkward values.
QString earlierProjectFile(const QString& name, int pageSize, EarlierIndexes indexes = EarlierIndexes::ThreeColumns)
{
    const QString path = TestEnvironment::tempPath(name);
    QFile::remove(path);
    {
        Database made;
        QString error;
        if (!SampleProject::createEmpty(made, path + QStringLiteral(".new"), TestEnvironment::password(), &error))
            return QString();
        SampleProject::fillSample(made, SampleProject::Options{});
        made.execute(QStringLiteral("INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES "
                                    "(1, 0.5, 0, NULL, 98.5), (1, 0.5, 3, 'text', NULL)"));
        made.execute(QStringLiteral("INSERT INTO Package (ID, [Name]) VALUES (7, 'O''Brien')"));
        // Files of that time had no chainage mark.
        QStringList triggers;
        {
            Statement st = made.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"));
            while (st.step())
                triggers << st.columnText(0);
        }
        for (const QString& trigger : triggers)
            made.execute(QStringLiteral("DROP TRIGGER %1").arg(trigger));
        made.execute(QStringLiteral("DROP TABLE ChainageWrites"));
        made.execute(QStringLiteral("DROP TABLE QuantitySync"));
        QFile(path).open(QIODevice::WriteOnly);
        Statement attach = made.prepare(QStringLiteral("ATTACH DATABASE ? AS earlier KEY ?"));
        attach.bind(1, path).bind(2, TestEnvironment::password());
        attach.run();
        made.execute(QStringLiteral("PRAGMA earlier.cipher_page_size = %1").arg(pageSize));
        made.scalar(QStringLiteral("SELECT sqlcipher_export('earlier')"));
        made.execute(QStringLiteral("DROP INDEX earlier.ixInitialSection"));
        made.execute(QStringLiteral("DROP INDEX earlier.ixExecutedSection"));
        if (indexes == EarlierIndexes::ThreeColumns) {
            made.execute(QStringLiteral("DROP INDEX earlier.ixInitial"));
            made.execute(QStringLiteral("DROP INDEX earlier.ixExecuted"));
            made.execute(QStringLiteral("CREATE INDEX earlier.ixInitial ON Initial (SectionID, Chainage, Offset)"));
            made.execute(QStringLiteral("CREATE INDEX earlier.ixExecuted ON Executed (SectionID, Chainage, Offset)"));
        }
        made.execute(QStringLiteral("DETACH DATABASE earlier"));
    }
    QFile::remove(path + QStringLiteral(".new"));
    return path;
}

// Every row of every table, in table and row order, with its values' types.
QString contents(const Database& db)
{
    QStringList tables;
    {
        Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        while (st.step())
            tables << st.columnText(0);
    }
    QString out;
    for (const QString& table : tables) {
        Statement st = db.prepare(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table));
        while (st.step()) {
            out += table;
            for (int i = 0; i < st.columnCount(); ++i)
                out += QStringLiteral("|%1:%2").arg(st.columnType(i)).arg(st.columnText(i));
            out += u'\n';
        }
    }
    return out;
}

// The cascade fixture: two packages, three sections, a row of every
// section-level table for each section.
QString cascadeFixture()
{
    QString sql = QStringLiteral(
        "INSERT INTO Package (ID, [Name]) VALUES (1, 'P1');"
        "INSERT INTO Package (ID, [Name]) VALUES (2, 'P2');"
        "INSERT INTO Sections (ID, PackageID) VALUES (10, 1);"
        "INSERT INTO Sections (ID, PackageID) VALUES (11, 1);"
        "INSERT INTO Sections (ID, PackageID) VALUES (20, 2);");
    for (int section : {10, 11, 20}) {
        const QString s = QString::number(section);
        sql += QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (%1, 0, 0, 100);"
                              "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES (%1, 0, 0, 100);"
                              "INSERT INTO DesignLevels (SectionID, Chainage, [Level]) VALUES (%1, 0, 100);"
                              "INSERT INTO DesignDetails (SectionID, Chainage, BW) VALUES (%1, 0, 6);"
                              "INSERT INTO DesignQty (SectionID, Chainage) VALUES (%1, 0);"
                              "INSERT INTO Outlets (SectionID, Chainage) VALUES (%1, 0);")
                   .arg(s);
    }
    return sql;
}

const QStringList kSectionTables = {u"Initial"_s, u"Executed"_s, u"DesignLevels"_s, u"DesignDetails"_s, u"DesignQty"_s, u"Outlets"_s};

QList<int> sectionIdsIn(const Database& db, const QString& table)
{
    QList<int> ids;
    Statement st = db.prepare(QStringLiteral("SELECT DISTINCT SectionID FROM %1 ORDER BY SectionID").arg(table));
    while (st.step())
        ids << int(st.columnInt64(0));
    return ids;
}

} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void refusesFilesItCannotOpen_data();
    void refusesFilesItCannotOpen();
    void reportsAFileLockedByAnotherProgram();
    void opensAReadOnlyFileAsItIs_data();
    void opensAReadOnlyFileAsItIs();
    void chainageMarkMovesWithTheChainages_data();
    void chainageMarkMovesWithTheChainages();
    void bulkInsertMovesTheMarkAsItsRowsWould_data();
    void bulkInsertMovesTheMarkAsItsRowsWould();
    void getNextId_data();
    void getNextId();
    void cleanOrphansAfterDeletingAPackage();
    void cleanOrphansAfterDeletingASection();
    void singleValueSelectsItsOwnRow_data();
    void singleValueSelectsItsOwnRow();
    void failedStatementReportsTheEngineMessage();
    void newFilesHaveFourKilobytePagesAndLevelIndexes();
    void earlierFilesOpenAndAreUpgraded_data();
    void earlierFilesOpenAndAreUpgraded();
    void adoptTakesOverTheConnection();
    void rollsBackAHotJournalOfEitherPageSize_data();
    void rollsBackAHotJournalOfEitherPageSize();
    void upgradeLeftoversGoAtTheNextOpening_data();
    void upgradeLeftoversGoAtTheNextOpening();
    void upgradeRefusesACopyThatDiffers_data();
    void upgradeRefusesACopyThatDiffers();
};

void DatabaseTest::refusesFilesItCannotOpen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");

    const TestProject project;
    const QString keyed = project.path();
    QTest::newRow("wrong password") << keyed << "not-the-password" << "wrong password or not a project database";
    QTest::newRow("text file") << writeFile(u"notes.mdb"_s, QByteArray("just some notes\n").repeated(400))
                               << TestEnvironment::password() << "wrong password or not a project database";
    QTest::newRow("plain sqlite file") << plainSqliteFile() << TestEnvironment::password()
                                       << "wrong password or not a project database";
    QTest::newRow("one-byte file") << writeFile(u"one.mdb"_s, QByteArray("x")) << TestEnvironment::password()
                                   << "not a project database";
    QTest::newRow("empty file") << writeFile(u"empty.mdb"_s, QByteArray()) << TestEnvironment::password()
                                << "empty";
    QTest::newRow("missing file") << TestEnvironment::tempPath(u"missing.mdb"_s) << TestEnvironment::password()
                                  << "does not exist";
}

void DatabaseTest::refusesFilesItCannotOpen()
{
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    const QByteArray before = fileHash(path);
    Database db;
    QString error;
    QVERIFY(!db.open(path, password, &error));
    QVERIFY(!db.isOpen());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(!error.contains(TestEnvironment::password()));
    QCOMPARE(fileHash(path), before); // the file is never changed
    QCOMPARE(QFile::exists(path), !before.isNull());
}

void DatabaseTest::reportsAFileLockedByAnotherProgram()
{
    TestProject project;
    const QString path = project.path();
    // Another connection holds an exclusive lock, as another program would.
    Database other;
    QString error;
    QVERIFY(other.open(path, TestEnvironment::password(), &error));
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    other.execute(QStringLiteral("INSERT INTO Package (ID) VALUES (5)"));

    Database db;
    QVERIFY(!db.open(path, TestEnvironment::password(), &error));
    QVERIFY2(error.contains(QStringLiteral("locked by another program")), qPrintable(error));

    other.rollback();
    QVERIFY(db.open(path, TestEnvironment::password(), &error));
}

void DatabaseTest::opensAReadOnlyFileAsItIs_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("current file") << false;
    QTest::newRow("earlier file, 1 KB pages, narrow indexes") << true;
}

void DatabaseTest::opensAReadOnlyFileAsItIs()
{
    QFETCH(bool, earlier);
    QString path;
    if (earlier) {
        path = earlierProjectFile(QStringLiteral("readonly-earlier.mdb"), 1024);
    } else {
        TestProject project(true);
        path = project.path();
    }
    QVERIFY(!path.isEmpty());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = fileHash(path);
    Database db;
    QString error;
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QVERIFY(db.isReadOnly());
    // The indexes an earlier file lacks are not added: it is read slower.
    QCOMPARE(db.hasLevelIndexes(), !earlier);
    // Nor is the chainage mark: its chainages always count as changed.
    const ChainageMark mark(db);
    QCOMPARE(mark.isPresent(), !earlier);
    mark.recordSync(1);
    QVERIFY(mark.moved(1));
    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM Initial WHERE SectionID=1")).toLongLong() > 0);
    for (const QString& write : {QStringLiteral("UPDATE Initial SET [Level]=1 WHERE ID=1"),
                                 QStringLiteral("BEGIN IMMEDIATE")}) {
        try {
            db.execute(write);
            QFAIL(qPrintable(write + QStringLiteral(" was not refused")));
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("is read-only")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        }
    }
    db.close();
    QCOMPARE(fileHash(path), before);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(db.open(path, TestEnvironment::password(), &error));
    QVERIFY(!db.isReadOnly());
    QVERIFY(db.hasLevelIndexes());
    QVERIFY(ChainageMark(db).isPresent());
}

void DatabaseTest::chainageMarkMovesWithTheChainages_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("moves");
    QTest::newRow("point added") << "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.6, 0, 99)"
                                 << true;
    QTest::newRow("point deleted") << "DELETE FROM Initial WHERE ID=2" << true;
    QTest::newRow("chainage changed") << "UPDATE Initial SET Chainage=0.7 WHERE ID=1" << true;
    QTest::newRow("point moved to another section") << "UPDATE Initial SET SectionID=2 WHERE ID=1" << true;
    QTest::newRow("chainage made Null") << "UPDATE Initial SET Chainage=NULL WHERE ID=1" << true;
    QTest::newRow("quantity row deleted") << "DELETE FROM DesignQty" << true;
    QTest::newRow("quantity row added") << "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.9)" << true;
    QTest::newRow("level changed") << "UPDATE Initial SET [Level]=101 WHERE ID=1" << false;
    QTest::newRow("offset changed") << "UPDATE Initial SET Offset=4 WHERE ID=2" << false;
    QTest::newRow("chainage written as it was")
        << "UPDATE Initial SET Chainage=Chainage, SectionID=SectionID, [Level]=102" << false;
    QTest::newRow("areas stored") << "UPDATE DesignQty SET AreaCut=5, AreaFill=1" << false;
    QTest::newRow("executed point added")
        << "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.6, 0, 99)" << false;
    // Another program may clear the mark: it then counts as moved, and the
    // next write of a chainage starts it again.
    QTest::newRow("mark made Null") << "UPDATE ChainageWrites SET Mark=NULL" << true;
    QTest::newRow("mark made Null, then a point added")
        << "UPDATE ChainageWrites SET Mark=NULL; "
           "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.6, 0, 99)"
        << true;
}

void DatabaseTest::chainageMarkMovesWithTheChainages()
{
    QFETCH(QString, write);
    QFETCH(bool, moves);
    TestProject project(false, u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES "
                               "(1, 0.5, 0, 100), (1, 0.5, 3, 100.5);"
                               "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.5)"_s);
    // Another program's connection writes: the triggers are in the file.
    Database other;
    QString error;
    QVERIFY2(other.open(project.path(), TestEnvironment::password(), &error), qPrintable(error));
    const ChainageMark mark(project.db());
    QVERIFY(mark.isPresent());
    QVERIFY(mark.moved(1));
    mark.recordSync(1);
    QVERIFY(!mark.moved(1));
    for (const QString& statement : write.split(u"; "_s))
        other.execute(statement);
    QCOMPARE(mark.moved(1), moves);
    // A synchronisation after the write is recorded, unless the mark is
    // Null, which stays moved.
    mark.recordSync(1);
    const bool cleared = project.db().scalar(u"SELECT Mark IS NULL FROM ChainageWrites"_s).toBool();
    QCOMPARE(mark.moved(1), cleared);
    // Each section has its own synchronised mark.
    QVERIFY(mark.moved(2));
}

void DatabaseTest::bulkInsertMovesTheMarkAsItsRowsWould_data()
{
    QTest::addColumn<bool>("otherTrigger");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("the mark's triggers only") << false << true;
    QTest::newRow("another trigger on Initial") << true << true;
    QTest::newRow("no transaction") << false << false;
}

void DatabaseTest::bulkInsertMovesTheMarkAsItsRowsWould()
{
    QFETCH(bool, otherTrigger);
    QFETCH(bool, inTransaction);
    TestProject project(false);
    const Database& db = project.db();
    // Another trigger on Initial, here a temporary one, counts its rows.
    db.execute(u"CREATE TEMP TABLE Counted (N INTEGER)"_s);
    db.execute(u"INSERT INTO Counted VALUES (0)"_s);
    if (otherTrigger)
        db.execute(u"CREATE TEMP TRIGGER CountInitial AFTER INSERT ON Initial BEGIN UPDATE Counted SET N = N + 1; END"_s);
    const auto mark = [&db] { return db.scalar(u"SELECT Mark FROM ChainageWrites"_s).toLongLong(); };
    const qint64 before = mark();
    const QString insert = u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.6, ?, 99)"_s;
    constexpr int kRows = 5;
    {
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace(db);
        const ChainageMark::BulkInsert bulk(db);
        Statement st = db.prepare(insert);
        for (int i = 0; i < kRows; ++i) {
            st.reset();
            st.bind(1, i);
            st.run();
        }
        bulk.inserted(kRows);
        if (tx)
            tx->commit();
    }
    QCOMPARE(mark(), before + kRows);
    QCOMPARE(db.scalar(u"SELECT N FROM Counted"_s).toInt(), otherTrigger ? kRows : 0);
    // The triggers are on again once it is gone.
    db.prepare(insert).bind(1, kRows).run();
    QCOMPARE(mark(), before + kRows + 1);
}

void DatabaseTest::getNextId_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << "" << 1;
    QTest::newRow("gaps are not reused")
        << "INSERT INTO Package (ID) VALUES (1); INSERT INTO Package (ID) VALUES (2); INSERT INTO Package (ID) VALUES (7)"
        << 8;
}

void DatabaseTest::getNextId()
{
    QFETCH(QString, fixture);
    QFETCH(int, expected);
    TestProject project(false, fixture);
    QCOMPARE(nextId(project.db(), QStringLiteral("Package")), expected);
}

void DatabaseTest::cleanOrphansAfterDeletingAPackage()
{
    TestProject project(false, cascadeFixture());
    project.db().execute(QStringLiteral("DELETE * FROM Package WHERE ID=1"));
    cleanOrphans(project.db(), DeletedRows::Packages);

    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM Package")).toInt(), 1);
    QCOMPARE(sectionIdsIn(project.db(), QStringLiteral("Initial")), QList<int>{20});
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT group_concat(ID) FROM Sections")).toString(), QStringLiteral("20"));
    for (const QString& table : kSectionTables)
        QCOMPARE(sectionIdsIn(project.db(), table), QList<int>{20});
}

void DatabaseTest::cleanOrphansAfterDeletingASection()
{
    TestProject project(false, cascadeFixture());
    project.db().execute(QStringLiteral("DELETE * FROM Sections WHERE ID=10"));
    cleanOrphans(project.db(), DeletedRows::Sections);

    QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM Package")).toInt(), 2);
    QCOMPARE(project.db().scalar(QStringLiteral("SELECT group_concat(ID) FROM Sections")).toString(),
             QStringLiteral("11,20"));
    for (const QString& table : kSectionTables)
        QCOMPARE(sectionIdsIn(project.db(), table), (QList<int>{11, 20}));
}

void DatabaseTest::singleValueSelectsItsOwnRow_data()
{
    QTest::addColumn<double>("chainage");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("1.1 + 0.1 from arithmetic") << 1.1 + 0.1;
    QTest::newRow("0.02") << 0.02;
    QTest::newRow("12.346") << 12.346;
    QTest::newRow("float 0.1") << double(0.1f);
}

void DatabaseTest::singleValueSelectsItsOwnRow()
{
    QFETCH(double, chainage);
    TestProject project;
    Statement insert = project.db().prepare(
        QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, ?, 0, 100)"));
    insert.bind(1, Single::fromDouble(chainage)).run();

    // Read back, then written into SQL text as the program writes Singles.
    const double stored = project.db().scalar(QStringLiteral("SELECT Chainage FROM Initial")).toDouble();
    const QString sql = QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1 AND Chainage=")
        + Single::text(stored);
    QCOMPARE(project.db().scalar(sql).toInt(), 1);
    // The same value computed afresh also selects it.
    QCOMPARE(project.db()
                 .scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE Chainage=") + Single::text(chainage))
                 .toInt(),
             1);
}

void DatabaseTest::failedStatementReportsTheEngineMessage()
{
    TestProject project;
    try {
        project.db().execute(QStringLiteral("SELECT NoSuchColumn FROM Initial"));
        QFAIL("a statement on a missing column succeeded");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("NoSuchColumn")), qPrintable(e.description()));
        // Messages read away from the open project name its file.
        QVERIFY2(e.descriptionWithFile().contains(project.path()), qPrintable(e.descriptionWithFile()));
    }
}

void DatabaseTest::newFilesHaveFourKilobytePagesAndLevelIndexes()
{
    TestProject project;
    QCOMPARE(project.db().pageSize(), 4096);
    QVERIFY(project.db().hasLevelIndexes());
    // The ordered reads of the engine and the level sheets use the covering
    // index alone, and a level sheet's count the index of the section.
    const struct {
        const char* sql;
        const char* index;
    } reads[] = {
        {"SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=1 ORDER BY Chainage, Offset, ID",
         "COVERING INDEX ixInitial "},
        {"SELECT Chainage, Offset, [Level], ID from Initial WHERE [SectionID]=1 ORDER BY Chainage, Offset, ID",
         "COVERING INDEX ixInitial "},
        {"SELECT Chainage, Offset, [Level], Bank FROM Executed WHERE SectionID=1 ORDER BY Chainage, Offset, ID",
         "COVERING INDEX ixExecuted "},
        {"SELECT Count(*) FROM Initial WHERE [SectionID]=1", "COVERING INDEX ixInitialSection "},
        {"SELECT Count(*) FROM Executed WHERE [SectionID]=1", "COVERING INDEX ixExecutedSection "},
    };
    for (const auto& read : reads) {
        Statement plan = project.db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(read.sql));
        QVERIFY(plan.step());
        QVERIFY2(plan.columnText(3).contains(QLatin1String(read.index)), qPrintable(plan.columnText(3)));
        QVERIFY2(!plan.step(), read.sql); // no sorting step
    }
}

void DatabaseTest::earlierFilesOpenAndAreUpgraded_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<EarlierIndexes>("indexes");
    QTest::addColumn<int>("upgrade"); // ProjectUpgrade::Result
    QTest::newRow("1 KB pages, narrow indexes")
        << 1024 << EarlierIndexes::ThreeColumns << int(ProjectUpgrade::Result::Upgraded);
    QTest::newRow("4 KB pages, narrow indexes")
        << 4096 << EarlierIndexes::ThreeColumns << int(ProjectUpgrade::Result::AlreadyCurrent);
    QTest::newRow("4 KB pages, no index of the section")
        << 4096 << EarlierIndexes::CoveringOnly << int(ProjectUpgrade::Result::AlreadyCurrent);
}

void DatabaseTest::earlierFilesOpenAndAreUpgraded()
{
    QFETCH(int, pageSize);
    QFETCH(EarlierIndexes, indexes);
    QFETCH(int, upgrade);
    const QString path = earlierProjectFile(QStringLiteral("earlier-%1-%2.mdb").arg(pageSize).arg(int(indexes)),
                                            pageSize, indexes);
    QVERIFY(!path.isEmpty());
    QString before;
    {
        // The file as made, read without the program's opening steps: its
        // pages are of pageSize, its Initial index has the columns of its
        // version, and it has no index of the section alone.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const QByteArray key = TestEnvironment::password().toUtf8();
        sqlite3_key(raw, key.constData(), int(key.size()));
        sqlite3_exec(raw, QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(pageSize)).constData(), nullptr,
                     nullptr, nullptr);
        const auto columnsOf = [raw](const char* index) {
            sqlite3_stmt* st = nullptr;
            int columns = -1;
            if (sqlite3_prepare_v2(raw, (QByteArray("PRAGMA index_info(") + index + ')').constData(), -1, &st,
                                   nullptr)
                == SQLITE_OK) {
                columns = 0;
                while (sqlite3_step(st) == SQLITE_ROW)
                    ++columns;
            }
            sqlite3_finalize(st);
            return columns;
        };
        QCOMPARE(columnsOf("ixInitial"), indexes == EarlierIndexes::ThreeColumns ? 3 : 5);
        QCOMPARE(columnsOf("ixInitialSection"), 0);
        QCOMPARE(columnsOf("ixExecutedSection"), 0);
        sqlite3_close(raw);
    }
    {
        // Opening works on the earlier page size and adds the level indexes
        // without changing a row.
        Database db;
        QString error;
        QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
        QCOMPARE(db.pageSize(), pageSize);
        QVERIFY(db.hasLevelIndexes());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND "
                                          "name IN ('ixInitialSection', 'ixExecutedSection')"))
                     .toInt(),
                 2);
        before = contents(db);
        QVERIFY(before.contains(QStringLiteral("O'Brien")));
        QVERIFY(before.contains(QStringLiteral("|3:text")));
    }
    {
        Database db;
        QString error;
        QVERIFY(!db.open(path, QStringLiteral("wrong"), &error));
        QVERIFY2(error.contains(QStringLiteral("wrong password")), qPrintable(error));
    }
    QString error;
    QCOMPARE(int(ProjectUpgrade::upgradeFile(path, TestEnvironment::password(), &error)), upgrade);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!QFile::exists(path + QStringLiteral(".upgrading")));
    Database db;
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QCOMPARE(db.pageSize(), upgrade == int(ProjectUpgrade::Result::Upgraded) ? 4096 : pageSize);
    QVERIFY(db.hasLevelIndexes());
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(contents(db), before);
    // A second upgrade has nothing to do.
    db.close();
    QCOMPARE(ProjectUpgrade::upgradeFile(path, TestEnvironment::password(), &error),
             ProjectUpgrade::Result::AlreadyCurrent);
}

void DatabaseTest::adoptTakesOverTheConnection()
{
    TestProject first;
    TestProject second(true);
    Database trial;
    QString error;
    QVERIFY2(trial.open(second.path(), TestEnvironment::password(), &error), qPrintable(error));
    Database& project = first.db();
    project.adopt(trial);
    QVERIFY(!trial.isOpen());
    QVERIFY(project.isOpen());
    QCOMPARE(project.path(), second.path());
    QVERIFY(project.scalar(QStringLiteral("SELECT count(*) FROM Initial")).toLongLong() > 0);
}

void DatabaseTest::rollsBackAHotJournalOfEitherPageSize_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<bool>("wrongPasswordFirst");
    QTest::newRow("1 KB pages") << 1024 << false;
    QTest::newRow("1 KB pages, a wrong password first") << 1024 << true;
    QTest::newRow("4 KB pages") << 4096 << false;
}

void DatabaseTest::rollsBackAHotJournalOfEitherPageSize()
{
    QFETCH(int, pageSize);
    QFETCH(bool, wrongPasswordFirst);
    const QString name = QStringLiteral("hot-%1-%2.mdb").arg(pageSize).arg(wrongPasswordFirst);
    const QString source = earlierProjectFile(QStringLiteral("source-") + name, pageSize, EarlierIndexes::CoveringOnly);
    QVERIFY(!source.isEmpty());
    const QString path = TestEnvironment::tempPath(name);
    const QString journal = path + QStringLiteral("-journal");
    QString committed, error;
    {
        // A writer whose changes outgrow its page cache writes pages into
        // the file before it commits; a copy of the file and its journal
        // taken then is what a writer killed at that moment leaves.
        Database writer;
        QVERIFY2(writer.open(source, TestEnvironment::password(), &error), qPrintable(error));
        committed = contents(writer);
        writer.execute(QStringLiteral("PRAGMA cache_size = 5"));
        writer.begin();
        writer.execute(QStringLiteral("UPDATE Initial SET [Level] = [Level] + 1"));
        writer.execute(QStringLiteral("DELETE FROM Package"));
        QVERIFY(QFile::exists(source + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(source, path));
        QVERIFY(QFile::copy(source + QStringLiteral("-journal"), journal));
        writer.rollback();
    }
    if (wrongPasswordFirst) {
        // A wrong password is refused. SQLite rolls a hot journal back before
        // the key is checked; it copies the journal's pages back as they are
        // stored, so that too restores the committed state.
        Database db;
        QVERIFY(!db.open(path, QStringLiteral("wrong"), &error));
        QVERIFY2(error.contains(QStringLiteral("wrong password")), qPrintable(error));
    } else {
        QVERIFY(QFile::exists(journal));
    }
    Database db;
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QCOMPARE(db.pageSize(), pageSize);
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(contents(db), committed);
}

void DatabaseTest::upgradeLeftoversGoAtTheNextOpening_data()
{
    QTest::addColumn<bool>("upgradeRunning");
    QTest::newRow("an upgrade was killed") << false;
    QTest::newRow("an upgrade is running") << true;
}

void DatabaseTest::upgradeLeftoversGoAtTheNextOpening()
{
    QFETCH(bool, upgradeRunning);
    TestProject project(true);
    const QString path = project.path();
    project.db().close();
    const QString copy = ProjectUpgrade::temporaryPath(path);
    const QString copyJournal = copy + QStringLiteral("-journal");
    // A running upgrade holds the write lock of the file while its copy exists.
    Database upgrade;
    QString error;
    if (upgradeRunning) {
        QVERIFY2(upgrade.open(path, TestEnvironment::password(), &error), qPrintable(error));
        upgrade.begin();
    }
    for (const QString& file : {copy, copyJournal}) {
        QFile leftover(file);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray(4096, 'x'));
    }

    Database db;
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QCOMPARE(QFile::exists(copy), upgradeRunning);
    QCOMPARE(QFile::exists(copyJournal), upgradeRunning);
    if (!upgradeRunning)
        return;
    // A write meanwhile is refused, naming the upgrade.
    sqlite3_busy_timeout(db.handle(), 0);
    try {
        db.execute(QStringLiteral("INSERT INTO Package (ID) VALUES (5)"));
        QFAIL("a write during an upgrade was not refused");
    } catch (const DbError& e) {
        QCOMPARE(e.description(), Statement::upgradeRunningMessage(path));
    }
    upgrade.close();
    db.close();
    QVERIFY2(db.open(path, TestEnvironment::password(), &error), qPrintable(error));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!QFile::exists(copyJournal));
}

void DatabaseTest::upgradeRefusesACopyThatDiffers_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the same rows") << "" << true;
    QTest::newRow("one level row fewer") << "DELETE FROM Initial WHERE ID = (SELECT max(ID) FROM Initial)" << false;
    QTest::newRow("one package more") << "INSERT INTO Package (ID, [Name]) VALUES (99, 'extra')" << false;
    QTest::newRow("a table missing") << "DROP TABLE Outlets" << false;
}

void DatabaseTest::upgradeRefusesACopyThatDiffers()
{
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    TestProject original(true, QStringLiteral("INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"));
    const QStringList counts = ProjectUpgrade::tableCounts(original.db());
    const QString copy = TestEnvironment::tempPath(QStringLiteral("copy-%1.mdb").arg(QString::fromUtf8(QTest::currentDataTag())));
    QFile::remove(copy);
    QVERIFY(QFile::copy(original.path(), copy));
    {
        Database db;
        QString error;
        QVERIFY2(db.open(copy, TestEnvironment::password(), &error), qPrintable(error));
        for (const QString& statement : change.split(u';', Qt::SkipEmptyParts))
            db.execute(statement);
    }
    QString error;
    QCOMPARE(ProjectUpgrade::checkCopy(copy, TestEnvironment::password(), counts, &error), accepted);
    if (!accepted)
        QVERIFY2(error.contains(QStringLiteral("does not hold every row")), qPrintable(error));
}

ORVELTA_TEST(DatabaseTest)
#include "DatabaseTest.moc"
