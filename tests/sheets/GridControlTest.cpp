#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "sheets/GridModel.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/GridView.h"
#include "sheets/SheetKind.h"
#include "sheets/SheetLayouts.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QPointer>
#include <QFont>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char* kLevels =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'Demo', '2026', 'North');"
    "INSERT INTO Sections (ID, PackageID, Description) VALUES (1, 1, 'Main');"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, -10, 100), (1, 0, 0, 101), (1, 0, 10, 102),"
    " (1, 0.02, -10, 100.5), (1, 0.02, 0, 101.5), (1, 0.02, 10, 102.5);";

} // namespace

// The grid component over a recordset: its model, the row write and freezing.
class GridControlTest : public QObject {
    Q_OBJECT
private slots:
    void modelPassesTesterThroughEdits();
    void updateRowStoresExactlyThatRow();
    void updateRowRefusal_data();
    void updateRowRefusal();
    void frozenColumnStaysInView();
    void unboundGridForComputedSheets();
    void rowColours_data();
    void rowColours();
    void layoutAlignsCellsAndEditor_data();
    void layoutAlignsCellsAndEditor();
    void showsTheFirstPageBeforeCountingTheRows_data();
    void showsTheFirstPageBeforeCountingTheRows();
    void aCountRefusedByALockIsReportedOnce();
    void theCountRunsBesideTheWindow();
    void endingTheSheetMidCountIsClean_data();
    void endingTheSheetMidCountIsClean();
};

void GridControlTest::modelPassesTesterThroughEdits()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(g->cols(), 3);
    QCOMPARE(g->rows(), 6);
    g->setText(0, 2, QStringLiteral("99.5"));
    g->updateRow(0);
    g->selectRows({1});
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(w->deleteRecord(QString()));
    QCOMPARE(g->rows(), 5);
    w->filterData(QStringLiteral("[Offset] = '0'"));
    QCOMPARE(g->rows(), 1);
    w->filterData(QString());
    QCOMPARE(g->rows(), 5);
    g->deleteCols(1, 1);
    QCOMPARE(g->cols(), 2);
    QCOMPARE(g->text(-1, 1), QStringLiteral("Level"));
    w->refreshData();
    QCOMPARE(g->cols(), 2);
    // Read again for a change made elsewhere, with an edit kept unsaved.
    g->setText(2, 1, QStringLiteral("98"));
    w->refreshKeepingEdits();
    QVERIFY(g->rowPending(2));
    QCOMPARE(g->text(2, 1), QStringLiteral("98"));
}

void GridControlTest::updateRowStoresExactlyThatRow()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    const QString id0 = h.scalar(QStringLiteral("SELECT ID FROM Initial WHERE Offset=-10 AND Chainage=0")).toString();
    const QString id1 = h.scalar(QStringLiteral("SELECT ID FROM Initial WHERE Offset=0 AND Chainage=0")).toString();
    g->setText(0, 2, QStringLiteral("1.1"));
    g->setText(0, 1, QString());
    g->setText(1, 2, QStringLiteral("55"));
    g->updateRow(0);
    // 1.1 passes through the 32-bit float and its 7-digit text.
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=") + id0).toDouble(),
             Single::fromDouble(1.1));
    QVERIFY(h.scalar(QStringLiteral("SELECT Offset FROM Initial WHERE ID=") + id0).isNull());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=") + id1).toDouble(), 101.0);
    QVERIFY(!g->rowPending(0));
    QVERIFY(g->rowPending(1));
    QCOMPARE(g->text(0, 2), QStringLiteral("1.1"));
}

void GridControlTest::updateRowRefusal_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("text in a number column") << QStringLiteral("abc") << QStringLiteral("not a number");
    QTest::newRow("nan is no number") << QStringLiteral("nan") << QStringLiteral("not a number");
    QTest::newRow("inf is no number") << QStringLiteral("-inf") << QStringLiteral("not a number");
    QTest::newRow("beyond the 32-bit range") << QStringLiteral("1e39") << QStringLiteral("not a number");
    QTest::newRow("refused by the database") << QStringLiteral("666") << QStringLiteral("level refused");
}

