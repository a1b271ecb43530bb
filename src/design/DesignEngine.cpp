#include "design/DesignEngine.h"

#include "core/EngineContext.h"
#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "db/Statement.h"

#include <QVariant>

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// CL, LP_Off, LP_Val, RP_Off and RP_Val are set for every chainage; their
// slots of the variable table are kept free when the parameters are loaded.
constexpr int kEngineVariableCount = 5;
constexpr int kMaxDesignParameters = FormulaEvaluator::kCapacity - kEngineVariableCount;

QString sectionText(qint32 sectionID)
{
    return NumberFormat::longText(sectionID);
}

QString chainageText(double c)
{
    return Single::text(c);
}

// Linear interpolation between two design levels, in double precision and
// delivered as a Single. The cached and the uncached answers both come from
// here, so they cannot differ.
float interpolate(float c1, float c2, float l1, float l2, float c)
{
    return float(double(l1) + (double(l2) - double(l1)) / (double(c2) - double(c1)) * (double(c) - double(c1)));
}

// A parameter column's value as a Single; false when it cannot be one.
bool parameterValue(const QVariant& value, float* single)
{
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
        number = value.toDouble(&ok);
    if (!ok)
        return false;
    *single = float(number);
    return std::isfinite(*single);
}

} // namespace

DesignEngine::DesignEngine(const Database& db, const EngineContext& context, ErrorSink& errors)
    : m_db(db), m_context(context), m_errors(&errors)
{
}

void DesignEngine::report(float c, const QString& text) const
{
    m_errors->showError(QStringLiteral("Chainage : ") + chainageText(c) + QLatin1Char('>') + text);
}

void DesignEngine::invalidateCaches()
{
    m_bracket.reload = true;
    m_range.reload = true;
    m_refusedFormulas.clear();
    m_sideSlopes = {};
}

DesignEngine::SideSlope DesignEngine::sideSlope(Side side)
{
    std::optional<SideSlope>& cached = m_sideSlopes[side == Side::Left ? 0 : 1];
    if (!cached) {
        const QString text = m_variables.substituteVariables(side == Side::Left ? QStringLiteral("$SRS_LEFT")
                                                                                : QStringLiteral("$SRS_RIGHT"));
        cached = SideSlope{float(FormulaEvaluator::lenientNumber(text)), !text.contains(u'$')};
    }
    return *cached;
}

double DesignEngine::evaluate(const QString& formula, float c)
{
    // An over-long formula is refused with one message a run, without being
    // evaluated (it would only fail, slowly, at every chainage).
    if (formula.size() > FormulaEvaluator::kMaxFormulaLength) {
        if (!m_refusedFormulas.contains(formula)) {
            m_refusedFormulas.insert(formula);
            report(c, QStringLiteral("Formula refused: ") + FormulaEvaluator::refusedText(formula));
        }
        return 0;
    }
    return m_variables.evaluateFormula(formula);
}

double DesignEngine::evaluate(const QString& formula, FormulaEvaluator::PreparedFormula& prepared, float c)
{
    if (formula.size() > FormulaEvaluator::kMaxFormulaLength)
        return evaluate(formula, c);
    return m_variables.evaluateFormula(formula, prepared);
}

namespace {

// The table is there but a row of it is not usable: say which.
QString nullProfileRow(int row, const QString& serial)
{
    return QStringLiteral("LoadDesignProfile: design profile row %1 (Serial %2) has a Null LCR, Offset or Value. "
                          "Database is probably corrupt.")
        .arg(row)
        .arg(serial);
}

} // namespace

