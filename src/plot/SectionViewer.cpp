#include "plot/SectionViewer.h"

#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "design/DesignEngine.h"
#include "plot/CrossSectionLayout.h"
#include "plot/LongSectionLayout.h"
#include "plot/LongSectionSource.h"
#include "plot/PlotCanvas.h"
#include "plot/PointEditStore.h"
#include "plot/ScenePainter.h"
#include "plot/TypedNumber.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"
#include "quantity/SingleValue.h"
#include "widgets/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

using NumberFormat::fixedText;

// The layout's measures, in twips: the control band, and the space the
// scroll bars take.
constexpr double kBandHeight = 840;
constexpr double kBar = 255;
constexpr double kMinClientHeight = kBandHeight + kBar + 10; // 1105
constexpr double kMinClientWidth = 270;

const QString kEditPrompt = QStringLiteral("Select a point on the screen or enter offset and level directly");

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(Twips::toPixels(QRectF(left, top, width, height)));
}

int pixels(double plotUnits)
{
    return int(std::lround(Twips::toPixels(plotUnits * PlotMapping::kPlotUnit)));
}

double round3(double value)
{
    return NumberFormat::roundHalfEven(value, 3);
}

// The value a box shows, 0 for its placeholder (as the old Val read it).
double boxValue(const QLineEdit* box)
{
    return typedNumber(box->text()).value_or(0.0);
}

} // namespace

SectionViewer::SectionViewer(Mode mode, ApplicationState& state, ProjectEngines& engines, ErrorSink& errors,
                             ProgressSink& progress, QWidget* parent)
    : QWidget(parent), m_state(state), m_engines(engines), m_errors(errors), m_progress(progress), m_mode(mode),
      m_section(state.session.sectionId())
{
    setObjectName(QStringLiteral("SectionViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cross Section"));
    QFont band = font();
    band.setPixelSize(11);
    setFont(band);
    m_store = std::make_unique<PointEditStore>(state.session.database(), m_section);
    m_source = std::make_unique<LongSectionSource>(state.session.database(), engines.designEngine(), m_section);
    createControls();
    connectControls();
    load();
    resize(Twips::toPixels(QRectF(0, 0, 12000, 7200)).size());
}

SectionViewer::~SectionViewer() = default;

