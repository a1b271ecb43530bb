#include "TestRegistry.h"
#include "ViewerHarness.h"

#include "db/NumberFormat.h"
#include "db/Statement.h"
#include "plot/CrossSectionLayout.h"
#include "plot/PlotCanvas.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Clicks the canvas at the pixel of a plot point given as offset (or
// chainage) and level; returns the offset (or chainage) and level of the
// pixel clicked, which the mouse delivers to within half a pixel.
QPointF clickAt(SectionViewer* v, double position, double level)
{
    const PlotMapping& m = v->mapping();
    const bool cross = v->mode() == SectionViewer::Mode::CrossSection;
    const double u = cross ? m.offsetToU(position) : m.chainageToU(position);
    const QPointF surface = m.toSurface(QPointF(u, m.levelToV(level)));
    const QPoint pixel(int(std::lround(Twips::toPixels(surface.x()))), int(std::lround(Twips::toPixels(surface.y()))));
    QTest::mouseClick(v->canvas(), Qt::LeftButton, {}, pixel);
    const QPointF plot = m.toPlot(Twips::fromPixels(QPointF(pixel)));
    return {cross ? m.uToOffset(plot.x()) : m.uToChainage(plot.x()), m.vToLevel(plot.y())};
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

int initialRows(ViewerHarness& h, const char* where)
{
    return h.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1 AND Chainage=0 AND ")
                    + QLatin1String(where))
        .toInt();
}

double storedCut(ViewerHarness& h, const char* chainage)
{
    return h.scalar(QStringLiteral("SELECT AreaCut FROM DesignQty WHERE SectionID=1 AND Chainage=")
                    + QLatin1String(chainage))
        .toDouble();
}

// Every row of the table, in ID order, each as its values joined by ",".
QStringList tableRows(ViewerHarness& h, const QString& table)
{
    QStringList rows;
    Statement st = h.session.database().prepare(QStringLiteral("SELECT * FROM ") + table
                                                      + QStringLiteral(" ORDER BY ID"));
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.value(i).toString();
        rows << cells.join(QLatin1Char(','));
    }
    return rows;
}

QString areaText(double area)
{
    return NumberFormat::fixedText(area, 2) + QStringLiteral(" Sqm.");
}

} // namespace

class SectionViewerTest : public QObject {
    Q_OBJECT
private slots:
    void crossSectionSteps();
    void chainageWithoutExecutedLevels();
    void goToTypedChainage_data();
    void goToTypedChainage();
    void selectsNearestGroundPoint_data();
    void selectsNearestGroundPoint();
    void selectsNothingWithoutPoints();
    void markerTwiceRestoresCanvas();
    void editsReachInitialAndAreas_data();
    void editsReachInitialAndAreas();
    void confirmRefusesTextThatIsNotANumber();
    void changeMatchesThePointAsStored();
    void editOfAPointChangedMeanwhileIsReported();
    void refusedEditsWriteNothing_data();
    void refusedEditsWriteNothing();
    void cancelRestoresSelection();
    void cancelledAddWithoutSelectionLeavesPlaceholders();
    void emptySectionOpensEmpty();
    void refusedLevelsLeaveTheViewEmpty_data();
    void refusedLevelsLeaveTheViewEmpty();
    void survivesATinyWindow();
    void controlBandShowsEveryCaption_data();
    void controlBandShowsEveryCaption();
    void longSectionWindowAndScroll();
    void longSectionRefusesInterpolatedPoints();
    void longSectionChangeRecomputesAreas();
    void longSectionAddAndDelete();
    void longSectionNeedsTwoChainages();
    void longSectionReadsTheSectionOnce();
};

