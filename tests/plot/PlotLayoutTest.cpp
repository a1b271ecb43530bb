#include "TestRegistry.h"

#include "plot/ChainageCursor.h"
#include "plot/CrossSectionLayout.h"
#include "plot/LevelAxis.h"
#include "plot/LongSectionLayout.h"
#include "plot/PlotMapping.h"
#include "plot/TextWrap.h"
#include "plot/TypedNumber.h"
#include "quantity/CrossSection.h"

#include <QTest>

#include <limits>
#include <memory>

namespace {

using Points = QList<QPointF>;

// A cross-section from (offset, level) lists of each side, centre outwards.
template <typename Point>
std::vector<Point> line(const Points& points)
{
    std::vector<Point> out;
    for (const QPointF& p : points)
        out.push_back(Point{float(p.x()), float(p.y())});
    return out;
}

// A cross-section from (offset, level) lists of each side, centre outwards:
// the ground lines and the design templates.
CrossSection section(const Points& leftGround, const Points& rightGround, const Points& leftDesign = {},
                     const Points& rightDesign = {})
{
    CrossSection s;
    s.left.ground = line<GroundPoint>(leftGround);
    s.right.ground = line<GroundPoint>(rightGround);
    s.left.designTemplate = line<DesignPoint>(leftDesign);
    s.right.designTemplate = line<DesignPoint>(rightDesign);
    return s;
}

QStringList textsOf(const PlotScene& scene, const QColor& colour, bool vertical)
{
    QStringList texts;
    for (const PlotScene::Text& t : scene.texts)
        if (t.colour == colour && t.vertical == vertical)
            texts << t.text;
    return texts;
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

} // namespace

class PlotLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void mappingAndInverse_data();
    void mappingAndInverse();
    void datumAndAxis_data();
    void datumAndAxis();
    void labelGap_data();
    void labelGap();
    void firstRightPointLabelled();
    void tableRows_data();
    void tableRows();
    void designSlotWithoutLevelEndsLine();
    void chainageWithoutPoints();
    void levelsBeyondTheDrawing_data();
    void levelsBeyondTheDrawing();
    void wrapsAtSpacesOnly();
    void scrollMaximum();
    void visibleRun_data();
    void visibleRun();
    void interpolatedDesignLabelsGrey();
    void nearestChoice_data();
    void nearestChoice();
    void cursorGoAndSteps();
    void typedNumbers_data();
    void typedNumbers();
};

void PlotLayoutTest::mappingAndInverse_data()
{
    QTest::addColumn<bool>("longSection");
    QTest::addColumn<double>("position"); // offset or chainage
    QTest::addColumn<double>("level");
    QTest::addColumn<QPointF>("surface"); // twips
    // Cross-section: centre at 34.0, table 7 high from 0.25, datum 98;
    // surface 20 units high. Offset -2.5 at level 101: u = 31.5,
    // v = 7.25 + 3 = 10.25; x = 12600, y = 8000 - 4100.
    QTest::newRow("cross-section left") << false << -2.5 << 101.0 << QPointF(12600, 3900);
    QTest::newRow("cross-section centre datum") << false << 0.0 << 98.0 << QPointF(13600, 8000 - 2900);
    // Longitudinal: chainage 1.5 with the window at 1.0 lies 20 units right
    // of the origin 3.75.
    QTest::newRow("long section") << true << 1.5 << 99.5 << QPointF(9500, 8000 - 400 * 8.75);
}

void PlotLayoutTest::mappingAndInverse()
{
    QFETCH(bool, longSection);
    QFETCH(double, position);
    QFETCH(double, level);
    QFETCH(QPointF, surface);
    PlotMapping m;
    m.surfaceHeight = 8000;
    m.originX = longSection ? 3.75 : 34.0;
    m.originY = 0.25;
    m.tableHeight = 7;
    m.datumLevel = 98;
    m.currentChainage = 1.0;
    const double u = longSection ? m.chainageToU(position) : m.offsetToU(position);
    const QPointF s = m.toSurface(QPointF(u, m.levelToV(level)));
    QCOMPARE(s, surface);
    const QPointF back = m.toPlot(s);
    QCOMPARE(longSection ? m.uToChainage(back.x()) : m.uToOffset(back.x()), position);
    QCOMPARE(m.vToLevel(back.y()), level);
}

