#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "sheets/RecordCommands.h"
#include "sheets/WheelScroller.h"
#include "sheets/TransformDialog.h"
#include "sheets/DataSheetWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace SheetInput;

namespace {

// Two packages whose three shown cells read a b c and d e f (sorted by District).
const char* kPackages =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'a', 'b', 'c'), (2, 'd', 'e', 'f'),"
    " (3, 'g', 'h', 'i');";

void selectBlock(GridControl* g, int row1, int col1, int row2, int col2)
{
    clickCell(g, row1, col1);
    clickCell(g, row2, col2, Qt::ShiftModifier);
}

// Answers the transform dialog once it is shown.
void answerTransform(int index, const QString& value, bool ok = true)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TransformDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(!dialog->okButton()->isEnabled());
        dialog->transformationBox()->setCurrentIndex(index);
        QVERIFY(dialog->okButton()->isEnabled());
        dialog->valueEdit()->setText(value);
        QTest::mouseClick(ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
    });
}

} // namespace

// Block editing, the keys, the wheel and column locking on real sheets.
class GridEditingTest : public QObject {
    Q_OBJECT
private slots:
    void copyOfATwoByThreeBlock();
    void pasteDropsWhatFallsOutside_data();
    void pasteDropsWhatFallsOutside();
    void cutThenTwoUndos();
    void typingThenEsc();
    void f2ThenRightMovesTheCaretFirst();
    void enterRight_data();
    void enterRight();
    void transform_data();
    void transform();
    void transformCancelChangesNothing();
    void transformAfterUndoActsOnTheCellsShown();
    void undoAfterRowsMovedWritesNothing_data();
    void undoAfterRowsMovedWritesNothing();
    void deleteKey_data();
    void deleteKey();
    void lockColumns();
    void wheelStepsTwoRows();
    void rowHeaderDoubleClick();
    void singleRowWriteRefusedIsReported();
    void movementKeys_data();
    void movementKeys();
    void shiftArrowsAndDragExtendTheBlock();
};

void GridEditingTest::copyOfATwoByThreeBlock()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    selectBlock(w->grid(), 0, 0, 1, 2);
    QVERIFY(w->blockHighlighted());
    QCOMPARE(w->grid()->highlight(), QRect(QPoint(0, 0), QPoint(2, 1)));
    // The same block whichever corner is the anchor.
    QGuiApplication::clipboard()->clear();
    w->perform(EditCommand::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\tc\r\nd\te\tf"));
    selectBlock(w->grid(), 1, 2, 0, 0);
    w->perform(EditCommand::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\tc\r\nd\te\tf"));
    QCOMPARE(w->grid()->text(0, 0), QStringLiteral("a"));
}

void GridEditingTest::pasteDropsWhatFallsOutside_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("inside") << 0 << QStringLiteral("1\t2\t3\r\n4\t5\t6")
                            << QStringList{QStringLiteral("a b c"), QStringLiteral("1 2 3"), QStringLiteral("4 5 6")};
    QTest::newRow("last column") << 2 << QStringLiteral("1\t2\t3\r\n4\t5\t6")
                                 << QStringList{QStringLiteral("a b c"), QStringLiteral("d e 1"), QStringLiteral("g h 4")};
    QTest::newRow("below the last row") << 0 << QStringLiteral("1\r\n2\r\n3\r\n")
                                        << QStringList{QStringLiteral("a b c"), QStringLiteral("d e f"), QStringLiteral("1 h i")};
    QTest::newRow("line feeds of a spreadsheet") << 1 << QStringLiteral("x\ty\nz\tw\n")
                                                 << QStringList{QStringLiteral("a b c"), QStringLiteral("d x y"), QStringLiteral("g z w")};
    QTest::newRow("empty clipboard") << 1 << QString()
                                     << QStringList{QStringLiteral("a b c"), QStringLiteral("d  f"), QStringLiteral("g h i")};
}

void GridEditingTest::pasteDropsWhatFallsOutside()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    const int startRow = text.count(u'\n') > 2 ? 2 : 1;
    clickCell(g, startRow, col);
    QGuiApplication::clipboard()->setText(text);
    w->perform(EditCommand::Paste);
    QCOMPARE(g->rows(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g->text(r, 0) + u' ' + g->text(r, 1) + u' ' + g->text(r, 2), rows.at(r));
    QVERIFY(w->dirty());
    // Undo puts every replaced cell back.
    w->perform(EditCommand::Undo);
    for (int r = 0; r < 3; ++r) {
        const QString letters = QString::fromLatin1("abcdefghi").mid(r * 3, 3);
        QCOMPARE(g->text(r, 0) + g->text(r, 1) + g->text(r, 2), letters);
    }
}

