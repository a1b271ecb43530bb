#include "TestProject.h"
#include "TestRegistry.h"

#include "db/RecordInsertion.h"
#include "db/Statement.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every row of the query as "a|b|...", NULL as "-".
QStringList rowsOf(const Database& db, const QString& sql, int columns)
{
    QStringList rows;
    Statement st = db.prepare(sql);
    while (st.step()) {
        QStringList values;
        for (int c = 0; c < columns; ++c)
            values << (st.isNull(c) ? QStringLiteral("-") : st.value(c).toString());
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

class RecordInsertionTest : public QObject {
    Q_OBJECT
private slots:
    void packageAndSection();
    void rowsOfASection_data();
    void rowsOfASection();
};

void RecordInsertionTest::packageAndSection()
{
    TestProject project;
    project.db().execute(u"DELETE FROM Package"_s);
    project.db().execute(u"DELETE FROM Sections"_s);
    RecordInsertion::addPackage(project.db(), 7, 2027);
    RecordInsertion::addSection(project.db(), 9, 7);
    QCOMPARE(rowsOf(project.db(), QStringLiteral("SELECT ID, Phase FROM Package"), 2), QStringList({u"7|2027"_s}));
    QCOMPARE(rowsOf(project.db(), QStringLiteral("SELECT ID, PackageID FROM Sections"), 2), QStringList({u"9|7"_s}));
}

void RecordInsertionTest::rowsOfASection_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<double>("chainage"); // none when NaN
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("row");
    QTest::newRow("levels at a chainage") << u"Initial"_s << 0.5 << 3 << u"4|0.5"_s;
    QTest::newRow("rows without a chainage") << u"DesignLevels"_s << qQNaN() << 2 << u"4|-"_s;
    QTest::newRow("none") << u"Initial"_s << 1.0 << 0 << QString();
}

void RecordInsertionTest::rowsOfASection()
{
    QFETCH(QString, table);
    QFETCH(double, chainage);
    QFETCH(int, n);
    QFETCH(QString, row);
    TestProject project;
    project.db().execute(QStringLiteral("DELETE FROM ") + table);
    RecordInsertion::addSectionRows(project.db(), table, 4,
                                    std::isnan(chainage) ? std::nullopt : std::optional<double>(chainage), n);
    const QStringList expected = n > 0 ? QStringList(n, row) : QStringList();
    QCOMPARE(rowsOf(project.db(), QStringLiteral("SELECT SectionID, Chainage FROM ") + table, 2), expected);
}

ORVELTA_TEST(RecordInsertionTest)
#include "RecordInsertionTest.moc"
