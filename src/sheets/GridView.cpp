#include "sheets/GridView.h"

#include "sheets/GridControl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

GridView::GridView(GridControl* owner, QWidget* parent)
    : QTableView(parent)
    , m_owner(owner)
{
}

int GridView::visibleRowCount() const
{
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 ? qMax(1, viewport()->height() / h) : 1;
}

void GridView::navigate(QKeyEvent* event)
{
    QTableView::keyPressEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    m_owner->viewKeyPress(this, event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    m_owner->viewMousePressing(this, event);
    QTableView::mousePressEvent(event);
    m_owner->viewMousePressed(this, event);
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    m_owner->viewMouseMove(this, event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    m_owner->viewMouseRelease(this, event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        m_owner->viewDoubleClick(index.row(), index.column());
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    m_owner->viewEditorClosed(this);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    m_owner->viewCurrentChanged(this, current, previous);
}

void GridView::wheelEvent(QWheelEvent* event)
{
    // Reached only when no window routes the wheel (WheelScroller
    // consumes it otherwise).
    QTableView::wheelEvent(event);
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QAbstractItemModel* rows = model();
    if (rows && rows->canFetchMore(QModelIndex()))
        QMetaObject::invokeMethod(rows, [rows] { rows->fetchMore(QModelIndex()); }, Qt::QueuedConnection);
}
