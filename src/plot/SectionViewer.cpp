#include "plot/SectionViewer.h"

#include "core/ProjectSession.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "design/DesignEngine.h"
#include "document/LevelPoint.h"
#include "document/ProjectDocument.h"
#include "plot/CrossSectionLayout.h"
#include "plot/LongSectionLayout.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotScene.h"
#include "plot/ScenePainter.h"
#include "plot/TypedNumber.h"
#include "quantity/CrossSection.h"
#include "quantity/LevelPointStore.h"
#include "quantity/LongSectionSource.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"
#include "quantity/SectionChainages.h"
#include "db/Single.h"
#include "widgets/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using NumberFormat::fixedText;

// The layout's measures, in twips: the control band (at least; higher when
// its font needs it), and the space the scroll bars take.
constexpr double kBandHeight = 840;
constexpr double kBar = 255;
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

SectionViewer::SectionViewer(Mode mode, ProjectDocument& document, ErrorSink& errors, ProgressSink& progress,
                             QWidget* parent)
    : QWidget(parent), m_document(document), m_session(document.session()), m_engines(*document.engines()),
      m_errors(errors), m_progress(progress), m_mode(mode), m_section(m_session.sectionId())
{
    setObjectName(QStringLiteral("SectionViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cross Section"));
    QFont band = font();
    band.setPixelSize(11);
    setFont(band);
    m_store = std::make_unique<LevelPointStore>(m_session.database(), m_section);
    m_source = std::make_unique<LongSectionSource>(m_session.database(), m_engines.designEngine(), m_section);
    createControls();
    connectControls();
    connect(&m_document, &ProjectDocument::changed, this, &SectionViewer::documentChanged);
    connect(&m_document, &ProjectDocument::chainageRangeShown, this, &SectionViewer::followChainageRange);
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
    m_chainageLabel = label("chainageLabel", QStringLiteral("Chainage"));
    m_chainageEdit = edit("chainageEdit", QString());
    m_goButton = button("goButton", QStringLiteral("GO"), QString(), this);
    m_firstButton = button("firstButton", QStringLiteral("|<"), QStringLiteral("First Chainage"), this);
    m_previousButton = button("previousButton", QStringLiteral("<<"), QStringLiteral("Previous Chainage"), this);
    m_nextButton = button("nextButton", QStringLiteral(">>"), QStringLiteral("Next Chainage"), this);
    m_lastButton = button("lastButton", QStringLiteral(">|"), QStringLiteral("Last Chainage"), this);
    m_offsetLabel = label("offsetLabel", QStringLiteral("Offset :"));
    m_offsetEdit = edit("offsetEdit", QStringLiteral("Offset"));
    m_levelLabel = label("levelLabel", QStringLiteral("Level :"));
    m_levelEdit = edit("levelEdit", QStringLiteral("Level"));
    m_changeButton = button("changeButton", QStringLiteral("C"), QStringLiteral("Change Offset  and Level of current point"),
                          this);
    m_addButton = button("addButton", QStringLiteral("A"), QStringLiteral("Add a new point"), this);
    m_deleteButton = button("deleteButton", QStringLiteral("D"), QStringLiteral("Delete the current point"), this);
    m_cutAreaCaption = label("cutAreaCaption", QStringLiteral("Cut Area :"));
    m_cutAreaLabel = label("cutAreaLabel", QString());
    m_fillAreaCaption = label("fillAreaCaption", QStringLiteral("Fill Area  :"));
    m_fillAreaLabel = label("fillAreaLabel", QString());

    layOutBand();
    setBoxesLocked(true);

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("viewport"));
    m_canvas = new PlotCanvas(m_viewport);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("verticalBar"));
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("horizontalBar"));
    m_verticalBar->setRange(0, 0);
    m_horizontalBar->setRange(0, 0);
    m_verticalBar->setEnabled(false);
    m_horizontalBar->setEnabled(false);
    // A step of about a metre, a large step of five.
    for (QScrollBar* bar : {m_verticalBar, m_horizontalBar}) {
        bar->setSingleStep(pixels(1));
        bar->setPageStep(pixels(5));
    }

    m_statusMessage = new QLabel(QStringLiteral("Status Message"), m_canvas);
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    m_statusMessage->setAutoFillBackground(true);
    m_statusMessage->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    m_yesButton = button("yesButton", QStringLiteral("Y (Enter)"), QString(), m_canvas);
    m_noButton = button("noButton", QStringLiteral("N (Esc)"), QString(), m_canvas);
    hideConfirmControls();
    placeConfirmControls();
}