void GridEditingTest::cutThenTwoUndos()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    clickCell(g, 2, 0);
    type(g, QStringLiteral("9"));
    key(g, Qt::Key_Return);
    QCOMPARE(g->text(2, 0), QStringLiteral("9"));
    selectBlock(g, 0, 1, 1, 2);
    w->perform(EditCommand::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\tc\r\ne\tf"));
    QCOMPARE(g->text(0, 1) + g->text(0, 2) + g->text(1, 1) + g->text(1, 2), QString());
    // autoSave is on: the cut is stored.
    QVERIFY(h.scalar(QStringLiteral("SELECT Phase FROM Package WHERE ID=1")).isNull());
    w->perform(EditCommand::Undo);
    QCOMPARE(g->text(0, 1) + g->text(0, 2) + g->text(1, 1) + g->text(1, 2), QStringLiteral("bcef"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT Phase FROM Package WHERE ID=1")).toString(), QStringLiteral("b"));
    QCOMPARE(g->text(2, 0), QStringLiteral("9"));
    w->perform(EditCommand::Undo);
    QCOMPARE(g->text(2, 0), QStringLiteral("g"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Name] FROM Package WHERE ID=3")).toString(), QStringLiteral("g"));
    // Nothing is redone.
    w->perform(EditCommand::Undo);
    QCOMPARE(g->text(2, 0), QStringLiteral("g"));
    QCOMPARE(g->text(0, 1), QStringLiteral("b"));
}

void GridEditingTest::typingThenEsc()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    clickCell(g, 1, 0);
    type(g, QStringLiteral("5"));
    QVERIFY(g->isEditing());
    QCOMPARE(g->editorText(), QStringLiteral("5"));
    QCOMPARE(g->editSelStart(), 1);
    QCOMPARE(g->cellState(1, 0), CellState::Editing);
    type(g, QStringLiteral("7"));
    key(g, Qt::Key_Escape);
    QVERIFY(!g->isEditing());
    QCOMPARE(g->text(1, 0), QStringLiteral("d"));
    QCOMPARE(g->cellState(1, 0), CellState::Idle);
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Name] FROM Package WHERE ID=2")).toString(), QStringLiteral("d"));
    // Typing, then Right: the value stays and the next cell is current.
    type(g, QStringLiteral("5"));
    key(g, Qt::Key_Right);
    QVERIFY(!g->isEditing());
    QCOMPARE(g->currentCol(), 1);
    QCOMPARE(g->text(1, 0), QStringLiteral("5"));
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Name] FROM Package WHERE ID=2")).toString(), QStringLiteral("5"));
}

void GridEditingTest::f2ThenRightMovesTheCaretFirst()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.project.run(QStringLiteral("UPDATE Package SET [Name]='abc' WHERE ID=1"));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    clickCell(g, 0, 0);
    key(g, Qt::Key_F2);
    QVERIFY(g->isEditing());
    QVERIFY(w->editMode());
    QCOMPARE(g->editSelStart(), 3);
    key(g, Qt::Key_Left);
    key(g, Qt::Key_Left);
    QCOMPARE(g->editSelStart(), 1);
    QCOMPARE(g->currentCol(), 0);
    key(g, Qt::Key_Right);
    key(g, Qt::Key_Right);
    QCOMPARE(g->editSelStart(), 3);
    QCOMPARE(g->currentCol(), 0);
    QVERIFY(g->isEditing());
    key(g, Qt::Key_Right);
    QCOMPARE(g->currentCol(), 1);
    QCOMPARE(g->currentRow(), 0);
    QVERIFY(!g->isEditing());
    QVERIFY(!w->editMode());
}

