#include "TestRegistry.h"

#include "sheets/BlockEditor.h"
#include "sheets/CellTable.h"

#include <QTest>

namespace {

// Three rows of three cells holding a b c / d e f / g h i.
class Cells : public CellTable {
public:
    Cells()
    {
        for (int i = 0; i < 9; ++i)
            m_texts << QString(QChar(u'a' + i));
    }
    int rows() const override { return 3; }
    int cols() const override { return 3; }
    QString text(int row, int col) const override { return m_texts.at(row * 3 + col); }
    void setText(int row, int col, const QString& text) override { m_texts[row * 3 + col] = text; }
    QString all() const { return m_texts.join(QString()); }

private:
    QStringList m_texts;
};

} // namespace

// The block editor without a grid: what it writes and what undo restores.
class BlockEditorTest : public QObject {
    Q_OBJECT
private slots:
    void undoRestoresTheNewestTwoEditsOnly();
    void anEditAfterAnUndoKeepsOnlyItself();
    void escRevertsOnlyTheNewestCaptureOfThatCell();
    void transformUndoesToTheFormerTexts();
};

void BlockEditorTest::undoRestoresTheNewestTwoEditsOnly()
{
    Cells cells;
    BlockEditor editor(cells);
    editor.cut(QRect(QPoint(0, 0), QPoint(0, 0)));
    editor.paste(1, 1, QStringLiteral("x\ty"));
    editor.cut(QRect(QPoint(2, 2), QPoint(2, 2)));
    QCOMPARE(cells.all(), QStringLiteral("bcdxygh"));
    QCOMPARE(editor.undoCells(), std::optional<QRect>(QRect(2, 2, 1, 1)));
    editor.undo();
    // The paste covered two cells of one row.
    QCOMPARE(editor.undoCells(), std::optional<QRect>(QRect(1, 1, 2, 1)));
    editor.undo();
    QCOMPARE(cells.all(), QStringLiteral("bcdefghi"));
    // The first cut was the third edit back: it is gone.
    QVERIFY(!editor.canUndo());
    QVERIFY(!editor.undoCells());
    editor.undo();
    QCOMPARE(cells.all(), QStringLiteral("bcdefghi"));
}

void BlockEditorTest::anEditAfterAnUndoKeepsOnlyItself()
{
    Cells cells;
    BlockEditor editor(cells);
    editor.cut(QRect(QPoint(0, 0), QPoint(0, 0)));
    editor.cut(QRect(QPoint(1, 0), QPoint(1, 0)));
    editor.undo();
    editor.cut(QRect(QPoint(2, 0), QPoint(2, 0)));
    editor.undo();
    QCOMPARE(cells.all(), QStringLiteral("bcdefghi"));
    // The edit before the undone one went with it.
    QVERIFY(!editor.canUndo());
}

void BlockEditorTest::escRevertsOnlyTheNewestCaptureOfThatCell()
{
    Cells cells;
    BlockEditor editor(cells);
    editor.captureCell(0, 1);
    cells.setText(0, 1, QStringLiteral("typed"));
    QVERIFY(!editor.revertCell(0, 2));
    QVERIFY(editor.revertCell(0, 1));
    QCOMPARE(cells.text(0, 1), QStringLiteral("b"));
    // Spent: a second Esc and an undo find nothing of it.
    QVERIFY(!editor.revertCell(0, 1));
    QVERIFY(!editor.canUndo());
    // A captured text holding a tab goes back as it was, not as two cells.
    cells.setText(1, 0, QStringLiteral("p\tq"));
    editor.captureCell(1, 0);
    cells.setText(1, 0, QStringLiteral("typed"));
    QVERIFY(editor.revertCell(1, 0));
    QCOMPARE(cells.text(1, 0), QStringLiteral("p\tq"));
    QCOMPARE(cells.text(1, 1), QStringLiteral("e"));
}

void BlockEditorTest::transformUndoesToTheFormerTexts()
{
    Cells cells;
    cells.setText(0, 0, QStringLiteral("1"));
    BlockEditor editor(cells);
    editor.transform(QRect(QPoint(0, 0), QPoint(1, 1)), Transform{TransformOperation::Add, 0.5f});
    QCOMPARE(cells.all(), QStringLiteral("1.50.5c0.50.5fghi"));
    QCOMPARE(editor.undoCells(), std::optional<QRect>(QRect(0, 0, 2, 2)));
    editor.transform(QRect(QPoint(0, 0), QPoint(0, 0)), Transform{TransformOperation::Multiply, 2.0f});
    QCOMPARE(cells.text(0, 0), QStringLiteral("3"));
    editor.undo();
    editor.undo();
    QCOMPARE(cells.all(), QStringLiteral("1bcdefghi"));
}

ORVELTA_TEST(BlockEditorTest)
#include "BlockEditorTest.moc"