void SectionViewer::sizeBandControls()
{
    // The band's boxes and buttons keep their sizes in twips (a button grows
    // to its caption); the captions take the room their text needs, so that
    // every one shows whole at any font size or screen scaling.
    const auto least = [](double width, double height) { return Twips::toPixels(QRectF(0, 0, width, height)).size(); };
    for (QPushButton* b : {m_goButton, m_firstButton, m_previousButton, m_nextButton, m_lastButton, m_changeButton,
                           m_addButton, m_deleteButton}) {
        const QSize size = b == m_goButton ? least(615, 300) : least(375, 375);
        b->setFixedSize(std::max(size.width(), b->fontMetrics().horizontalAdvance(b->text()) + 12),
                        std::max(size.height(), b->fontMetrics().height() + 8));
    }
    m_chainageEdit->setFixedWidth(least(960, 0).width());
    m_offsetEdit->setFixedWidth(least(735, 0).width());
    m_levelEdit->setFixedWidth(least(735, 0).width());
    m_cutAreaLabel->setMinimumWidth(least(1575, 0).width());
    m_fillAreaLabel->setMinimumWidth(least(1575, 0).width());
}

void SectionViewer::layOutBand()
{
    sizeBandControls();
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("controlBand"));
    auto* chainage = new QHBoxLayout;
    chainage->setSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{m_chainageLabel, m_chainageEdit, m_goButton})
        chainage->addWidget(w);
    chainage->addStretch(1);
    auto* steps = new QHBoxLayout;
    for (QPushButton* b : {m_firstButton, m_previousButton, m_nextButton, m_lastButton})
        steps->addWidget(b);
    steps->addStretch(1);
    auto* edits = new QHBoxLayout;
    for (QPushButton* b : {m_changeButton, m_addButton, m_deleteButton})
        edits->addWidget(b);
    auto* grid = new QGridLayout(m_band);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addLayout(chainage, 0, 0);
    grid->addLayout(steps, 1, 0);
    grid->addWidget(m_offsetLabel, 0, 1, Qt::AlignRight);
    grid->addWidget(m_offsetEdit, 0, 2);
    grid->addWidget(m_levelLabel, 1, 1, Qt::AlignRight);
    grid->addWidget(m_levelEdit, 1, 2);
    grid->addLayout(edits, 0, 3, 2, 1, Qt::AlignVCenter);
    grid->addWidget(m_cutAreaCaption, 0, 4);
    grid->addWidget(m_cutAreaLabel, 0, 5);
    grid->addWidget(m_fillAreaCaption, 1, 4);
    grid->addWidget(m_fillAreaLabel, 1, 5);
    grid->setColumnStretch(6, 1);
}

double SectionViewer::bandHeight() const
{
    return std::max(kBandHeight, Twips::fromPixels(m_band->sizeHint().height()));
}

void SectionViewer::connectControls()
{
    connect(m_firstButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::first); });
    connect(m_previousButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::previous); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::next); });
    connect(m_lastButton, &QPushButton::clicked, this, [this] { navigate(&ChainageCursor::last); });
    connect(m_goButton, &QPushButton::clicked, this, &SectionViewer::goToTyped);
    connect(m_chainageEdit, &QLineEdit::returnPressed, this, [this] {
        if (m_editMode == EditMode::Idle)
            goToTyped();
    });
    connect(m_changeButton, &QPushButton::clicked, this, &SectionViewer::startChange);
    connect(m_addButton, &QPushButton::clicked, this, &SectionViewer::startAdd);
    connect(m_deleteButton, &QPushButton::clicked, this, &SectionViewer::startDelete);
    connect(m_yesButton, &QPushButton::clicked, this, &SectionViewer::confirm);
    connect(m_noButton, &QPushButton::clicked, this, &SectionViewer::cancel);
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, &SectionViewer::horizontalScrolled);
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &SectionViewer::verticalScrolled);
    connect(m_canvas, &PlotCanvas::released, this, [this](QPointF p) { releaseAt(Twips::fromPixels(p)); });
    connect(m_canvas, &PlotCanvas::keyPressed, this, &SectionViewer::keyDown);
    m_offsetEdit->installEventFilter(this);
    m_levelEdit->installEventFilter(this);
}

