#include "sheets/modGridStyles.h"

#include "app/core/ApplicationState.h"
#include "db/NumberFormat.h"
#include "sheets/GridControl.h"
#include "sheets/frmDataGrid.h"
#include "sheets/frmTypicalSection.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace modGridStyles {

namespace {

// The steps every layout runs: query, connection, load, columns, name, show.
template <typename Columns>
bool layout(frmDataGrid* window, const QString& query, const QString& name, int removed, Columns columns)
{
    window->strSheetQuery = query;
    window->rsConPtr = &window->state().cnProject;
    if (!window->Load()) {
        window->deleteLater();
        return false;
    }
    GridControl* grid = window->SCGrid1;
    grid->SetRedraw(false);
    if (removed > 0 && grid->Cols() >= removed)
        grid->DeleteCols(grid->Cols() - removed, removed);
    columns(grid);
    window->setStrCurrentDataSheet(name);
    window->ShowSheet();
    grid->SetRedraw(true);
    return true;
}

auto everyColumn(int width, int align)
{
    return [width, align](GridControl* grid) {
        for (int c = 0; c < grid->Cols(); ++c) {
            grid->SetColWidth(c, width);
            grid->SetColTextAlign(c, align);
        }
    };
}

} // namespace

frmDataGrid* NewSheet(QMdiArea* area, ApplicationState& state, Prompt& prompt, ErrorSink& errors)
{
    return new frmDataGrid(state, prompt, errors, area);
}

bool ShowPackageSheet(frmDataGrid* window)
{
    return layout(window, QStringLiteral("Select [Name], [Phase], [District], ID from Package order by [District], [Name]"),
                  QStringLiteral("Package"), 1, [](GridControl* grid) {
                      grid->SetColWidthPercent(0, 100);
                      grid->SetColTextAlign(1, 1);
                      grid->SetColWidth(2, 100);
                  });
}

bool ShowSectionsSheet(frmDataGrid* window)
{
    const QString query = QStringLiteral("Select [Description], [Title], ID from Sections WHERE [PackageID]=")
        + NumberFormat::LongText(window->state().lngPackageID) + QStringLiteral(" order by [Description]");
    return layout(window, query, QStringLiteral("Sections"), 1, [](GridControl* grid) {
        grid->SetColWidthPercent(0, 70);
        grid->SetColWidthPercent(1, 30);
    });
}

bool ShowDesignDetailsSheet(frmDataGrid* window)
{
    const QString query = QStringLiteral("Select * from DesignDetails WHERE [SectionID]=")
        + NumberFormat::LongText(window->state().lngSectionID) + QStringLiteral(" order by Chainage");
    return layout(window, query, QStringLiteral("DesignDetails"), 2, everyColumn(70, 2));
}

bool ShowDesignLevelsSheet(frmDataGrid* window)
{
    const QString query = QStringLiteral("Select * from DesignLevels WHERE [SectionID]=")
        + NumberFormat::LongText(window->state().lngSectionID) + QStringLiteral(" ORDER BY Chainage, ID");
    return layout(window, query, QStringLiteral("DesignLevels"), 2, everyColumn(80, 2));
}

bool ShowLevelSheet(frmDataGrid* window, const QString& table)
{
    // The table name is one of two fixed names, never typed text.
    const QString name = table == QLatin1String("Executed") ? QStringLiteral("Executed") : QStringLiteral("Initial");
    const QString query = QStringLiteral("SELECT Chainage, Offset, [Level], ID from ") + name
        + QStringLiteral(" WHERE [SectionID]=") + NumberFormat::LongText(window->state().lngSectionID)
        + QStringLiteral(" ORDER BY Chainage, Offset, ID");
    return layout(window, query, name, 1, everyColumn(60, 2));
}

bool ShowOutletsSheet(frmDataGrid* window)
{
    const QString query = QStringLiteral("SELECT Chainage, ID from Outlets WHERE [SectionID]=")
        + NumberFormat::LongText(window->state().lngSectionID) + QStringLiteral(" ORDER BY Chainage, ID");
    return layout(window, query, QStringLiteral("Outlets"), 1, everyColumn(60, 2));
}

bool ShowDesignProfileValues(QMdiArea* area, ApplicationState& state, Prompt& prompt, ErrorSink& errors)
{
    if (!ShowDesignDetailsSheet(NewSheet(area, state, prompt, errors)))
        return false;
    // There is one typical-section window: an open one gives way to the
    // picture of the section current now.
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (qobject_cast<frmTypicalSection*>(w->widget()))
            w->close();
    }
    auto* picture = new frmTypicalSection(state);
    QMdiSubWindow* sub = area->addSubWindow(picture);
    sub->show();
    TileHorizontally(area);
    return true;
}

void TileHorizontally(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    }
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int h = r.height() / int(windows.size());
    int y = 0;
    for (QMdiSubWindow* w : windows) {
        if (w->isMaximized())
            w->showNormal();
        w->setGeometry(0, y, r.width(), h);
        y += h;
    }
}

void ColourRow(frmDataGrid* window, int row)
{
    window->SCGrid1->SetRowForeColor(row, QColor(0, 0, 0));
}

} // namespace modGridStyles