void GridEditingTest::enterRight_data()
{
    QTest::addColumn<bool>("enterRight");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("lockedCol");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toCol");
    QTest::newRow("off: down") << false << 0 << 1 << -1 << 1 << 1;
    QTest::newRow("off: last row stays") << false << 2 << 1 << -1 << 2 << 1;
    QTest::newRow("on: right") << true << 0 << 0 << -1 << 0 << 1;
    QTest::newRow("on: last column to the next row") << true << 0 << 2 << -1 << 1 << 0;
    QTest::newRow("on: skips a locked first column") << true << 0 << 2 << 0 << 1 << 1;
    QTest::newRow("on: last cell only closes the editor") << true << 2 << 2 << -1 << 2 << 2;
}

void GridEditingTest::enterRight()
{
    QFETCH(bool, enterRight);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, lockedCol);
    QFETCH(int, toRow);
    QFETCH(int, toCol);
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.state.settings.enterRight = enterRight;
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    if (lockedCol >= 0) {
        clickColHeader(g, lockedCol);
        w->lockColumns();
        QVERIFY(!g->colEditable(lockedCol));
    }
    clickCell(g, row, col);
    type(g, QStringLiteral("Z"));
    key(g, Qt::Key_Return);
    QVERIFY(!g->isEditing());
    QCOMPARE(g->currentRow(), toRow);
    QCOMPARE(g->currentCol(), toCol);
    QCOMPARE(g->text(row, col), QStringLiteral("Z"));
    QVERIFY(!w->dirty());
}

void GridEditingTest::transform_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");
    const QStringList cells{QStringLiteral("1"), QStringLiteral("x"), QString()};
    QTest::newRow("Add 0.5") << 1 << QStringLiteral("0.5") << cells
                             << QStringList{QStringLiteral("1.5"), QStringLiteral("0.5"), QStringLiteral("0.5")};
    QTest::newRow("Set 2") << 0 << QStringLiteral("2") << cells
                           << QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")};
    QTest::newRow("Add 0.1 uses the 32-bit operand")
        << 1 << QStringLiteral("0.1") << QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}
        << QStringList{QStringLiteral("1.10000000149012"), QStringLiteral("1.10000000149012"),
                       QStringLiteral("1.10000000149012")};
    QTest::newRow("Set 0.1") << 0 << QStringLiteral("0.1") << cells
                             << QStringList{QStringLiteral("0.1"), QStringLiteral("0.1"), QStringLiteral("0.1")};
    QTest::newRow("Subtract 3") << 2 << QStringLiteral("3") << cells
                                << QStringList{QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("-3")};
    QTest::newRow("Multiply 2.5") << 3 << QStringLiteral("2.5 m") << cells
                                  << QStringList{QStringLiteral("2.5"), QStringLiteral("0"), QStringLiteral("0")};
}

void GridEditingTest::transform()
{
    QFETCH(int, operation);
    QFETCH(QString, value);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    for (int r = 0; r < 3; ++r)
        g->setText(r, 0, cells.at(r));
    selectBlock(g, 0, 0, 2, 0);
    answerTransform(operation, value);
    w->perform(EditCommand::Transform);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g->text(r, 0), expected.at(r));
    QVERIFY(w->dirty());
    w->perform(EditCommand::Undo);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g->text(r, 0), cells.at(r));
}

void GridEditingTest::transformAfterUndoActsOnTheCellsShown()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    for (int r = 0; r < 3; ++r)
        g->setText(r, 1, QString::number(r + 1));
    selectBlock(g, 0, 1, 2, 1);
    answerTransform(1, QStringLiteral("10"));
    w->perform(EditCommand::Transform);
    QCOMPARE(g->text(2, 1), QStringLiteral("13"));
    w->perform(EditCommand::Undo);
    // The restored cells are the highlighted block again.
    QVERIFY(w->blockHighlighted());
    QCOMPARE(g->highlight(), QRect(QPoint(1, 0), QPoint(1, 2)));
    QCOMPARE(w->block(), g->highlight());
    answerTransform(1, QStringLiteral("10"));
    w->perform(EditCommand::Transform);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g->text(r, 1), QString::number(r + 11));

    // A current cell moved by the program ends the highlight with the block.
    g->gotoCell(2, 2);
    QVERIFY(!w->blockHighlighted());
    QCOMPARE(g->highlight(), QRect());
}

namespace {

// Every record of the level sheet's section as "ID:level", in ID order.
QStringList storedLevels(SheetHarness& h)
{
    return h.scalar(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT ID || ':' || IFNULL([Level], '') AS r "
                                   "FROM Initial WHERE SectionID=1 ORDER BY ID)"))
        .toString()
        .split(u' ');
}

} // namespace