// ---- Loading ---------------------------------------------------------------

void SectionViewer::load()
{
    m_editMode = EditMode::Idle;
    try {
        m_document.prepareQuantities();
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
    return SectionChainages::read(m_session.database(), m_section);
}

void SectionViewer::loadCrossSections()
{
    m_mapping.originX = CrossSectionLayout::kFrameX;
    m_mapping.originY = CrossSectionLayout::kOriginY;
    m_chainages.setChainages(readChainages());
    m_open = true;
    if (!m_chainages.isEmpty()) {
        plotCrossSection(m_chainages.current());
        return;
    }
    drawNoChainages();
}

// Nothing to navigate: the canvas says so.
void SectionViewer::drawNoChainages()
{
    m_chainageShown = false;
    m_mapping.surfaceHeight = Twips::fromPixels(m_canvas->height());
    PlotScene note;
    note.text(QStringLiteral("The section has no chainages to draw."),
              {0.25, m_mapping.surfaceHeight / PlotMapping::kPlotUnit - 0.25}, Qt::black);
    ScenePainter::paint(m_canvas->image(), note, m_mapping);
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
        const QSignalBlocker block(m_horizontalBar);
        m_horizontalBar->setRange(1, 1);
        m_horizontalBar->setSingleStep(1);
        m_horizontalBar->setPageStep(5);
    }
    m_open = true;
    loadLongSectionSeries(true);
    m_progress.close();
    plotLongSection();
}

void SectionViewer::setupLongSectionMode()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_chainageLabel, m_fillAreaCaption, m_cutAreaCaption, m_cutAreaLabel,
                                                      m_fillAreaLabel, m_chainageEdit, m_goButton, m_firstButton,
                                                      m_nextButton, m_previousButton, m_lastButton})
        w->hide();
    m_offsetLabel->setText(QStringLiteral("Chainage :"));
    setWindowTitle(QStringLiteral("Longitudinal Section"));
}

void SectionViewer::loadLongSectionSeries(bool all)
{
    m_series.design.clear();
    QuantityEngine& quantity = m_engines.quantityEngine();
    if (all) {
        // The ground's read feeds the level check: the section is read once.
        m_series = LongSectionSeries();
        const bool bad = quantity.checkLevelsDuring(
            [this](const SectionScan::RowVisitor& visit) { m_source->loadGround(m_series, visit); });
        if (bad) {
            m_series = LongSectionSeries();
            return;
        }
    } else if (quantity.checkLevels()) {
        return;
    }
    m_series.design = m_source->designSeries();
}

// ---- Drawing ---------------------------------------------------------------

void SectionViewer::plotCrossSection(float chainage)
{
    try {
        if (m_engines.quantityEngine().checkLevels(chainage))
            return;
        drawCrossSection(m_document.computeChainage(chainage));
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
}

void SectionViewer::drawCrossSection(const CrossSection& section)
{
    const float chainage = section.chainage;
    m_chainageEdit->setText(fixedText(chainage, 3));
    const CrossSectionLayout layout(section, m_session.useExecutedLevels(), fixedText(chainage, 3));
    // A chainage without executed levels has no areas to show.
    const auto areaText = [&](float area) {
        return layout.executedMissing() ? QString() : fixedText(area, 2) + QStringLiteral(" Sqm.");
    };
    m_cutAreaLabel->setText(areaText(section.cutArea()));
    m_fillAreaLabel->setText(areaText(section.fillArea()));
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
    m_canvas->move(-m_horizontalBar->value(), -m_verticalBar->value());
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
    const bool executed = m_session.useExecutedLevels();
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
        const QSignalBlocker block(m_horizontalBar);
        m_horizontalBar->setRange(1, std::max(1, maximum));
        m_horizontalBar->setEnabled(maximum > 0);
    }
    updateVerticalBar();
    ScenePainter::paint(m_canvas->image(), layout.scene(), m_mapping);
    m_marker.reset();
    if (hasSelection()) {
        const double selected = boxValue(m_offsetEdit);
        if (first <= selected && selected <= last)
            markSelection();
    }
    m_canvas->move(0, -m_verticalBar->value());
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

void SectionViewer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_band) {
        sizeBandControls();
        m_band->layout()->activate();
        placeParts();
    }
}

void SectionViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void SectionViewer::placeParts()
{
    const double w = Twips::fromPixels(width());
    const double h = Twips::fromPixels(height());
    const double band = bandHeight();
    const double minClientHeight = band + kBar + 10;
    m_band->setGeometry(0, 0, width(), int(std::lround(Twips::toPixels(band))));
    if (h > minClientHeight) {
        place(m_viewport, 0, band, w - kBar, h - minClientHeight);
        place(m_horizontalBar, 0, h - kBar, w, kBar);
        if (m_open && m_mode == Mode::CrossSection) {
            updateHorizontalBarX();
        } else if (m_open) {
            m_canvas->clear(QSize(width(), m_canvas->height()));
            m_windowSpan = LongSectionLayout::windowSpan(Twips::fromPixels(m_canvas->width()));
            plotLongSection();
        }
    }
    if (w > kMinClientWidth && h > minClientHeight) {
        place(m_verticalBar, w - kBar, band, kBar, h - minClientHeight);
        if (m_open)
            updateVerticalBar();
    }
}

void SectionViewer::updateHorizontalBarX()
{
    const int excess = m_canvas->width() - m_viewport->width();
    m_horizontalBar->setMaximum(std::max(0, excess));
    m_horizontalBar->setEnabled(excess > 0);
}

void SectionViewer::updateVerticalBar()
{
    const int excess = m_canvas->height() - m_viewport->height();
    m_verticalBar->setMaximum(std::max(0, excess));
    m_verticalBar->setEnabled(excess > 0);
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
        const double first = m_mapping.currentChainage;
        m_document.showChainageRange(m_section, first, first + m_windowSpan, this);
    }
}

// The window's span is set by the viewer's scale: only the start follows,
// moved to the last DesignQty chainage at or before it (half a metre
// either way is the same chainage) that the scroll bar reaches.
void SectionViewer::followChainageRange(qint32 sectionId, double from, double, const QObject* source)
{
    if (source == this || sectionId != m_section || m_mode != Mode::LongSection || !m_open
        || !m_horizontalBar->isEnabled())
        return;
    const QList<float>& chainages = m_chainages.chainages();
    const auto after = std::upper_bound(chainages.cbegin(), chainages.cend(), from + 0.0005,
                                        [](double value, float chainage) { return value < double(chainage); });
    const int row = std::clamp(int(after - chainages.cbegin()) - 1, 0, m_horizontalBar->maximum() - 1);
    if (row == m_chainages.row() || !m_chainages.setRow(row))
        return;
    m_mapping.currentChainage = m_chainages.current();
    {
        const QSignalBlocker block(m_horizontalBar);
        m_horizontalBar->setValue(row + 1);
    }
    plotLongSection();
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
    place(m_statusMessage, left, top, 6735, 255);
    place(m_yesButton, left + 6720, top, 855, 255);
    place(m_noButton, left + 7680, top, 735, 255);
}

void SectionViewer::scrollByWheel(int rotation)
{
    if (!m_horizontalBar->isEnabled())
        return;
    const int step = m_horizontalBar->pageStep();
    if (rotation < 1)
        m_horizontalBar->setValue(std::min(m_horizontalBar->value() + step, m_horizontalBar->maximum()));
    else
        m_horizontalBar->setValue(std::max(m_horizontalBar->value() - step, m_horizontalBar->minimum()));
}