void PlotLayoutTest::datumAndAxis_data()
{
    QTest::addColumn<bool>("executed");
    QTest::newRow("without executed levels") << false;
    QTest::newRow("with executed levels") << true;
}

// Levels from 99.6 to 103.2: datum 98, axis labels 98.0 (at the datum)
// and 99.0 to 105.0, surface height 103 - 98 + H + 4.5.
void PlotLayoutTest::datumAndAxis()
{
    QFETCH(bool, executed);
    const auto g = section({{0, 101}, {5, 99.6}}, {{0, 101}, {5, 103.2}});
    const CrossSectionLayout layout(g, executed, QStringLiteral("0.000"));
    QCOMPARE(layout.datumLevel(), 98);
    const double h = executed ? 10.5 : 7;
    QCOMPARE(layout.tableHeight(), h);
    QCOMPARE(layout.scene().height, 103 - 98 + h + 4.5);
    QStringList axis;
    for (const PlotScene::Text& t : layout.scene().texts)
        if (!t.vertical && t.at.x() == 0.25 + 2.2)
            axis << t.text;
    QCOMPARE(axis, QStringList({QStringLiteral("98.0"), QStringLiteral("99.0"), QStringLiteral("100.0"),
                                QStringLiteral("101.0"), QStringLiteral("102.0"), QStringLiteral("103.0"),
                                QStringLiteral("104.0"), QStringLiteral("105.0")}));
    QCOMPARE(LevelAxis::datumLevel(99.6f), 98);
    QCOMPARE(LevelAxis::topLevel(103.2f), 105);
    // 5 m each side of the centre: the surface is 5 + 8.75 + 5 wide.
    QCOMPARE(layout.scene().width, 18.75);
    QCOMPARE(layout.centreX(), 9.0);
}

void PlotLayoutTest::labelGap_data()
{
    QTest::addColumn<double>("secondOffset");
    QTest::addColumn<int>("labelled");
    QTest::newRow("0.26 apart: one label pair") << 3.26 << 1;
    QTest::newRow("0.27 apart: one label pair") << 3.27 << 1;
    QTest::newRow("0.30 apart: two label pairs") << 3.30 << 2;
}

// A point closer than 0.27 to the last labelled point of its side is drawn
// in the line but gets neither labels nor ticks.
void PlotLayoutTest::labelGap()
{
    QFETCH(double, secondOffset);
    QFETCH(int, labelled);
    const auto g = section({}, {{3, 100}, {secondOffset, 100.5}});
    CrossSectionLayout layout(g, false, QStringLiteral("0.000"));
    const PlotScene& scene = layout.scene();
    QCOMPARE(textsOf(scene, kBlue, true).size(), 2 * labelled);
    int ticks = 0;
    for (const PlotScene::Segment& s : scene.segments)
        ticks += s.colour == kBlue ? 1 : 0;
    QCOMPARE(ticks, 2 * labelled);
    QCOMPARE(scene.polylines.size(), 1);
    QCOMPARE(scene.polylines[0].points.size(), 2);
}

void PlotLayoutTest::firstRightPointLabelled()
{
    // Both sides start at the centre point: it is labelled once per side.
    const auto g = section({{0, 101}, {4, 101.5}}, {{0, 101}, {4, 100.5}});
    const CrossSectionLayout layout(g, false, QStringLiteral("0.000"));
    const QStringList values = textsOf(layout.scene(), kBlue, true);
    QCOMPARE(values, QStringList({QStringLiteral("4.000"), QStringLiteral("101.500"), QStringLiteral("0.000"),
                                  QStringLiteral("101.000"), QStringLiteral("0.000"), QStringLiteral("101.000"),
                                  QStringLiteral("4.000"), QStringLiteral("100.500")}));
    // One line from the outermost left point through the centre to the right.
    QCOMPARE(layout.scene().polylines[0].points.size(), 4);
    QCOMPARE(layout.scene().polylines[0].points.first().x(), layout.centreX() - 4);
    QCOMPARE(layout.scene().polylines[0].points.last().x(), layout.centreX() + 4);
}

