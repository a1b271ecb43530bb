#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class GridControl;
#include <QLineEdit>

// The cell editor of the grid: a line edit whose keys go first to the
// grid's keyboard handling (the sheet's rules), then to the editor.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridControl* owner);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    QLineEdit* editor() const { return m_editor; }
    QModelIndex editedIndex() const { return m_index; }
    // Writes the editor's text into its cell without closing the editor.
    void commit();
    // Closes the open editor, first writing its text into the cell when commit is set.
    void finish(bool commit);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    GridControl* m_owner;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_index;
};
