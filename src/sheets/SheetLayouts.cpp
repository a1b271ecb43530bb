#include "sheets/SheetLayouts.h"

#include "db/SheetQueries.h"
#include "document/ProjectDocument.h"
#include "sheets/GridControl.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/TypicalSectionWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

namespace SheetLayouts {

namespace {

// The fields a sheet reads but does not show. A design parameter is added
// to DesignDetails as a column, which comes after ID and SectionID: the
// fields are found by name, not by their place.
const QStringList kIdOnly{QStringLiteral("ID")};
const QStringList kIdAndSectionId{QStringLiteral("ID"), QStringLiteral("SectionID")};

// Removes the grid columns of the hidden fields; the record set keeps them.
void hideFields(GridControl* grid, const QStringList& hidden)
{
    for (int c = grid->cols() - 1; c >= 0; --c) {
        if (hidden.contains(grid->text(-1, c)))
            grid->deleteCols(c, 1);
    }
}

// The steps every layout runs: query, connection, load, columns, name, show.
template <typename Columns>
bool layout(DataSheetWindow* window, const QString& query, SheetKind kind, const QStringList& hidden, Columns columns)
{
    window->setSheetQuery(query);
    if (!window->load()) {
        window->deleteLater();
        return false;
    }
    GridControl* grid = window->grid();
    grid->setRedraw(false);
    hideFields(grid, hidden);
    columns(grid);
    window->setSheetKind(kind);
    window->showSheet();
    grid->setRedraw(true);
    return true;
}

// Every column of a sheet of chainages, offsets and levels: its width and
// alignment, and 3 decimals. Columns titled otherwise are design parameters,
// shown with the digits they hold.
auto everyColumn(int width, Qt::Alignment alignment)
{
    return [width, alignment](GridControl* grid) {
        for (int c = 0; c < grid->cols(); ++c) {
            grid->setColWidth(c, width);
            grid->setColAlignment(c, alignment);
            const QString title = grid->text(-1, c);
            const bool measured = title == QLatin1String("Chainage") || title == QLatin1String("Offset")
                || title == QLatin1String("Level");
            grid->setNumberDisplay(c, measured ? NumberDisplay::ThreeDecimals : NumberDisplay::Significant);
        }
    };
}

} // namespace

DataSheetWindow* newSheet(QMdiArea* area, ApplicationState& state, ProjectDocument& document, Prompt& prompt,
                          ErrorSink& errors)
{
    return new DataSheetWindow(state, document, prompt, errors, area);
}

bool showPackageSheet(DataSheetWindow* window)
{
    return layout(window, SheetQueries::packages(), SheetKind::Package, kIdOnly, [](GridControl* grid) {
        // The Name takes what Phase and District leave; they are as wide as
        // what they hold.
        grid->setColWidthPercent(0, 100);
        grid->setColAlignment(1, Qt::AlignHCenter);
        grid->fitColWidth(1, 50);
        grid->fitColWidth(2, 100);
    });
}

bool showSectionsSheet(DataSheetWindow* window)
{
    const QString query = SheetQueries::sections(window->document().session().packageId());
    return layout(window, query, SheetKind::Sections, kIdOnly, [](GridControl* grid) {
        grid->setColWidthPercent(0, 70);
        grid->setColWidthPercent(1, 30);
    });
}

bool showDesignDetailsSheet(DataSheetWindow* window)
{
    const QString query = SheetQueries::designDetails(window->document().session().sectionId());
    return layout(window, query, SheetKind::DesignDetails, kIdAndSectionId, everyColumn(70, Qt::AlignRight));
}

bool showDesignLevelsSheet(DataSheetWindow* window)
{
    const QString query = SheetQueries::designLevels(window->document().session().sectionId());
    return layout(window, query, SheetKind::DesignLevels, kIdAndSectionId, everyColumn(80, Qt::AlignRight));
}

bool showLevelSheet(DataSheetWindow* window, SheetKind table)
{
    const SheetKind kind = table == SheetKind::Executed ? SheetKind::Executed : SheetKind::Initial;
    const QString query = SheetQueries::levels(sheetName(kind), window->document().session().sectionId());
    return layout(window, query, kind, kIdOnly, everyColumn(60, Qt::AlignRight));
}

bool showOutletsSheet(DataSheetWindow* window)
{
    const QString query = SheetQueries::outlets(window->document().session().sectionId());
    return layout(window, query, SheetKind::Outlets, kIdOnly, everyColumn(60, Qt::AlignRight));
}

bool showDesignProfileValues(QMdiArea* area, ApplicationState& state, ProjectDocument& document, Prompt& prompt,
                             ErrorSink& errors)
{
    if (!showDesignDetailsSheet(newSheet(area, state, document, prompt, errors)))
        return false;
    // There is one typical-section window: an open one gives way to the
    // picture of the section current now.
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (qobject_cast<TypicalSectionWindow*>(w->widget()))
            w->close();
    }
    auto* picture = new TypicalSectionWindow(document.database());
    QMdiSubWindow* sub = area->addSubWindow(picture);
    sub->show();
    tileHorizontally(area);
    return true;
}

void tileHorizontally(QMdiArea* area)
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

void colourRow(DataSheetWindow* window, int row)
{
    window->grid()->setRowForeColor(row, QColor(0, 0, 0));
}

} // namespace SheetLayouts