void PlotLayoutTest::tableRows_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("titles");
    QTest::newRow("without executed levels") << false << 7.0 << 4;
    QTest::newRow("with executed levels") << true << 10.5 << 6;
}

void PlotLayoutTest::tableRows()
{
    QFETCH(bool, executed);
    QFETCH(double, height);
    QFETCH(int, titles);
    auto g = section({{0, 101}, {5, 101}}, {{0, 101}, {5, 101}});
    g.left.executed = {{0, 100.5}, {5, 100.2}};
    const CrossSectionLayout layout(g, executed, QStringLiteral("0.000"));
    QCOMPARE(layout.tableHeight(), height);
    int wrapped = 0;
    for (const PlotScene::Text& t : layout.scene().texts)
        wrapped += t.wrapWidth > 0 ? 1 : 0;
    QCOMPARE(wrapped, titles);
    // The top line of the table is the datum line.
    bool top = false;
    for (const PlotScene::Segment& s : layout.scene().segments)
        top = top || (s.from == QPointF(0.25, 0.25 + height) && s.to == QPointF(3.75, 0.25 + height));
    QVERIFY(top);
    QCOMPARE(layout.scene().polylines.size(), executed ? 2 : 1);
    QCOMPARE(textsOf(layout.scene(), kGreen, true).isEmpty(), !executed);
}

void PlotLayoutTest::designSlotWithoutLevelEndsLine()
{
    // Slot 1 has no level: the extents skip it and take slot 2 (8 m), the
    // line ends at slot 0.
    const auto g = section({}, {{0, 101}}, {}, {{0, 100}, {4, 0}, {8, 102}});
    const CrossSectionLayout layout(g, false, QStringLiteral("0.000"));
    QCOMPARE(layout.rightExtent(), 8.0f);
    QCOMPARE(layout.maxLevel(), 102.0f);
    QCOMPARE(textsOf(layout.scene(), kRed, true), QStringList({QStringLiteral("0.000"), QStringLiteral("100.000")}));
    for (const PlotScene::Polyline& line : layout.scene().polylines)
        QVERIFY(line.colour != kRed); // one point only: no line
}

void PlotLayoutTest::chainageWithoutPoints()
{
    const CrossSection empty;
    const CrossSectionLayout layout(empty, false, QStringLiteral("1.250"));
    QVERIFY(!layout.hasPoints());
    QVERIFY(layout.scene().polylines.isEmpty());
    QVERIFY(layout.scene().height > layout.tableHeight());
    QStringList plain = textsOf(layout.scene(), Qt::black, false);
    QVERIFY(plain.contains(QStringLiteral("Chainage 1.250 has no points to draw.")));
    QVERIFY(plain.contains(QStringLiteral("EXISTING LEVEL (M)")));
    QVERIFY(!plain.contains(QStringLiteral("DATUM")));
}

void PlotLayoutTest::levelsBeyondTheDrawing_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<bool>("executedLine"); // the level is on the executed line, not the design
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("infinite design level") << inf << false;
    QTest::newRow("largest Single as design level") << std::numeric_limits<float>::max() << false;
    QTest::newRow("design level 1e30") << 1e30f << false;
    QTest::newRow("infinite executed level") << inf << true;
}

