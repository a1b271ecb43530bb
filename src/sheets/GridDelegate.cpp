#include "sheets/GridDelegate.h"

#include "sheets/GridControl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

GridDelegate::GridDelegate(GridControl* owner)
    : QStyledItemDelegate(owner)
    , m_owner(owner)
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    m_owner->notifyEditStarting();
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // The editor keeps the column's alignment.
    const auto alignment = index.model()->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>();
    editor->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_editor = editor;
    m_index = index;
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    // Only when the editor opens: later model changes of the cell (the
    // sheet writing Text while the editor is open) set the editor itself.
    if (line->property("orvelta_loaded").toBool())
        return;
    line->setProperty("orvelta_loaded", true);
    line->setText(index.data(Qt::EditRole).toString());
    line->setCursorPosition(line->text().size());
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line)
        model->setData(index, line->text(), Qt::EditRole);
}

void GridDelegate::commit()
{
    if (m_editor)
        emit commitData(m_editor);
}

void GridDelegate::finish(bool commit)
{
    if (!m_editor)
        return;
    QWidget* editor = m_editor;
    if (commit)
        emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && object == m_editor) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (m_owner->editorKeyPress(key)) {
        case GridControl::EditorKey::Consumed:
            return true;
        case GridControl::EditorKey::ToEditor:
            return false;
        case GridControl::EditorKey::Default:
            break;
        }
    }
    if (event->type() == QEvent::ShortcutOverride && object == m_editor) {
        // Keys the sheet handles itself must reach it rather than a shortcut.
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
