#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "sheets/GridModel.h"
#include "sheets/frmDataGrid.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QScrollBar>
#include <QTest>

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
};

void GridControlTest::modelPassesTesterThroughEdits()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    frmDataGrid* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->SCGrid1;
    QAbstractItemModelTester tester(g->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(g->Cols(), 3);
    QCOMPARE(g->Rows(), 6);
    g->SetText(0, 2, QStringLiteral("99.5"));
    g->UpdateRow(0);
    g->SelectRows({1});
    h.prompt.answers << Prompt::Answer::Yes;
    QVERIFY(w->DeleteRecord(QString()));
    QCOMPARE(g->Rows(), 5);
    w->FilterData(QStringLiteral("[Offset] = '0'"));
    QCOMPARE(g->Rows(), 1);
    w->FilterData(QString());
    QCOMPARE(g->Rows(), 5);
    g->DeleteCols(1, 1);
    QCOMPARE(g->Cols(), 2);
    QCOMPARE(g->Text(-1, 1), QStringLiteral("Level"));
    w->RefreshData();
    QCOMPARE(g->Cols(), 2);
}

void GridControlTest::updateRowStoresExactlyThatRow()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    frmDataGrid* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->SCGrid1;
    const QString id0 = h.scalar(QStringLiteral("SELECT ID FROM Initial WHERE Offset=-10 AND Chainage=0")).toString();
    const QString id1 = h.scalar(QStringLiteral("SELECT ID FROM Initial WHERE Offset=0 AND Chainage=0")).toString();
    g->SetText(0, 2, QStringLiteral("1.1"));
    g->SetText(0, 1, QString());
    g->SetText(1, 2, QStringLiteral("55"));
    g->UpdateRow(0);
    // 1.1 passes through the 32-bit float and its 7-digit text.
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=") + id0).toDouble(),
             NumberFormat::ToSingle(1.1));
    QVERIFY(h.scalar(QStringLiteral("SELECT Offset FROM Initial WHERE ID=") + id0).isNull());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=") + id1).toDouble(), 101.0);
    QVERIFY(!g->RowPending(0));
    QVERIFY(g->RowPending(1));
    QCOMPARE(g->Text(0, 2), QStringLiteral("1.1"));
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
    h.state.cnProject.execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Initial WHEN NEW.[Level] = 666 "
        "BEGIN SELECT RAISE(ABORT, 'level refused'); END"));
    frmDataGrid* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->SCGrid1;
    g->SetText(0, 2, typed);
    try {
        g->UpdateRow(0);
        QFAIL("the refused row was reported as stored");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(message), qPrintable(e.description()));
    }
    QVERIFY(g->RowPending(0));
    QCOMPARE(g->Text(0, 2), typed);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE [Level]=100")).toInt(), 1);
}

void GridControlTest::frozenColumnStaysInView()
{
    SheetHarness h(false, QString::fromLatin1(kLevels));
    frmDataGrid* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->SCGrid1;
    // Name takes the whole width, so the sheet scrolls sideways.
    QVERIFY(g->ColWidth(0) >= g->View()->viewport()->width() - 2);
    w->FreezeCol();
    QVERIFY(g->Freeze());
    QCOMPARE(g->FrozenCols(), 1);
    QScrollBar* bar = g->View()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QVERIFY(g->View()->columnViewportPosition(0) < 0);
    GridView* frozen = g->FrozenView();
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->x(), g->View()->verticalHeader()->width() + g->View()->frameWidth());
    QCOMPARE(frozen->columnViewportPosition(0), 0);
    QVERIFY(frozen->isColumnHidden(1));
    QCOMPARE(frozen->indexAt(QPoint(5, 5)).data().toString(), QStringLiteral("Demo"));
    w->FreezeCol();
    QVERIFY(!g->Freeze());
    QVERIFY(!frozen->isVisible());
}

void GridControlTest::unboundGridForComputedSheets()
{
    GridControl g;
    QAbstractItemModelTester tester(g.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.SetCols(5);
    QCOMPARE(g.Cols(), 5);
    QCOMPARE(g.Rows(), 0);
    g.AddRows(3);
    QCOMPARE(g.Rows(), 4);
    g.AddRows(1);
    QCOMPARE(g.Rows(), 4);
    g.SetText(-1, 0, QStringLiteral("Chainage"));
    g.SetText(3, 4, QStringLiteral("12.50 Sqm."));
    g.SetCellEmphasis(3, 4, true);
    QCOMPARE(g.Text(-1, 0), QStringLiteral("Chainage"));
    QCOMPARE(g.Text(3, 4), QStringLiteral("12.50 Sqm."));
    QVERIFY(g.Model()->index(3, 4).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(g.Text(9, 9), QString());
    g.DeleteCols(3, 2);
    QCOMPARE(g.Cols(), 3);
}

ORVELTA_TEST(GridControlTest)
#include "GridControlTest.moc"