// A level no picture can hold (a design formula can make one after the
// level check passed): the chainage is not drawn but named, and neither the
// picture nor its level axis grows with the level.
void PlotLayoutTest::levelsBeyondTheDrawing()
{
    QFETCH(float, level);
    QFETCH(bool, executedLine);
    auto g = section({{0, 100}}, {{0, 100}, {5, 101}}, {{0, 99}}, {{0, 99}, {3, executedLine ? 101.0f : level}});
    if (executedLine) {
        g.left.executed = {{0, 100}};
        g.right.executed = {{0, 100}, {4, level}};
    }
    QVERIFY(LevelAxis::topLevel(level) - LevelAxis::datumLevel(99) <= 10003);
    const CrossSectionLayout layout(g, executedLine, QStringLiteral("0.500"));
    QVERIFY(!layout.hasPoints());
    QVERIFY(layout.scene().height < 30);
    QVERIFY(layout.scene().polylines.isEmpty());
    QVERIFY(textsOf(layout.scene(), Qt::black, false)
                .contains(QStringLiteral("Chainage 0.500 has a level beyond 10000 m and cannot be drawn.")));

    const LongSectionLayout along(LongSectionSeries(), 0.0f, 0.5f, 99, level, false, 30);
    QVERIFY(along.scene().texts.size() < 30000);
    QVERIFY(along.scene().height <= 20011);
}

void PlotLayoutTest::wrapsAtSpacesOnly()
{
    // One unit per character.
    const auto width = [](const QString& s) { return double(s.size()); };
    QCOMPARE(TextWrap::lines(QStringLiteral("DESIGNED LEVEL (M)"), 9, width),
             QStringList({QStringLiteral("DESIGNED"), QStringLiteral("LEVEL (M)")}));
    QCOMPARE(TextWrap::lines(QStringLiteral("DESIGNED LEVEL (M)"), 14, width),
             QStringList({QStringLiteral("DESIGNED LEVEL"), QStringLiteral("(M)")}));
    QCOMPARE(TextWrap::lines(QStringLiteral("CHAINAGE(KM)"), 4, width), QStringList({QStringLiteral("CHAINAGE(KM)")}));
    QCOMPARE(TextWrap::lines(QStringLiteral("OGL (LEFT)"), 40, width), QStringList({QStringLiteral("OGL (LEFT)")}));
}

// A window from 1.000 to 1.580 counts only the rows inside it; with 30
// rows and 12 inside, the scroll bar goes to 19.
void PlotLayoutTest::scrollMaximum()
{
    QList<float> chainages;
    for (int i = 0; i < 30; ++i)
        chainages << float(0.8 + 0.05 * i); // 0.80 .. 2.25
    ChainageCursor cursor;
    cursor.setChainages(chainages);
    QCOMPARE(cursor.countBetween(1.0f, 1.58f), 12);
    QCOMPARE(LongSectionLayout::scrollMaximum(30, 12), 19);
    QCOMPARE(LongSectionLayout::scrollMaximum(30, 30), 0);
    // A surface of 15 000 twips: (37.5 - 4.25) / 40 km.
    QCOMPARE(LongSectionLayout::windowSpan(15000), (37.5 - 4.25) / 40);
}

void PlotLayoutTest::visibleRun_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::newRow("inside") << 0.1 << 0.3 << 1 << 4;
    QTest::newRow("one point") << 0.15 << 0.25 << 2 << 3;
    QTest::newRow("all before") << 0.5 << 0.9 << 5 << 5;
    QTest::newRow("all after") << -1.0 << -0.5 << 0 << 0;
}

void PlotLayoutTest::visibleRun()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(int, begin);
    QFETCH(int, end);
    const QList<SeriesPoint> points = {{0.0f, 100, false}, {0.1f, 100, false}, {0.2f, 100, false},
                                       {0.3f, 100, false}, {0.4f, 100, false}};
    const auto run = LongSectionLayout::visibleRun(points, float(first), float(last));
    QCOMPARE(int(run.first), begin);
    QCOMPARE(int(run.second), end);
    // A run of fewer than two points draws nothing.
    LongSectionSeries series;
    series.centre = points;
    const LongSectionLayout layout(series, float(first), float(last - first), 99, 101, false, 30);
    QCOMPARE(layout.scene().polylines.size(), end - begin >= 2 ? 1 : 0);
}

