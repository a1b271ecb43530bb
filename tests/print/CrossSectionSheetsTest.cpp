#include "TestRegistry.h"
#include "TestProject.h"

#include "document/ProjectDocument.h"
#include "design/DesignEngine.h"
#include "print/CrossSectionSheets.h"
#include "print/PageRenderer.h"
#include "print/PageSurface.h"
#include "quantity/QuantityEngine.h"
#include "quantity/CrossSection.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

using namespace Qt::StringLiterals;
using Kind = PageCommand::Kind;

namespace {

template <typename Point>
void fill(std::vector<Point>& list, std::initializer_list<std::pair<float, float>> points)
{
    for (const auto& [offset, level] : points)
        list.push_back(Point{offset, level});
}

// A block with ground points (offset, level) on either side.
CrossSectionBlock groundBlock(std::initializer_list<std::pair<float, float>> left,
                              std::initializer_list<std::pair<float, float>> right, float chainage = 0)
{
    CrossSection g;
    g.chainage = chainage;
    fill(g.left.ground, left);
    fill(g.right.ground, right);
    return CrossSectionBlock::fromCrossSection(g, false);
}

QStringList hTexts(const std::vector<PageCommand>& commands)
{
    QStringList out;
    for (const PageCommand& c : commands)
        if (c.kind == Kind::HText)
            out << c.text;
    return out;
}

QStringList texts(const std::vector<PageCommand>& commands, int angle)
{
    QStringList out;
    for (const PageCommand& c : commands)
        if (c.kind == Kind::Text && c.format == angle)
            out << c.text;
    return out;
}

int colourCount(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

class CrossSectionSheetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Levels 98.6 to 103.2: datum 97, an axis from 97.0 to 105.0 labelled
    // 98.0 ... 105.0 one metre apart; every level ends before its tick, so
    // that no tick crosses the digits.
    void datumAndAxis()
    {
        CrossSectionSheets sheets;
        sheets.setBlocks({groundBlock({{0, 98.6f}, {5, 103.2f}}, {{0, 98.6f}})}, false);
        const CrossSectionBlock& b = sheets.blocks().front();
        QCOMPARE(b.datum(), 97);
        QCOMPARE(b.axisTop(), 105);
        const std::vector<PageCommand> page = sheets.pageCommands(0);
        QStringList levels;
        std::vector<float> ticks;
        for (const PageCommand& c : page) {
            if (c.kind == Kind::Line && c.y1 == c.y2 && std::fabs((c.x2 - c.x1) * PageSurface::kDrawingScale - 1.5f) < 1e-3f)
                ticks.push_back(c.x1);
            if (c.kind == Kind::HText && c.text.endsWith(u".0"_s)) {
                levels << c.text;
                QVERIFY(!ticks.empty());
                QVERIFY2(c.x2 < ticks.back(), qPrintable(c.text));
            }
        }
        QCOMPARE(levels, QStringList({u"98.0"_s, u"99.0"_s, u"100.0"_s, u"101.0"_s, u"102.0"_s, u"103.0"_s, u"104.0"_s,
                                      u"105.0"_s}));
        QVERIFY(hTexts(page).contains(u"DATUM 97.000"_s));
    }

    // The widest (or highest) section of the set and the "Minor Scale"
    // option give the scale: the option's when every block fits at it,
    // otherwise the smallest standard scale from 1:50 that fits. The
    // drawing area is 241 mm wide and, above a table of four rows, 118 mm
    // high.
    void standardScale_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("minorScale");
        QTest::addColumn<int>("scale");
        QTest::newRow("10 m") << 10.0 << 3.0 << 0 << 50;
        QTest::newRow("12 m") << 12.0 << 3.0 << 0 << 50;
        QTest::newRow("13 m") << 13.0 << 3.0 << 0 << 100;
        QTest::newRow("24 m") << 24.0 << 3.0 << 0 << 100;
        QTest::newRow("25 m") << 25.0 << 3.0 << 0 << 200;
        QTest::newRow("50 m") << 50.0 << 3.0 << 0 << 250;
        QTest::newRow("60 m, the sample") << 60.0 << 6.0 << 0 << 250;
        QTest::newRow("61 m") << 61.0 << 3.0 << 0 << 500;
        QTest::newRow("120 m") << 120.0 << 3.0 << 0 << 500;
        QTest::newRow("121 m") << 121.0 << 3.0 << 0 << 1000;
        QTest::newRow("300 m") << 300.0 << 3.0 << 0 << 2000;
        QTest::newRow("30 m high") << 5.0 << 30.0 << 0 << 500;
        QTest::newRow("Minor Scale 1:100") << 20.0 << 3.0 << 100 << 100;
        QTest::newRow("Minor Scale 1:150") << 20.0 << 3.0 << 150 << 150;
        QTest::newRow("Minor Scale too large") << 60.0 << 3.0 << 20 << 250;
        QTest::newRow("Minor Scale 0") << 20.0 << 3.0 << 0 << 100;
    }
    void standardScale()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, minorScale);
        QFETCH(int, scale);
        CrossSectionSheets::Options options;
        options.minorScale = minorScale;
        CrossSectionSheets sheets(options);
        QCOMPARE(sheets.chooseScale(width, height), scale);
        // The widest block of the set sets the scale of every page, and the
        // title block states it.
        sheets.setBlocks({groundBlock({{0, 100}, {1, 100.5f}}, {{0, 100}}),
                          groundBlock({{0, 100}, {float(width / 2), 100.5f}}, {{0, 100}, {float(width / 2), 100.2f}})},
                         false);
        if (height < 5)
            QCOMPARE(sheets.scale(), scale);
        for (int p = 0; p < sheets.pageCount(); ++p)
            QVERIFY(hTexts(sheets.pageCommands(p)).contains(u"Scale 1:%1"_s.arg(sheets.scale())));
    }

    // A crowded line: every point is on the line, no two kept figures are
    // closer than their width, and both ends (the slope ends of a design
    // line) keep theirs.
    void labelRule_data()
    {
        QTest::addColumn<QList<float>>("xs");
        QTest::addColumn<QList<bool>>("kept");
        QTest::newRow("apart") << QList<float>{0, 3, 6, 9} << QList<bool>{true, true, true, true};
        QTest::newRow("a pair close") << QList<float>{0, 3, 4, 9} << QList<bool>{true, false, true, true};
        QTest::newRow("close to the end") << QList<float>{0, 5, 7.5f, 8.5f} << QList<bool>{true, true, false, true};
        QTest::newRow("close to the start") << QList<float>{0, 1, 5, 9} << QList<bool>{true, false, true, true};
        QTest::newRow("centre first") << QList<float>{0, 3.5f, 4.5f, 5.5f, 9} << QList<bool>{true, false, true, false, true};
        QTest::newRow("all crowded") << QList<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3}
                                       << QList<bool>{true, false, false, false, false, false, true};
        QTest::newRow("ends too close") << QList<float>{0, 1} << QList<bool>{true, false};
        QTest::newRow("one point") << QList<float>{3} << QList<bool>{true};
    }
    void labelRule()
    {
        QFETCH(QList<float>, xs);
        QFETCH(QList<bool>, kept);
        const std::vector<float> points(xs.begin(), xs.end());
        const float centre = (points.front() + points.back()) / 2;
        const std::vector<bool> got = CrossSectionSheets::labelledPoints(points, centre, 2.6f);
        QCOMPARE(QList<bool>(got.begin(), got.end()), kept);
    }

    // A crowded section on the sheet: the design line's points 0.2 m apart
    // around its slope ends. No two figures of a row overlap; the slope
    // ends are labelled; every point is on the line.
    void crowdedSection()
    {
        CrossSection g;
        g.chainage = 0.1f;
        fill(g.left.ground, {{0, 101}, {0.3f, 101.1f}, {0.6f, 101.2f}, {0.9f, 101.2f}, {12, 101.4f}});
        fill(g.right.ground, {{0, 101}, {0.2f, 101}, {0.4f, 101.1f}, {11, 101.3f}});
        fill(g.left.designTemplate, {{0, 100}, {0.2f, 100}, {0.4f, 100.1f}, {5, 101}});
        fill(g.right.designTemplate, {{0, 100}, {0.2f, 100}, {0.4f, 100.1f}, {5, 101}});
        g.left.slopeEnd = DesignPoint{5.3f, 101.2f};
        g.right.slopeEnd = DesignPoint{5.2f, 101.15f};
        CrossSectionSheets sheets;
        sheets.setBlocks({CrossSectionBlock::fromCrossSection(g, false)}, false);
        const std::vector<PageCommand> page = sheets.pageCommands(0);
        std::map<float, std::vector<float>> rows;   // vertical figures by their row
        for (const PageCommand& c : page)
            if (c.kind == Kind::Text && c.format == 90)
                rows[c.y1].push_back(c.x1 * PageSurface::kDrawingScale);
        QCOMPARE(rows.size(), size_t(4));
        for (auto& [y, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            for (size_t i = 1; i < xs.size(); ++i)
                QVERIFY2(xs[i] - xs[i - 1] >= CrossSectionSheets::kFigureHeightMm, qPrintable(QString::number(xs[i])));
        }
        const QStringList figures = texts(page, 90);
        for (const QString& slopeEnd : {u"5.300"_s, u"101.200"_s, u"5.200"_s, u"101.150"_s})
            QVERIFY2(figures.contains(slopeEnd), qPrintable(slopeEnd));
        QVERIFY(!figures.contains(u"0.200"_s));
        const auto design = std::find_if(page.begin(), page.end(), [](const PageCommand& c) { return c.kind == Kind::PolyLine; });
        QCOMPARE(design->points.size(), size_t(3 * 10));
    }

    // The table: four titled rows, six with the executed rows; design red,
    // ground blue, executed dark green only when in use; each in a colour
    // that reads on white.
    void tableAndColours_data()
    {
        QTest::addColumn<bool>("executed");
        QTest::addColumn<float>("height");
        QTest::newRow("without executed levels") << false << 40.0f;
        QTest::newRow("with executed levels") << true << 60.0f;
    }
    void tableAndColours()
    {
        QFETCH(bool, executed);
        QFETCH(float, height);
        CrossSection g;
        g.chainage = 0.5f;
        fill(g.left.ground, {{0, 101}, {10, 101.5f}});
        fill(g.right.ground, {{0, 101}, {10, 101.2f}});
        fill(g.left.designTemplate, {{0, 100}, {3, 100}, {6, 102}});
        fill(g.right.designTemplate, {{0, 100}, {3, 100}, {6, 102}});
        fill(g.left.executed, {{0, 100.5f}, {8, 101}});
        fill(g.right.executed, {{0, 100.5f}, {8, 101}});
        CrossSectionSheets sheets;
        sheets.setBlocks({CrossSectionBlock::fromCrossSection(g, executed)}, executed);
        QCOMPARE(sheets.tableHeightMm(), height);

        const std::vector<PageCommand> page = sheets.pageCommands(0);
        QStringList titles = hTexts(page).filter(u" IN METER"_s);
        QStringList expected{u"DISTANCE IN METER"_s, u"DESIGNED LEVEL IN METER"_s, u"DISTANCE IN METER"_s,
                             u"EXISTING LEVEL IN METER"_s};
        if (executed)
            expected << u"DISTANCE IN METER"_s << u"EXECUTED LEVEL IN METER"_s;
        QCOMPARE(titles, expected);

        const QImage image = PageRenderer::previewImage(sheets, 0);
        QVERIFY(colourCount(image, qRgb(200, 0, 0)) > 100);
        QVERIFY(colourCount(image, qRgb(0, 0, 190)) > 100);
        QCOMPARE(colourCount(image, qRgb(0, 100, 0)) > 100, executed);
        QCOMPARE(colourCount(image, qRgb(0, 255, 0)), 0);
    }

    // The frame stands at the 10 mm margins, the title block names the
    // package, the section, the page's chainages, the scale, the date and
    // "Sheet n of m"; the blocks stay inside the frame above the title
    // block and do not overlap.
    void titleBlockAndPlacement()
    {
        std::vector<CrossSectionBlock> blocks;
        for (int i = 0; i < 6; ++i)
            blocks.push_back(groundBlock({{0, 100}, {2, 100.5f}}, {{0, 100}, {2, 100.4f}}, 0.02f * i));
        CrossSectionSheets::Options options;
        options.minorScale = 200;
        CrossSectionSheets sheets(options);
        sheets.setBlocks(blocks, false, {u"Demo Package"_s, u"Main Canal"_s, u"2027-01-03"_s});
        QCOMPARE(sheets.pageCount(), 2);
        QCOMPARE(sheets.pages()[0].blocks.size(), size_t(4));
        QCOMPARE(sheets.pages()[1].blocks.size(), size_t(2));
        QCOMPARE(sheets.pages()[1].blocks[0].block, 4);

        const SheetParameters p;
        for (int n = 0; n < 2; ++n) {
            const std::vector<PageCommand> page = sheets.pageCommands(n);
            const PageCommand& frame = *std::find_if(page.begin(), page.end(), [](const PageCommand& c) { return c.kind == Kind::Box; });
            QCOMPARE(frame.x1 * PageSurface::kDrawingScale, 10.0f);
            QCOMPARE(frame.y1 * PageSurface::kDrawingScale, 10.0f);
            QCOMPARE(frame.x2 * PageSurface::kDrawingScale, 287.0f);
            QCOMPARE(frame.y2 * PageSurface::kDrawingScale, 200.0f);
            const QStringList title = hTexts(page);
            const QString from = n == 0 ? u"0.000"_s : u"0.080"_s, to = n == 0 ? u"0.060"_s : u"0.100"_s;
            for (const QString& field : {u"Package: Demo Package"_s, u"Section: Main Canal"_s,
                                         u"Chainage %1 to %2 km"_s.arg(from, to), u"Scale 1:200"_s,
                                         u"offsets and levels alike, 1 m = 5.00 mm"_s, u"Date: 2027-01-03"_s,
                                         u"Sheet %1 of 2"_s.arg(n + 1)})
                QVERIFY2(title.contains(field), qPrintable(field));
            std::vector<QRectF> placed;
            for (const SheetPlacement& place : sheets.pages()[size_t(n)].blocks) {
                const QRectF r(QPointF(place.x, place.y), sheets.blockSize(blocks[size_t(place.block)]));
                QVERIFY(r.left() >= p.drawLeft() && r.right() <= p.drawRight());
                QVERIFY(r.top() >= p.drawTop() && r.bottom() <= p.drawBottom());
                for (const QRectF& other : placed)
                    QVERIFY(!r.intersects(other));
                placed.push_back(r);
            }
        }
    }

    // Executed levels in use and none at a chainage: the block says so and
    // draws the ground alone, without a design line or areas.
    void noExecutedLevels()
    {
        CrossSection g;
        g.chainage = 0.5f;
        fill(g.left.ground, {{0, 101}, {10, 101.5f}});
        fill(g.right.ground, {{0, 101}, {10, 101.2f}});
        fill(g.left.designTemplate, {{0, 100}, {3, 100}});
        fill(g.right.designTemplate, {{0, 100}, {3, 100}});
        CrossSectionSheets sheets;
        sheets.setBlocks({CrossSectionBlock::fromCrossSection(g, true)}, true);
        const std::vector<PageCommand> page = sheets.pageCommands(0);
        const QStringList lines = hTexts(page);
        QVERIFY(lines.contains(u"No executed levels at this chainage"_s));
        QVERIFY(lines.filter(u"area"_s).isEmpty());
        QCOMPARE(std::count_if(page.begin(), page.end(), [](const PageCommand& c) { return c.kind == Kind::PolyLine; }), 1);

        sheets.setBlocks({CrossSectionBlock::fromCrossSection(g, false)}, false);
        QVERIFY(!hTexts(sheets.pageCommands(0)).contains(u"No executed levels at this chainage"_s));
    }

    // "Display quantity on Sheet": the areas of each block, or none.
    void displayQuantity_data()
    {
        QTest::addColumn<bool>("display");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }
    void displayQuantity()
    {
        QFETCH(bool, display);
        CrossSectionBlock b = groundBlock({{0, 100}, {5, 101}}, {{0, 100}});
        b.cutArea = 12.3456f;
        b.fillArea = 0.5f;
        CrossSectionSheets::Options options;
        options.displayQuantity = display;
        CrossSectionSheets sheets(options);
        sheets.setBlocks({b}, false);
        QCOMPARE(hTexts(sheets.pageCommands(0)).contains(u"Cut area 12.346 m\u00B2    Fill area 0.500 m\u00B2"_s), display);
    }

    // A level no sheet can hold, which a design formula can make after the
    // level check passed: the block is not drawable, and its axis and page
    // stay bounded whatever the level.
    void levelsBeyondTheDrawing_data()
    {
        QTest::addColumn<float>("level");
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
        QTest::newRow("largest Single") << std::numeric_limits<float>::max();
        QTest::newRow("1e30") << 1e30f;
        QTest::newRow("just beyond") << 10001.0f;
    }
    void levelsBeyondTheDrawing()
    {
        QFETCH(float, level);
        const CrossSectionBlock b = groundBlock({{0, 100}}, {{0, 100}, {5, level}});
        QVERIFY(b.hasLevels());
        QVERIFY(b.axisTop() - b.datum() <= 10003);
        QVERIFY(!b.drawable());
        CrossSectionSheets sheets;
        sheets.setBlocks({b}, false);
        QVERIFY(sheets.pageCommands(0).size() < 30000);
        QVERIFY(groundBlock({{0, 100}}, {{0, 100}, {5, 10000}}).drawable());
    }

    // The sample's design made deeper than any drawing: every chainage is
    // left out with a message, and nothing is drawn.
    void chainagesThatCannotBeDrawnAreLeftOut()
    {
        TestProject project(true, u"UPDATE DesignDetails SET FSD=100000"_s);
        RecordingErrorSink errors;
        ProjectDocument document;
        openDocument(document, project, errors);
        CrossSectionSheets sheets;
        QString error;
        QCOMPARE(sheets.load(document, errors, &error),
                 CrossSectionSheets::Load::Done);
        QVERIFY(sheets.blocks().empty());
        QCOMPARE(errors.messages.size(), 101);
        QCOMPARE(errors.messages.first(),
                 u"Chainage 0: a level beyond 10000 m cannot be drawn, left out of the cross-section sheets"_s);
    }

    void emptySectionGivesAnEmptyPage()
    {
        CrossSectionSheets sheets;
        sheets.setBlocks({}, false);
        QCOMPARE(sheets.pageCount(), 1);
        QVERIFY(sheets.pageCommands(0).empty());
        QCOMPARE(PageRenderer::previewImage(sheets, 0).size(), QSize(1123, 794));
    }

    // The sample project: every quantity chainage becomes a block, in
    // chainage order, and its areas are stored.
    void sampleProject()
    {
        TestProject project(true);
        RecordingErrorSink errors;
        ProjectDocument document;
        openDocument(document, project, errors);
        project.db().execute(QStringLiteral("UPDATE DesignQty SET AreaCut=NULL, AreaFill=NULL"));

        CrossSectionSheets sheets;
        QString error;
        QVERIFY2(sheets.load(document, errors, &error)
                     == CrossSectionSheets::Load::Done,
                 qPrintable(error));
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(sheets.blocks().size(), size_t(101));
        QCOMPARE(sheets.blocks()[1].chainage, 0.02f);
        QVERIFY(std::is_sorted(sheets.blocks().begin(), sheets.blocks().end(),
                               [](const auto& a, const auto& b) { return a.chainage < b.chainage; }));
        QCOMPARE(project.db().scalar(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE AreaCut IS NULL")).toInt(), 0);
        int placed = 0;
        for (const SheetPage& page : sheets.pages())
            placed += int(page.blocks.size());
        QCOMPARE(placed, 101);
        QVERIFY(hTexts(sheets.pageCommands(0)).contains(QStringLiteral("CHAINAGE 0.020 km")));
        QCOMPARE(sheets.scale(), 250);
    }
};

ORVELTA_TEST(CrossSectionSheetsTest)
#include "CrossSectionSheetsTest.moc"