// Executed levels in use, and only chainage 0 has them: chainage 0.020
// shows the ground, the note "No executed levels at this chainage" and no
// areas, instead of a cut-off design with 0.00 areas.
void SectionViewerTest::chainageWithoutExecutedLevels()
{
    ViewerHarness h(true, QStringLiteral("INSERT INTO Executed (SectionID, Chainage, Offset, [Level]) SELECT SectionID, "
                                         "Chainage, Offset, [Level] - 0.3 FROM Initial WHERE SectionID=1 AND Chainage=0"));
    h.session.setUseExecutedLevels(true);
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.000"));
    QCOMPARE(v->cutAreaLabel()->text(), areaText(storedCut(h, "0")));
    v->nextButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.020"));
    QCOMPARE(v->cutAreaLabel()->text(), QString());
    QCOMPARE(v->fillAreaLabel()->text(), QString());
    ViewerHarness::snapshot(v, QStringLiteral("cross-section-no-executed"));

    const CrossSection section = h.document.computeChainage(0.02f);
    const CrossSectionLayout layout(section, true, QStringLiteral("0.020"));
    QVERIFY(layout.executedMissing());
    QStringList texts;
    for (const PlotScene::Text& t : layout.scene().texts)
        texts << t.text;
    QVERIFY(texts.contains(QStringLiteral("No executed levels at this chainage")));
    QCOMPARE(layout.scene().polylines.size(), 1);   // the ground alone
    QVERIFY(!CrossSectionLayout(h.document.computeChainage(0), true, QStringLiteral("0.000")).executedMissing());
}

void SectionViewerTest::crossSectionSteps()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(v->windowTitle(), QStringLiteral("Cross Section"));
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.000"));
    QCOMPARE(v->cutAreaLabel()->text(), areaText(storedCut(h, "0")));
    ViewerHarness::snapshot(v, QStringLiteral("cross-section"));
    v->nextButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.020"));
    v->lastButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("2.000"));
    v->nextButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("2.000"));
    v->previousButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("1.980"));
    v->firstButton()->click();
    v->previousButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.000"));
    QCOMPARE(h.errors.messages, QStringList());
    // A cross-section wider than the viewport pans with the wheel.
    QVERIFY(v->horizontalBar()->isEnabled());
    v->scrollByWheel(-120);
    QCOMPARE(v->horizontalBar()->value(), v->horizontalBar()->pageStep());
    QCOMPARE(v->canvas()->x(), -v->horizontalBar()->pageStep());
}

void SectionViewerTest::goToTypedChainage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("as stored") << QStringLiteral("1.250") << QStringLiteral("1.260") << QString();
    QTest::newRow("fewer decimals") << QStringLiteral("1.3") << QStringLiteral("1.300") << QString();
    QTest::newRow("between two rows") << QStringLiteral("1.251") << QStringLiteral("0.040")
                                      << QStringLiteral("Chainage 1.251 not found in data!");
    QTest::newRow("not a number") << QStringLiteral("1.2x") << QStringLiteral("0.040")
                                  << QStringLiteral("Chainage 1.2x not found in data!");
}

void SectionViewerTest::goToTypedChainage()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    v->nextButton()->click();
    v->nextButton()->click();
    typeInto(v->chainageEdit(), typed == QLatin1String("1.250") ? QStringLiteral("1.260") : typed);
    QTest::keyClick(v->chainageEdit(), Qt::Key_Return);
    QCOMPARE(v->chainageEdit()->text(), shown);
    QCOMPARE(h.errors.messages, message.isEmpty() ? QStringList() : QStringList(message));
    // The cursor goes on from the row on show.
    v->nextButton()->click();
    QCOMPARE(v->chainageEdit()->text(), NumberFormat::fixedText(shown.toDouble() + 0.02, 3));
}

void SectionViewerTest::selectsNearestGroundPoint_data()
{
    QTest::addColumn<double>("clicked");
    QTest::addColumn<QString>("selected");
    QTest::newRow("at a point") << 3.0 << QStringLiteral("3.000");
    QTest::newRow("midway: right wins") << -1.5 << QStringLiteral("0.000");
    QTest::newRow("nearer left") << 4.4 << QStringLiteral("3.000");
    QTest::newRow("beyond the left end") << -31.0 << QStringLiteral("-30.000");
}