void PlotLayoutTest::interpolatedDesignLabelsGrey()
{
    LongSectionSeries series;
    // 0.005 km apart (0.2 units): the second point gets no labels.
    series.design = {{0.0f, 100, false}, {0.005f, 99.99f, true}, {0.1f, 99.8f, true}};
    const LongSectionLayout layout(series, 0.0f, 0.5f, 99.8f, 100, false, 30);
    const QColor grey(150, 150, 150);
    QCOMPARE(textsOf(layout.scene(), grey, true), QStringList({QStringLiteral("99.800")}));
    QCOMPARE(textsOf(layout.scene(), Qt::black, true),
             QStringList({QStringLiteral("100.000"), QStringLiteral("0.000"), QStringLiteral("0.100")}));
    QCOMPARE(layout.datumLevel(), 98);
    QCOMPARE(*layout.surfaceHeight(), 100 - 98 + 11.0);
}

void PlotLayoutTest::nearestChoice_data()
{
    QTest::addColumn<QVariant>("below");
    QTest::addColumn<QVariant>("above");
    QTest::addColumn<double>("u");
    QTest::addColumn<QVariant>("chosen");
    QTest::newRow("at a point") << QVariant(3.0) << QVariant(6.0) << 3.0 << QVariant(3.0);
    QTest::newRow("midway: right wins") << QVariant(3.0) << QVariant(6.0) << 4.5 << QVariant(6.0);
    QTest::newRow("nearer left") << QVariant(3.0) << QVariant(6.0) << 4.4 << QVariant(3.0);
    QTest::newRow("only right") << QVariant() << QVariant(6.0) << -40.0 << QVariant(6.0);
    QTest::newRow("none") << QVariant() << QVariant() << 1.0 << QVariant();
}

void PlotLayoutTest::nearestChoice()
{
    QFETCH(QVariant, below);
    QFETCH(QVariant, above);
    QFETCH(double, u);
    QFETCH(QVariant, chosen);
    const auto opt = [](const QVariant& v) { return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt; };
    QCOMPARE(ChainageCursor::nearer(opt(below), opt(above), u), opt(chosen));
}

void PlotLayoutTest::cursorGoAndSteps()
{
    ChainageCursor cursor;
    QVERIFY(!cursor.first() && !cursor.next() && !cursor.go(0));
    cursor.setChainages({0.0f, 0.02f, 1.25f, 2.0f});
    QCOMPARE(cursor.row(), 0);
    QVERIFY(!cursor.previous());
    QVERIFY(cursor.go(1.250));
    QCOMPARE(cursor.current(), 1.25f);
    QVERIFY(cursor.go(0.020));
    QVERIFY(!cursor.go(1.24));
    QCOMPARE(cursor.current(), 0.02f);
    QVERIFY(cursor.last());
    QVERIFY(!cursor.next());
    QCOMPARE(cursor.row(), 3);
    QCOMPARE(cursor.nearest(1.625).value(), 2.0f);
    QCOMPARE(cursor.nearest(-5).value(), 0.0f);
}

void PlotLayoutTest::typedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("decimal") << QStringLiteral("1.250") << QVariant(1.25);
    QTest::newRow("blanks around") << QStringLiteral(" -3.5 ") << QVariant(-3.5);
    QTest::newRow("group separator") << QStringLiteral("1,250") << QVariant();
    QTest::newRow("placeholder") << QStringLiteral("Offset") << QVariant();
    QTest::newRow("empty") << QString() << QVariant();
    QTest::newRow("trailing text") << QStringLiteral("12abc") << QVariant();
    QTest::newRow("infinite") << QStringLiteral("inf") << QVariant();
    QTest::newRow("beyond a Single") << QStringLiteral("1e39") << QVariant();
}

void PlotLayoutTest::typedNumbers()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    const std::optional<double> got = typedNumber(text);
    QCOMPARE(got.has_value(), value.isValid());
    if (got)
        QCOMPARE(*got, value.toDouble());
}

ORVELTA_TEST(PlotLayoutTest)
#include "PlotLayoutTest.moc"
