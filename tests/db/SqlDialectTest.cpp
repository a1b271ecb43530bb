#include "TestProject.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/SqlDialect.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SqlDialectTest : public QObject {
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void statementsRunOnTheProjectFile_data();
    void statementsRunOnTheProjectFile();
};

void SqlDialectTest::translates_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("delete star") << "DELETE * FROM Sections WHERE [PackageID] NOT IN (SELECT ID FROM Package)"
                                 << "DELETE FROM Sections WHERE [PackageID] NOT IN (SELECT ID FROM Package)";
    QTest::newRow("delete star, lower case") << "delete  *  from Initial" << "DELETE FROM Initial";
    QTest::newRow("IsNull = TRUE") << "WHERE (IsNull([Level])=TRUE or IsNull([Offset])=TRUE)"
                                   << "WHERE (jet_isnull([Level])=1 or jet_isnull([Offset])=1)";
    QTest::newRow("FALSE") << "WHERE IsNull(x) = False" << "WHERE jet_isnull(x) = 0";
    QTest::newRow("literal untouched") << "SELECT * FROM Package WHERE [Name] = 'DELETE * FROM TRUE'"
                                       << "SELECT * FROM Package WHERE [Name] = 'DELETE * FROM TRUE'";
    QTest::newRow("doubled quote in literal") << "WHERE [Name] = 'Canal''s TRUE' AND x=TRUE"
                                              << "WHERE [Name] = 'Canal''s TRUE' AND x=1";
    QTest::newRow("bracketed name untouched") << "SELECT [True] FROM t" << "SELECT [True] FROM t";
    QTest::newRow("word containing true") << "SELECT TrueLevel FROM t" << "SELECT TrueLevel FROM t";
}

void SqlDialectTest::translates()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(translateSql(jet), sqlite);
}

// The statements as the program writes them, run on a real project file.
void SqlDialectTest::statementsRunOnTheProjectFile_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("level check finds Null and out-of-range rows")
        << "SELECT Count(*) FROM Initial WHERE (IsNull([Level])=TRUE or IsNull([Offset])=TRUE or abs(Offset) > 100 "
           "or [Level] < 50 or [Level] > 200) AND SectionID=1"
        << "" << QVariant(3);
    QTest::newRow("INSERT ... SELECT DISTINCT with NOT IN list")
        << "INSERT INTO DesignQty (Chainage, SectionID) SELECT DISTINCT Chainage, SectionID FROM Initial WHERE "
           "SectionID=1 AND Chainage NOT IN (0)"
        << "SELECT Count(*) FROM DesignQty" << QVariant(2);
    QTest::newRow("derived table with GROUP BY")
        << "SELECT A.Chainage, A.Offset FROM Initial A, (SELECT Chainage, min(Offset) As minOffset FROM Initial "
           "WHERE Offset < 0 AND SectionID=1 GROUP BY Chainage) B WHERE A.Chainage=B.Chainage AND "
           "A.Offset=B.minOffset AND A.SectionID=1 ORDER BY A.Chainage"
        << "" << QVariant(0.02);
    QTest::newRow("DELETE * with NOT IN subquery")
        << "DELETE * FROM Initial WHERE [SectionID] NOT IN (SELECT ID FROM Sections)"
        << "SELECT Count(*) FROM Initial" << QVariant(5);
}

void SqlDialectTest::statementsRunOnTheProjectFile()
{
    QFETCH(QString, statement);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    TestProject project(false,
                        "INSERT INTO Sections (ID, PackageID) VALUES (1, 1);"
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, 0, 100);"
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.02, -5, NULL);"
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.02, NULL, 100);"
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.04, 0, 200.5);"
                        "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.04, 100, 200);"
                        u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (9, 0.04, 100, 200)"_s);
    try {
        if (check.isEmpty()) {
            QCOMPARE(project.db().scalar(statement).toDouble(), expected.toDouble());
        } else {
            project.db().execute(statement);
            QCOMPARE(project.db().scalar(check).toDouble(), expected.toDouble());
        }
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.description()));
    }
}

ORVELTA_TEST(SqlDialectTest)
#include "SqlDialectTest.moc"
