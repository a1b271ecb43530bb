#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProgressSink.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityStatusBar.h"
#include "sheets/GridControl.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"
#include "sheets/QuantityReportWindow.h"
#include "sheets/WheelScroller.h"

#include <QFont>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Section 1: a flat bed at the design level 100, bed edges 4 m either side
// of the centre line, side slopes 2:1. Ground level at 101 gives a cut area
// of 8 x 1 + 2 x (2 x 1 / 2) = 10; the same ground with its centre point
// raised to 102 adds 2 x (4 x 1 / 2) = 4, so 14.
const char* const kSection =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'P', '2026', 'N');"
    "INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) VALUES (1, 1, 'S', 'T', 1);"
    "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
    " (1, 2, 'L', '4', '$LP_Val'), (1, 3, 'R', '4', '$RP_Val');"
    "INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"
    " (1, 1, 'CUT', '0', '9999', 'B'), (1, 2, 'FILL', '0', '9999', 'B');"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), (20, 100, 1);"
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
    " VALUES (0, 8, 1, 1, 1, 1, 2, 2, 1);";

QString ground(const QString& table, double chainage, const QList<QPointF>& points)
{
    QString sql;
    for (const QPointF& p : points)
        sql += QStringLiteral("INSERT INTO %1 (SectionID, Chainage, Offset, [Level]) VALUES (1, %2, %3, %4);")
                   .arg(table, Single::text(chainage), Single::text(p.x()),
                        Single::text(p.y()));
    return sql;
}

QString flatGround(double chainage, double centre = 101)
{
    return ground(QStringLiteral("Initial"), chainage,
                  {{-20, 101}, {-10, 101}, {-4, 101}, {0, centre}, {4, 101}, {10, 101}, {20, 101}});
}

class RecordingProgress : public ProgressSink {
public:
    QStringList captions;
    int shown = 0, closed = 0;
    void show() override { ++shown; }
    void setProperties(const QString& caption, int, bool) override { captions << caption; }
    void updateValue(int) override {}
    void close() override { ++closed; }
};

class RecordingStatusBar : public QuantityStatusBar {
public:
    QStringList panels{QString(), QString(), QString(), QString()};
    void setPanelText(int panel, const QString& text) override { panels[panel] = text; }
};

struct Fixture {
    explicit Fixture(const QString& sql) : project(false, QString::fromLatin1(kSection) + sql)
    {
        openDocument(document, project, errors);
        engine().setProgressSink(&progress);
        engine().setStatusBar(&status);
        area.resize(900, 700);
        area.show();
    }
    QuantityEngine& engine() { return document.engines()->quantityEngine(); }
    QuantityReportWindow* summary() { return QuantityReportWindow::showQuantitySummary(&area, document, &progress); }
    QuantityReportWindow* areas(float c)
    {
        return QuantityReportWindow::showAreaDetails(&area, document, c, session.useExecutedLevels(), errors);
    }
    static bool bold(GridControl* grid, int row, int col)
    {
        return grid->model()->data(grid->model()->index(row, col), Qt::FontRole).value<QFont>().bold();
    }

    TestProject project;
    RecordingErrorSink errors;
    RecordingProgress progress;
    RecordingStatusBar status;
    ProjectDocument document;
    ProjectSession& session = document.session();
    QMdiArea area;
};

QString fixed(double value, int decimals)
{
    return NumberFormat::fixedText(value, decimals);
}

} // namespace

class QuantityReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void summaryOfTwoChainages();
    void summaryOfOneChainage();
    void levelErrorLeavesNoWindow();
    void incompleteSectionsStillShowASummary_data();
    void incompleteSectionsStillShowASummary();
    void areaDetails_data();
    void areaDetails();
    void executedLevelsSwitchedOffAfterAComputation();
    void summaryMarksChainagesWithoutExecutedLevels_data();
    void summaryMarksChainagesWithoutExecutedLevels();
    void wheelScrollsTwoRows();
    void rowHeaderDoubleClick();
    void typingChangesNothing();
};

