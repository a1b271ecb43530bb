#include "sheets/BlockEditor.h"

#include "db/NumberFormat.h"
#include "sheets/CellTable.h"
#include "sheets/LeadingNumber.h"

#include <QStringList>
#include <QUndoCommand>

#include <algorithm>

// What one edit replaced: the former texts from a top-left cell on. The
// edit itself is made before it is pushed; redo does nothing, since nothing
// is redone.
class BlockEditor::RestoreCommand : public QUndoCommand {
public:
    RestoreCommand(BlockEditor& editor, int row, int col, const QString& replaced)
        : m_editor(editor), m_row(row), m_col(col), m_replaced(replaced)
    {
    }
    int row() const { return m_row; }
    int col() const { return m_col; }
    // The cells the replaced text covers: its rows (CR LF between, one
    // trailing CR LF ignored) by its widest row of tab-separated cells.
    QRect cells() const
    {
        QString text = m_replaced;
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        qsizetype width = 1;
        for (const QString& line : lines)
            width = std::max(width, line.count(u'\t') + 1);
        return QRect(m_col, m_row, int(width), int(lines.size()));
    }
    // Esc writes the captured text back as the cell's text, not as pasted text.
    void restoreAsCellText() { m_asCellText = true; }

    void undo() override
    {
        if (m_asCellText)
            m_editor.m_cells.setText(m_row, m_col, m_replaced);
        else
            m_editor.pasteText(m_row, m_col, m_replaced);
    }
    void redo() override {}

private:
    BlockEditor& m_editor;
    int m_row;
    int m_col;
    QString m_replaced;
    bool m_asCellText = false;
};

BlockEditor::BlockEditor(CellTable& cells)
    : m_cells(cells)
{
    m_stack.setUndoLimit(2);
}

BlockEditor::~BlockEditor() = default;

void BlockEditor::push(int row, int col, const QString& replaced)
{
    // The two kept edits are the newest two: an edit after an undo keeps
    // only itself, since the edit before the undone one was the older of
    // the two.
    if (m_stack.index() < m_stack.count())
        m_stack.clear();
    m_stack.push(new RestoreCommand(*this, row, col, replaced));
}

BlockEditor::RestoreCommand* BlockEditor::newest() const
{
    if (!m_stack.canUndo())
        return nullptr;
    return static_cast<RestoreCommand*>(const_cast<QUndoCommand*>(m_stack.command(m_stack.index() - 1)));
}

QString BlockEditor::copy(const QRect& block) const
{
    const int rows = m_cells.rows();
    QString text;
    for (int r = block.top(); r <= block.bottom() && r < rows; ++r) {
        if (r > block.top())
            text += QStringLiteral("\r\n");
        for (int c = block.left(); c <= block.right(); ++c) {
            if (c > block.left())
                text += u'\t';
            text += m_cells.text(r, c);
        }
    }
    return text;
}

QString BlockEditor::cut(const QRect& block)
{
    const QString text = copy(block);
    const int rows = m_cells.rows();
    for (int r = block.top(); r <= block.bottom() && r < rows; ++r) {
        for (int c = block.left(); c <= block.right(); ++c)
            m_cells.setText(r, c, QString());
    }
    push(block.top(), block.left(), text);
    return text;
}

void BlockEditor::paste(int row, int col, const QString& text)
{
    const QString replaced = pasteText(row, col, text);
    push(row, col, replaced);
}

void BlockEditor::transform(const QRect& block, const Transform& transform)
{
    const int rows = m_cells.rows();
    // The operand is the 32-bit value widened to double: Add 0.1 to 1 gives
    // 1.10000000149012, while Set 0.1 gives 0.1.
    const double operand = double(transform.value);
    QString undoText;
    for (int r = block.top(); r <= block.bottom() && r < rows; ++r) {
        for (int c = block.left(); c <= block.right(); ++c) {
            const QString cell = m_cells.text(r, c);
            undoText += cell;
            undoText += c < block.right() ? QStringLiteral("\t") : QStringLiteral("\r\n");
            switch (transform.operation) {
            case TransformOperation::Set:
                m_cells.setText(r, c, NumberFormat::generalText(operand, 7));
                break;
            case TransformOperation::Add:
                m_cells.setText(r, c, NumberFormat::generalText(leadingNumber(cell) + operand, 15));
                break;
            case TransformOperation::Subtract:
                m_cells.setText(r, c, NumberFormat::generalText(leadingNumber(cell) - operand, 15));
                break;
            case TransformOperation::Multiply:
                m_cells.setText(r, c, NumberFormat::generalText(leadingNumber(cell) * operand, 15));
                break;
            }
        }
    }
    push(block.top(), block.left(), undoText);
}

void BlockEditor::captureCell(int row, int col)
{
    push(row, col, m_cells.text(row, col));
}

std::optional<QRect> BlockEditor::undoCells() const
{
    if (const RestoreCommand* command = newest())
        return command->cells();
    return std::nullopt;
}

void BlockEditor::undo()
{
    m_stack.undo();
}

bool BlockEditor::revertCell(int row, int col)
{
    RestoreCommand* command = newest();
    if (!command || command->row() != row || command->col() != col)
        return false;
    command->restoreAsCellText();
    m_stack.undo();
    return true;
}

QString BlockEditor::pasteText(int row, int col, QString s)
{
    // Rows end with CR LF; a lone LF or CR (text from programs that end lines
    // so) ends a row too.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    const int startCol = col;
    int r = row;
    int c = startCol;
    const int cols = m_cells.cols();
    const int rows = m_cells.rows();
    QString replaced;
    qsizetype pos = 0;
    const qsizetype len = s.size();
    // The replaced text keeps the shape of the pasted text, cells that fall
    // outside the table included (as empty texts), so that pasting it at the
    // same cell puts every replaced text back where it was.
    for (;;) {
        const qsizetype t = s.indexOf(u'\t', pos);
        const qsizetype n = s.indexOf(u'\n', pos);
        const bool inside = c < cols && r < rows && c >= 0 && r >= 0;
        if (t >= 0 && (n < 0 || t < n)) {
            if (inside) {
                replaced += m_cells.text(r, c);
                m_cells.setText(r, c, s.mid(pos, t - pos));
            }
            replaced += u'\t';
            c += 1;
            pos = t + 1;
        } else if (n >= 0) {
            if (inside) {
                replaced += m_cells.text(r, c);
                m_cells.setText(r, c, s.mid(pos, n - pos));
            }
            replaced += QStringLiteral("\r\n");
            r += 1;
            c = startCol;
            pos = n + 1;
        } else {
            if (inside) {
                replaced += m_cells.text(r, c);
                m_cells.setText(r, c, s.mid(pos));
            }
            replaced += QStringLiteral("\r\n");
            return replaced;
        }
        if (pos >= len)
            return replaced;
    }
}
