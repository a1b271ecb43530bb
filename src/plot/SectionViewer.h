#pragma once

#include "plot/ChainageCursor.h"
#include "plot/PlotMapping.h"
#include "quantity/SeriesPoint.h"

#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>

struct CrossSection;
class ErrorSink;
class LongSectionSource;
class PlotCanvas;
class LevelPointStore;
class ProgressSink;
class ProjectDocument;
class ProjectEngines;
class ProjectSession;
struct ProjectChange;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The section viewer and editor: the current section drawn to scale, either
// as its longitudinal section (a window of chainages at a time, moved by the
// horizontal scroll bar) or as the cross-section of one chainage at a time
// (moved by the navigation buttons and "GO"). Ground points (cross-section)
// and design levels (longitudinal section) are selected with the mouse and
// changed, added or deleted with a confirm step; every confirmed edit is one
// statement, written through the document, after which the drawing and the
// section's quantities are recomputed.
//
// In longitudinal mode the viewer shows the stretch of the section that
// another view of it was scrolled or zoomed to (ProjectDocument::
// chainageRangeShown), from the DesignQty chainage at or before its start at
// the viewer's own scale, and announces the stretch its own scrolling shows.
//
// The control band is laid out in twips as the layout gives them; below it
// the viewport shows the canvas, a picture that keeps what is drawn and is
// rebuilt only by a new drawing.
class SectionViewer : public QWidget {
    Q_OBJECT
public:
    enum class Mode { LongSection, CrossSection };
    enum class EditMode { Idle, Change, Add, Delete };

    // The document must have engines. The viewer follows its changes: a
    // write to the section's levels made elsewhere is drawn at once.
    SectionViewer(Mode mode, ProjectDocument& document, ErrorSink& errors, ProgressSink& progress,
                  QWidget* parent = nullptr);
    ~SectionViewer() override;

    Mode mode() const { return m_mode; }
    EditMode editMode() const { return m_editMode; }
    const PlotMapping& mapping() const { return m_mapping; }
    const ChainageCursor& chainageCursor() const { return m_chainages; }
    float shownChainage() const { return m_shownChainage; }
    double windowSpan() const { return m_windowSpan; }
    // The marker's surface position (twips); none while no marker is drawn.
    std::optional<QPointF> marker() const { return m_marker; }
    PlotCanvas* canvas() const { return m_canvas; }

    // Moves the selection marker to plot point (u, v); (0, 0) removes it.
    void markPoint(double u, double v);
    // One notch of the mouse wheel moves the horizontal scroll bar by one
    // large step, forward when rotation < 1.
    void scrollByWheel(int rotation);

    // The canvas events, in surface twips, as the mouse delivers them.
    void releaseAt(QPointF surfaceTwips);
    void keyDown(QKeyEvent* event);

