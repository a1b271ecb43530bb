#pragma once

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

class GridControl;

// The table view inside the grid control. It passes keys, mouse events,
// editor closing and current-cell changes to its GridControl, which turns
// them into the grid's notifications.
class GridView : public QTableView {
    Q_OBJECT
public:
    // The width the column's cells in view and its title need.
    int contentWidth(int col) const
    {
        return std::max(sizeHintForColumn(col), horizontalHeader()->sectionSizeHint(col));
    }
    GridView(GridControl* owner, QWidget* parent);

    // Moves the current cell as the view itself does for a navigation key.
    void navigate(QKeyEvent* event);
    // Width and height of the cells area inside the frame.
    int visibleRowCount() const;
    bool isEditing() const { return state() == EditingState; }
    // Lays out rows added since the last layout now rather than at the next
    // event, so that the scroll bar reaches them at once.
    void layOutRowsNow() { executeDelayedItemsLayout(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void wheelEvent(QWheelEvent* event) override;
    // Once a screen of a sheet whose rows are not counted yet is painted,
    // asks for the count after the paint.
    void paintEvent(QPaintEvent* event) override;

private:
    GridControl* m_owner;
};