void SectionViewer::wheelEvent(QWheelEvent* event)
{
    scrollByWheel(event->angleDelta().y());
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
    const QString typed = m_chainageEdit->text();
    const std::optional<double> value = typedNumber(typed);
    const int remembered = m_chainages.row();
    if (value && m_chainages.go(*value)) {
        plotCrossSection(m_chainages.current());
        return;
    }
    m_errors.showError(QStringLiteral("Chainage ") + typed + QStringLiteral(" not found in data!"));
    m_chainages.setRow(remembered);
    m_chainageEdit->setText(fixedText(m_chainages.current(), 3));
}

void SectionViewer::enableNavigation(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_chainageEdit, m_goButton, m_firstButton, m_previousButton,
                                                      m_nextButton, m_lastButton, m_changeButton, m_addButton, m_deleteButton})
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
    m_offsetEdit->setText(fixedText(offset, 3));
    if (const std::optional<double> level = m_store->groundLevelAt(m_shownChainage, offset)) {
        m_levelEdit->setText(fixedText(*level, 3));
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
    m_offsetEdit->setText(fixedText(*chainage, 3));
    m_selected.reset();
    if (m_editMode == EditMode::Idle) {
        bool interpolated = false;
        const float level = m_engines.designEngine().designLevelAt(*chainage, interpolated, true);
        m_levelEdit->setText(fixedText(level, 3));
        m_selected = QPointF(Single::fromFloat(*chainage), Single::fromFloat(level));
    } else {
        m_levelEdit->setText(fixedText(m_mapping.vToLevel(plot.y()), 3));
    }
    markSelection();
}

void SectionViewer::pickPosition(QPointF plot)
{
    m_offsetEdit->setText(fixedText(m_mapping.uToOffset(plot.x()), 3));
    m_levelEdit->setText(fixedText(m_mapping.vToLevel(plot.y()), 3));
    markSelection();
}

void SectionViewer::markSelection()
{
    const double v = m_mapping.levelToV(boxValue(m_levelEdit));
    const double position = boxValue(m_offsetEdit);
    const double u = m_mode == Mode::CrossSection ? m_mapping.offsetToU(position) : m_mapping.chainageToU(position);
    markPoint(u, v);
}

bool SectionViewer::hasSelection() const
{
    return !m_offsetEdit->text().isEmpty();
}

void SectionViewer::clearSelection()
{
    m_offsetEdit->clear();
    m_levelEdit->clear();
    m_selected.reset();
}

// The values that identify the stored row of the point in the boxes: the
// selected point's own values while the boxes still show it, otherwise the
// values shown.
void SectionViewer::takeOldValues()
{
    m_oldSelected = m_selected;
    const bool shown = m_selected && m_offsetEdit->text() == fixedText(m_selected->x(), 3)
                       && m_levelEdit->text() == fixedText(m_selected->y(), 3);
    m_oldOffset = shown ? m_selected->x() : boxValue(m_offsetEdit);
    m_oldLevel = shown ? m_selected->y() : boxValue(m_levelEdit);
}

void SectionViewer::setBoxesLocked(bool locked)
{
    m_offsetEdit->setReadOnly(locked);
    m_levelEdit->setReadOnly(locked);
}

void SectionViewer::showConfirmControls(const QString& prompt)
{
    m_statusMessage->setText(prompt);
    placeConfirmControls();
    m_statusMessage->show();
    m_yesButton->show();
    m_noButton->show();
}

void SectionViewer::hideConfirmControls()
{
    m_statusMessage->hide();
    m_yesButton->hide();
    m_noButton->hide();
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
    m_offsetEdit->setFocus();
}

// Longitudinal section: only a design level with its own row can change.
bool SectionViewer::refuseInterpolated(const QString& message)
{
    if (m_mode != Mode::LongSection)
        return false;
    bool interpolated = false;
    m_engines.designEngine().designLevelAt(float(boxValue(m_offsetEdit)), interpolated, false);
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
    m_offsetEdit->setFocus();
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
                        + m_offsetEdit->text() + QStringLiteral("?"));
    m_canvas->setFocus();
}

