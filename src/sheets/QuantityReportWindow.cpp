#include "sheets/QuantityReportWindow.h"

#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"
#include "quantity/VolumeMethodRun.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/WheelScroller.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace {

constexpr auto kRegional = ReportNumber::Style::Regional;
constexpr int kSummaryColumnWidth = 95;
constexpr int kAreaColumnWidth = 80;

// A summary row of a chainage without executed levels while they are in use:
// its areas are 0 by rule, not by measure.
const QColor kNoExecutedBack(255, 236, 200);
const QString kNoExecutedTip = QStringLiteral("No executed levels at this chainage");

// Writes the rows of a quantity run into the summary grid as they come:
// row i, then room for row i + 1; the totals go into the last row added,
// after a row for the note on executed levels when noteRow.
class SummaryFiller : public QuantityRunListener {
public:
    SummaryFiller(GridControl& grid, ProgressSink* progress, bool noteRow)
        : m_grid(grid), m_progress(progress), m_noteRow(noteRow)
    {
    }

    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        m_chainages.push_back(chainage);
        const QuantitySummaryRow values{chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume};
        const QStringList cells = values.cells(kRegional);
        for (int col = 0; col < QuantitySummaryRow::kColumns; ++col)
            if (!cells.at(col).isEmpty())
                m_grid.setText(row, col, cells.at(col));
        m_grid.addRows(row + 1);
    }
    void summaryTotals(int row, float totalCutVolume, float totalFillVolume) override
    {
        if (m_noteRow)
            m_grid.addRows(++row);
        else
            m_grid.addRows(row);
        const QStringList cells = QuantitySummaryRow::totalsCells(totalCutVolume, totalFillVolume, kRegional);
        for (int col : {3, 4}) {
            m_grid.setText(row, col, cells.at(col));
            m_grid.setCellEmphasis(row, col, true);
        }
        m_complete = true;
    }
    void progressCaption(const QString& caption) override
    {
        if (m_progress)
            m_progress->setProperties(caption, 0, true);
    }
    bool complete() const { return m_complete; }
    // The chainages of the rows, in row order.
    const std::vector<float>& chainages() const { return m_chainages; }

private:
    GridControl& m_grid;
    ProgressSink* m_progress;
    bool m_noteRow;
    std::vector<float> m_chainages;
    bool m_complete = false;
};

} // namespace

QuantityReportWindow::QuantityReportWindow(SheetKind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_grid(new GridControl(this))
{
    setObjectName(QStringLiteral("QuantityReportWindow"));
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &GridControl::cellDoubleClick, this, [this](int row, int col) {
        if (row >= 0 && col < 0)
            emit rowHeaderDoubleClicked(row);
    });
}

QuantityReportWindow::~QuantityReportWindow()
{
    WheelScroller::unhook(this);
}

QSize QuantityReportWindow::sizeHint() const
{
    return QSize(m_grid->preferredWidth(), 380);
}

QString QuantityReportWindow::cellText(int row, int col) const
{
    return m_grid->text(row, col);
}

void QuantityReportWindow::scrollByWheel(int rotation)
{
    m_grid->wheelStep(rotation);
}

void QuantityReportWindow::prepareSummaryGrid()
{
    m_grid->setRedraw(false);
    m_grid->setCols(QuantitySummaryRow::kColumns);
    const QStringList titles = QuantitySummaryRow::titles();
    for (int col = 0; col < QuantitySummaryRow::kColumns; ++col) {
        m_grid->setText(-1, col, titles.at(col));
        m_grid->setColWidth(col, kSummaryColumnWidth);
        m_grid->setColAlignment(col, Qt::AlignRight);
    }
    m_grid->addRows(0);
}

void QuantityReportWindow::prepareAreaGrid(bool executedLevels)
{
    m_grid->setRedraw(false);
    const int cols = executedLevels ? 19 : 10;
    m_grid->setCols(cols);
    for (int col = 0; col < cols; ++col) {
        m_grid->setText(-1, col, AreaDetailsGrid::shownTitle(col));
        m_grid->setColWidth(col, kAreaColumnWidth);
        m_grid->setColAlignment(col, Qt::AlignRight);
    }
    m_grid->addRows(0);
}

void QuantityReportWindow::fillAreaDetails(float chainage, ProjectDocument& document, bool executedLevels)
{
    // The design caches are read afresh, as for every quantity computation:
    // design details or levels edited since the last run count.
    document.prepareQuantities();
    const CrossSection section = document.computeChainage(chainage);
    const AreaDetailsGrid table(section, executedLevels);
    m_chainage = section.chainage;
    m_grid->addRows(table.rowCount() - 1);
    const int cols = std::min(table.columnCount(), m_grid->cols());
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int col = 0; col < cols; ++col) {
            const QString text = table.text(row, col, kRegional);
            if (text.isEmpty())
                continue;
            m_grid->setText(row, col, text);
            if (table.emphasised(row, col))
                m_grid->setCellEmphasis(row, col, true);
        }
    }
}

