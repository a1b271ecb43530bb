#include "TestProject.h"
#include "TestRegistry.h"

#include "db/RecordDeletion.h"
#include "db/Statement.h"

#include <QTest>

class RecordDeletionTest : public QObject {
    Q_OBJECT
private slots:
    void deletesTheNamedRecords_data();
    void deletesTheNamedRecords();
};

void RecordDeletionTest::deletesTheNamedRecords_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("left");
    QTest::newRow("one") << QList<qint64>({2}) << QStringLiteral("1 3 4");
    QTest::newRow("several, out of order") << QList<qint64>({4, 1}) << QStringLiteral("2 3");
    QTest::newRow("an ID no record has") << QList<qint64>({9}) << QStringLiteral("1 2 3 4");
}

void RecordDeletionTest::deletesTheNamedRecords()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, left);
    TestProject project(false, QStringLiteral("INSERT INTO Initial (ID, SectionID, Chainage) VALUES"
                                              " (1, 1, 0), (2, 1, 0), (3, 2, 0), (4, 1, 0.1)"));
    RecordDeletion::deleteByIds(project.db(), QStringLiteral("DELETE * FROM Initial WHERE ID IN (<paramID>)"), ids);
    QStringList remaining;
    Statement st = project.db().prepare(QStringLiteral("SELECT ID FROM Initial ORDER BY ID"));
    while (st.step())
        remaining << QString::number(st.columnDouble(0));
    QCOMPARE(remaining.join(u' '), left);
}

ORVELTA_TEST(RecordDeletionTest)
#include "RecordDeletionTest.moc"
