#include "plot/MassHaulWindow.h"

#include "core/OutputFile.h"
#include "plot/MassHaulPainter.h"
#include "quantity/GlpkTransportSolver.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QDoubleSpinBox* numberBox(double maximum, int decimals, const QString& suffix, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(maximum < 0 ? maximum : 0, std::abs(maximum));
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setSpecialValueText(maximum < 0 ? QString() : QStringLiteral("none"));
    return box;
}

std::optional<double> givenOrNone(double value)
{
    return value > 0 ? std::optional<double>(value) : std::nullopt;
}

} // namespace

MassHaulWindow::MassHaulWindow(Source source, QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_freeHaul(numberBox(100000, 1, QStringLiteral(" m"), this)),
      m_balanceLine(numberBox(-1e9, 1, QStringLiteral(" m³"), this)),
      m_borrowCost(numberBox(1e6, 2, QStringLiteral(" /m³"), this)),
      m_overhaulCost(numberBox(1e6, 4, QStringLiteral(" /m³·m"), this)),
      m_wasteCost(numberBox(1e6, 2, QStringLiteral(" /m³"), this)), m_planTable(new QTableWidget(this)),
      m_plot(new QWidget(this)),
      m_scroll(new QScrollBar(Qt::Horizontal, this)), m_table(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Mass Haul Diagram : ") + m_source.section);
    m_parameters.cutFactor = m_source.cutBulking / m_source.fillShrinkage;

    auto* bar = new QHBoxLayout;
    const auto addField = [&](const QString& label, QWidget* field) {
        bar->addWidget(new QLabel(label, this));
        bar->addWidget(field);
    };
    addField(QStringLiteral("Free haul:"), m_freeHaul);
    addField(QStringLiteral("Balance line:"), m_balanceLine);
    addField(QStringLiteral("Borrow:"), m_borrowCost);
    addField(QStringLiteral("Overhaul:"), m_overhaulCost);
    addField(QStringLiteral("Waste:"), m_wasteCost);
    bar->addStretch();
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("Zoom In"), [this] { zoomBy(2); });
    button(QStringLiteral("Zoom Out"), [this] { zoomBy(0.5); });
    button(QStringLiteral("Print..."), [this] { print(); });
    button(QStringLiteral("Haul Plan"), [this] { computePlan(); });
    button(QStringLiteral("Save as PDF..."), [this] { chooseFile(FileKind::Pdf); });
    button(QStringLiteral("Save CSV..."), [this] { chooseFile(FileKind::Csv); });
    button(QStringLiteral("Save Plan CSV..."), [this] { chooseFile(FileKind::PlanCsv); });

    m_plot->setMinimumHeight(260);
    m_plot->installEventFilter(this);
    m_table->setColumnCount(int(MassHaul::loopTitles().size()));
    m_table->setHorizontalHeaderLabels(MassHaul::loopTitles());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();

    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    auto* caption = new QLabel(QStringLiteral("Volumes by %1; cut and fill are bank volumes, the adjusted cut "
                                              "(cut × %2 / %3), ordinates and loops adjusted volumes.")
                                   .arg(m_source.method)
                                   .arg(m_source.cutBulking, 0, 'f', 2)
                                   .arg(m_source.fillShrinkage, 0, 'f', 2),
                               this);
    layout->addWidget(caption);
    layout->addWidget(m_plot, 3);
    layout->addWidget(m_scroll);
    auto* tables = new QHBoxLayout;
    tables->addWidget(m_table, 3);
    tables->addWidget(m_planTable, 2);
    layout->addLayout(tables, 2);
    m_planTable->setColumnCount(6);
    m_planTable->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("From"), QStringLiteral("To"),
                                            QStringLiteral("Volume"), QStringLiteral("Distance"),
                                            QStringLiteral("Cost")});
    m_planTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_planTable->verticalHeader()->hide();

    for (QDoubleSpinBox* box : {m_freeHaul, m_balanceLine, m_borrowCost, m_overhaulCost})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            m_parameters.freeHaul = givenOrNone(m_freeHaul->value());
            m_parameters.balanceLine = m_balanceLine->value();
            m_parameters.borrowCost = givenOrNone(m_borrowCost->value());
            m_parameters.overhaulCost = givenOrNone(m_overhaulCost->value());
            recompute();
        });
    connect(m_scroll, &QScrollBar::valueChanged, m_plot, qOverload<>(&QWidget::update));
    connect(m_scroll, &QScrollBar::valueChanged, this, &MassHaulWindow::announceRange);
    recompute();
    resize(900, 620);
}

