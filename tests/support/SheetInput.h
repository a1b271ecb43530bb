#pragma once

#include "sheets/GridControl.h"
#include "sheets/GridModel.h"
#include "sheets/GridView.h"

#include <QHeaderView>
#include <QTest>

// Keys and clicks as a user gives them: keys go to the open cell editor when
// there is one, otherwise to the grid; clicks land on cells and headers.
namespace SheetInput {

inline QWidget* keyTarget(GridControl* grid)
{
    if (QWidget* editor = grid->editor())
        return editor;
    return grid->view();
}

inline void key(GridControl* grid, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(grid), k, mods);
}

inline void type(GridControl* grid, const QString& text)
{
    for (QChar ch : text)
        QTest::keyClick(keyTarget(grid), ch.toLatin1());
}

inline void clickCell(GridControl* grid, int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    GridView* view = grid->view();
    view->scrollTo(grid->model()->index(row, col));
    const QPoint p = view->visualRect(grid->model()->index(row, col)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, p);
}

inline void clickRowHeader(GridControl* grid, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QHeaderView* h = grid->view()->verticalHeader();
    grid->view()->scrollTo(grid->model()->index(row, 0));
    const QPoint p(h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
}

inline void clickColHeader(GridControl* grid, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QHeaderView* h = grid->view()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
}

} // namespace SheetInput
