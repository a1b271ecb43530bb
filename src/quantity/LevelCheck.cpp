#include "quantity/LevelCheck.h"

#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/NumberFormat.h"

#include <QStringList>

#include <cfloat>
#include <cmath>

namespace {

using NumberFormat::fixedText;
using NumberFormat::singleText;

// The largest magnitude a Single holds, in SQL text.
#define ORVELTA_SINGLE_MAX "3.4028234663852886e38"

// The fault of a value that is not a number a Single can hold: 1 a Null
// chainage, 2 to 4 text (or a blob) in the chainage, offset or level, 5 to 7
// an infinite value or one beyond a Single. Null when the values are sound
// numbers (a Null offset or level is left to the range check).
constexpr const char* kInitialFault =
    "CASE WHEN Chainage IS NULL THEN 1 "
    "WHEN typeof(Chainage) NOT IN ('integer', 'real') THEN 2 "
    "WHEN typeof(Offset) NOT IN ('integer', 'real', 'null') THEN 3 "
    "WHEN typeof([Level]) NOT IN ('integer', 'real', 'null') THEN 4 "
    "WHEN abs(Chainage) > " ORVELTA_SINGLE_MAX " THEN 5 "
    "WHEN abs(Offset) > " ORVELTA_SINGLE_MAX " THEN 6 "
    "WHEN abs([Level]) > " ORVELTA_SINGLE_MAX " THEN 7 END";
constexpr const char* kDesignFault =
    "CASE WHEN Chainage IS NULL THEN 1 "
    "WHEN typeof(Chainage) NOT IN ('integer', 'real') THEN 2 "
    "WHEN typeof([Level]) NOT IN ('integer', 'real', 'null') THEN 4 "
    "WHEN abs(Chainage) > " ORVELTA_SINGLE_MAX " THEN 5 "
    "WHEN abs([Level]) > " ORVELTA_SINGLE_MAX " THEN 7 END";
constexpr const char* kQuantityFault =
    "CASE WHEN Chainage IS NULL THEN 1 "
    "WHEN typeof(Chainage) NOT IN ('integer', 'real') THEN 2 "
    "WHEN abs(Chainage) > " ORVELTA_SINGLE_MAX " THEN 5 END";

#undef ORVELTA_SINGLE_MAX

QString faultText(int fault)
{
    static const char* const texts[] = {
        "",
        "Chainage is Null",
        "Chainage is not a number",
        "Offset is not a number",
        "Level is not a number",
        "Chainage is infinite or beyond the range of a Single",
        "Offset is infinite or beyond the range of a Single",
        "Level is infinite or beyond the range of a Single",
    };
    return fault >= 1 && fault <= 7 ? QString::fromLatin1(texts[fault]) : QString();
}

bool isSingle(double v)
{
    return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX);
}

// A stored value in a message: a number as its Single text (3 decimals for
// a chainage), text as it is stored, a Null as empty text, and a number no
// Single holds in general form ("inf", "1e+308").
QString storedText(const Statement& st, int column, bool chainage = false)
{
    const QVariant v = st.value(column);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    const double d = v.toDouble();
    if (!isSingle(d))
        return QString::number(d, 'g', 7);
    return chainage ? fixedText(d, 3) : singleText(d);
}

QString initialRowText(const Statement& st)
{
    return QStringLiteral("Chainage [") + storedText(st, 0, true) + QStringLiteral("], Offset [") + storedText(st, 1)
           + QStringLiteral("], Level [") + storedText(st, 2) + u']';
}

QString designRowText(const Statement& st)
{
    return QStringLiteral("Chainage [") + storedText(st, 0, true) + QStringLiteral("], Level [") + storedText(st, 1)
           + u']';
}

const char* const kRangeProblem = "Null, Negative, Zero Values or Values not in acceptable range";

} // namespace

Statement LevelCheck::prepare(const QString& sql, qint64 section, float c) const
{
    Statement st = m_db.prepare(sql);
    st.bind(1, section);
    if (c != -1.0f)
        st.bind(2, NumberFormat::toSingle(c));
    return st;
}

void LevelCheck::report(const QString& values, const QString& problem, const char* table)
{
    m_errors.showError(values + QStringLiteral(": ") + problem + QStringLiteral(" in ") + QLatin1String(table)
                       + u'.');
}

bool LevelCheck::run(qint64 section, float c)
{
    bool found = initialValues(section, c);
    found |= initialRange(section, c);
    found |= duplicateOffsets(section, c);
    found |= designValues(section, c);
    found |= designRange(section, c);
    found |= quantityChainages(section, c);
    return found;
}

namespace {

// " AND Chainage=?" for one chainage; the order of the rows otherwise.
QString chainageClause(float c)
{
    return c != -1.0f ? QStringLiteral(" AND Chainage=?") : QString();
}

} // namespace

bool LevelCheck::initialValues(qint64 section, float c)
{
    const QString fault = QString::fromLatin1(kInitialFault);
    Statement st = prepare(QStringLiteral("SELECT Chainage, Offset, [Level], ") + fault
                               + QStringLiteral(" FROM Initial WHERE (") + fault
                               + QStringLiteral(") IS NOT NULL AND SectionID=?") + chainageClause(c)
                               + QStringLiteral(" ORDER BY Chainage, ID"),
                           section, c);
    bool found = false;
    while (st.step()) {
        report(initialRowText(st), faultText(int(st.columnInt64(3))), "Initial Levels");
        found = true;
    }
    return found;
}