void QuantityReportWindowTest::summaryOfTwoChainages()
{
    Fixture f(flatGround(1) + flatGround(1.02, 102));
    QuantityReportWindow* w = f.summary();
    QVERIFY2(w, qPrintable(f.errors.messages.join(u'\n')));
    QVERIFY(f.errors.messages.isEmpty());
    QCOMPARE(f.area.currentSubWindow()->widget(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Quantity Summary"));
    QCOMPARE(w->sheetKind(), SheetKind::QuantitySummary);

    GridControl* g = w->grid();
    QCOMPARE(g->cols(), 5);
    QCOMPARE(g->rows(), 3);
    QStringList titles;
    for (int col = 0; col < 5; ++col)
        titles << g->text(-1, col);
    QCOMPARE(titles, (QStringList{QStringLiteral("Chainage"), QStringLiteral("Cut Area"), QStringLiteral("Fill Area"), QStringLiteral("Cut Volume"), QStringLiteral("Fill Volume")}));
    const QStringList first{fixed(1, 3), fixed(10, 3), fixed(0, 3), QString(), QString()};
    const QStringList second{fixed(1.02, 3), fixed(14, 3), fixed(0, 3), fixed(240, 3), fixed(0, 3)};
    const QStringList totals{QString(), QString(), QString(), fixed(240, 2), fixed(0, 2)};
    for (int col = 0; col < 5; ++col) {
        QCOMPARE(g->text(0, col), first[col]);
        QCOMPARE(g->text(1, col), second[col]);
        QCOMPARE(g->text(2, col), totals[col]);
        // Only the two totals are emphasised.
        QCOMPARE(Fixture::bold(g, 2, col), col >= 3);
        QVERIFY(!Fixture::bold(g, 1, col));
    }
    QCOMPARE(f.status.panels[1], QStringLiteral("Cutting Volume : ") + fixed(240, 2) + QStringLiteral(" cum"));
    QCOMPARE(f.status.panels[2], QStringLiteral("Filling Volume : ") + fixed(0, 2) + QStringLiteral(" cum"));
    // The progress window: after the synchronisation of the chainages, the
    // run's caption, then each chainage; closed as often as shown.
    QCOMPARE(f.progress.captions.mid(f.progress.captions.indexOf(QStringLiteral("Quantity..."))),
             (QStringList{QStringLiteral("Quantity..."), QStringLiteral("Chainage : 1..."), QStringLiteral("Chainage : 1.02...")}));
    QCOMPARE(f.progress.closed, f.progress.shown);
    QVERIFY(g->redraw());
}

void QuantityReportWindowTest::summaryOfOneChainage()
{
    Fixture f(flatGround(1));
    QuantityReportWindow* w = f.summary();
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), 2);
    QCOMPARE(g->text(0, 1), fixed(10, 3));
    QCOMPARE(g->text(0, 3), QString());
    QCOMPARE(g->text(0, 4), QString());
    QCOMPARE(g->text(1, 3), fixed(0, 2));
    QCOMPARE(g->text(1, 4), fixed(0, 2));
}

void QuantityReportWindowTest::levelErrorLeavesNoWindow()
{
    // A level of 250 fails the level check: the check's message is all the
    // user gets, and no window, not even an empty one.
    Fixture f(flatGround(1) + ground(QStringLiteral("Initial"), 1.02, {{0, 250}}));
    QVERIFY(!f.summary());
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY(f.errors.messages.first().endsWith(QStringLiteral("in Initial Levels.")));
    QVERIFY(f.area.subWindowList().isEmpty());
    // The run's progress shows while the check reads the same rows; it is
    // closed again when the check stops the run.
    QCOMPARE(f.progress.closed, f.progress.shown);
    QVERIFY(f.status.panels[1].isEmpty());
}

void QuantityReportWindowTest::incompleteSectionsStillShowASummary_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("no Initial rows, so no DesignQty rows") << QString() << 1 << QString();
    QTest::newRow("no design levels")
        << QStringLiteral("DELETE FROM DesignLevels;") + flatGround(1) + flatGround(1.02) << 3
        << "Chainage : 1>Insufficient levels in design. Lower Design level not found";
}

void QuantityReportWindowTest::incompleteSectionsStillShowASummary()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(QString, message);
    Fixture f(sql);
    QuantityReportWindow* w = f.summary();
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), rows);
    // What could be computed: no areas, no volumes, totals of 0.
    for (int row = 0; row + 1 < rows; ++row)
        QCOMPARE(g->text(row, 1), fixed(0, 3));
    QCOMPARE(g->text(rows - 1, 3), fixed(0, 2));
    QCOMPARE(g->text(rows - 1, 4), fixed(0, 2));
    if (message.isEmpty())
        QVERIFY(f.errors.messages.isEmpty());
    else
        QCOMPARE(f.errors.messages.first(), message);
}