void SectionViewerTest::selectsNearestGroundPoint()
{
    QFETCH(double, clicked);
    QFETCH(QString, selected);
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    v->horizontalBar()->setValue(v->horizontalBar()->maximum() / 2);
    clickAt(v, clicked, 100.5);
    QCOMPARE(v->offsetEdit()->text(), selected);
    const double level = h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE SectionID=1 AND Chainage=0 AND "
                                                 "Offset=") + selected).toDouble();
    QCOMPARE(v->levelEdit()->text(), NumberFormat::fixedText(level, 3));
    const PlotMapping& m = v->mapping();
    QCOMPARE(v->marker().value(),
             m.toSurface(QPointF(m.offsetToU(selected.toDouble()), m.levelToV(NumberFormat::fixedText(level, 3).toDouble()))));
}

void SectionViewerTest::selectsNothingWithoutPoints()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    h.project.run(QStringLiteral("DELETE FROM Initial WHERE SectionID=1 AND Chainage=0"));
    clickAt(v, 0, 101);
    QCOMPARE(v->offsetEdit()->text(), QString());
    QVERIFY(!v->marker());
}

void SectionViewerTest::markerTwiceRestoresCanvas()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    const QImage before = v->canvas()->image().copy();
    const PlotMapping& m = v->mapping();
    v->markPoint(m.offsetToU(-2), m.levelToV(101.2));
    QVERIFY(v->marker());
    QVERIFY(v->canvas()->image() != before);
    v->markPoint(m.offsetToU(5), m.levelToV(100.8)); // moves it
    QVERIFY(v->canvas()->image() != before);
    v->markPoint(0, 0);
    QVERIFY(!v->marker());
    QVERIFY(v->canvas()->image() == before);
    v->markPoint(0, 0);
    QVERIFY(v->canvas()->image() == before);
}

void SectionViewerTest::editsReachInitialAndAreas_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("where");   // the rows that must exist afterwards
    QTest::addColumn<QString>("gone");    // the rows that must be gone
    QTest::newRow("change") << QStringLiteral("C") << QStringLiteral("Offset=1.5 AND [Level]=104.25")
                            << QStringLiteral("Offset=3");
    QTest::newRow("add") << QStringLiteral("A") << QStringLiteral("Offset=1.5 AND [Level]=104.25") << QString();
    QTest::newRow("delete") << QStringLiteral("D") << QString() << QStringLiteral("Offset=3");
}

