#include "TestRegistry.h"
#include "TestProject.h"

#include "document/ProjectDocument.h"
#include "design/DesignEngine.h"
#include "print/CrossSectionSheets.h"
#include "print/PageRenderer.h"
#include "quantity/QuantityEngine.h"
#include "quantity/CrossSection.h"

#include <QLocale>
#include <QTest>

#include <cmath>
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
    // 98.0 ... 105.0 one unit apart, the axis line 8 units above the table.
    void datumAndAxis()
    {
        CrossSectionSheets sheets;
        sheets.setBlocks({groundBlock({{0, 98.6f}, {5, 103.2f}}, {{0, 98.6f}})}, false);
        const CrossSectionBlock& b = sheets.blocks().front();
        QCOMPARE(b.datum(), 97);
        QCOMPARE(b.axisTop(), 105);
        const std::vector<PageCommand> page = sheets.pageCommands(0);
        const QStringList labels = texts(page, 0);
        QCOMPARE(labels.mid(0, 10), QStringList({u"DATUM"_s, u"97.0"_s, u"98.0"_s, u"99.0"_s, u"100.0"_s, u"101.0"_s, u"102.0"_s, u"103.0"_s,
                                                 u"104.0"_s, u"105.0"_s}));
        const SheetPlacement& at = sheets.pages().front().blocks.front();
        const float top = at.y - CrossSectionSheets::kTableHeight;
        const auto axis = std::find_if(page.begin(), page.end(), [&](const PageCommand& c) {
            return c.kind == Kind::Line && c.x1 == at.x + 3.5f && c.x2 == at.x + 3.5f;
        });
        QVERIFY(axis != page.end());
        QCOMPARE(axis->y1, top);
        QCOMPARE(axis->y2, top - 8);
    }

    // Two ground points 0.2 apart: only the first gets its offset and level;
    // both are on the line. Points whose labels would touch (0.35 apart) are
    // labelled once too; 0.45 apart both are.
    void closePointsLabelledOnce_data()
    {
        QTest::addColumn<float>("second");
        QTest::addColumn<bool>("labelled");
        QTest::newRow("0.2 apart") << 5.2f << false;
        QTest::newRow("0.35 apart") << 5.35f << false;
        QTest::newRow("0.45 apart") << 5.45f << true;
    }
    void closePointsLabelledOnce()
    {
        QFETCH(float, second);
        QFETCH(bool, labelled);
        CrossSectionSheets sheets;
        sheets.setBlocks({groundBlock({{0, 100}}, {{0, 100}, {5, 101}, {second, 101.5f}})}, false);
        QCOMPARE(sheets.offsetScale(), 1.0f);
        const std::vector<PageCommand> page = sheets.pageCommands(0);
        const QStringList vertical = texts(page, 90);
        QCOMPARE(vertical.count(QStringLiteral("5.000")), 1);
        QCOMPARE(vertical.count(QStringLiteral("101.000")), 1);
        QCOMPARE(vertical.contains(QLocale().toString(second, 'f', 3)), labelled);
        QCOMPARE(vertical.contains(QStringLiteral("101.500")), labelled);
        // The centre point is labelled on both sides.
        QCOMPARE(vertical.count(QStringLiteral("0.000")), 2);
        const PageCommand& groundLine = *std::find_if(page.rbegin(), page.rend(), [](const PageCommand& c) {
            return c.kind == Kind::PolyLine;
        });
        QCOMPARE(groundLine.points.size(), size_t(4 * 3));
        QCOMPARE(groundLine.points[10] - groundLine.points[7], -0.5);   // 0.5 m higher, y grows downward
    }

    // The table: 8 units with four titled rows, 12 with the executed rows;
    // design red, ground blue, executed green only when in use.
    void tableAndColours_data()
    {
        QTest::addColumn<bool>("executed");
        QTest::addColumn<float>("height");
        QTest::newRow("without executed levels") << false << 8.0f;
        QTest::newRow("with executed levels") << true << 12.0f;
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
        QCOMPARE(sheets.tableHeight(), height);

        const std::vector<PageCommand> page = sheets.pageCommands(0);
        QStringList titles;
        for (const PageCommand& c : page)
            if (c.kind == Kind::HText)
                titles << c.text;
        QCOMPARE(titles, QStringList({u"DISTANCE IN METER"_s, u"DESIGNED LEVEL IN METER"_s, u"DISTANCE IN METER"_s,
                                      u"EXISTING LEVEL IN METER"_s}));
        const SheetPlacement& at = sheets.pages().front().blocks.front();
        const auto box = std::find_if(page.begin(), page.end(), [](const PageCommand& c) { return c.kind == Kind::Box; });
        QCOMPARE(box->y1 - box->y2, height);
        QCOMPARE(box->y1, at.y);

        const QImage image = PageRenderer::previewImage(sheets, 0);
        QVERIFY(colourCount(image, qRgb(255, 0, 0)) > 100);
        QVERIFY(colourCount(image, qRgb(0, 0, 255)) > 100);
        QCOMPARE(colourCount(image, qRgb(0, 255, 0)) > 100, executed);
    }

    // Four blocks a sheet: six chainages give a page of four and one of two;
    // blocks that reach the bottom of the page open a column to the right.
    void sectionsPerSheet()
    {
        std::vector<CrossSectionBlock> blocks;
        for (int i = 0; i < 6; ++i)
            blocks.push_back(groundBlock({{0, 100}, {2, 100.5f}}, {{0, 100}, {2, 100.4f}}, 0.02f * i));
        CrossSectionSheets sheets;
        sheets.setBlocks(blocks, false);
        QCOMPARE(sheets.pageCount(), 2);
        QCOMPARE(sheets.pages()[0].blocks.size(), size_t(4));
        QCOMPARE(sheets.pages()[1].blocks.size(), size_t(2));
        QCOMPARE(sheets.pages()[1].blocks[0].block, 4);

        const SheetParameters p;
        const std::vector<SheetPlacement>& first = sheets.pages()[0].blocks;
        const float down = SheetLayout::advance(blocks[0], CrossSectionSheets::kTableHeight, p.gap);
        QCOMPARE(down, 100 - 99 + 8 + 2 + 1.0f);
        QCOMPARE(first[0].y, p.topY + down);
        QCOMPARE(first[1].y, p.topY + 2 * down);
        QCOMPARE(first[2].y, p.topY + down);
        QCOMPARE(first[2].x, first[0].x + SheetLayout::width(blocks[0], 1) + p.gap);
        for (const SheetPage& page : sheets.pages())
            for (const SheetPlacement& place : page.blocks)
                QVERIFY(place.y <= p.pageHeight);
    }

    // A section wider than the page is drawn with its offsets shortened so
    // that every block stays whole on the page; levels keep their scale.
    void wideSectionFitsThePage()
    {
        CrossSectionSheets sheets;
        sheets.setBlocks({groundBlock({{0, 100}, {30, 101}}, {{0, 100}, {40, 101}})}, false);
        const SheetParameters p;
        QVERIFY(sheets.offsetScale() < 1);
        const SheetPlacement& at = sheets.pages().front().blocks.front();
        QCOMPARE(at.x + SheetLayout::width(sheets.blocks().front(), sheets.offsetScale()), p.pageWidth - p.firstX);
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
        QCOMPARE(texts(sheets.pageCommands(0), 0).last(), QStringLiteral("CHAINAGE 0.020"));
    }
};

ORVELTA_TEST(CrossSectionSheetsTest)
#include "CrossSectionSheetsTest.moc"
