#pragma once

#include "quantity/CrossSection.h"
#include "quantity/CrossSectionSides.h"
#include "quantity/HalfSection.h"
#include "quantity/LevelRow.h"
#include "quantity/SectionScan.h"

#include "db/Statement.h"
#include "design/DesignEngine.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct EngineContext;
class Database;
class ErrorSink;
class ProgressSink;
class QuantityRunListener;
class QuantityStatusBar;

// The quantity code of one open project: level checks, ordering of the
// initial levels, synchronisation of the quantity chainages, the
// cross-section and areas of a chainage (a CrossSection value, which the
// viewer, the area calculation window, the sheets and the exports each ask
// for), and the quantity run.
//
// The statements of the per-chainage work are prepared once and kept, so a
// run over thousands of chainages prepares nothing per chainage; the run's
// area updates go into one transaction. An instance therefore lives no
// longer than the connection it was made for. Database failures reach the
// caller as DbError, except in runQuantities, which reports them.
class QuantityEngine {
public:
    QuantityEngine(const Database& db, EngineContext& context, DesignEngine& design, ErrorSink& errors);
    ~QuantityEngine();
    QuantityEngine(const QuantityEngine&) = delete;
    QuantityEngine& operator=(const QuantityEngine&) = delete;

    // Where progress and the status-bar texts go; none by default.
    void setProgressSink(ProgressSink* progress) { m_progress = progress; }
    void setStatusBar(QuantityStatusBar* statusBar) { m_statusBar = statusBar; }

    // Reports every Initial and design level of the current section that is
    // Null or out of range: of every chainage, or of the one given only
    // (with every chainage, also the DesignQty rows whose chainage is no
    // number). True when at least one was reported.
    bool checkLevels(std::optional<float> chainage = std::nullopt);
    // The same check of every chainage, fed by a read of the caller's own:
    // read must show every Initial row of the current section, in the order
    // of SectionScan, to the visitor it is given (the longitudinal view
    // draws its ground from the same read).
    bool checkLevelsDuring(const std::function<void(const SectionScan::RowVisitor&)>& read);
    // Fills in missing chainages and turns the offsets of points entered
    // before the centre-line point into left-side offsets, in every section.
    void orderInitialLevels();
    // Forces the design caches to reload; resynchronises DesignQty when the
    // application state asks for it.
    // A message naming the design when it has no cut or fill definition
    // (its areas are then 0); given once by every run.
    bool reportMissingCutAndFill();
    void prepareQuantities();
    // Makes the DesignQty chainages of the current section those of Initial,
    // and records the file's chainage mark with them. added: the chainages
    // (in any order, repeated or not) of rows just appended to Initial,
    // when those rows are all that changed since the section's DesignQty
    // chainages were last those of Initial; only those missing from
    // DesignQty are then added, and the section's levels are not read.
    void syncQuantityChainages(const std::vector<double>* added = nullptr);
    // Whether the next run or preparation synchronises: the session asks
    // for it and the file's chainage mark has moved since the section's
    // last synchronisation (or the file has no mark). Clears the session's
    // request when the mark has not moved.
    bool resyncDue();
    // Whether the executed levels take part in a computation: as the run
    // flag says, or left out whatever it says.
    enum class ExecutedLevels { AsInUse, LeftOut };
    // The cross-section of the chainage (its points selected as stored,
    // its chainage rounded to 3 decimals) with its areas. Also stores its
    // cut and fill area in the chainage's DesignQty row, as a run does, unless
    // it has no areas (no template width, or executed levels in use that it
    // lacks: the messages say so, its quantity values are then 0).
    CrossSection crossSection(float chainage, ExecutedLevels executed = ExecutedLevels::AsInUse);
    // Whether the Executed table holds points at chainage c (as stored).
    bool hasExecutedLevels(float c);
    // The cross-section halfway between the surveyed chainages first and
    // second (as stored), for the prismoidal volume: on each side the ground
    // (and, in use, the executed levels) is the mean of the two sections'
    // levels at the offsets of either, out to where the shorter line ends;
    // the design level and template are those of the mid-chainage, the side
    // slopes run to that ground. Nothing is stored and no message is given.
    // Like crossSection, it needs the design caches that prepareQuantities
    // or a run has loaded.
    CrossSection midSection(float first, float second);
    // The cross-sections of the chainages (as stored, in the order of
    // DesignQty) from one ordered read of the section, as a run computes
    // them: each is handed to visit (valid for the call) with the sink its
    // messages go to, and its areas are stored as crossSection stores them.
    // executedFor, when given, says for each chainage (and whether the
    // Executed table holds points there) whether its executed levels take
    // part. The level check of every chainage reads the same rows: when it
    // finds bad levels, only its messages are shown, no area is stored and
    // false is returned (what visit was given is to be dropped); otherwise
    // the messages of the computation follow, to shownTo when given. Throws
    // DbError (nothing stored then).
    using SectionVisitor = std::function<void(const CrossSection& section, ErrorSink& messages)>;
    using ExecutedChooser = std::function<ExecutedLevels(float chainage, bool hasExecuted)>;
    bool crossSections(const std::vector<float>& chainages, const SectionVisitor& visit,
                       const ExecutedChooser& executedFor = {}, ErrorSink* shownTo = nullptr);
    // The quantity run over the DesignQty rows of the current section:
    // every row recomputed, or with a chainage only that chainage's row (the
    // others keep their stored areas). With a listener, progress and the
    // summary rows are produced. False when the level check stopped the run
    // or a database error ended it.
    bool runQuantities(QuantityRunListener* listener, std::optional<float> chainage = std::nullopt);
    // The same run with no row recomputed: the synchronisation, the check
    // and the volumes and totals from the areas as stored, after a
    // computation of one chainage has stored its areas.
    bool runWithStoredAreas(QuantityRunListener* listener);