// Point 3.000 of chainage 0 is changed to (1.5, 104.25), a point is added
// there, or the point is deleted: the table, the stored areas, the labels.
void SectionViewerTest::editsReachInitialAndAreas()
{
    QFETCH(QString, edit);
    QFETCH(QString, where);
    QFETCH(QString, gone);
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    const double cutBefore = storedCut(h, "0");
    const int rowsBefore = initialRows(h, "1=1");
    clickAt(v, 3, 101);
    QTest::keyClick(v->canvas(), edit.at(0).toLatin1());
    v->horizontalBar()->setValue(v->horizontalBar()->maximum() / 2);
    // The prompt and its buttons stay at the visible top-left of the viewport.
    QCOMPARE(v->statusMessage()->mapTo(v->viewport(), QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(v->yesButton()->mapTo(v->viewport(), QPoint(0, 0)).x(), 448);
    ViewerHarness::snapshot(v, QStringLiteral("cross-section-") + edit);
    if (edit == QLatin1String("D")) {
        QCOMPARE(v->editMode(), SectionViewer::EditMode::Delete);
        QVERIFY(v->statusMessage()->isVisibleTo(v));
        QCOMPARE(v->statusMessage()->text(),
                 QStringLiteral("Are you sure you want to delete the selected point at offset 3.000?"));
        QTest::keyClick(v->canvas(), Qt::Key_Y);
    } else {
        QVERIFY(!v->nextButton()->isEnabled());
        typeInto(v->offsetEdit(), QStringLiteral("1.5"));
        typeInto(v->levelEdit(), QStringLiteral("104.25"));
        QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    }
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QVERIFY(v->nextButton()->isEnabled());
    QVERIFY(!v->statusMessage()->isVisibleTo(v));
    if (!where.isEmpty())
        QCOMPARE(initialRows(h, qPrintable(where)), 1);
    if (!gone.isEmpty())
        QCOMPARE(initialRows(h, qPrintable(gone)), 0);
    QCOMPARE(initialRows(h, "1=1"), rowsBefore + (edit == QLatin1String("A") ? 1 : edit == QLatin1String("D") ? -1 : 0));
    const double cutAfter = storedCut(h, "0");
    QVERIFY(cutAfter != cutBefore);
    QCOMPARE(v->cutAreaLabel()->text(), areaText(cutAfter));
    // After a confirmed edit nothing is selected.
    QCOMPARE(v->offsetEdit()->text(), QString());
    QVERIFY(!v->marker());
}

void SectionViewerTest::confirmRefusesTextThatIsNotANumber()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    const int rows = initialRows(h, "1=1");
    v->addButton()->click();
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Add);
    typeInto(v->offsetEdit(), QStringLiteral("1.5m"));
    typeInto(v->levelEdit(), QStringLiteral("101"));
    v->yesButton()->click();
    QCOMPARE(h.errors.messages, QStringList(QStringLiteral("You have not selected a correct offset and level")));
    QCOMPARE(initialRows(h, "1=1"), rows);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QVERIFY(v->addButton()->isEnabled());
    QVERIFY(v->offsetEdit()->isReadOnly());
}

// A point stored with more decimals than the boxes show is still the row
// that the change selects.
void SectionViewerTest::changeMatchesThePointAsStored()
{
    ViewerHarness h(true, QStringLiteral("UPDATE Initial SET Offset=3.0004, [Level]=101.2346 WHERE SectionID=1 AND "
                                         "Chainage=0 AND Offset=3"));
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    clickAt(v, 3, 101);
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("3.000"));
    QCOMPARE(v->levelEdit()->text(), QStringLiteral("101.235"));
    v->changeButton()->click();
    typeInto(v->levelEdit(), QStringLiteral("104"));
    QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(initialRows(h, "Offset=3 AND [Level]=104"), 1);
    QCOMPARE(initialRows(h, "Offset > 2.9 AND Offset < 3.1"), 1);
}

void SectionViewerTest::editOfAPointChangedMeanwhileIsReported()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    clickAt(v, 3, 101);
    const QString level = v->levelEdit()->text();
    QTest::keyClick(v->canvas(), Qt::Key_D);
    h.project.run(QStringLiteral("UPDATE Initial SET [Level]=150 WHERE SectionID=1 AND Chainage=0 AND Offset=3"));
    QTest::keyClick(v->canvas(), Qt::Key_Return);
    QCOMPARE(h.errors.messages, QStringList(QStringLiteral("No stored point at 3.000, ") + level
                                            + QStringLiteral(" was found; nothing was changed.")));
    QCOMPARE(initialRows(h, "Offset=3 AND [Level]=150"), 1);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
}