void GridEditingTest::undoAfterRowsMovedWritesNothing_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("delete the top of the edit") << 0 << 9 << QStringLiteral("delete") << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("delete above the edit") << 5 << 14 << QStringLiteral("delete") << QList<int>{0, 1};
    QTest::newRow("delete the bottom of the edit") << 290 << 299 << QStringLiteral("delete") << QList<int>{298, 299};
    QTest::newRow("delete across the page boundary") << 250 << 259 << QStringLiteral("delete")
                                                     << QList<int>{253, 254, 255, 256};
    // New rows at chainage 0 have no offset yet and come first.
    QTest::newRow("add above the edit") << 0 << 9 << QStringLiteral("add") << QList<int>{};
}

// Transform, save, rows deleted or added, then Undo and save: the kept
// texts belong to rows that have moved, so Undo is no longer offered and
// writes no record.
void GridEditingTest::undoAfterRowsMovedWritesNothing()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, operation);
    QFETCH(QList<int>, rows);
    SheetHarness h(false, SheetHarness::levelRows(300));
    h.state.settings.autoSave = false;
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QVERIFY(!w->enabledCommands().testFlag(EditCommand::Undo));
    QCOMPARE(g->rows(), 300);
    selectBlock(g, first, 2, last, 2);
    QCOMPARE(w->block(), QRect(QPoint(2, first), QPoint(2, last)));
    answerTransform(1, QStringLiteral("10"));
    w->perform(EditCommand::Transform);
    w->perform(EditCommand::Save);
    // Row r holds the record of ID r + 1, at level 100 + r.
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE ID=%1").arg(last + 1)).toDouble(), 110.0 + last);
    QVERIFY(w->enabledCommands().testFlag(EditCommand::Undo));
    if (operation == QLatin1String("delete")) {
        g->selectRows(rows);
        h.prompt.answers << Prompt::Answer::Yes;
        QVERIFY(w->deleteRecord(QString()));
    } else {
        h.prompt.inputs = QStringList{QStringLiteral("3"), QStringLiteral("0")};
        RecordCommands::addRecords(w, h.document, h.prompt);
        QCOMPARE(g->text(0, 0), QStringLiteral("0"));
        QCOMPARE(g->text(0, 1), QString());
    }
    const QStringList before = storedLevels(h);
    QVERIFY(!w->enabledCommands().testFlag(EditCommand::Undo));
    g->gotoCell(first, 2);
    w->perform(EditCommand::Undo);
    w->perform(EditCommand::Save);
    QCOMPARE(storedLevels(h), before);
    QVERIFY(!w->dirty());
}

void GridEditingTest::transformCancelChangesNothing()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    // Without a highlighted block Transform asks nothing.
    const auto dialog = w->transformChooser();
    int asked = 0;
    w->setTransformChooser([&asked](QWidget*) {
        ++asked;
        return std::optional<Transform>(Transform{TransformOperation::Add, 1.0f});
    });
    clickCell(g, 0, 0);
    w->perform(EditCommand::Transform);
    QCOMPARE(asked, 0);
    QCOMPARE(g->text(0, 0), QStringLiteral("a"));
    w->setTransformChooser(dialog);
    selectBlock(g, 0, 0, 1, 1);
    answerTransform(1, QStringLiteral("5"), false);
    w->perform(EditCommand::Transform);
    QCOMPARE(g->text(0, 0) + g->text(0, 1) + g->text(1, 0) + g->text(1, 1), QStringLiteral("abde"));
    QVERIFY(!w->blockEditor().canUndo());
    QVERIFY(!w->dirty());
}

void GridEditingTest::deleteKey_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<bool>("withBlock");
    QTest::newRow("AutoSave off") << false << false;
    QTest::newRow("AutoSave on") << true << false;
    QTest::newRow("AutoSave off, block") << false << true;
    QTest::newRow("AutoSave on, block") << true << true;
}