void SectionViewer::createControls()
{
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [this](const char* name, const QString& text, const QString& tip, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    const auto edit = [this](const char* name, const QString& placeholder) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setPlaceholderText(placeholder);
        return e;
    };
    chainageLabel = label("chainageLabel", QStringLiteral("Chainage"));
    chainageEdit = edit("chainageEdit", QString());
    goButton = button("goButton", QStringLiteral("GO"), QString(), this);
    firstButton = button("firstButton", QStringLiteral("|<"), QStringLiteral("First Chainage"), this);
    previousButton = button("previousButton", QStringLiteral("<<"), QStringLiteral("Previous Chainage"), this);
    nextButton = button("nextButton", QStringLiteral(">>"), QStringLiteral("Next Chainage"), this);
    lastButton = button("lastButton", QStringLiteral(">|"), QStringLiteral("Last Chainage"), this);
    offsetLabel = label("offsetLabel", QStringLiteral("Offset :"));
    offsetEdit = edit("offsetEdit", QStringLiteral("Offset"));
    levelLabel = label("levelLabel", QStringLiteral("Level :"));
    levelEdit = edit("levelEdit", QStringLiteral("Level"));
    changeButton = button("changeButton", QStringLiteral("C"), QStringLiteral("Change Offset  and Level of current point"),
                          this);
    addButton = button("addButton", QStringLiteral("A"), QStringLiteral("Add a new point"), this);
    deleteButton = button("deleteButton", QStringLiteral("D"), QStringLiteral("Delete the current point"), this);
    cutAreaCaption = label("cutAreaCaption", QStringLiteral("Cut Area :"));
    cutAreaLabel = label("cutAreaLabel", QString());
    fillAreaCaption = label("fillAreaCaption", QStringLiteral("Fill Area  :"));
    fillAreaLabel = label("fillAreaLabel", QString());

    place(chainageLabel, 0, 0, 735, 255);
    place(chainageEdit, 720, 0, 960, 315);
    place(goButton, 1680, 0, 615, 300);
    place(firstButton, 240, 360, 375, 375);
    place(previousButton, 720, 360, 375, 375);
    place(nextButton, 1320, 360, 375, 375);
    place(lastButton, 1800, 360, 375, 375);
    place(offsetLabel, 2280, 0, 855, 255);
    place(offsetEdit, 3240, 0, 735, 285);
    place(levelLabel, 2520, 360, 615, 255);
    place(levelEdit, 3240, 360, 735, 285);
    place(changeButton, 4080, 120, 375, 375);
    place(addButton, 4440, 120, 375, 375);
    place(deleteButton, 4800, 120, 375, 375);
    place(cutAreaCaption, 5400, 30, 735, 255);
    place(cutAreaLabel, 6240, 30, 1575, 255);
    place(fillAreaCaption, 5400, 390, 735, 255);
    place(fillAreaLabel, 6240, 390, 1575, 255);
    setBoxesLocked(true);

    viewport = new QWidget(this);
    viewport->setObjectName(QStringLiteral("viewport"));
    m_canvas = new PlotCanvas(viewport);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    verticalBar = new QScrollBar(Qt::Vertical, this);
    verticalBar->setObjectName(QStringLiteral("verticalBar"));
    horizontalBar = new QScrollBar(Qt::Horizontal, this);
    horizontalBar->setObjectName(QStringLiteral("horizontalBar"));
    verticalBar->setRange(0, 0);
    horizontalBar->setRange(0, 0);
    verticalBar->setEnabled(false);
    horizontalBar->setEnabled(false);
    // A step of about a metre, a large step of five.
    for (QScrollBar* bar : {verticalBar, horizontalBar}) {
        bar->setSingleStep(pixels(1));
        bar->setPageStep(pixels(5));
    }

    statusMessage = new QLabel(QStringLiteral("Status Message"), m_canvas);
    statusMessage->setObjectName(QStringLiteral("statusMessage"));
    statusMessage->setAutoFillBackground(true);
    statusMessage->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    yesButton = button("yesButton", QStringLiteral("Y (Enter)"), QString(), m_canvas);
    noButton = button("noButton", QStringLiteral("N (Esc)"), QString(), m_canvas);
    hideConfirmControls();
    placeConfirmControls();
}

void SectionViewer::connectControls()
{
    connect(firstButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::first); });
    connect(previousButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::previous); });
    connect(nextButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::next); });
    connect(lastButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::last); });
    connect(goButton, &QPushButton::clicked, this, &SectionViewer::goToTyped);
    connect(chainageEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_editMode == EditMode::Idle)
            goToTyped();
    });
    connect(changeButton, &QPushButton::clicked, this, &SectionViewer::startChange);
    connect(addButton, &QPushButton::clicked, this, &SectionViewer::startAdd);
    connect(deleteButton, &QPushButton::clicked, this, &SectionViewer::startDelete);
    connect(yesButton, &QPushButton::clicked, this, &SectionViewer::confirm);
    connect(noButton, &QPushButton::clicked, this, &SectionViewer::cancel);
    connect(horizontalBar, &QScrollBar::valueChanged, this, &SectionViewer::horizontalScrolled);
    connect(verticalBar, &QScrollBar::valueChanged, this, &SectionViewer::verticalScrolled);
    connect(m_canvas, &PlotCanvas::released, this, [this](QPointF p) { releaseAt(Twips::fromPixels(p)); });
    connect(m_canvas, &PlotCanvas::keyPressed, this, &SectionViewer::keyDown);
    offsetEdit->installEventFilter(this);
    levelEdit->installEventFilter(this);
}

// ---- Loading ---------------------------------------------------------------

void SectionViewer::load()
{
    m_editMode = EditMode::Idle;
    try {
        m_engines.quantityEngine().prepareQuantities();
        if (m_mode == Mode::CrossSection)
            loadCrossSections();
        else
            loadLongSection();
    } catch (const DbError& e) {
        m_progress.close();
        m_errors.showError(e.description());
    }
}