void SectionViewerTest::refusedEditsWriteNothing_data()
{
    QTest::addColumn<bool>("longSection");
    QTest::addColumn<double>("selected"); // the offset (or chainage) clicked first
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message");
    QTest::newRow("ground level 999") << false << 3.0 << u"C"_s << u"3"_s << u"999"_s
                                      << u"Level 999 is outside 50 to 200"_s;
    QTest::newRow("ground point at a stored offset")
        << false << 3.0 << u"A"_s << u"3"_s << u"101"_s << u"offset 3 is already in Initial Levels at chainage 0.000"_s;
    QTest::newRow("ground point moved onto another")
        << false << 3.0 << u"C"_s << u"-3"_s << u"101"_s
        << u"offset -3 is already in Initial Levels at chainage 0.000"_s;
    QTest::newRow("ground point beyond 100, level 20")
        << false << 3.0 << u"A"_s << u"100.5"_s << u"20"_s
        << u"Offset 100.5 is outside -100 to 100; Level 20 is outside 50 to 200"_s;
    QTest::newRow("design level 999") << true << 0.5 << u"C"_s << u"0.5"_s << u"999"_s
                                      << u"Level 999 is outside 50 to 200"_s;
    QTest::newRow("design level 20 added") << true << 0.06 << u"A"_s << u"0.06"_s << u"20"_s
                                           << u"Level 20 is outside 50 to 200"_s;
    QTest::newRow("design level added where one is")
        << true << 0.5 << u"A"_s << u"0.5"_s << u"99"_s << u"chainage 0.500 is already in Design Levels"_s;
}

// A change or an add that the level check would refuse, or that puts a
// second point where the table has one, is refused before anything is
// written: one message, the table and the picture as they were, the
// stored point selected again, and the section's quantities still run.
void SectionViewerTest::refusedEditsWriteNothing()
{
    QFETCH(bool, longSection);
    QFETCH(double, selected);
    QFETCH(QString, edit);
    QFETCH(QString, position);
    QFETCH(QString, level);
    QFETCH(QString, message);
    ViewerHarness h;
    SectionViewer* v = h.open(longSection ? SectionViewer::Mode::LongSection : SectionViewer::Mode::CrossSection);
    const QString table = longSection ? u"DesignLevels"_s : u"Initial"_s;
    const QStringList rowsBefore = tableRows(h, table);
    clickAt(v, selected, 100);
    const QString offsetShown = v->offsetEdit()->text();
    const QString levelShown = v->levelEdit()->text();
    const QImage picture = v->canvas()->image().copy();
    QTest::keyClick(v->canvas(), edit.at(0).toLatin1());
    QVERIFY(v->editMode() != SectionViewer::EditMode::Idle);
    typeInto(v->offsetEdit(), position);
    typeInto(v->levelEdit(), level);
    QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    QCOMPARE(h.errors.messages, QStringList{message});
    ViewerHarness::snapshot(v, u"refused-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    QCOMPARE(tableRows(h, table), rowsBefore);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QVERIFY(v->addButton()->isEnabled());
    QVERIFY(v->offsetEdit()->isReadOnly());
    QVERIFY(!v->statusMessage()->isVisibleTo(v));
    QCOMPARE(v->offsetEdit()->text(), offsetShown);
    QCOMPARE(v->levelEdit()->text(), levelShown);
    QVERIFY(v->canvas()->image() == picture);
    h.errors.messages.clear();
    QVERIFY(!h.engines->quantityEngine().checkLevels());
    QCOMPARE(h.errors.messages, QStringList());
}

void SectionViewerTest::cancelRestoresSelection()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    clickAt(v, 3, 101);
    const QString level = v->levelEdit()->text();
    const QPointF marker = v->marker().value();
    v->changeButton()->click();
    QVERIFY(!v->offsetEdit()->isReadOnly());
    const QPointF picked = clickAt(v, 7.25, 102.5);
    QVERIFY(std::fabs(picked.x() - 7.25) < 0.02 && std::fabs(picked.y() - 102.5) < 0.02);
    QCOMPARE(v->offsetEdit()->text(), NumberFormat::fixedText(picked.x(), 3));
    QCOMPARE(v->levelEdit()->text(), NumberFormat::fixedText(picked.y(), 3));
    QTest::keyClick(v->levelEdit(), Qt::Key_Escape);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("3.000"));
    QCOMPARE(v->levelEdit()->text(), level);
    QCOMPARE(v->marker().value(), marker);
    QVERIFY(v->offsetEdit()->isReadOnly());
    QCOMPARE(initialRows(h, "Offset > 7"), initialRows(h, "Offset >= 9"));
    // A cancelled delete leaves selection and marker as they were.
    QTest::keyClick(v->canvas(), Qt::Key_D);
    QTest::keyClick(v->canvas(), Qt::Key_N);
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("3.000"));
    QCOMPARE(v->marker().value(), marker);
    QCOMPARE(initialRows(h, "Offset=3"), 1);
}