MassHaulWindow::~MassHaulWindow() = default;

void MassHaulWindow::setFreeHaul(double metres)
{
    m_freeHaul->setValue(metres);
}

void MassHaulWindow::setBalanceLine(double volume)
{
    m_balanceLine->setValue(volume);
}

void MassHaulWindow::setCosts(double borrowPerCubicMetre, double overhaulPerCubicMetreMetre)
{
    m_borrowCost->setValue(borrowPerCubicMetre);
    m_overhaulCost->setValue(overhaulPerCubicMetreMetre);
}

void MassHaulWindow::setWasteCost(double perCubicMetre)
{
    m_wasteCost->setValue(perCubicMetre);
}

void MassHaulWindow::computePlan()
{
    HaulPlan::Parameters p;
    p.cutFactor = m_parameters.cutFactor;
    p.haulCost = m_overhaulCost->value();
    p.freeHaul = m_freeHaul->value();
    p.borrowCost = m_borrowCost->value();
    p.wasteCost = m_wasteCost->value();
    GlpkTransportSolver solver;
    m_plan = HaulPlan::compute(m_source.rows, p, solver);
    // The table holds the plan's lines as the CSV gives them, a cell each.
    const QStringList lines = HaulPlan::reportLines(*m_plan);
    m_planTable->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        const QStringList cells = lines[row].split(u',');
        for (int col = 0; col < m_planTable->columnCount(); ++col)
            m_planTable->setItem(row, col, new QTableWidgetItem(cells.value(col)));
    }
    m_plot->update();
}

bool MassHaulWindow::savePlanCsv(const QString& path, QString* error) const
{
    if (!m_plan) {
        *error = QStringLiteral("No haul plan has been computed.");
        return false;
    }
    return writeLines(path, HaulPlan::reportLines(*m_plan), error);
}

void MassHaulWindow::recompute()
{
    // A plan made for other settings is no longer shown.
    m_plan.reset();
    m_planTable->setRowCount(0);
    m_diagram = MassHaul::compute(m_source.rows, m_parameters);
    fillTable();
    updateScrollRange();
    m_plot->update();
}

void MassHaulWindow::fillTable()
{
    m_table->setRowCount(int(m_diagram.loops.size()));
    for (int row = 0; row < int(m_diagram.loops.size()); ++row) {
        const QStringList cells = MassHaul::loopCells(m_diagram.loops[size_t(row)], row + 1,
                                                      m_parameters.freeHaul.has_value());
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(col == 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, col, item);
        }
    }
}

void MassHaulWindow::updateScrollRange()
{
    const MassHaulPainter painter(m_diagram, m_parameters);
    const double length = painter.sectionEnd() - painter.sectionStart();
    const double shown = length / m_zoom;
    m_scroll->setRange(0, std::max(0, int(std::ceil(length - shown))));
    m_scroll->setPageStep(std::max(1, int(shown)));
    m_scroll->setSingleStep(std::max(1, int(shown / 10)));
}

double MassHaulWindow::visibleFrom() const
{
    const double start = m_diagram.ordinates.empty() ? 0 : m_diagram.ordinates.front().metres;
    return start + m_scroll->value();
}

double MassHaulWindow::visibleTo() const
{
    const double start = m_diagram.ordinates.empty() ? 0 : m_diagram.ordinates.front().metres;
    const double end = m_diagram.ordinates.empty() ? 1 : m_diagram.ordinates.back().metres;
    return std::min(end, visibleFrom() + (end - start) / m_zoom);
}

void MassHaulWindow::zoomBy(double factor)
{
    const double centre = (visibleFrom() + visibleTo()) / 2;
    m_quiet = true;
    m_zoom = std::clamp(m_zoom * factor, 1.0, 4096.0);
    updateScrollRange();
    const double start = m_diagram.ordinates.empty() ? 0 : m_diagram.ordinates.front().metres;
    m_scroll->setValue(int(centre - start - (visibleTo() - visibleFrom()) / 2));
    m_quiet = false;
    m_plot->update();
    announceRange();
}