void GridEditingTest::deleteKey()
{
    QFETCH(bool, autoSave);
    QFETCH(bool, withBlock);
    SheetHarness h(false, QString::fromLatin1(kPackages));
    h.state.settings.autoSave = autoSave;
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    if (withBlock)
        selectBlock(g, 0, 0, 1, 0);
    else
        clickCell(g, 0, 0);
    key(g, Qt::Key_Delete);
    QCOMPARE(g->text(0, 0), QString());
    QCOMPARE(g->text(1, 0), withBlock ? QString() : QStringLiteral("d"));
    QCOMPARE(w->dirty(), !autoSave);
    QCOMPARE(h.scalar(QStringLiteral("SELECT COUNT(*) FROM Package WHERE [Name] IS NULL")).toInt(),
             autoSave ? (withBlock ? 2 : 1) : 0);
    if (!autoSave) {
        h.prompt.answers << Prompt::Answer::Cancel;
        w->subWindow()->close();
        QCOMPARE(h.prompt.asked.value(0).left(20), QStringLiteral("The db has changed s"));
    }
}

void GridEditingTest::lockColumns()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    GridControl* g = w->grid();
    // Both headers of a sheet are blue until a column is locked.
    QCOMPARE(g->headerColour(1), QColor(130, 162, 255));
    QCOMPARE(g->headerColour(-1), QColor(130, 162, 255));
    clickCell(g, 0, 0);
    w->lockColumns();
    QCOMPARE(h.prompt.asked.value(0), QStringLiteral("Select a column by clicking on the column header to lock it"));
    QCOMPARE(h.prompt.icons.value(0), Prompt::Icon::Exclamation);
    clickColHeader(g, 1);
    QCOMPARE(g->selColCount(), 1);
    w->lockColumns();
    QVERIFY(!g->colEditable(1));
    QCOMPARE(g->headerColour(1), QColor(255, 102, 51));
    // Tab skips it, Delete and typing leave it alone.
    clickCell(g, 0, 0);
    key(g, Qt::Key_Tab);
    QCOMPARE(g->currentCol(), 2);
    key(g, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(g->currentCol(), 0);
    clickCell(g, 0, 1);
    key(g, Qt::Key_Delete);
    type(g, QStringLiteral("q"));
    QCOMPARE(g->text(0, 1), QStringLiteral("b"));
    QVERIFY(!g->isEditing());
    clickColHeader(g, 1);
    w->lockColumns();
    QVERIFY(g->colEditable(1));
    QCOMPARE(g->headerColour(1), QColor(255, 162, 130));
}

void GridEditingTest::wheelStepsTwoRows()
{
    SheetHarness h(false, SheetHarness::levelRows(40));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    QCOMPARE(WheelScroller::hookedWindow(), w);
    QWidget* viewport = g->view()->viewport();
    const QPoint at = viewport->rect().center();
    auto notch = [&](int rotation) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, rotation), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    QCOMPARE(g->topRow(), 0);
    notch(-120);
    QCOMPARE(g->topRow(), 2);
    notch(-120);
    QCOMPARE(g->topRow(), 4);
    notch(120);
    QCOMPARE(g->topRow(), 2);
    notch(120);
    notch(120);
    QCOMPARE(g->topRow(), 0);
    for (int i = 0; i < 40; ++i)
        notch(-120);
    QCOMPARE(g->bottomRow(), 39);
    const int top = g->topRow();
    notch(-120);
    QCOMPARE(g->topRow(), top);
    // A window that is not hooked gets nothing.
    WheelScroller::unhook(w);
    QVERIFY(!WheelScroller::hookedWindow());
}

void GridEditingTest::rowHeaderDoubleClick()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    QSignalSpy spy(w, &DataSheetWindow::rowHeaderDoubleClicked);
    QHeaderView* header = w->grid()->view()->verticalHeader();
    const QPoint p(header->width() / 2, header->sectionViewportPosition(1) + header->sectionSize(1) / 2);
    // A user's double-click: the first click selects the row.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(w->currentSelectedRecord(), 2);
    // A double-click on a cell opens its editor instead.
    clickCell(w->grid(), 0, 1);
    QTest::mouseDClick(w->grid()->view()->viewport(), Qt::LeftButton, Qt::NoModifier, w->grid()->cellPosition(0, 1));
    QCOMPARE(spy.size(), 1);
    QVERIFY(w->grid()->isEditing());
    QCOMPARE(w->grid()->editorText(), QStringLiteral("b"));
    SheetInput::key(w->grid(), Qt::Key_Escape);
    // The main window closes the sheet from inside the double-click, as
    // choosing a package does.
    QPointer<QMdiSubWindow> sub = w->subWindow();
    connect(w, &DataSheetWindow::rowHeaderDoubleClicked, sub, [sub] { sub->close(); });
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    SheetHarness::settle();
    QVERIFY(sub.isNull());
    QCOMPARE(spy.size(), 2);
}