void SectionViewer::confirm()
{
    if (m_editMode == EditMode::Idle)
        return;
    hideConfirmControls();
    enableNavigation(true);
    setBoxesLocked(true);
    const std::optional<double> position = typedNumber(m_offsetEdit->text());
    const std::optional<double> level = typedNumber(m_levelEdit->text());
    if (!position || !level) {
        m_errors.showError(QStringLiteral("You have not selected a correct offset and level"));
        m_editMode = EditMode::Idle;
        return;
    }
    const double newPosition = round3(*position);
    const double newLevel = round3(*level);
    if (const QString refusal = editRefusal(newPosition, newLevel); !refusal.isEmpty()) {
        m_errors.showError(refusal);
        cancel();
        return;
    }
    if (writeEdit(newPosition, newLevel))
        recompute();
    m_editMode = EditMode::Idle;
}

// Why a change or an add must not be stored: a value the level check
// refuses, which would stop every later quantity run, or a second point
// where the table has one, which the cross-section refuses and the
// longitudinal section never shows. Empty when it may be stored.
QString SectionViewer::editRefusal(double position, double level) const
{
    if (m_editMode != EditMode::Change && m_editMode != EditMode::Add)
        return QString();
    const std::optional<double> replacing =
        m_editMode == EditMode::Change ? std::optional<double>(m_oldOffset) : std::nullopt;
    try {
        const QStringList problems = m_mode == Mode::CrossSection
                                         ? m_store->groundProblems(m_shownChainage, position, level, replacing)
                                         : m_store->designLevelProblems(position, level, replacing);
        return problems.join(QStringLiteral("; "));
    } catch (const DbError& e) {
        return e.description();
    }
}

bool SectionViewer::writeEdit(double position, double level)
{
    const bool cross = m_mode == Mode::CrossSection;
    LevelPoint point{cross ? LevelPoint::Kind::Ground : LevelPoint::Kind::DesignLevel, m_section, m_shownChainage,
                     m_oldOffset, m_oldLevel};
    int changed = 0;
    try {
        switch (m_editMode) {
        case EditMode::Change:
            changed = m_document.movePoint(point, position, level, this);
            break;
        case EditMode::Add:
            point.position = position;
            point.level = level;
            changed = m_document.addPoint(point, this);
            break;
        case EditMode::Delete:
            changed = m_document.deletePoint(point, this);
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
        m_offsetEdit->setText(fixedText(position, 3));
        m_levelEdit->setText(fixedText(level, 3));
        m_selected = QPointF(position, level);
    }
    return true;
}

// The drawing and the quantities after a confirmed edit: a ground point
// changes the areas of its chainage only; a design level moves the design
// line over a stretch of chainages, so every chainage is computed again.
void SectionViewer::recompute()
{
    if (m_mode == Mode::CrossSection) {
        plotCrossSection(m_shownChainage);
        m_document.sumQuantities();
        return;
    }
    try {
        m_document.prepareQuantities();
        loadLongSectionSeries(false);
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
    plotLongSection();
    m_document.runQuantities(nullptr);
}

// A write elsewhere to what the section is drawn from: the drawing is made
// again from the stored rows. A point being edited keeps its confirm step;
// its write matches the stored row by the values it read, so a row changed
// meanwhile is reported, not overwritten.
void SectionViewer::documentChanged(const ProjectChange& change)
{
    if (change.source == this || !m_open || !change.changesSectionGeometry(m_section)
        || m_editMode != EditMode::Idle)
        return;
    try {
        m_document.prepareQuantities();
        if (m_mode == Mode::LongSection) {
            loadLongSectionSeries(true);
            plotLongSection();
            return;
        }
        // Chainages may have come or gone (an import, a deletion); the one
        // on show stays on show while the section has it.
        const bool shown = m_chainageShown;
        m_chainages.setChainages(readChainages());
        if (m_chainages.isEmpty()) {
            drawNoChainages();
            return;
        }
        if (shown)
            m_chainages.go(m_shownChainage);
        plotCrossSection(m_chainages.current());
    } catch (const DbError& e) {
        m_errors.showError(e.description());
    }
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
            m_offsetEdit->setText(fixedText(m_oldOffset, 3));
            m_levelEdit->setText(fixedText(m_oldLevel, 3));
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
