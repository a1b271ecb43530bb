#include "TestRegistry.h"
#include "TestProject.h"

#include "core/EngineContext.h"
#include "design/DesignEngine.h"
#include "quantity/LongSectionSource.h"

#include <QTest>

namespace {

QStringList pointsOf(const QList<SeriesPoint>& points)
{
    QStringList texts;
    for (const SeriesPoint& p : points)
        texts << QStringLiteral("%1:%2").arg(p.chainage).arg(p.level);
    return texts;
}

// Two chainages of section 1 (the second without left points and with two
// points at its outermost right offset) and one of section 2.
const char* const kPoints =
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES"
    " (1, 0, -5, 101), (1, 0, -2, 102), (1, 0, 0, 103), (1, 0, 3, 104), (1, 0, 7, 105),"
    " (1, 0.1, 7, 106), (1, 0.1, 0, 107), (1, 0.1, 4, 108), (1, 0.1, 7, 109),"
    " (2, 0, -9, 90), (2, 0, 0, 91), (2, 0, 9, 92);"
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, 0, 102.5), (1, 0.1, 0, 106.5);"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), (0.1, 99, 1)";

// The points above as section 1, with the source of its long section.
struct SourceFixture {
    static EngineContext sectionOne()
    {
        EngineContext context;
        context.sectionId = 1;
        return context;
    }
    TestProject project{false, QLatin1String(kPoints)};
    EngineContext context = sectionOne();
    RecordingErrorSink errors;
    DesignEngine design{project.db(), context, errors};
    LongSectionSource source{project.db(), design, 1};
};

} // namespace

class LongSectionSourceTest : public QObject {
    Q_OBJECT
private slots:
    void groundSeries();
    void levelRangeOfWindow();
    void levelRangeLeavesOutWhatCannotBeDrawn_data();
    void levelRangeLeavesOutWhatCannotBeDrawn();
};

void LongSectionSourceTest::groundSeries()
{
    SourceFixture f;
    LongSectionSource& source = f.source;
    LongSectionSeries series;
    source.loadGround(series);
    QCOMPARE(pointsOf(series.centre), QStringList({QStringLiteral("0:103"), QStringLiteral("0.1:107")}));
    QCOMPARE(pointsOf(series.left), QStringList({QStringLiteral("0:101")}));
    QCOMPARE(pointsOf(series.right),
             QStringList({QStringLiteral("0:105"), QStringLiteral("0.1:106"), QStringLiteral("0.1:109")}));
    QCOMPARE(pointsOf(series.executedCentre), QStringList({QStringLiteral("0:102.5"), QStringLiteral("0.1:106.5")}));
}

void LongSectionSourceTest::levelRangeOfWindow()
{
    SourceFixture f;
    LongSectionSource& source = f.source;
    const LongSectionSource::LevelRange both = source.levelRange(0, 0.1f, false);
    QCOMPARE(both.min, 99.0f);
    QCOMPARE(both.max, 109.0f);
    const LongSectionSource::LevelRange first = source.levelRange(0, 0.05f, false);
    QCOMPARE(first.min, 100.0f);
    QCOMPARE(first.max, 105.0f);
    const LongSectionSource::LevelRange none = source.levelRange(5, 6, true);
    QCOMPARE(none.min, 9999.0f);
    QCOMPARE(none.max, 0.0f);
}

// Levels the level check refuses still stand in the tables while the frame
// is drawn: the range leaves out every one that is no number a drawing can
// hold, so that the axis stays that of the sound levels.
void LongSectionSourceTest::levelRangeLeavesOutWhatCannotBeDrawn_data()
{
    QTest::addColumn<QString>("level");
    QTest::newRow("infinite") << QStringLiteral("9e999");
    QTest::newRow("below minus infinity") << QStringLiteral("-9e999");
    QTest::newRow("1e308") << QStringLiteral("1e308");
    QTest::newRow("just beyond the drawing") << QStringLiteral("10000.5");
    QTest::newRow("text") << QStringLiteral("'high'");
}
void LongSectionSourceTest::levelRangeLeavesOutWhatCannotBeDrawn()
{
    QFETCH(QString, level);
    SourceFixture f;
    for (const char* table : {"Initial", "Executed", "DesignLevels"})
        f.project.db().execute(QStringLiteral("UPDATE %1 SET [Level]=%2 WHERE SectionID=1 AND Chainage=0.1")
                                 .arg(QLatin1String(table), level));
    LongSectionSource& source = f.source;
    const LongSectionSource::LevelRange range = source.levelRange(0, 0.1f, true);
    QCOMPARE(range.min, 100.0f);
    QCOMPARE(range.max, 105.0f);
}

ORVELTA_TEST(LongSectionSourceTest)
#include "LongSectionSourceTest.moc"