void SectionViewerTest::cancelledAddWithoutSelectionLeavesPlaceholders()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    const QImage before = v->canvas()->image().copy();
    v->addButton()->click();
    clickAt(v, 2, 101);
    QVERIFY(v->marker());
    v->noButton()->click();
    QCOMPARE(v->offsetEdit()->text(), QString());
    QCOMPARE(v->levelEdit()->text(), QString());
    QVERIFY(!v->marker());
    QVERIFY(v->canvas()->image() == before);
}

void SectionViewerTest::emptySectionOpensEmpty()
{
    ViewerHarness h;
    h.session.setSectionId(2);
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    for (QPushButton* b : {v->firstButton(), v->previousButton(), v->nextButton(), v->lastButton(), v->goButton(),
                           v->addButton(), v->changeButton(), v->deleteButton()})
        b->click();
    clickAt(v, 0, 100);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QCOMPARE(v->chainageEdit()->text(), QString());
    QCOMPARE(h.errors.messages, QStringList());
    // The canvas carries a note instead of a drawing.
    bool inked = false;
    for (int x = 0; x < 200 && !inked; ++x)
        for (int y = 0; y < 20 && !inked; ++y)
            inked = v->canvas()->image().pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked);
}

void SectionViewerTest::refusedLevelsLeaveTheViewEmpty_data()
{
    QTest::addColumn<bool>("longSection");
    QTest::newRow("cross-section") << false;
    QTest::newRow("longitudinal section") << true;
}

// A level out of range at chainage 0: the level check reports it; the
// cross-section of that chainage is not drawn (the next one is), the
// longitudinal section shows its frame without series.
void SectionViewerTest::refusedLevelsLeaveTheViewEmpty()
{
    QFETCH(bool, longSection);
    ViewerHarness h(true, QStringLiteral("UPDATE Initial SET [Level]=20 WHERE SectionID=1 AND Chainage=0 AND Offset=0"));
    SectionViewer* v = h.open(longSection ? SectionViewer::Mode::LongSection : SectionViewer::Mode::CrossSection);
    QCOMPARE(h.errors.messages.size(), 1);
    QVERIFY(h.errors.messages[0].contains(QStringLiteral("Level [20]")));
    const QImage& image = v->canvas()->image();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    if (longSection) {
        QVERIFY(inked > 0); // the frame and its titles
        QVERIFY(h.errors.messages.size() == 1);
        clickAt(v, 0.05, 100);
        QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.040"));
        return;
    }
    QCOMPARE(inked, 0);
    QCOMPARE(v->chainageEdit()->text(), QString());
    v->nextButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.020"));
    v->previousButton()->click();
    QCOMPARE(v->chainageEdit()->text(), QStringLiteral("0.020"));
    QCOMPARE(h.errors.messages.size(), 2);
}

void SectionViewerTest::survivesATinyWindow()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    const QRect viewport = v->viewport()->geometry();
    v->resize(10, 60); // 900 twips high: below the band and the bars
    QCoreApplication::processEvents();
    QCOMPARE(v->viewport()->geometry(), viewport);
    v->resize(900, 600);
    QCoreApplication::processEvents();
    QCOMPARE(v->viewport()->geometry(), viewport);
}

void SectionViewerTest::controlBandShowsEveryCaption_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("cross-section") << int(SectionViewer::Mode::CrossSection) << 11;
    QTest::newRow("cross-section, twice the font") << int(SectionViewer::Mode::CrossSection) << 22;
    QTest::newRow("long section") << int(SectionViewer::Mode::LongSection) << 11;
    QTest::newRow("long section, twice the font") << int(SectionViewer::Mode::LongSection) << 22;
}