void GridControlTest::updateRowRefusal()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SheetHarness h(false, QString::fromLatin1(kLevels));
    h.session.database().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Initial WHEN NEW.[Level] = 666 "
        "BEGIN SELECT RAISE(ABORT, 'level refused'); END"));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    g->setText(0, 2, typed);
    try {
        g->updateRow(0);
        QFAIL("the refused row was reported as stored");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(message), qPrintable(e.description()));
    }
    QVERIFY(g->rowPending(0));
    QCOMPARE(g->text(0, 2), typed);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE [Level]=100")).toInt(), 1);
}

void GridControlTest::frozenColumnStaysInView()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    // A sheet narrower than its columns scrolls sideways.
    w->subWindow()->resize(160, 300);
    QCoreApplication::processEvents();
    QVERIFY(g->colWidth(0) + g->colWidth(1) + g->colWidth(2) > g->view()->viewport()->width());
    w->freezeCol();
    QVERIFY(g->freeze());
    QCOMPARE(g->frozenCols(), 1);
    QScrollBar* bar = g->view()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QVERIFY(g->view()->columnViewportPosition(0) < 0);
    GridView* frozen = g->frozenView();
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->x(), g->view()->verticalHeader()->width() + g->view()->frameWidth());
    QCOMPARE(frozen->columnViewportPosition(0), 0);
    QVERIFY(frozen->isColumnHidden(1));
    QCOMPARE(frozen->indexAt(QPoint(5, 5)).data().toString(), QStringLiteral("Demo"));
    w->freezeCol();
    QVERIFY(!g->freeze());
    QVERIFY(!frozen->isVisible());
}

void GridControlTest::unboundGridForComputedSheets()
{
    GridControl g;
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.setCols(5);
    QCOMPARE(g.cols(), 5);
    QCOMPARE(g.rows(), 0);
    g.addRows(3);
    QCOMPARE(g.rows(), 4);
    g.addRows(1);
    QCOMPARE(g.rows(), 4);
    g.setText(-1, 0, QStringLiteral("Chainage"));
    g.setText(3, 4, QStringLiteral("12.50 Sqm."));
    g.setCellEmphasis(3, 4, true);
    QCOMPARE(g.text(-1, 0), QStringLiteral("Chainage"));
    QCOMPARE(g.text(3, 4), QStringLiteral("12.50 Sqm."));
    QVERIFY(g.model()->index(3, 4).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(g.text(9, 9), QString());
    g.deleteCols(3, 2);
    QCOMPARE(g.cols(), 3);
}

void GridControlTest::rowColours_data()
{
    // Row 1 has its own text colour, and cell (1, 2) one over it; row 2 is
    // selected; the highlighted block is cell (0, 0).
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back");
    const QColor selected(0, 120, 215);
    const QColor block(0, 128, 192);
    QTest::newRow("plain cell") << 0 << 1 << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("row colour") << 1 << 0 << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("cell over row") << 1 << 2 << QColor(Qt::darkGreen) << QColor(Qt::yellow);
    QTest::newRow("selected row") << 2 << 1 << QColor(Qt::white) << selected;
    QTest::newRow("selected over cell colour") << 2 << 2 << QColor(Qt::white) << selected;
    QTest::newRow("highlighted block") << 0 << 0 << QColor(Qt::white) << block;
}

void GridControlTest::rowColours()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    GridControl g;
    g.setCols(3);
    g.addRows(2);
    g.setRowForeColor(1, Qt::red);
    g.setCellForeColor(1, 2, Qt::darkGreen);
    g.setCellBackColor(1, 2, Qt::yellow);
    g.setCellForeColor(2, 2, Qt::blue);
    g.selectRows({2});
    g.setHighlight(QRect(0, 0, 1, 1));
    const QModelIndex cell = g.model()->index(row, col);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), fore);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), back);
}