QList<float> SectionViewer::readChainages()
{
    QList<float> chainages;
    Statement st = m_state.session.database().prepare(
        QStringLiteral("SELECT Chainage from DesignQty WHERE SectionID=? AND Chainage IS NOT NULL ORDER BY Chainage"));
    st.bind(1, qint64(m_section));
    while (st.step())
        chainages.append(float(st.columnDouble(0)));
    return chainages;
}

void SectionViewer::loadCrossSections()
{
    m_mapping.originX = CrossSectionLayout::kFrameX;
    m_mapping.originY = CrossSectionLayout::kOriginY;
    m_chainages.setChainages(readChainages());
    m_open = true;
    if (!m_chainages.isEmpty())
        plotCrossSection(m_chainages.current());
}

void SectionViewer::loadLongSection()
{
    m_mapping.originX = LongSectionLayout::kOriginX;
    m_mapping.originY = LongSectionLayout::kOriginY;
    m_progress.setProperties(QStringLiteral("Loading Longitudinal Section data..."), 1, false);
    m_progress.show();
    setupLongSectionMode();
    m_chainages.setChainages(readChainages());
    if (m_chainages.count() < 2) {
        m_progress.close();
        m_errors.showError(
            QStringLiteral("Insufficient levels to plot L-Section. Atleast 2 sections are required."));
        m_chainages.setChainages({});
        return;
    }
    m_mapping.currentChainage = float(round3(m_chainages.current()));
    {
        const QSignalBlocker block(horizontalBar);
        horizontalBar->setRange(1, 1);
        horizontalBar->setSingleStep(1);
        horizontalBar->setPageStep(5);
    }
    m_open = true;
    loadLongSectionSeries(true);
    m_progress.close();
    plotLongSection();
}

void SectionViewer::setupLongSectionMode()
{
    for (QWidget* w : std::initializer_list<QWidget*>{chainageLabel, fillAreaCaption, cutAreaCaption, cutAreaLabel,
                                                      fillAreaLabel, chainageEdit, goButton, firstButton,
                                                      nextButton, previousButton, lastButton})
        w->hide();
    offsetLabel->setText(QStringLiteral("Chainage :"));
    setWindowTitle(QStringLiteral("Longitudinal Section"));
}

void SectionViewer::loadLongSectionSeries(bool all)
{
    m_series.design.clear();
    if (all)
        m_series = LongSectionSeries();
    if (m_engines.quantityEngine().checkLevels(-1))
        return;
    m_series.design = m_source->designSeries();
    if (all)
        m_source->loadGround(m_series);
}

// ---- Drawing ---------------------------------------------------------------