// Every caption and button of the band shows its whole text, no control
// overlaps another, and the drawing starts below the band.
void SectionViewerTest::controlBandShowsEveryCaption()
{
    QFETCH(int, mode);
    QFETCH(int, fontPixels);
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode(mode), QSize(1000, 600));
    QFont font = v->font();
    font.setPixelSize(fontPixels);
    v->setFont(font);
    QCoreApplication::processEvents();
    QWidget* band = v->controlBand();
    QList<QWidget*> controls;
    for (QWidget* w : band->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            controls << w;
    QVERIFY(controls.size() >= 7); // the long section hides the chainage controls and the areas
    for (QWidget* w : controls) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            text = button->text();
        if (!text.isEmpty())
            QVERIFY2(w->width() >= w->fontMetrics().horizontalAdvance(text)
                         && w->height() >= w->fontMetrics().height(),
                     qPrintable(w->objectName()));
        QVERIFY2(band->rect().contains(w->geometry()), qPrintable(w->objectName()));
        for (QWidget* other : controls)
            QVERIFY2(other == w || !w->geometry().intersects(other->geometry()),
                     qPrintable(w->objectName() + u' ' + other->objectName()));
    }
    QVERIFY(v->viewport()->y() >= band->height());
}

void SectionViewerTest::longSectionWindowAndScroll()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(v->windowTitle(), QStringLiteral("Longitudinal Section"));
    QCOMPARE(v->offsetLabel()->text(), QStringLiteral("Chainage :"));
    QVERIFY(!v->goButton()->isVisibleTo(v));
    ViewerHarness::snapshot(v, QStringLiteral("long-section"));
    // The window spans the canvas; the bar ends where the last chainage
    // comes in.
    QCOMPARE(v->windowSpan(), (Twips::fromPixels(900) / 400 - 4.25) / 40);
    const int inside = v->chainageCursor().countBetween(0, float(v->windowSpan()));
    QCOMPARE(v->horizontalBar()->maximum(), 101 - inside + 1);
    QCOMPARE(v->horizontalBar()->minimum(), 1);
    v->horizontalBar()->setValue(11);
    QCOMPARE(v->mapping().currentChainage, double(0.2f));
    v->scrollByWheel(-120);
    QCOMPARE(v->horizontalBar()->value(), 16);
    QCOMPARE(v->mapping().currentChainage, double(0.3f));
    for (int i = 0; i < 4; ++i)
        v->scrollByWheel(120);
    QCOMPARE(v->horizontalBar()->value(), 1);
    QCOMPARE(v->mapping().currentChainage, 0.0);
    h.session.setUseExecutedLevels(true);
    v->horizontalBar()->setValue(2);
    QCOMPARE(v->mapping().tableHeight, 10.5);
    ViewerHarness::snapshot(v, QStringLiteral("long-section-executed"));
}

void SectionViewerTest::longSectionRefusesInterpolatedPoints()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    clickAt(v, 0.021, 100); // nearest DesignQty chainage 0.020, no DesignLevels row
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.020"));
    bool interpolated = false;
    const float level = h.engines->designEngine().designLevelAt(0.02f, interpolated, true);
    QVERIFY(interpolated);
    QCOMPARE(v->levelEdit()->text(), NumberFormat::fixedText(level, 3));
    QVERIFY(v->marker());
    v->changeButton()->click();
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QTest::keyClick(v->canvas(), Qt::Key_D);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Idle);
    QCOMPARE(h.errors.messages, QStringList({QStringLiteral("You cannot change an interpolated point!"),
                                             QStringLiteral("You cannot delete an interpolated point!")}));
    // Adding is allowed.
    QTest::keyClick(v->canvas(), Qt::Key_A);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Add);
}