void QuantityReportWindowTest::areaDetails_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<int>("columns");
    QTest::newRow("without executed levels") << false << 10;
    QTest::newRow("with executed levels") << true << 19;
}

void QuantityReportWindowTest::areaDetails()
{
    QFETCH(bool, executed);
    QFETCH(int, columns);
    // Executed levels half a metre below the ground: executed cut and fill
    // areas (slots 3 to 6) are not all 0.
    Fixture f(flatGround(1)
              + ground(QStringLiteral("Executed"), 1,
                       {{-20, 100.5}, {-10, 100.5}, {-4, 100.5}, {0, 100.5}, {4, 100.5}, {10, 100.5}, {20, 100.5}}));
    f.session.setUseExecutedLevels(executed);
    QuantityReportWindow* w = f.areas(1);
    QVERIFY2(w, qPrintable(f.errors.messages.join(u'\n')));
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QCOMPARE(w->windowTitle(), QStringLiteral("Area Calculation for Chainage : 1"));
    QCOMPARE(w->sheetKind(), SheetKind::QuantityDetails);
    GridControl* g = w->grid();
    QCOMPARE(g->cols(), columns);
    QCOMPARE(g->text(-1, 0), QStringLiteral("Offset"));
    QCOMPARE(g->text(-1, 9), QStringLiteral("Fill Area"));
    // The executed-level columns carry their own titles in the window
    // (orvelta-cli and the export leave them untitled).
    const QStringList executedTitles{
        QStringLiteral("Executed Level"),      QStringLiteral("Depth of Cut to Exec"),
        QStringLiteral("Depth of Fill to Exec"), QStringLiteral("Avg Cut to Exec"),
        QStringLiteral("Avg Fill to Exec"),    QStringLiteral("Executed Cut Area"),
        QStringLiteral("Executed Fill Area"),  QStringLiteral("Cut Within Executed"),
        QStringLiteral("Fill Within Executed")};
    for (int col = 10; col < columns; ++col) {
        QCOMPARE(g->text(-1, col), executedTitles.at(col - 10));
        QCOMPARE(AreaDetailsGrid::title(col), QString());
    }

    const int summary = g->rows() - 1;
    QCOMPARE(g->text(summary, 8), fixed(10, 3));
    QCOMPARE(g->text(summary, 9), fixed(0, 3));
    for (int col = 0; col < columns; ++col) {
        const bool total = col == 8 || col == 9 || (executed && col >= 15 && col <= 18);
        QCOMPARE(Fixture::bold(g, summary, col), total);
    }
    if (executed) {
        // The executed cut of the whole bed and slopes: 0.5 m below ground.
        QVERIFY(g->text(summary, 15) != fixed(0, 3));
        bool executedLevelShown = false;
        for (int row = 0; row < summary; ++row)
            executedLevelShown = executedLevelShown || g->text(row, 10) == fixed(100.5, 3);
        QVERIFY(executedLevelShown);
    }
    // The rows are those of the table, the centre line among them.
    bool centre = false;
    for (int row = 0; row < summary; ++row)
        centre = centre || (g->text(row, 0) == fixed(0, 3) && g->text(row, 2) == fixed(100, 3));
    QVERIFY(centre);
}

void QuantityReportWindowTest::executedLevelsSwitchedOffAfterAComputation()
{
    Fixture f(flatGround(1)
              + ground(QStringLiteral("Executed"), 1, {{-20, 100.5}, {-4, 100.5}, {0, 100.5}, {4, 100.5}, {20, 100.5}}));
    f.session.setUseExecutedLevels(true);
    QVERIFY(f.areas(1));
    QVERIFY(f.engine().crossSection(1).quantityValues[3] > 0);
    f.session.setUseExecutedLevels(false);
    QuantityReportWindow* w = f.areas(1);
    QVERIFY(w);
    QCOMPARE(w->grid()->cols(), 10);
    // Computed again without them: no executed quantities are left over.
    const CrossSection without = f.engine().crossSection(1);
    for (int slot = 3; slot <= 6; ++slot)
        QCOMPARE(without.quantityValues[size_t(slot)], 0.0f);
    QCOMPARE(w->grid()->text(w->grid()->rows() - 1, 8), fixed(10, 3));
}