bool LevelCheck::initialRange(qint64 section, float c)
{
    // The rows whose values are no numbers are reported above, once.
    Statement st = prepare(
        QStringLiteral("SELECT Chainage, Offset, [Level] FROM Initial WHERE (IsNull([Level])=TRUE or "
                       "IsNull([Offset])=TRUE or abs(Offset) > 100 or [Level] < 50 or [Level] > 200) AND (")
            + QString::fromLatin1(kInitialFault) + QStringLiteral(") IS NULL AND SectionID=?") + chainageClause(c)
            + QStringLiteral(" ORDER BY Chainage"),
        section, c);
    bool found = false;
    while (st.step()) {
        report(initialRowText(st), QString::fromLatin1(kRangeProblem), "Initial Levels");
        found = true;
    }
    return found;
}

bool LevelCheck::duplicateOffsets(qint64 section, float c)
{
    // Grouped in the order of the index on (SectionID, Chainage, Offset).
    Statement groups = prepare(QStringLiteral("SELECT Chainage, Offset FROM Initial WHERE SectionID=?")
                                   + chainageClause(c)
                                   + QStringLiteral(" AND typeof(Chainage) IN ('integer', 'real') AND typeof(Offset) "
                                                    "IN ('integer', 'real') GROUP BY Chainage, Offset HAVING "
                                                    "Count(*) > 1 ORDER BY Chainage, Offset"),
                               section, c);
    bool found = false;
    while (groups.step()) {
        Statement rows = m_db.prepare(QStringLiteral(
            "SELECT Chainage, Offset, [Level] FROM Initial WHERE SectionID=? AND Chainage=? AND Offset=? ORDER BY ID"));
        rows.bind(1, section).bind(2, groups.columnDouble(0)).bind(3, groups.columnDouble(1));
        while (rows.step()) {
            report(initialRowText(rows), QStringLiteral("Another point of this chainage has the same offset"),
                   "Initial Levels");
            found = true;
        }
    }
    return found;
}

bool LevelCheck::designValues(qint64 section, float c)
{
    const QString fault = QString::fromLatin1(kDesignFault);
    Statement st = prepare(QStringLiteral("SELECT Chainage, [Level], ") + fault
                               + QStringLiteral(" FROM DesignLevels WHERE (") + fault
                               + QStringLiteral(") IS NOT NULL AND SectionID=?") + chainageClause(c)
                               + QStringLiteral(" ORDER BY Chainage, ID"),
                           section, c);
    bool found = false;
    while (st.step()) {
        report(designRowText(st), faultText(int(st.columnInt64(2))), "Design Levels");
        found = true;
    }
    return found;
}

bool LevelCheck::designRange(qint64 section, float c)
{
    Statement st = prepare(QStringLiteral("SELECT Chainage, [Level] FROM DesignLevels WHERE (IsNull([Level])=TRUE or "
                                          "[Level] < 50 or [Level] > 200) AND (")
                               + QString::fromLatin1(kDesignFault) + QStringLiteral(") IS NULL AND SectionID=?")
                               + chainageClause(c) + QStringLiteral(" ORDER BY Chainage"),
                           section, c);
    bool found = false;
    while (st.step()) {
        report(designRowText(st), QString::fromLatin1(kRangeProblem), "Design Levels");
        found = true;
    }
    return found;
}

bool LevelCheck::quantityChainages(qint64 section, float c)
{
    // A row of one chainage has a sound chainage by the way it is found.
    if (c != -1.0f)
        return false;
    const QString fault = QString::fromLatin1(kQuantityFault);
    Statement st = prepare(QStringLiteral("SELECT Chainage, AreaCut, AreaFill, ") + fault
                               + QStringLiteral(" FROM DesignQty WHERE (") + fault
                               + QStringLiteral(") IS NOT NULL AND SectionID=? ORDER BY Chainage"),
                           section, c);
    bool found = false;
    while (st.step()) {
        report(QStringLiteral("Chainage [") + storedText(st, 0, true) + QStringLiteral("], Cut Area [")
                   + storedText(st, 1) + QStringLiteral("], Fill Area [") + storedText(st, 2) + u']',
               faultText(int(st.columnInt64(3))), "Quantities");
        found = true;
    }
    return found;
}

bool LevelCheck::checkCutAndFillDefinitions()
{
    Statement st = m_db.prepare(QStringLiteral(
        "SELECT (SELECT Count(*) FROM QtyDefine WHERE DesignID=1 AND ColNo=1), "
        "(SELECT Count(*) FROM QtyDefine WHERE DesignID=1 AND ColNo=2), (SELECT [Name] FROM DesignList WHERE ID=1)"));
    if (!st.step())
        return false;
    const bool cut = st.columnInt64(0) > 0;
    const bool fill = st.columnInt64(1) > 0;
    if (cut && fill)
        return false;
    const QString name = st.columnText(2).trimmed();
    QString missing;
    if (!cut)
        missing = QStringLiteral("column 1 (cut area)");
    if (!fill)
        missing += (missing.isEmpty() ? QString() : QStringLiteral(" nor of ")) + QStringLiteral("column 2 (fill area)");
    m_errors.showError(QStringLiteral("Design 1") + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
                       + QStringLiteral(" has no quantity definition of ") + missing
                       + QStringLiteral("; these areas are 0."));
    return true;
}