void SectionViewerTest::longSectionChangeRecomputesAreas()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    const double cutBefore = storedCut(h, "0.02");
    clickAt(v, 0.0, 100);
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.000"));
    QCOMPARE(v->levelEdit()->text(), QStringLiteral("100.000"));
    QTest::keyClick(v->canvas(), Qt::Key_C);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Change);
    clickAt(v, 0.0, 100.5);
    // The chainage snaps to the DesignQty row; the level is the one typed.
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.000"));
    typeInto(v->levelEdit(), QStringLiteral("100.5"));
    QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM DesignLevels WHERE SectionID=1 AND Chainage=0")).toDouble(),
             100.5);
    // The design line moved over the stretch up to 0.5: the areas of 0.02
    // were computed again; the point stays selected and marked.
    QVERIFY(storedCut(h, "0.02") != cutBefore);
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.000"));
    QVERIFY(v->marker());
}

void SectionViewerTest::longSectionAddAndDelete()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    const auto designRows = [&h](const char* where) {
        return h.scalar(QStringLiteral("SELECT Count(*) FROM DesignLevels WHERE SectionID=1 AND ") + QLatin1String(where))
            .toInt();
    };
    clickAt(v, 0.1, 100);
    QTest::keyClick(v->canvas(), Qt::Key_A);
    clickAt(v, 0.061, 100.2); // snaps to the DesignQty chainage 0.060
    QCOMPARE(v->offsetEdit()->text(), QStringLiteral("0.060"));
    typeInto(v->levelEdit(), QStringLiteral("99.95"));
    QTest::keyClick(v->levelEdit(), Qt::Key_Return);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(designRows("Chainage=0.06 AND [Level]=99.95"), 1);
    QCOMPARE(v->levelEdit()->text(), QStringLiteral("99.950"));
    // Now a point of its own: it can be deleted.
    QTest::keyClick(v->canvas(), Qt::Key_D);
    QCOMPARE(v->editMode(), SectionViewer::EditMode::Delete);
    QCOMPARE(v->statusMessage()->text(),
             QStringLiteral("Are you sure you want to delete the selected point at offset 0.060?"));
    v->yesButton()->click();
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(designRows("Chainage > 0.05 AND Chainage < 0.07"), 0);
    QCOMPARE(v->offsetEdit()->text(), QString());
    QVERIFY(!v->marker());
}

void SectionViewerTest::longSectionNeedsTwoChainages()
{
    ViewerHarness h(false, QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES "
                                          "(1, 0, -5, 101), (1, 0, 0, 100), (1, 0, 5, 101)"));
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    QCOMPARE(h.errors.messages,
             QStringList(QStringLiteral("Insufficient levels to plot L-Section. Atleast 2 sections are required.")));
    QVERIFY(!v->horizontalBar()->isEnabled());
    clickAt(v, 0, 100);
    QCOMPARE(v->offsetEdit()->text(), QString());
}

ORVELTA_TEST(SectionViewerTest)
void SectionViewerTest::longSectionReadsTheSectionOnce()
{
    // Opening the longitudinal view reads the section's Initial rows once:
    // the level check sees the rows that draw the ground.
    ViewerHarness h;
    h.document.prepareQuantities();
    QStringList statements;
    const auto trace = [](unsigned, void* context, void* statement, void*) -> int {
        static_cast<QStringList*>(context)->append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
        return 0;
    };
    sqlite3_trace_v2(h.session.database().handle(), SQLITE_TRACE_STMT, trace, &statements);
    SectionViewer* v = h.open(SectionViewer::Mode::LongSection);
    sqlite3_trace_v2(h.session.database().handle(), 0, nullptr, nullptr);
    QVERIFY(v);
    QVERIFY(h.errors.messages.isEmpty());
    QStringList sectionReads;
    for (const QString& sql : statements) {
        if (sql.contains(u"FROM Initial WHERE SectionID=?"_s, Qt::CaseInsensitive) && !sql.contains(u"Chainage="_s)
            && !sql.contains(u"Chainage>="_s))
            sectionReads << sql;
    }
    QVERIFY2(sectionReads.size() == 1, qPrintable(sectionReads.join(u'\n')));
}

#include "SectionViewerTest.moc"