std::optional<QString> DesignEngine::loadDesignProfile()
{
    // A failed load leaves no profile behind: the caller closes the database.
    m_designProfile.clear();
    m_rowKinds.clear();
    m_preparedRows.clear();
    m_leftPoints = 0;
    m_rightPoints = 0;
    m_quantityDefinitions.clear();
    invalidateCaches();
    try {
        const qint64 count = m_db.scalar(QStringLiteral("SELECT Count(*) FROM DesignExp WHERE DesignID=1")).toLongLong();
        if (count < 1) {
            return QStringLiteral("No design profile found in the database. DB not correctly installed.");
        }
        // The row count is a 16-bit number.
        if (count > 32767)
            throw DbError(QStringLiteral("too many design profile rows"));
        QList<DesignProfileRow> rows;
        rows.reserve(count);
        Statement st = m_db.prepare(QStringLiteral("SELECT * FROM DesignExp WHERE DesignID=1 ORDER BY Serial"));
        const int lcr = st.columnIndex(QStringLiteral("LCR"));
        const int offset = st.columnIndex(QStringLiteral("Offset"));
        const int value = st.columnIndex(QStringLiteral("Value"));
        if (lcr < 0 || offset < 0 || value < 0)
            throw DbError(QStringLiteral("DesignExp lacks a column"));
        const int serial = st.columnIndex(QStringLiteral("Serial"));
        while (st.step()) {
            if (st.isNull(lcr) || st.isNull(offset) || st.isNull(value))
                return nullProfileRow(int(rows.size()) + 1, serial < 0 || st.isNull(serial) ? QStringLiteral("Null")
                                                                                          : st.columnText(serial));
            rows.append(DesignProfileRow{st.columnText(lcr), st.columnText(offset), st.columnText(value)});
        }
        m_designProfile = rows;
        for (const DesignProfileRow& row : std::as_const(m_designProfile)) {
            const RowKind kind = row.side == QLatin1String("L")   ? RowKind::Left
                                 : row.side == QLatin1String("R") ? RowKind::Right
                                 : row.side == QLatin1String("C") ? RowKind::Centre
                                                                 : RowKind::Unrecognized;
            m_rowKinds.append(kind);
            m_leftPoints += kind == RowKind::Left || kind == RowKind::Centre;
            m_rightPoints += kind == RowKind::Right || kind == RowKind::Centre;
        }
        m_preparedRows.resize(std::size_t(m_designProfile.size()));
        return std::nullopt;
    } catch (const DbError&) {
        m_designProfile.clear();
        return QStringLiteral("LoadDesignProfile: Table not found! Database is probably corrupt.");
    }
}

DesignEngine::LevelLookup DesignEngine::levelAt(float chainage, float* level) const
{
    if (!m_levelRow)
        m_levelRow.emplace(m_db.prepare(QStringLiteral("SELECT [Level] FROM DesignLevels WHERE SectionID=? AND Chainage=?")));
    Statement& st = *m_levelRow;
    st.reset();
    // The chainage as its 7-digit Single text reads back, the value the
    // same text in SQL would compare with.
    st.bind(1, qint64(m_context.sectionId)).bind(2, Single::fromDouble(chainage));
    LevelLookup result = LevelLookup::Missing;
    if (st.step()) {
        if (st.isNull(0)) {
            result = LevelLookup::NullLevel;
        } else {
            *level = float(st.columnDouble(0));
            result = LevelLookup::Found;
        }
    }
    st.reset();
    return result;
}

QVariant DesignEngine::chainageBeside(std::optional<Statement>& slot, const char* sql, float c) const
{
    if (!slot)
        slot.emplace(m_db.prepare(QString::fromLatin1(sql)));
    Statement& st = *slot;
    st.reset();
    st.bind(1, qint64(m_context.sectionId)).bind(2, Single::fromDouble(c));
    const QVariant chainage = st.step() && !st.isNull(0) ? QVariant(st.columnDouble(0)) : QVariant();
    st.reset();
    return chainage;
}

bool DesignEngine::neighbourRow(std::optional<Statement>& slot, const char* sql, double c, LevelRow* row) const
{
    if (!slot)
        slot.emplace(m_db.prepare(QString::fromLatin1(sql)));
    Statement& st = *slot;
    st.reset();
    st.bind(1, qint64(m_context.sectionId)).bind(2, c);
    bool plain = false;
    if (st.step() && !st.isNull(1)) {
        const int type = st.columnType(0);
        row->chainage = st.columnDouble(0);
        row->level = float(st.columnDouble(1));
        // A chainage that the row-by-row reads would look up again as the
        // same number: a number within a Single's range whose 7-digit text
        // reads back as itself.
        plain = (type == SQLITE_FLOAT || type == SQLITE_INTEGER) && std::isfinite(row->chainage)
                && std::fabs(row->chainage) <= double(FLT_MAX)
                && Single::fromDouble(float(row->chainage)) == row->chainage;
    }
    st.reset();
    return plain;
}