    // The controls, for the tests that drive them.
    QLabel* chainageLabel() const { return m_chainageLabel; }
    QLineEdit* chainageEdit() const { return m_chainageEdit; }
    QPushButton* goButton() const { return m_goButton; }
    QPushButton* firstButton() const { return m_firstButton; }
    QPushButton* previousButton() const { return m_previousButton; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* lastButton() const { return m_lastButton; }
    QLabel* offsetLabel() const { return m_offsetLabel; }
    QLineEdit* offsetEdit() const { return m_offsetEdit; }
    QLabel* levelLabel() const { return m_levelLabel; }
    QLineEdit* levelEdit() const { return m_levelEdit; }
    QPushButton* changeButton() const { return m_changeButton; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QLabel* cutAreaCaption() const { return m_cutAreaCaption; }
    QLabel* cutAreaLabel() const { return m_cutAreaLabel; }
    QLabel* fillAreaCaption() const { return m_fillAreaCaption; }
    QLabel* fillAreaLabel() const { return m_fillAreaLabel; }
    QWidget* viewport() const { return m_viewport; }
    QWidget* controlBand() const { return m_band; }
    QScrollBar* verticalBar() const { return m_verticalBar; }
    QScrollBar* horizontalBar() const { return m_horizontalBar; }
    QLabel* statusMessage() const { return m_statusMessage; }
    QPushButton* yesButton() const { return m_yesButton; }
    QPushButton* noButton() const { return m_noButton; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // The control band above the drawing: chainage box, GO and the steps;
    // offset and level boxes with C, A and D; the two areas.
    void layOutBand();
    void sizeBandControls();
    // The band, the drawing's viewport and the scroll bars in the window.
    void placeParts();
    // In twips.
    double bandHeight() const;
    void connectControls();
    void load();
    void loadCrossSections();
    void drawNoChainages();
    void loadLongSection();
    void setupLongSectionMode();
    void loadLongSectionSeries(bool all);
    QList<float> readChainages();

    void plotCrossSection(float chainage);
    void drawCrossSection(const CrossSection& section);
    void plotLongSection();
    void drawLongSection();
    void updateVerticalBar();
    void updateHorizontalBarX();
    void horizontalScrolled(int value);
    void followChainageRange(qint32 sectionId, double from, double to, const QObject* source);
    void verticalScrolled(int value);
    void placeConfirmControls();

    void navigate(bool (ChainageCursor::*move)());
    void goToTyped();
    void enableNavigation(bool enabled);

    void selectAt(QPointF plot);
    void selectGroundPoint(double offset);
    void selectDesignChainage(QPointF plot);
    void pickPosition(QPointF plot);
    void startAdd();
    void startChange();
    void startDelete();
    bool refuseInterpolated(const QString& message);
    void showConfirmControls(const QString& prompt);
    void hideConfirmControls();
    void confirm();
    QString editRefusal(double position, double level) const;
    bool writeEdit(double position, double level);
    void recompute();
    void documentChanged(const ProjectChange& change);
    void cancel();
    void clearSelection();
    void markSelection();
    bool hasSelection() const;
    void takeOldValues();
    void setBoxesLocked(bool locked);

    ProjectDocument& m_document;
    ProjectSession& m_session;
    ProjectEngines& m_engines;
    ErrorSink& m_errors;
    ProgressSink& m_progress;
    const Mode m_mode;
    EditMode m_editMode = EditMode::Idle;
    qint32 m_section = 0;
    PlotMapping m_mapping;
    ChainageCursor m_chainages;
    // The chainage whose cross-section is on show (the cursor may have moved
    // on when the level check refused a drawing).
    float m_shownChainage = 0;
    bool m_chainageShown = false;
    bool m_open = false;
    double m_windowSpan = 0;
    LongSectionSeries m_series;
    std::optional<QPointF> m_marker;
    // The selected point as stored (offset or chainage, and level), while
    // the boxes show it: a change or delete matches the stored row by these
    // values, also when they carry more decimals than the boxes show.
    std::optional<QPointF> m_selected;
    std::optional<QPointF> m_oldSelected;
    double m_oldOffset = 0;
    double m_oldLevel = 0;
    // Reads the points that selections and edits name; the document writes them.
    std::unique_ptr<LevelPointStore> m_store;
    std::unique_ptr<LongSectionSource> m_source;
    PlotCanvas* m_canvas = nullptr;
    QLabel* m_chainageLabel = nullptr;
    QLineEdit* m_chainageEdit = nullptr;
    QPushButton* m_goButton = nullptr;
    QPushButton* m_firstButton = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_lastButton = nullptr;
    QLabel* m_offsetLabel = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
    QLabel* m_levelLabel = nullptr;
    QLineEdit* m_levelEdit = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_cutAreaCaption = nullptr;
    QLabel* m_cutAreaLabel = nullptr;
    QLabel* m_fillAreaCaption = nullptr;
    QLabel* m_fillAreaLabel = nullptr;
    QWidget* m_band = nullptr;
    QWidget* m_viewport = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    QLabel* m_statusMessage = nullptr;
    QPushButton* m_yesButton = nullptr;
    QPushButton* m_noButton = nullptr;
};
