#pragma once

#include "quantity/VolumeMethod.h"
#include "sheets/QuantitySummarySheet.h"

#include <QWidget>

#include <vector>

class ErrorSink;
class GridControl;
class ProgressSink;
class ProjectDocument;
class QuantityEngine;
struct ProjectChange;
class QMdiArea;
class QMdiSubWindow;

// The read-only report window of the quantities, a child window whose only
// content is its grid: either the quantity summary of the current
// section (one row per chainage with its areas and volumes, then the volume
// totals) or the area calculation of one chainage (10 columns, 19 with
// executed levels). With executed levels in use, the summary marks the rows
// of chainages that have none (their areas are 0) and tells above the totals
// at how many chainages there are executed levels. A double-click on a row header is passed on as
// rowHeaderDoubleClicked; on the summary the main window opens the area
// calculation of that row's chainage.
class QuantityReportWindow : public QWidget, public QuantitySummarySheet {
    Q_OBJECT
public:
    // kind: QuantitySummary or QuantityDetails (the area calculation).
    explicit QuantityReportWindow(SheetKind kind, QWidget* parent = nullptr);
    ~QuantityReportWindow() override;

    GridControl* grid() const { return m_grid; }
    // Wide enough for every column of the grid.
    QSize sizeHint() const override;

    SheetKind sheetKind() const override { return m_kind; }
    QString cellText(int row, int col) const override;

    // One notch of the mouse wheel (WheelScroller): rotation below 1 scrolls
    // down by two rows, 1 or more up by two (one at the ends of the grid).
    Q_INVOKABLE void scrollByWheel(int rotation);

    // The summary of the current section, filled by a full quantity run
    // with the progress window, in a new child window of area. nullptr,
    // and no window, when the run stopped (the level check or a database
    // failure has reported why). The volumes are those of method, which a
    // caption other than "Quantity Summary" names.
    static QuantityReportWindow* showQuantitySummary(QMdiArea* area, ProjectDocument& document, ProgressSink* progress,
                                                     VolumeMethod method = VolumeMethod::EndArea);
    // The area calculation of the chainage in a new child window of area.
    // nullptr, and no window, when a database failure ended the
    // computation (reported through errors).
    static QuantityReportWindow* showAreaDetails(QMdiArea* area, ProjectDocument& document, float chainage,
                                                 bool executedLevels, ErrorSink& errors);

    // Follows the open project's document: once the levels, design levels
    // or design parameters of the current section change, or other areas
    // of its chainages are stored, the figures shown are no longer those of
    // the project, and the caption says so ("(out of date)") until the
    // window is opened again.
    void follow(ProjectDocument& document);
    bool outOfDate() const { return m_outOfDate; }

signals:
    void rowHeaderDoubleClicked(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepareSummaryGrid();
    void prepareAreaGrid(bool executedLevels);
    // With executed levels in use: the rows of chainages without executed
    // levels marked (their areas are 0 by rule), and the row above the
    // totals telling at how many chainages there are executed levels.
    void markExecutedLevels(const std::vector<float>& chainages, QuantityEngine& engine);
    // Computes the chainage and copies its area calculation into the grid.
    // Throws DbError.
    void fillAreaDetails(float chainage, ProjectDocument& document, bool executedLevels);
    void showInArea(QMdiArea* area, const QSize& size);
    void onSubWindowActivated(QMdiSubWindow* window);
    // Whether the change leaves the figures shown behind.
    bool leftBehindBy(const ProjectChange& change) const;
    void documentChanged(const ProjectChange& change);

    SheetKind m_kind;
    GridControl* m_grid;
    QMdiArea* m_area = nullptr;
    qint32 m_sectionId = 0;
    float m_chainage = 0; // the area calculation's
    bool m_outOfDate = false;
};
