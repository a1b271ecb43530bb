#pragma once

#include "quantity/HaulPlan.h"
#include "quantity/MassHaul.h"

#include <optional>

#include <QWidget>

#include <vector>

class QDoubleSpinBox;
class QPainter;
class QPushButton;
class QScrollBar;
class QTableWidget;

// The mass-haul diagram of a section: the diagram above (MassHaulPainter),
// scrolled along the section and zoomed (the buttons, or the wheel with
// Ctrl), and beneath it the table of loops with the cells that orvelta-cli
// masshaul prints. Free haul, balance line and the two costs are set in the
// bar above; the diagram is computed again from the quantity summary the
// window was given, without another run. "Print..." prints the page that
// "Save as PDF..." writes; "Save CSV..." writes the lines of
// orvelta-cli masshaul for the same settings. A stretch shown by the user's
// scroll or zoom is announced (visibleRangeChanged), so that another view of
// the section can show the same chainages; showRange shows theirs.
class MassHaulWindow : public QWidget {
    Q_OBJECT
public:
    struct Source {
        QString section;      // the section's description, for the caption and the page
        QString method;       // the volume method's title
        double cutBulking = 1;
        double fillShrinkage = 1;
        std::vector<QuantitySummaryRow> rows;
    };
    explicit MassHaulWindow(Source source, QWidget* parent = nullptr);
    ~MassHaulWindow() override;

    const MassHaul::Diagram& diagram() const { return m_diagram; }
    const MassHaul::Parameters& parameters() const { return m_parameters; }
    // Free haul 0 means none; a cost of 0 is none.
    void setFreeHaul(double metres);
    void setBalanceLine(double volume);
    void setCosts(double borrowPerCubicMetre, double overhaulPerCubicMetreMetre);
    QTableWidget* loopTable() const { return m_table; }
    QScrollBar* scrollBar() const { return m_scroll; }
    // The stretch drawn, metres.
    double visibleFrom() const;
    double visibleTo() const;
    void zoomBy(double factor);
    // Shows the stretch from..to (metres), as far as the zoom's limits
    // allow, without announcing it.
    void showRange(double from, double to);

    // "Haul Plan": the cheapest plan with the haul cost of the overhaul box,
    // the borrow and waste costs and the free haul, drawn over the diagram
    // and listed in the plan table.
    void computePlan();
    void setWasteCost(double perCubicMetre);
    const HaulPlan::Plan* plan() const { return m_plan ? &*m_plan : nullptr; }
    QTableWidget* planTable() const { return m_planTable; }
    bool savePlanCsv(const QString& path, QString* error) const;

    // The files of the buttons; false with *error when they cannot be written.
    bool saveCsv(const QString& path, QString* error) const;
    bool savePdf(const QString& path, QString* error) const;
    // The printed page: caption, the whole diagram, the figures and loops.
    void paintPage(QPainter& painter, const QRectF& page) const;

signals:
    // The user scrolled or zoomed the diagram to show from..to (metres).
    void visibleRangeChanged(double from, double to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();
    void fillTable();
    void updateScrollRange();
    void announceRange();
    void print();
    enum class FileKind { Pdf, Csv, PlanCsv };
    void chooseFile(FileKind kind);
    bool writeLines(const QString& path, const QStringList& lines, QString* error) const;
    QStringList summaryLines() const;

    Source m_source;
    MassHaul::Parameters m_parameters;
    MassHaul::Diagram m_diagram;
    double m_zoom = 1;
    // Set while the window itself moves the scroll bar, which then
    // announces nothing.
    bool m_quiet = false;
    QDoubleSpinBox* m_freeHaul;
    QDoubleSpinBox* m_balanceLine;
    QDoubleSpinBox* m_borrowCost;
    QDoubleSpinBox* m_overhaulCost;
    QDoubleSpinBox* m_wasteCost;
    std::optional<HaulPlan::Plan> m_plan;
    QTableWidget* m_planTable;
    QWidget* m_plot;
    QScrollBar* m_scroll;
    QTableWidget* m_table;
};