void GridControlTest::layoutAlignsCellsAndEditor_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("col");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::newRow("package name") << u"Package"_s << 0 << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("package phase") << u"Package"_s << 1 << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("package district") << u"Package"_s << 2 << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("initial level") << u"Initial"_s << 2 << Qt::Alignment(Qt::AlignRight);
}

// What the cell shows and the editor that opens on it take the column's
// alignment, centred vertically.
void GridControlTest::layoutAlignsCellsAndEditor()
{
    QFETCH(QString, sheet);
    QFETCH(int, col);
    QFETCH(Qt::Alignment, alignment);
    SheetHarness h(false, QString::fromLatin1(kLevels));
    DataSheetWindow* w = h.open(sheet);
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(g->colAlignment(col), alignment);
    QCOMPARE(g->model()->index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             alignment | Qt::AlignVCenter);
    SheetInput::clickCell(g, 0, col);
    g->startEdit();
    auto* editor = qobject_cast<QLineEdit*>(g->editor());
    QVERIFY(editor);
    QCOMPARE(editor->alignment(), alignment | Qt::AlignVCenter);
}

void GridControlTest::showsTheFirstPageBeforeCountingTheRows_data()
{
    using Ask = std::function<void(GridControl*)>;
    QTest::addColumn<Ask>("ask");
    QTest::newRow("first screen painted") << Ask([](GridControl* g) { g->view()->viewport()->repaint(); });
    QTest::newRow("every row asked for") << Ask([](GridControl* g) { QVERIFY(g->rows() > Recordset::kPageRows); });
    QTest::newRow("scrolled to the last row shown") << Ask([](GridControl* g) { g->view()->scrollToBottom(); });
    QTest::newRow("scrolled to a row not counted yet") << Ask([](GridControl* g) {
        g->setTopRow(2 * Recordset::kPageRows);
        QCOMPARE(g->topRow(), 2 * Recordset::kPageRows);
    });
    QTest::newRow("gone to a row not counted yet") << Ask([](GridControl* g) {
        g->gotoCell(2 * Recordset::kPageRows, 1);
        QCOMPARE(g->currentRow(), 2 * Recordset::kPageRows);
        QVERIFY(g->bottomRow() >= 2 * Recordset::kPageRows);
    });
    // The tester checks the signals of the rows counted against the rows.
    QTest::newRow("asked by the model tester") << Ask([](GridControl* g) {
        QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    });
}

void GridControlTest::showsTheFirstPageBeforeCountingTheRows()
{
    using Ask = std::function<void(GridControl*)>;
    QFETCH(Ask, ask);
    SheetHarness h;
    const int rows = h.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toInt();
    QVERIFY(rows > Recordset::kPageRows);
    DataSheetWindow* w = SheetLayouts::newSheet(&h.area, h.state, h.document, h.prompt, h.errors);
    QVERIFY(SheetLayouts::showLevelSheet(w, SheetKind::Initial));
    GridControl* g = w->grid();
    GridModel* model = g->model();
    // Opened and shown: the first page, the rows not counted yet.
    QCOMPARE(model->rowCount(), Recordset::kPageRows);
    QVERIFY(model->canFetchMore(QModelIndex()));
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    ask(g);
    QTRY_COMPARE(model->rowCount(), rows);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), Recordset::kPageRows);
    QCOMPARE(inserted.at(0).at(2).toInt(), rows - 1);
    QVERIFY(!model->canFetchMore(QModelIndex()));
    QCOMPARE(g->text(rows - 1, 0), model->text(rows - 1, 0));
    QVERIFY(!g->text(rows - 1, 0).isEmpty());
}