std::optional<float> DesignEngine::levelBetweenNeighbours(float c, bool& interpolated)
{
    // The row at c or the nearest below it, and the nearest above, each
    // read with its level in one query: the first row at the chainage, as
    // the exact-row query finds it. Anything out of the ordinary (no row,
    // a Null level, a chainage that would not be found again by its value)
    // is left to the row-by-row reads, which say what is wrong.
    try {
        const double at = Single::fromDouble(c);
        LevelRow below;
        if (!neighbourRow(m_levelAtOrBelow,
                          "SELECT Chainage, [Level] FROM DesignLevels WHERE SectionID=?1 AND Chainage="
                          "(SELECT max(Chainage) FROM DesignLevels WHERE SectionID=?1 AND Chainage<=?2)",
                          at, &below))
            return std::nullopt;
        if (below.chainage == at)
            return below.level;
        LevelRow above;
        if (!neighbourRow(m_levelAboveRow,
                          "SELECT Chainage, [Level] FROM DesignLevels WHERE SectionID=?1 AND Chainage="
                          "(SELECT min(Chainage) FROM DesignLevels WHERE SectionID=?1 AND Chainage>?2)",
                          at, &above))
            return std::nullopt;
        DesignLevelBracket next;
        next.lowerChainage = float(below.chainage);
        next.upperChainage = float(above.chainage);
        next.lowerLevel = below.level;
        next.upperLevel = above.level;
        next.reload = false;
        next.sectionId = m_context.sectionId;
        m_bracket = next;
        interpolated = true;
        return interpolate(next.lowerChainage, next.upperChainage, next.lowerLevel, next.upperLevel, c);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

float DesignEngine::designLevelAt(float c, bool& interpolated, bool quiet)
{
    interpolated = false;
    const DesignLevelBracket& b = m_bracket;
    if (!b.reload && b.sectionId == m_context.sectionId && b.lowerLevel > 0 && b.upperLevel > 0
        && b.lowerChainage <= c && c <= b.upperChainage && b.lowerChainage != b.upperChainage) {
        // No DesignLevels row lies strictly inside a bracket; its ends are
        // rows, answered with their own level as the exact-row query would.
        if (c == b.lowerChainage)
            return b.lowerLevel;
        if (c == b.upperChainage)
            return b.upperLevel;
        interpolated = true;
        return interpolate(b.lowerChainage, b.upperChainage, b.lowerLevel, b.upperLevel, c);
    }
    if (const std::optional<float> level = levelBetweenNeighbours(c, interpolated))
        return *level;
    return designLevelFromRows(c, interpolated, quiet);
}

float DesignEngine::designLevelFromRows(float c, bool& interpolated, bool quiet)
{
    // The exact row, then each end's chainage and its level, with a message
    // for whatever is missing.
    interpolated = false;
    const qint32 section = m_context.sectionId;
    const QString nullLevel = QStringLiteral("Design level cannot be a NUL value.");
    const QString unknown = QStringLiteral("Unknown Error encountered. This is inconceivable");
    try {
        float level = 0;
        switch (levelAt(c, &level)) {
        case LevelLookup::Found:
            return level;
        case LevelLookup::NullLevel:
            report(c, nullLevel);
            return 0;
        case LevelLookup::Missing:
            break;
        }
        interpolated = true;
        const QVariant lower = chainageBeside(
            m_levelBelow, "SELECT max(Chainage) FROM DesignLevels WHERE SectionID=? AND Chainage<?", c);
        if (lower.isNull()) {
            if (!quiet)
                report(c, QStringLiteral("Insufficient levels in design. Lower Design level not found"));
            return 0;
        }
        // A bracket end is a row found by the chainage queries: its level
        // must be read back, and a Null there is reported like any other.
        const auto readEnd = [&](float chainage, float* level) {
            switch (levelAt(chainage, level)) {
            case LevelLookup::Found:
                return true;
            case LevelLookup::NullLevel:
                report(c, nullLevel);
                return false;
            case LevelLookup::Missing:
                if (!quiet)
                    report(c, unknown);
                return false;
            }
            return false;
        };
        // The bracket is replaced only once both of its rows have been read,
        // so that a failed read never leaves a half-new bracket in the cache.
        // A chainage no Single holds cannot be looked up again by its value.
        const auto usable = [&](const QVariant& chainage) {
            const double v = chainage.toDouble();
            if (std::isfinite(v) && std::fabs(v) <= double(FLT_MAX))
                return true;
            report(c, QStringLiteral("Design level chainage %1 is beyond the range of a Single.")
                          .arg(QString::number(v, 'g', 7)));
            return false;
        };
        DesignLevelBracket next;
        if (!usable(lower))
            return 0;
        next.lowerChainage = float(lower.toDouble());
        if (!readEnd(next.lowerChainage, &next.lowerLevel))
            return 0;
        const QVariant upper = chainageBeside(
            m_levelAbove, "SELECT min(Chainage) FROM DesignLevels WHERE SectionID=? AND Chainage>?", c);
        if (upper.isNull())
            return next.lowerLevel; // held flat after the last design level
        if (!usable(upper))
            return 0;
        next.upperChainage = float(upper.toDouble());
        if (!readEnd(next.upperChainage, &next.upperLevel))
            return 0;
        next.reload = false;
        next.sectionId = section;
        m_bracket = next;
        return interpolate(next.lowerChainage, next.upperChainage, next.lowerLevel, next.upperLevel, c);
    } catch (const DbError& error) {
        if (!quiet)
            report(c, error.description());
        return 0;
    }
}

bool DesignEngine::reloadDetailsRange(float c)
{
    m_range.lower = -1;
    m_range.upper = -1;
    const QString section = sectionText(m_context.sectionId);
    const QVariant lower = m_db.scalar(QStringLiteral("Select max(Chainage) FROM DesignDetails WHERE SectionID=")
                                       + section + QStringLiteral(" AND Chainage<=") + chainageText(c));
    const QVariant upper = m_db.scalar(QStringLiteral("Select min(Chainage) FROM DesignDetails WHERE SectionID=")
                                       + section + QStringLiteral(" AND Chainage>") + chainageText(c));
    if (lower.isNull() && upper.isNull()) {
        report(c, QStringLiteral("no design details or profile values entered."));
        return false;
    }
    float lowerChainage = 0;
    float upperChainage = 0;
    if (!upper.isNull())
        upperChainage = float(upper.toDouble());
    // Before the first row the first row is in force.
    lowerChainage = lower.isNull() ? upperChainage : float(lower.toDouble());
    if (upper.isNull()) {
        // After the last row it stays in force to the end of the section.
        const QVariant last = m_db.scalar(QStringLiteral("Select max(Chainage) FROM DesignQty WHERE SectionID=") + section);
        if (last.isNull()) {
            report(c, QStringLiteral("Unknown Error encountered. This is inconceivable"));
            return false;
        }
        upperChainage = float(1 + float(last.toDouble()));
    }

    m_variables.resetVariables();
    m_sideSlopes = {};
    Statement st = m_db.prepare(QStringLiteral("SELECT * FROM DesignDetails WHERE SectionID=") + section
                                + QStringLiteral(" AND Chainage=") + chainageText(lowerChainage));
    if (st.step()) {
        int parameters = 0;
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString name = st.columnName(i);
            if (name == QLatin1String("SectionID") || name == QLatin1String("ID") || name == QLatin1String("Chainage"))
                continue;
            if (parameters == kMaxDesignParameters) {
                report(c, QStringLiteral("More than %1 design parameters; %2 and the columns after it are not used.")
                              .arg(kMaxDesignParameters)
                              .arg(name));
                break;
            }
            // A parameter without a usable value is left undefined: every
            // formula that uses it then fails and is logged.
            const QVariant value = st.value(i);
            float single = 0;
            if (value.isNull()) {
                report(c, QStringLiteral("Design parameter %1 has no value.").arg(name));
                continue;
            }
            if (!parameterValue(value, &single)) {
                report(c, QStringLiteral("Design parameter %1 is not a number.").arg(name));
                continue;
            }
            m_variables.setVariable(name, single);
            ++parameters;
        }
    }
    m_range.lower = lowerChainage;
    m_range.upper = upperChainage;
    m_range.reload = false;
    m_range.sectionId = m_context.sectionId;
    return true;
}

void DesignEngine::reloadQuantityDefinitions(float c)
{
    m_quantityDefinitions.clear();
    Statement st = m_db.prepare(QStringLiteral("SELECT * FROM QtyDefine WHERE DesignID=1"));
    while (st.step()) {
        if (m_quantityDefinitions.size() == kMaxQuantityDefinitions) {
            report(c, QStringLiteral("More than %1 quantity definitions; only the first %1 are used.")
                          .arg(kMaxQuantityDefinitions));
            break;
        }
        QuantityDefinition definition;
        const QVariant colNo = st.value(QStringLiteral("ColNo"));
        bool isNumber = false;
        const double number = colNo.toDouble(&isNumber);
        if (colNo.isNull() || !isNumber || !NumberFormat::toInteger16(number, &definition.column)) {
            report(c, QStringLiteral("Quantity definition without a valid column number is skipped."));
            continue;
        }
        definition.type = st.value(QStringLiteral("QType")).toString();
        definition.startOffset = float(evaluate(st.value(QStringLiteral("StartOffset")).toString(), c));
        definition.endOffset = float(evaluate(st.value(QStringLiteral("EndOffset")).toString(), c));
        definition.sides = st.value(QStringLiteral("LRB")).toString();
        m_quantityDefinitions.append(definition);
    }
}

bool DesignEngine::computeDesignTemplate(float c, float cl, float& lpOff, float& lpVal, float& rpOff, float& rpVal,
                                           DesignTemplate& out)
{
    try {
        const DesignDetailsRange& r = m_range;
        if (r.reload || r.sectionId != m_context.sectionId || c >= r.upper || c < r.lower) {
            if (!reloadDetailsRange(c))
                return false;
            reloadQuantityDefinitions(c);
        }
    } catch (const DbError& error) {
        report(c, error.description());
        return false;
    }

    if (m_leftPoints > kTemplateSlots || m_rightPoints > kTemplateSlots) {
        report(c, QStringLiteral("The design profile has more than %1 points on one side.").arg(kTemplateSlots));
        return false;
    }

    m_variables.setVariable(QStringLiteral("CL"), cl, m_clSlot);
    out.leftCount = 0;
    out.rightCount = 0;
    const QList<DesignProfileRow>& profile = m_designProfile;
    const QList<RowKind>& kinds = m_rowKinds;
    for (qsizetype i = 0; i < profile.size(); ++i) {
        const DesignProfileRow& row = profile[i];
        PreparedRow& prepared = m_preparedRows[std::size_t(i)];
        // Both formulas of a row are evaluated before its point variables
        // change, so $LP_Off and the like name the previous point.
        switch (kinds[i]) {
        case RowKind::Left:
            lpOff = float(evaluate(row.offsetFormula, prepared.offset, c));
            lpVal = float(evaluate(row.valueFormula, prepared.value, c));
            m_variables.setVariable(QStringLiteral("LP_Off"), lpOff, m_lpOffSlot);
            m_variables.setVariable(QStringLiteral("LP_Val"), lpVal, m_lpValSlot);
            out.left[out.leftCount++] = DesignPoint{lpOff, lpVal};
            break;
        case RowKind::Right:
            rpOff = float(evaluate(row.offsetFormula, prepared.offset, c));
            rpVal = float(evaluate(row.valueFormula, prepared.value, c));
            m_variables.setVariable(QStringLiteral("RP_Off"), rpOff, m_rpOffSlot);
            m_variables.setVariable(QStringLiteral("RP_Val"), rpVal, m_rpValSlot);
            out.right[out.rightCount++] = DesignPoint{rpOff, rpVal};
            break;
        case RowKind::Centre: {
            // A step of the level at the current left and right offsets.
            const float v = float(evaluate(row.valueFormula, prepared.value, c));
            lpVal = v;
            rpVal = v;
            out.left[out.leftCount++] = DesignPoint{lpOff, v};
            out.right[out.rightCount++] = DesignPoint{rpOff, v};
            m_variables.setVariable(QStringLiteral("LP_Off"), lpOff, m_lpOffSlot);
            m_variables.setVariable(QStringLiteral("LP_Val"), lpVal, m_lpValSlot);
            m_variables.setVariable(QStringLiteral("RP_Off"), rpOff, m_rpOffSlot);
            m_variables.setVariable(QStringLiteral("RP_Val"), rpVal, m_rpValSlot);
            break;
        }
        case RowKind::Unrecognized:
            report(c, QStringLiteral("Error encountered in design formula. Unrecognized value."));
            break;
        }
    }
    return true;
}