void SectionViewer::plotCrossSection(float chainage)
{
    try {
        QuantityEngine& quantities = m_engines.quantityEngine();
        if (quantities.checkLevels(chainage))
            return;
        quantities.computeSectionAreas(chainage);
        drawCrossSection(chainage);
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
}

void SectionViewer::drawCrossSection(float chainage)
{
    const SectionGeometry& g = m_engines.quantityEngine().geometry();
    chainageEdit->setText(fixedText(chainage, 3));
    cutAreaLabel->setText(fixedText(g.QuantityValues[1], 2) + QStringLiteral(" Sqm."));
    fillAreaLabel->setText(fixedText(g.QuantityValues[2], 2) + QStringLiteral(" Sqm."));
    const CrossSectionLayout layout(g, m_state.session.useExecutedLevels(), fixedText(chainage, 3));
    const PlotScene& scene = layout.scene();
    m_canvas->clear(QSize(pixels(scene.width), pixels(scene.height)));
    m_mapping.surfaceHeight = Twips::fromPixels(m_canvas->height());
    m_mapping.tableHeight = layout.tableHeight();
    m_mapping.datumLevel = layout.datumLevel();
    ScenePainter::paint(m_canvas->image(), scene, m_mapping);
    m_mapping.originX = layout.centreX();
    m_marker.reset();
    clearSelection();
    m_shownChainage = chainage;
    m_chainageShown = true;
    updateHorizontalBarX();
    updateVerticalBar();
    m_canvas->move(-horizontalBar->value(), -verticalBar->value());
    placeConfirmControls();
}

void SectionViewer::plotLongSection()
{
    try {
        drawLongSection();
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
}

void SectionViewer::drawLongSection()
{
    const float first = float(m_mapping.currentChainage);
    const float last = first + float(m_windowSpan);
    const bool executed = m_state.session.useExecutedLevels();
    const LongSectionSource::LevelRange range = m_source->levelRange(first, last, executed);
    const double width = Twips::fromPixels(m_canvas->width()) / PlotMapping::kPlotUnit;
    const LongSectionLayout layout(m_series, first, float(m_windowSpan), range.min, range.max, executed, width);
    const int height = layout.surfaceHeight() ? pixels(*layout.surfaceHeight()) : m_canvas->height();
    m_canvas->clear(QSize(m_canvas->width(), height));
    m_mapping.surfaceHeight = Twips::fromPixels(height);
    m_mapping.tableHeight = layout.tableHeight();
    m_mapping.datumLevel = layout.datumLevel();

    const int maximum = LongSectionLayout::scrollMaximum(m_chainages.count(), m_chainages.countBetween(first, last));
    {
        const QSignalBlocker block(horizontalBar);
        horizontalBar->setRange(1, std::max(1, maximum));
        horizontalBar->setEnabled(maximum > 0);
    }
    updateVerticalBar();
    ScenePainter::paint(m_canvas->image(), layout.scene(), m_mapping);
    m_marker.reset();
    if (hasSelection()) {
        const double selected = boxValue(offsetEdit);
        if (first <= selected && selected <= last)
            markSelection();
    }
    m_canvas->move(0, -verticalBar->value());
    placeConfirmControls();
}

void SectionViewer::markPoint(double u, double v)
{
    QImage& image = m_canvas->image();
    if (m_marker)
        ScenePainter::xorMarker(image, *m_marker);
    m_marker.reset();
    if (u != 0 && v != 0) {
        m_marker = m_mapping.toSurface(QPointF(u, v));
        ScenePainter::xorMarker(image, *m_marker);
    }
    m_canvas->update();
}

// ---- Window, scroll bars and wheel ----------------------------------------

void SectionViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double w = Twips::fromPixels(width());
    const double h = Twips::fromPixels(height());
    if (h > kMinClientHeight) {
        place(viewport, 0, kBandHeight, w - kBar, h - kMinClientHeight);
        place(horizontalBar, 0, h - kBar, w, kBar);
        if (m_open && m_mode == Mode::CrossSection) {
            updateHorizontalBarX();
        } else if (m_open) {
            m_canvas->clear(QSize(width(), m_canvas->height()));
            m_windowSpan = LongSectionLayout::windowSpan(Twips::fromPixels(m_canvas->width()));
            plotLongSection();
        }
    }
    if (w > kMinClientWidth && h > kMinClientHeight) {
        place(verticalBar, w - kBar, kBandHeight, kBar, h - kMinClientHeight);
        if (m_open)
            updateVerticalBar();
    }
}

void SectionViewer::updateHorizontalBarX()
{
    const int excess = m_canvas->width() - viewport->width();
    horizontalBar->setMaximum(std::max(0, excess));
    horizontalBar->setEnabled(excess > 0);
}

void SectionViewer::updateVerticalBar()
{
    const int excess = m_canvas->height() - viewport->height();
    verticalBar->setMaximum(std::max(0, excess));
    verticalBar->setEnabled(excess > 0);
}

void SectionViewer::horizontalScrolled(int value)
{
    if (m_mode == Mode::CrossSection) {
        m_canvas->move(-value, m_canvas->y());
        placeConfirmControls();
        return;
    }
    // The window always starts at a DesignQty chainage.
    if (m_open && value >= 1 && m_chainages.setRow(value - 1)) {
        m_mapping.currentChainage = m_chainages.current();
        plotLongSection();
    }
}

void SectionViewer::verticalScrolled(int value)
{
    m_canvas->move(m_canvas->x(), -value);
    placeConfirmControls();
}

// The prompt and its buttons stay at the top-left of the visible part.
void SectionViewer::placeConfirmControls()
{
    const double left = Twips::fromPixels(-m_canvas->x());
    const double top = Twips::fromPixels(-m_canvas->y());
    place(statusMessage, left, top, 6735, 255);
    place(yesButton, left + 6720, top, 855, 255);
    place(noButton, left + 7680, top, 735, 255);
}

void SectionViewer::mouseWheel(int, int Rotation, int, int)
{
    if (!horizontalBar->isEnabled())
        return;
    const int step = horizontalBar->pageStep();
    if (Rotation < 1)
        horizontalBar->setValue(std::min(horizontalBar->value() + step, horizontalBar->maximum()));
    else
        horizontalBar->setValue(std::max(horizontalBar->value() - step, horizontalBar->minimum()));
}

void SectionViewer::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->globalPosition().toPoint();
    mouseWheel(int(event->buttons()), event->angleDelta().y(), at.x(), at.y());
    event->accept();
}