    // The last run failed because another program kept the file locked
    // for longer than the wait.
    bool lastRunLocked() const { return m_lastRunLocked; }
    // The project database the engine reads.
    const Database& database() const { return m_db; }
    // The last run was ended by a database error (locked or not).
    bool lastRunFailed() const { return m_lastRunFailed; }

    // The volume totals in the status bar, as a run shows its own.
    void showVolumes(float cut, float fill);

    float totalCutVolume() const { return m_totalCut; }
    float totalFillVolume() const { return m_totalFill; }

    // The areas of a DesignQty row as stored.
    struct StoredAreas {
        double cut = 0;
        double fill = 0;
    };

private:
    using ExecutedRows = std::function<const std::vector<LevelRow>&()>;
    struct RunProgress;
    class QuantityRows;
    // Which DesignQty rows a run computes; the others keep their stored areas.
    struct RunRows {
        enum class Kind { All, One, None } kind = Kind::All;
        float chainage = 0;  // with One: as stored
        bool includes(float stored) const { return kind == Kind::All || (kind == Kind::One && stored == chainage); }
    };

    bool run(QuantityRunListener* listener, RunRows rows);
    // Adds the chainages that the section's DesignQty rows lack.
    void addQuantityChainages(std::vector<double> chainages);
    // Ends a run that the level check stopped: the messages, and the
    // synchronisation that the run would have done. Returns false.
    bool stopForCheck(const QStringList& messages, bool resync);
    // Shows the messages of a level check; true when there are any.
    bool reportLevelCheck(const QStringList& messages);
    // The DesignQty rows of the section in chainage order, each computed
    // from the scan's rows; returns the number of summary rows.
    int walkChainages(QuantityRows& quantityRows, SectionScan& ground, QuantityRunListener* output,
                      RunProgress& progress, QuantityRunListener* listener, RunRows runRows, bool resync);
    // The cross-section of the chainage stored as stored, computed into
    // section from its ground rows; executed gives the executed rows when
    // they are needed. Stores the areas in DesignQty.
    // current: the areas the chainage's DesignQty row holds, which need no
    // writing when they come out the same.
    // withExecuted: the executed levels take part.
    // The outer template edges of a cross-section; all 0 without a template.
    struct TemplateEdges {
        float leftOffset = 0;
        float leftLevel = 0;
        float rightOffset = 0;
        float rightLevel = 0;
    };
    // The design template of section's chainage into section and edges.
    bool placeDesign(CrossSection& section, TemplateEdges& edges);
    // The side slopes from the template edges to the ground, and the areas.
    void assembleSides(CrossSection& section, CrossSectionSides& sides, const TemplateEdges& edges);
    void computeAreas(CrossSection& section, float stored, const std::vector<LevelRow>& ground, bool withExecuted,
                      const ExecutedRows& executed, const StoredAreas* current = nullptr);
    std::vector<LevelRow> readChainage(std::optional<Statement>& slot, SectionScan::Table table, float stored);
    // The ground and executed lines of section from the chainage's rows;
    // messages name the chainage as section does.
    void readGround(CrossSection& section, const std::vector<LevelRow>& rows, bool& leftFlag, bool& rightFlag);
    bool readExecuted(CrossSection& section, const std::vector<LevelRow>& rows);
    float sideSlopeRatio(float c, DesignEngine::Side side, bool needed);
    void report(float c, const QString& text);
    Statement& statement(std::optional<Statement>& slot, const QString& sql);

    const Database& m_db;
    EngineContext& m_context;
    DesignEngine& m_design;
    ErrorSink& m_errors;
    // Where the engine's messages go now: m_errors, or a run's held output.
    ErrorSink* m_sink;
    ProgressSink* m_progress = nullptr;
    QuantityStatusBar* m_statusBar = nullptr;

    // Work rows of every computation.
    std::unique_ptr<HalfSection> m_leftHalf;
    std::unique_ptr<HalfSection> m_rightHalf;
    float m_totalCut = 0;
    bool m_lastRunLocked = false;
    bool m_lastRunFailed = false;
    float m_totalFill = 0;

    std::optional<Statement> m_ground;
    std::optional<Statement> m_executed;
    std::optional<Statement> m_updateAreas;
};