void GridControlTest::aCountRefusedByALockIsReportedOnce()
{
    SheetHarness h;
    const int rows = h.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toInt();
    DataSheetWindow* w = SheetLayouts::newSheet(&h.area, h.state, h.document, h.prompt, h.errors);
    QVERIFY(SheetLayouts::showLevelSheet(w, SheetKind::Initial));
    GridControl* g = w->grid();
    QCOMPARE(g->model()->rowCount(), Recordset::kPageRows);
    // Another program holds the file for writing.
    Database other;
    QString error;
    QVERIFY2(other.open(h.project.path(), TestEnvironment::password(), &error), qPrintable(error));
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    QCOMPARE(g->rows(), Recordset::kPageRows);
    QCOMPARE(h.errors.messages.size(), 1);
    QVERIFY2(h.errors.messages.at(0).startsWith(u"Only the first 256 rows of this sheet could be read: "_s),
             qPrintable(h.errors.messages.at(0)));
    // Not tried again, and not told again, until the sheet is read again.
    QVERIFY(!g->model()->canFetchMore(QModelIndex()));
    g->view()->viewport()->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(g->rows(), Recordset::kPageRows);
    QCOMPARE(h.errors.messages.size(), 1);
    other.execute(QStringLiteral("ROLLBACK"));
    w->refreshData();
    QCOMPARE(g->rows(), rows);
    QCOMPARE(h.errors.messages.size(), 1);
}

void GridControlTest::theCountRunsBesideTheWindow()
{
    SheetHarness h;
    const int rows = h.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toInt();
    DataSheetWindow* w = SheetLayouts::newSheet(&h.area, h.state, h.document, h.prompt, h.errors);
    QVERIFY(SheetLayouts::showLevelSheet(w, SheetKind::Initial));
    GridModel* model = w->grid()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    // Asked for as the view asks after its first paint: the count is on
    // its way and arrives through the window's events.
    model->fetchMore(QModelIndex());
    QVERIFY(model->counting());
    QCOMPARE(model->rowCount(), Recordset::kPageRows);
    QVERIFY(!model->canFetchMore(QModelIndex()) || model->counting());
    QTRY_COMPARE(model->rowCount(), rows);
    QVERIFY(!model->counting());
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(w->grid()->text(rows - 1, 0), model->text(rows - 1, 0));
    QVERIFY(h.errors.messages.isEmpty());
    // The last rows, reached through the rows the count brought.
    w->grid()->setBottomRow(rows - 1);
    QCOMPARE(w->grid()->bottomRow(), rows - 1);
    SheetHarness::snapshot(&h.area, u"sheets-initial-counted-last-rows"_s);
}

void GridControlTest::endingTheSheetMidCountIsClean_data()
{
    // Each while the count waits for a lock that another program holds
    // (it would wait 3 s): the count is stopped, nothing is told, and the
    // window's thread is not held up.
    QTest::addColumn<QString>("how");
    QTest::newRow("the sheet closed") << u"close sheet"_s;
    QTest::newRow("the document closed") << u"close document"_s;
}

void GridControlTest::endingTheSheetMidCountIsClean()
{
    QFETCH(QString, how);
    SheetHarness h;
    const int rows = h.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toInt();
    DataSheetWindow* w = SheetLayouts::newSheet(&h.area, h.state, h.document, h.prompt, h.errors);
    QVERIFY(SheetLayouts::showLevelSheet(w, SheetKind::Initial));
    QPointer<GridModel> model = w->grid()->model();
    Database other;
    QString error;
    QVERIFY2(other.open(h.project.path(), TestEnvironment::password(), &error), qPrintable(error));
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    model->fetchMore(QModelIndex());
    QVERIFY(model->counting());
    QTest::qWait(100);
    QElapsedTimer ending;
    ending.start();
    if (how == u"close sheet"_s) {
        w->subWindow()->close();
        SheetHarness::settle();
        QVERIFY(!model);
    } else {
        h.document.closeDatabase();
    }
    // Well under the 3 s a lock is waited for, with room for a busy machine.
    QVERIFY2(ending.elapsed() < 2000, qPrintable(QString::number(ending.elapsed())));
    other.rollback();
    if (how == u"close document"_s) {
        // The count has its own connection: it goes on once the lock is
        // gone and its rows come to the sheet of the closed document.
        QTRY_COMPARE(model->rowCount(), rows);
        w->subWindow()->close();
        SheetHarness::settle();
    }
    QVERIFY2(h.errors.messages.isEmpty(), qPrintable(h.errors.messages.join(u'\n')));
}

ORVELTA_TEST(GridControlTest)
#include "GridControlTest.moc"