// ---- Navigation ------------------------------------------------------------

void SectionViewer::navigate(bool (ChainageCursor::*move)())
{
    if ((m_chainages.*move)())
        plotCrossSection(m_chainages.current());
}

void SectionViewer::goToTyped()
{
    if (m_chainages.isEmpty())
        return;
    const QString typed = chainageEdit->text();
    const std::optional<double> value = typedNumber(typed);
    const int remembered = m_chainages.row();
    if (value && m_chainages.go(*value)) {
        plotCrossSection(m_chainages.current());
        return;
    }
    m_errors.showError(QStringLiteral("Chainage ") + typed + QStringLiteral(" not found in data!"));
    m_chainages.setRow(remembered);
    chainageEdit->setText(fixedText(m_chainages.current(), 3));
}

void SectionViewer::enableNavigation(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{chainageEdit, goButton, firstButton, previousButton,
                                                      nextButton, lastButton, changeButton, addButton, deleteButton})
        w->setEnabled(enabled);
}

// ---- Point editing ---------------------------------------------------------

void SectionViewer::releaseAt(QPointF surfaceTwips)
{
    const QPointF plot = m_mapping.toPlot(surfaceTwips);
    try {
        if (m_mode == Mode::LongSection) {
            if (m_open && m_editMode != EditMode::Delete)
                selectDesignChainage(plot);
        } else if (m_editMode == EditMode::Idle) {
            selectAt(plot);
        } else if (m_editMode != EditMode::Delete) {
            pickPosition(plot);
        }
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
}

void SectionViewer::selectAt(QPointF plot)
{
    if (!m_chainageShown)
        return;
    const double u = m_mapping.uToOffset(plot.x());
    const std::optional<double> offset = ChainageCursor::nearer(
        m_store->groundOffsetAtOrBelow(m_shownChainage, u), m_store->groundOffsetAbove(m_shownChainage, u), u);
    if (offset)
        selectGroundPoint(*offset);
}

void SectionViewer::selectGroundPoint(double offset)
{
    m_selected.reset();
    offsetEdit->setText(fixedText(offset, 3));
    if (const std::optional<double> level = m_store->groundLevelAt(m_shownChainage, offset)) {
        levelEdit->setText(fixedText(*level, 3));
        m_selected = QPointF(offset, *level);
        markSelection();
    }
}

// Longitudinal section: the nearest DesignQty chainage; idle shows the
// design level there, while an edit is pending the level clicked.
void SectionViewer::selectDesignChainage(QPointF plot)
{
    const std::optional<float> chainage = m_chainages.nearest(m_mapping.uToChainage(plot.x()));
    if (!chainage)
        return;
    offsetEdit->setText(fixedText(*chainage, 3));
    m_selected.reset();
    if (m_editMode == EditMode::Idle) {
        bool interpolated = false;
        const float level = m_engines.designEngine().designLevelAt(*chainage, interpolated, true);
        levelEdit->setText(fixedText(level, 3));
        m_selected = QPointF(singleValue(*chainage), singleValue(level));
    } else {
        levelEdit->setText(fixedText(m_mapping.vToLevel(plot.y()), 3));
    }
    markSelection();
}

void SectionViewer::pickPosition(QPointF plot)
{
    offsetEdit->setText(fixedText(m_mapping.uToOffset(plot.x()), 3));
    levelEdit->setText(fixedText(m_mapping.vToLevel(plot.y()), 3));
    markSelection();
}

void SectionViewer::markSelection()
{
    const double v = m_mapping.levelToV(boxValue(levelEdit));
    const double position = boxValue(offsetEdit);
    const double u = m_mode == Mode::CrossSection ? m_mapping.offsetToU(position) : m_mapping.chainageToU(position);
    markPoint(u, v);
}

bool SectionViewer::hasSelection() const
{
    return !offsetEdit->text().isEmpty();
}

void SectionViewer::clearSelection()
{
    offsetEdit->clear();
    levelEdit->clear();
    m_selected.reset();
}

// The values that identify the stored row of the point in the boxes: the
// selected point's own values while the boxes still show it, otherwise the
// values shown.
void SectionViewer::takeOldValues()
{
    m_oldSelected = m_selected;
    const bool shown = m_selected && offsetEdit->text() == fixedText(m_selected->x(), 3)
                       && levelEdit->text() == fixedText(m_selected->y(), 3);
    m_oldOffset = shown ? m_selected->x() : boxValue(offsetEdit);
    m_oldLevel = shown ? m_selected->y() : boxValue(levelEdit);
}

void SectionViewer::setBoxesLocked(bool locked)
{
    offsetEdit->setReadOnly(locked);
    levelEdit->setReadOnly(locked);
}

void SectionViewer::showConfirmControls(const QString& prompt)
{
    statusMessage->setText(prompt);
    placeConfirmControls();
    statusMessage->show();
    yesButton->show();
    noButton->show();
}

void SectionViewer::hideConfirmControls()
{
    statusMessage->hide();
    yesButton->hide();
    noButton->hide();
}

void SectionViewer::startAdd()
{
    if (m_editMode != EditMode::Idle || !(m_mode == Mode::CrossSection ? m_chainageShown : m_open))
        return;
    m_editMode = EditMode::Add;
    enableNavigation(false);
    showConfirmControls(kEditPrompt);
    setBoxesLocked(false);
    takeOldValues();
    clearSelection();
    markPoint(0, 0);
    offsetEdit->setFocus();
}

// Longitudinal section: only a design level with its own row can change.
bool SectionViewer::refuseInterpolated(const QString& message)
{
    if (m_mode != Mode::LongSection)
        return false;
    bool interpolated = false;
    m_engines.designEngine().designLevelAt(float(boxValue(offsetEdit)), interpolated, false);
    if (interpolated)
        m_errors.showError(message);
    return interpolated;
}

void SectionViewer::startChange()
{
    if (m_editMode != EditMode::Idle || !hasSelection()
        || refuseInterpolated(QStringLiteral("You cannot change an interpolated point!")))
        return;
    m_editMode = EditMode::Change;
    enableNavigation(false);
    showConfirmControls(kEditPrompt);
    setBoxesLocked(false);
    takeOldValues();
    offsetEdit->setFocus();
}

void SectionViewer::startDelete()
{
    if (m_editMode != EditMode::Idle || !hasSelection()
        || refuseInterpolated(QStringLiteral("You cannot delete an interpolated point!")))
        return;
    m_editMode = EditMode::Delete;
    takeOldValues();
    enableNavigation(false);
    showConfirmControls(QStringLiteral("Are you sure you want to delete the selected point at offset ")
                        + offsetEdit->text() + QStringLiteral("?"));
    m_canvas->setFocus();
}

void SectionViewer::confirm()
{
    if (m_editMode == EditMode::Idle)
        return;
    hideConfirmControls();
    enableNavigation(true);
    setBoxesLocked(true);
    const std::optional<double> position = typedNumber(offsetEdit->text());
    const std::optional<double> level = typedNumber(levelEdit->text());
    if (!position || !level) {
        m_errors.showError(QStringLiteral("You have not selected a correct offset and level"));
        m_editMode = EditMode::Idle;
        return;
    }
    if (writeEdit(round3(*position), round3(*level)))
        recompute();
    m_editMode = EditMode::Idle;
}

bool SectionViewer::writeEdit(double position, double level)
{
    const bool cross = m_mode == Mode::CrossSection;
    int changed = 0;
    try {
        switch (m_editMode) {
        case EditMode::Change:
            changed = cross ? m_store->changeGround(m_shownChainage, m_oldOffset, m_oldLevel, position, level)
                            : m_store->changeDesignLevel(m_oldOffset, m_oldLevel, position, level);
            break;
        case EditMode::Add:
            changed = cross ? m_store->addGround(m_shownChainage, position, level)
                            : m_store->addDesignLevel(position, level);
            break;
        case EditMode::Delete:
            changed = cross ? m_store->deleteGround(m_shownChainage, m_oldOffset, m_oldLevel)
                            : m_store->deleteDesignLevel(m_oldOffset, m_oldLevel);
            break;
        case EditMode::Idle:
            return false;
        }
    } catch (const DbError& e) {
        m_errors.showError(e.description());
        return false;
    }
    // A row changed meanwhile elsewhere (a data sheet) is no longer found.
    if (changed == 0) {
        m_errors.showError(QStringLiteral("No stored point at ") + fixedText(m_oldOffset, 3) + QStringLiteral(", ")
                           + fixedText(m_oldLevel, 3) + QStringLiteral(" was found; nothing was changed."));
        return false;
    }
    if (cross)
        return true;
    // The longitudinal section keeps a changed or added point selected.
    clearSelection();
    if (m_editMode != EditMode::Delete) {
        offsetEdit->setText(fixedText(position, 3));
        levelEdit->setText(fixedText(level, 3));
        m_selected = QPointF(position, level);
    }
    return true;
}

// The drawing and the quantities after a confirmed edit: a ground point
// changes the areas of its chainage only; a design level moves the design
// line over a stretch of chainages, so every chainage is computed again.
void SectionViewer::recompute()
{
    QuantityEngine& quantities = m_engines.quantityEngine();
    if (m_mode == Mode::CrossSection) {
        plotCrossSection(m_shownChainage);
        quantities.runQuantities(nullptr, -2);
        return;
    }
    try {
        quantities.prepareQuantities();
        loadLongSectionSeries(false);
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
    plotLongSection();
    quantities.runQuantities(nullptr, -1);
}

void SectionViewer::cancel()
{
    if (m_editMode == EditMode::Idle)
        return;
    hideConfirmControls();
    enableNavigation(true);
    if (m_editMode == EditMode::Change || m_editMode == EditMode::Add) {
        if (m_oldLevel == 0) {
            clearSelection();
            markPoint(0, 0);
        } else {
            offsetEdit->setText(fixedText(m_oldOffset, 3));
            levelEdit->setText(fixedText(m_oldLevel, 3));
            m_selected = m_oldSelected;
            markSelection();
        }
        setBoxesLocked(true);
    }
    m_editMode = EditMode::Idle;
}

void SectionViewer::keyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (m_editMode != EditMode::Idle) {
        if (key == Qt::Key_N || key == Qt::Key_Escape)
            cancel();
        else if (key == Qt::Key_Y || key == Qt::Key_Return || key == Qt::Key_Enter)
            confirm();
        return;
    }
    if (key == Qt::Key_C)
        startChange();
    else if (key == Qt::Key_A)
        startAdd();
    else if (key == Qt::Key_D)
        startDelete();
}

// While a change or an add is pending, the two boxes confirm on Y or Enter
// and cancel on N or Esc, and select their text when they get the focus.
bool SectionViewer::eventFilter(QObject* watched, QEvent* event)
{
    const bool typing = m_editMode == EditMode::Change || m_editMode == EditMode::Add;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!typing || !box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if (key == Qt::Key_N || key == Qt::Key_Escape || key == Qt::Key_Y || key == Qt::Key_Return
            || key == Qt::Key_Enter) {
            keyDown(keyEvent);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
