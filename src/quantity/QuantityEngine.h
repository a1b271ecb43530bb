#pragma once

#include "quantity/HalfSection.h"
#include "quantity/LevelRow.h"
#include "quantity/SectionGeometry.h"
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
// cross-section and areas of a chainage, and the quantity run. Holds
// SectionGeometry, the cross-section of the last chainage computed, which
// the viewer, the area calculation window and the sheets read.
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
    // Null or out of range (c = -1: all chainages, else chainage c only).
    // True when at least one was reported.
    bool checkLevels(float c);
    // Fills in missing chainages and turns the offsets of points entered
    // before the centre-line point into left-side offsets, in every section.
    void orderInitialLevels();
    // Forces the design caches to reload; resynchronises DesignQty when the
    // application state asks for it.
    // A message naming the design when it has no cut or fill definition
    // (its areas are then 0); given once by every run.
    bool reportMissingCutAndFill();
    void prepareQuantities();
    // Makes the DesignQty chainages of the current section those of Initial.
    void syncQuantityChainages();
    // Whether the executed levels take part in a computation: as the run
    // flag says, or left out whatever it says.
    enum class ExecutedLevels { AsInUse, LeftOut };
    // Assembles the cross-section of chainage c, computes its areas into
    // geometry() and stores the cut and fill area in DesignQty. c comes back
    // rounded to 3 decimals.
    void computeSectionAreas(float& c, ExecutedLevels executed = ExecutedLevels::AsInUse);
    // Whether the Executed table holds points at chainage c (as stored).
    bool hasExecutedLevels(float c);
    // The quantity run over the DesignQty rows of the current section:
    // chainage -1 recomputes every row, any other chainage only that row.
    // With a sheet, progress and the summary rows are produced. False when
    // the level check stopped the run or a database error ended it.
    bool runQuantities(QuantityRunListener* sheet, float chainage);

    // The last run failed because another program kept the file locked
    // for longer than the wait.
    bool lastRunLocked() const { return m_lastRunLocked; }
    // The last run was ended by a database error (locked or not).
    bool lastRunFailed() const { return m_lastRunFailed; }

    const SectionGeometry& geometry() const { return *m_geometry; }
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

    // Ends a run that the level check stopped: the messages, and the
    // synchronisation that the run would have done. Returns false.
    bool stopForCheck(const QStringList& messages, bool resync);
    // The DesignQty rows of the section in chainage order, each computed
    // from the scan's rows; returns the number of summary rows.
    int walkChainages(QuantityRows& quantityRows, SectionScan& ground, QuantityRunListener* output,
                      RunProgress& progress, QuantityRunListener* sheet, float chainage, bool resync);
    // The areas of chainage c (stored: as stored) from its rows; executed
    // gives the executed rows when they are needed.
    // current: the areas the chainage's DesignQty row holds, which need no
    // writing when they come out the same.
    // withExecuted: the executed levels take part.
    void computeAreas(float stored, float& c, const std::vector<LevelRow>& ground, bool withExecuted,
                      const ExecutedRows& executed, const StoredAreas* current = nullptr);
    std::vector<LevelRow> readChainage(std::optional<Statement>& slot, SectionScan::Table table, float stored);
    // The rows of the chainage; messages name it rounded (c).
    void readGround(const std::vector<LevelRow>& rows, float c, bool& leftFlag, bool& rightFlag);
    bool readExecuted(const std::vector<LevelRow>& rows, float c);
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

    std::unique_ptr<SectionGeometry> m_geometry;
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