void MassHaulWindow::showRange(double from, double to)
{
    if (m_diagram.ordinates.empty() || !(to > from))
        return;
    const double start = m_diagram.ordinates.front().metres;
    const double length = m_diagram.ordinates.back().metres - start;
    m_quiet = true;
    m_zoom = std::clamp(length / (to - from), 1.0, 4096.0);
    updateScrollRange();
    m_scroll->setValue(int(std::lround(from - start)));
    m_quiet = false;
    m_plot->update();
}

void MassHaulWindow::announceRange()
{
    if (!m_quiet)
        emit visibleRangeChanged(visibleFrom(), visibleTo());
}

bool MassHaulWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(m_plot);
        painter.fillRect(m_plot->rect(), Qt::white);
        MassHaulPainter diagram(m_diagram, m_parameters);
        diagram.setVisible(visibleFrom(), visibleTo());
        diagram.setPlan(plan());
        diagram.paint(painter, m_plot->rect());
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int steps = wheel->angleDelta().y() / 120;
        if (wheel->modifiers() & Qt::ControlModifier)
            zoomBy(steps > 0 ? 2 : 0.5);
        else
            m_scroll->setValue(m_scroll->value() - steps * m_scroll->singleStep());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QStringList MassHaulWindow::summaryLines() const
{
    return MassHaul::reportLines(m_diagram, m_parameters, m_source.cutBulking, m_source.fillShrinkage);
}

bool MassHaulWindow::saveCsv(const QString& path, QString* error) const
{
    return writeLines(path, summaryLines(), error);
}

bool MassHaulWindow::writeLines(const QString& path, const QStringList& lines, QString* error) const
{
    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        return false;
    }
    for (const QString& line : lines)
        file.device().write((line + u'\n').toUtf8());
    if (!file.commit()) {
        *error = file.errorText();
        return false;
    }
    return true;
}

void MassHaulWindow::paintPage(QPainter& painter, const QRectF& page) const
{
    QFont font = painter.font();
    font.setPointSizeF(8);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double line = metrics.height();
    painter.drawText(QRectF(page.left(), page.top(), page.width(), line * 1.5), Qt::AlignLeft,
                     windowTitle() + QStringLiteral("  (") + m_source.method + u')');
    const QRectF drawing(page.left(), page.top() + line * 2, page.width(), page.height() * 0.55);
    MassHaulPainter diagram(m_diagram, m_parameters);
    diagram.setPlan(plan());
    diagram.paint(painter, drawing);
    // Beneath the drawing the figures as the CSV gives them after the
    // ordinates: balance points, loops, ends and totals, then the plan.
    QStringList lines = summaryLines();
    lines = lines.mid(lines.indexOf(QStringLiteral("Balance Point")));
    if (m_plan)
        lines += HaulPlan::reportLines(*m_plan);
    double y = drawing.bottom() + line;
    for (const QString& text : lines) {
        if (y + line > page.bottom())
            break;
        painter.drawText(QPointF(page.left(), y), QString(text).replace(u',', QStringLiteral("   ")));
        y += line;
    }
}

bool MassHaulWindow::savePdf(const QString& path, QString* error) const
{
    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        return false;
    }
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Orvelta"));
        writer.setResolution(150);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        paintPage(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
    }
    if (!file.commit()) {
        *error = file.errorText();
        return false;
    }
    return true;
}

void MassHaulWindow::print()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("No printer is installed. Save the page as PDF instead."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    paintPage(painter, QRectF(QPointF(0, 0), QSizeF(printer.width(), printer.height())));
}

void MassHaulWindow::chooseFile(FileKind kind)
{
    const bool pdf = kind == FileKind::Pdf;
    const QString path = QFileDialog::getSaveFileName(this, pdf ? QStringLiteral("Save as PDF")
                                                                : QStringLiteral("Save CSV"),
                                                      m_source.section + (pdf ? u".pdf"_qs : u".csv"_qs),
                                                      pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    const bool saved = pdf ? savePdf(path, &error)
                           : (kind == FileKind::Csv ? saveCsv(path, &error) : savePlanCsv(path, &error));
    if (!saved)
        QMessageBox::warning(this, windowTitle(), error);
}