void QuantityReportWindow::showInArea(QMdiArea* area, const QSize& size)
{
    m_area = area;
    QMdiSubWindow* child = area->addSubWindow(this);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(windowTitle());
    // As wide as its columns, but no larger than the area it opens in.
    child->resize(size.boundedTo(area->viewport()->size()));
    child->show();
    area->setActiveSubWindow(child);
    m_grid->setRedraw(true);
    m_grid->view()->viewport()->update();
}

void QuantityReportWindow::follow(ProjectDocument& document)
{
    m_sectionId = document.session().sectionId();
    connect(&document, &ProjectDocument::changed, this, &QuantityReportWindow::documentChanged,
            Qt::UniqueConnection);
}

bool QuantityReportWindow::leftBehindBy(const ProjectChange& change) const
{
    if (change.source == this)
        return false;
    if (change.changesSectionGeometry(m_sectionId))
        return true;
    // Areas stored by another computation are other areas than these: a
    // write of a DesignQty row stores only areas that changed.
    if (!change.touches(QStringLiteral("DesignQty"), m_sectionId))
        return false;
    return m_kind == SheetKind::QuantitySummary || change.allChainages() || change.chainages.contains(m_chainage);
}

void QuantityReportWindow::documentChanged(const ProjectChange& change)
{
    if (m_outOfDate || !leftBehindBy(change))
        return;
    m_outOfDate = true;
    setWindowTitle(windowTitle() + QStringLiteral(" (out of date)"));
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
        child->setWindowTitle(windowTitle());
}

QuantityReportWindow* QuantityReportWindow::showQuantitySummary(QMdiArea* area, ProjectDocument& document,
                                                                ProgressSink* progress, VolumeMethod method)
{
    auto window = std::make_unique<QuantityReportWindow>(SheetKind::QuantitySummary);
    // The caption names a method other than average end area.
    QString title = QStringLiteral("Quantity Summary");
    if (method != VolumeMethod::EndArea)
        title += QStringLiteral(" (") + VolumeMethods::title(method) + u')';
    window->setWindowTitle(title);
    window->prepareSummaryGrid();
    const bool executed = document.session().useExecutedLevels();
    SummaryFiller filler(*window->m_grid, progress, executed);
    if (!document.runQuantities(&filler, std::nullopt, method) || !filler.complete())
        return nullptr;
    if (executed && document.engines())
        window->markExecutedLevels(filler.chainages(), document.engines()->quantityEngine());
    QuantityReportWindow* shown = window.release();
    shown->showInArea(area, QSize(25 + 5 * kSummaryColumnWidth + 40, 420));
    return shown;
}

void QuantityReportWindow::markExecutedLevels(const std::vector<float>& chainages, QuantityEngine& engine)
{
    int measured = 0;
    for (int row = 0; row < int(chainages.size()); ++row) {
        if (engine.hasExecutedLevels(chainages[size_t(row)])) {
            ++measured;
            continue;
        }
        for (int col = 0; col < QuantitySummaryRow::kColumns; ++col) {
            m_grid->setCellBackColor(row, col, kNoExecutedBack);
            m_grid->setCellToolTip(row, col, kNoExecutedTip);
        }
    }
    // The row between the last chainage and the totals, across the columns.
    const int note = int(chainages.size());
    m_grid->setText(note, 0,
                    QStringLiteral("Executed levels at %1 of %2 chainages").arg(measured).arg(chainages.size()));
    m_grid->view()->setSpan(note, 0, 1, QuantitySummaryRow::kColumns);
}

QuantityReportWindow* QuantityReportWindow::showAreaDetails(QMdiArea* area, ProjectDocument& document, float chainage,
                                                            bool executedLevels, ErrorSink& errors)
{
    auto window = std::make_unique<QuantityReportWindow>(SheetKind::QuantityDetails);
    window->setWindowTitle(QStringLiteral("Area Calculation for Chainage : ") + Single::text(chainage));
    window->prepareAreaGrid(executedLevels);
    try {
        window->fillAreaDetails(chainage, document, executedLevels);
    } catch (const DbError& e) {
        errors.showError(e.description());
        return nullptr;
    }
    QuantityReportWindow* shown = window.release();
    shown->showInArea(area, QSize(25 + 10 * kAreaColumnWidth + 40, 420));
    return shown;
}

void QuantityReportWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_area)
        return;
    connect(m_area, &QMdiArea::subWindowActivated, this, &QuantityReportWindow::onSubWindowActivated,
            Qt::UniqueConnection);
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()); child && m_area->activeSubWindow() == child)
        WheelScroller::hook(this);
}

void QuantityReportWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    if (window && window->widget() == this)
        WheelScroller::hook(this);
    else if (window)
        WheelScroller::unhook(this);
}