void QuantityReportWindowTest::summaryMarksChainagesWithoutExecutedLevels_data()
{
    QTest::addColumn<bool>("executed");
    QTest::newRow("executed levels in use") << true;
    QTest::newRow("not in use") << false;
}

// Executed levels at the middle one of three chainages: with them in use the
// other two rows are marked (their areas are 0 by rule), and a row above
// the totals says at how many chainages there are executed levels.
void QuantityReportWindowTest::summaryMarksChainagesWithoutExecutedLevels()
{
    QFETCH(bool, executed);
    Fixture f(flatGround(1) + flatGround(1.02) + flatGround(1.04)
              + ground(QStringLiteral("Executed"), 1.02,
                       {{-20, 100.5}, {-10, 100.5}, {-4, 100.5}, {0, 100.5}, {4, 100.5}, {10, 100.5}, {20, 100.5}}));
    f.session.setUseExecutedLevels(executed);
    QuantityReportWindow* w = f.summary();
    QVERIFY2(w, qPrintable(f.errors.messages.join(u'\n')));
    GridControl* g = w->grid();
    const QString tip = QStringLiteral("No executed levels at this chainage");
    for (int row = 0; row < 3; ++row) {
        const bool marked = executed && row != 1;
        for (int col = 0; col < 5; ++col) {
            QCOMPARE(g->cellToolTip(row, col), marked ? tip : QString());
            QCOMPARE(g->cellBackColor(row, col) != QColor(Qt::white), marked);
        }
    }
    const int totals = g->rows() - 1;
    QCOMPARE(totals, executed ? 4 : 3);
    QVERIFY(Fixture::bold(g, totals, 3));
    QVERIFY(!g->text(totals, 3).isEmpty());
    if (executed) {
        QCOMPARE(g->text(3, 0), QStringLiteral("Executed levels at 1 of 3 chainages"));
        QCOMPARE(g->view()->columnSpan(3, 0), 5);
        for (int col = 1; col < 5; ++col)
            QCOMPARE(g->text(3, col), QString());
    }
}

void QuantityReportWindowTest::wheelScrollsTwoRows()
{
    QString sql;
    for (int i = 0; i < 60; ++i)
        sql += flatGround(i * 0.02);
    Fixture f(sql);
    QuantityReportWindow* w = f.summary();
    QVERIFY(w);
    // The active report window receives the wheel.
    QCOMPARE(WheelScroller::hookedWindow(), w);
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), 61);
    const int bottom = g->bottomRow();
    w->scrollByWheel(-120);
    QCOMPARE(g->bottomRow(), bottom + 2);
    w->scrollByWheel(120);
    QCOMPARE(g->topRow(), 0);
    w->scrollByWheel(120);
    QCOMPARE(g->topRow(), 0);
    // At the end one row is left, then none.
    g->setBottomRow(g->rows() - 2);
    w->scrollByWheel(-120);
    QCOMPARE(g->bottomRow(), g->rows() - 1);
    w->scrollByWheel(-120);
    QCOMPARE(g->bottomRow(), g->rows() - 1);
}

void QuantityReportWindowTest::rowHeaderDoubleClick()
{
    Fixture f(flatGround(1) + flatGround(1.02));
    QuantityReportWindow* w = f.summary();
    QVERIFY(w);
    QSignalSpy spy(w, &QuantityReportWindow::rowHeaderDoubleClicked);
    QHeaderView* header = w->grid()->view()->verticalHeader();
    const QPoint p(header->width() / 2, header->sectionViewportPosition(1) + header->sectionSize(1) / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), 1);
    // A double-click on a cell is no row-header double-click.
    const QRect cell = w->grid()->view()->visualRect(w->grid()->model()->index(1, 1));
    QTest::mouseDClick(w->grid()->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(spy.size(), 1);
}

void QuantityReportWindowTest::typingChangesNothing()
{
    Fixture f(flatGround(1) + flatGround(1.02));
    QuantityReportWindow* w = f.summary();
    QVERIFY(w);
    GridControl* g = w->grid();
    g->gotoCell(0, 1);
    const QString before = g->text(0, 1);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_5, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(g->view(), key);
    const QRect cell = g->view()->visualRect(g->model()->index(0, 1));
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(!g->isEditing());
    QCOMPARE(g->text(0, 1), before);
    QVERIFY(g->pendingRows().isEmpty());
}

ORVELTA_TEST(QuantityReportWindowTest)
#include "QuantityReportWindowTest.moc"
