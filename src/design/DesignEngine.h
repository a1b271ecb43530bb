#pragma once

#include "db/Statement.h"
#include "design/DesignPoint.h"
#include "design/DesignProfileRow.h"
#include "design/QuantityDefinition.h"
#include "design/FormulaEvaluator.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

struct EngineContext;
class Database;
class ErrorSink;

// The design engine of one open project: the loaded design profile, the
// centre-line design level at any chainage of the current section, and the
// design template and quantity definitions of a chainage. It keeps the
// variable table and two small caches between calls, so that a quantity run
// visiting chainages in ascending order reads the database only when it
// crosses into the next design-level bracket or design-details row.
class DesignEngine {
public:
    static constexpr int kTemplateSlots = 21;
    static constexpr int kMaxQuantityDefinitions = 16;

    struct DesignTemplate {
        std::array<DesignPoint, kTemplateSlots> left{};
        std::array<DesignPoint, kTemplateSlots> right{};
        int leftCount = 0;
        int rightCount = 0;
    };

    DesignEngine(const Database& db, const EngineContext& context, ErrorSink& errors);

    // Where the messages go; a quantity run holds them back while its level
    // check has not passed. The sink must outlive its use.
    ErrorSink& errorSink() const { return *m_errors; }
    void setErrorSink(ErrorSink& errors) { m_errors = &errors; }

    // Loads the profile of design 1. When it cannot be loaded, returns the
    // message to show (the program shows it with title "Orvelta" and an
    // exclamation icon, then closes the database).
    std::optional<QString> loadDesignProfile();

    // Design level of the current section at chainage c; 0 after any reported
    // problem. interpolated is false only when a DesignLevels row lies at c.
    // quiet suppresses the insufficient-levels and unknown-error messages
    // (never the Null-level message).
    float designLevelAt(float c, bool& interpolated, bool quiet);
    // The same answer and messages from the rows read one by one, without
    // the bracket kept or the neighbours read together; the bracket is
    // replaced as designLevelAt replaces it.
    float designLevelFromRows(float c, bool& interpolated, bool quiet);

    // Builds the design template of chainage c for centre-line level cl and
    // reloads the quantity definitions. Returns false when it stopped early
    // with a message (no template produced; counts left as the caller set
    // them). lpOff..rpVal come in as the caller's values and go out as the
    // last left and right points.
    bool computeDesignTemplate(float c, float cl, float& lpOff, float& lpVal, float& rpOff, float& rpVal,
                               DesignTemplate& out);

    // Forces both caches to reload on their next use (prepareQuantities).
    void invalidateCaches();

    // A side slope ratio of the design details in force: the number that
    // "$SRS_LEFT" or "$SRS_RIGHT" comes to, and whether the variable table
    // holds it. Read once per design-details row; the variables set at every
    // chainage (CL and the point variables) are no part of either name.
    enum class Side { Left, Right };
    struct SideSlope {
        float ratio = 0;
        bool found = false;
    };
    SideSlope sideSlope(Side side);

    const QList<QuantityDefinition>& quantityDefinitions() const { return m_quantityDefinitions; }
    // Whoever may change the variable table also drops the side slopes read
    // from it.
    FormulaEvaluator& variables()
    {
        m_sideSlopes = {};
        return m_variables;
    }
    const FormulaEvaluator& variables() const { return m_variables; }
    const QList<DesignProfileRow>& designProfile() const { return m_designProfile; }

private:
    double evaluate(const QString& formula, float c);
    // The same with the formula's split and last outcome kept in prepared.
    double evaluate(const QString& formula, FormulaEvaluator::PreparedFormula& prepared, float c);

    // The last interpolation. Empty while either level is 0 or negative.
    struct DesignLevelBracket {
        float lowerChainage = 0;
        float upperChainage = 0;
        float lowerLevel = 0;
        float upperLevel = 0;
        bool reload = true;
        qint32 sectionId = 0;   // the section it was read for
    };
    // Chainage of the DesignDetails row in force and of the next row (or
    // the end of the section).
    struct DesignDetailsRange {
        float lower = -1;
        float upper = -1;
        bool reload = true;
        qint32 sectionId = 0;
    };

    enum class LevelLookup { Found, NullLevel, Missing };
    // LCR of a profile row, compared once at load (case-sensitive).
    enum class RowKind { Left, Right, Centre, Unrecognized };
    LevelLookup levelAt(float chainage, float* level) const;
    // The nearest DesignLevels chainage below (max) or above (min) c; Null
    // when there is none.
    QVariant chainageBeside(std::optional<Statement>& slot, const char* sql, float c) const;
    // A DesignLevels row as the neighbour queries read it.
    struct LevelRow {
        double chainage = 0;
        float level = 0;
    };
    // The first row of a neighbour query for chainage value c; false when
    // there is none, its level is Null, or its chainage is not a plain
    // number that reads back as itself through a Single.
    bool neighbourRow(std::optional<Statement>& slot, const char* sql, double c, LevelRow* row) const;
    // designLevelAt from two queries, or nullopt for the row-by-row reads.
    std::optional<float> levelBetweenNeighbours(float c, bool& interpolated);
    bool reloadDetailsRange(float c);
    void reloadQuantityDefinitions(float c);
    void report(float c, const QString& text) const;

    const Database& m_db;
    const EngineContext& m_context;
    ErrorSink* m_errors;
    FormulaEvaluator m_variables;
    // The over-long formulas already refused in this run.
    QSet<QString> m_refusedFormulas;
    QList<DesignProfileRow> m_designProfile;
    QList<RowKind> m_rowKinds;          // beside each profile row
    // Beside each profile row: its offset and value formulas, prepared.
    struct PreparedRow {
        FormulaEvaluator::PreparedFormula offset;
        FormulaEvaluator::PreparedFormula value;
    };
    std::vector<PreparedRow> m_preparedRows;
    // The variables set for every chainage and point.
    FormulaEvaluator::VariableSlot m_clSlot, m_lpOffSlot, m_lpValSlot, m_rpOffSlot, m_rpValSlot;
    int m_leftPoints = 0;               // template points the profile makes
    int m_rightPoints = 0;
    QList<QuantityDefinition> m_quantityDefinitions;
    DesignLevelBracket m_bracket;
    std::array<std::optional<SideSlope>, 2> m_sideSlopes;
    DesignDetailsRange m_range;
    // The design-level lookups run once or more for most chainages of a
    // quantity run: each is prepared once and bound per call.
    mutable std::optional<Statement> m_levelRow;
    mutable std::optional<Statement> m_levelBelow;
    mutable std::optional<Statement> m_levelAbove;
    mutable std::optional<Statement> m_levelAtOrBelow;
    mutable std::optional<Statement> m_levelAboveRow;
};
