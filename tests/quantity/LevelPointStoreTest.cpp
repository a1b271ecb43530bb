#include "TestRegistry.h"
#include "TestProject.h"

#include "quantity/LevelPointStore.h"

#include <QTest>

namespace {

// Three ground points of chainage 0 of section 1, one of section 2 at the
// same place, and one design level of section 1.
const char* const kPoints =
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES"
    " (1, 0, -4, 101), (1, 0, 0, 100), (1, 0, 5, 102), (2, 0, 2, 90);"
    "INSERT INTO DesignLevels (SectionID, Chainage, [Level]) VALUES (1, 0, 99)";

} // namespace

class LevelPointStoreTest : public QObject {
    Q_OBJECT
private slots:
    void neighboursOfAnOffset_data();
    void neighboursOfAnOffset();
    void groundEditsChangeOneRow();
    void designLevelEditsChangeOneRow();
    void problemsOfAPoint();
};

void LevelPointStoreTest::neighboursOfAnOffset_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("below");
    QTest::addColumn<double>("above");
    QTest::newRow("between two points") << 1.5 << 0.0 << 5.0;
    QTest::newRow("on a point") << 0.0 << 0.0 << 5.0;
    QTest::newRow("left of every point") << -6.0 << qQNaN() << -4.0;
    QTest::newRow("right of every point") << 6.0 << 5.0 << qQNaN();
}

void LevelPointStoreTest::neighboursOfAnOffset()
{
    QFETCH(double, u);
    QFETCH(double, below);
    QFETCH(double, above);
    TestProject project(false, QLatin1String(kPoints));
    const LevelPointStore store(project.db(), 1);
    QCOMPARE(store.groundOffsetAtOrBelow(0, u).value_or(qQNaN()), below);
    QCOMPARE(store.groundOffsetAbove(0, u).value_or(qQNaN()), above);
}

void LevelPointStoreTest::groundEditsChangeOneRow()
{
    TestProject project(false, QLatin1String(kPoints));
    const LevelPointStore store(project.db(), 1);
    QCOMPARE(store.addGround(0, 2, 103), 1);
    QCOMPARE(store.groundLevelAt(0, 2), std::optional<double>(103));
    QCOMPARE(store.changeGround(0, 2, 103, 3, 104), 1);
    QCOMPARE(store.groundLevelAt(0, 2), std::nullopt);
    QCOMPARE(store.groundLevelAt(0, 3), std::optional<double>(104));
    QCOMPARE(store.deleteGround(0, 3, 103), 0);
    QCOMPARE(store.deleteGround(0, 3, 104), 1);
    QCOMPARE(store.groundLevelAt(0, 3), std::nullopt);
    QCOMPARE(LevelPointStore(project.db(), 2).groundLevelAt(0, 2), std::optional<double>(90));
}

void LevelPointStoreTest::designLevelEditsChangeOneRow()
{
    TestProject project(false, QLatin1String(kPoints));
    const LevelPointStore store(project.db(), 1);
    QCOMPARE(store.addDesignLevel(0.1, 98), 1);
    QCOMPARE(store.changeDesignLevel(0.1, 98, 0.2, 97), 1);
    QCOMPARE(store.deleteDesignLevel(0.1, 98), 0);
    QCOMPARE(store.deleteDesignLevel(0.2, 97), 1);
    QCOMPARE(store.deleteDesignLevel(0, 99), 1);
    QVERIFY(store.designLevelProblems(0, 99).isEmpty());
}

void LevelPointStoreTest::problemsOfAPoint()
{
    TestProject project(false, QLatin1String(kPoints));
    const LevelPointStore store(project.db(), 1);
    QVERIFY(store.groundProblems(0, 2, 100).isEmpty());
    QCOMPARE(store.groundProblems(0, 5, 100).size(), 1);
    QVERIFY(store.groundProblems(0, 5, 100, 5.0).isEmpty());
    QVERIFY(LevelPointStore(project.db(), 2).groundProblems(0, 5, 100).isEmpty());
    QCOMPARE(store.designLevelProblems(0, 98),
             QStringList({QStringLiteral("chainage 0.000 is already in Design Levels")}));
    QVERIFY(store.designLevelProblems(0, 98, 0.0).isEmpty());
    QVERIFY(store.designLevelProblems(0.1, 98).isEmpty());
}

ORVELTA_TEST(LevelPointStoreTest)
#include "LevelPointStoreTest.moc"