void GridEditingTest::singleRowWriteRefusedIsReported()
{
    SheetHarness h(false, SheetHarness::levelRows(5));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    clickCell(g, 1, 2);
    type(g, QStringLiteral("high"));
    key(g, Qt::Key_Return);
    QCOMPARE(h.prompt.asked.size(), 1);
    QVERIFY2(h.prompt.asked.value(0).endsWith(QStringLiteral("\nError encountered while updating row 2")),
             qPrintable(h.prompt.asked.value(0)));
    QVERIFY(w->dirty());
    QCOMPARE(g->text(1, 2), QStringLiteral("high"));
    // Another row stored meanwhile leaves the sheet dirty while the refused one waits.
    clickCell(g, 3, 2);
    type(g, QStringLiteral("7"));
    key(g, Qt::Key_Return);
    QVERIFY(w->dirty());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Level] FROM Initial WHERE Offset=5")).toDouble(), 7.0);
    g->setText(1, 2, QStringLiteral("8"));
    QVERIFY(w->saveAllRows());
    QVERIFY(!w->dirty());
}

void GridEditingTest::movementKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<int>("topRow");
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << 20 << 2 << 10;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 39 << 2 << -1;
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 20 << 0 << 10;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << 0 << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 21 << 1 << 10;
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 20 << 0 << 10;
}

void GridEditingTest::movementKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, toRow);
    QFETCH(int, toCol);
    QFETCH(int, topRow);
    SheetHarness h(false, SheetHarness::levelRows(40));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    g->setTopRow(10);
    g->gotoCell(20, 1);
    QCOMPARE(g->topRow(), 10);
    SheetInput::key(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(g->currentRow(), toRow);
    QCOMPARE(g->currentCol(), toCol);
    if (topRow >= 0)
        QCOMPARE(g->topRow(), topRow);
    else
        QCOMPARE(g->bottomRow(), 39);
}

void GridEditingTest::shiftArrowsAndDragExtendTheBlock()
{
    SheetHarness h(false, SheetHarness::levelRows(40));
    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    GridControl* g = w->grid();
    clickCell(g, 2, 0);
    key(g, Qt::Key_Down, Qt::ShiftModifier);
    key(g, Qt::Key_Down, Qt::ShiftModifier);
    key(g, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(w->blockHighlighted());
    QCOMPARE(w->block(), QRect(QPoint(0, 2), QPoint(1, 4)));
    QCOMPARE(g->currentRow(), 4);
    QCOMPARE(g->currentCol(), 1);
    // A plain key ends the block.
    key(g, Qt::Key_Up);
    QVERIFY(!w->blockHighlighted());
    QVERIFY(!g->highlight().isValid());
    // Paging keeps the current cell on its screen row.
    const int visible = g->bottomRow() - g->topRow();
    key(g, Qt::Key_PageDown);
    QCOMPARE(g->topRow(), visible);
    QCOMPARE(g->currentRow(), 3 + visible);
    key(g, Qt::Key_PageUp);
    QCOMPARE(g->topRow(), 0);
    QCOMPARE(g->currentRow(), 3);
    // Dragging over cells selects them.
    QWidget* viewport = g->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, g->cellPosition(1, 2));
    QTest::mouseMove(viewport, g->cellPosition(2, 1));
    QTest::mouseMove(viewport, g->cellPosition(5, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, g->cellPosition(5, 0));
    QVERIFY(w->blockHighlighted());
    QCOMPARE(w->block(), QRect(QPoint(0, 1), QPoint(2, 5)));
    QCOMPARE(g->highlight(), QRect(QPoint(0, 1), QPoint(2, 5)));
    w->perform(EditCommand::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text().count(QStringLiteral("\r\n")), 4);
    // A click after the drag starts again from one cell.
    clickCell(g, 7, 1);
    QVERIFY(!w->blockHighlighted());
    QCOMPARE(w->block(), QRect(QPoint(1, 7), QPoint(1, 7)));
}

ORVELTA_TEST(GridEditingTest)
#include "GridEditingTest.moc"
