#include "quantity/LevelCheck.h"

#include "quantity/LevelRow.h"

#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/NumberFormat.h"
#include "db/Single.h"

#include <QStringList>

#include <sqlite3.h>

#include <cfloat>
#include <cmath>

namespace {

using NumberFormat::fixedText;

// The largest magnitude a Single holds, in SQL text.
#define ORVELTA_SINGLE_MAX "3.4028234663852886e38"

// The fault of a value that is not a number a Single can hold: 1 a Null
// chainage, 2 to 4 text (or a blob) in the chainage, offset or level, 5 to 7
// an infinite value or one beyond a Single. Null when the values are sound
// numbers (a Null offset or level is left to the range check).
constexpr const char* kDesignFault =
    "CASE WHEN Chainage IS NULL THEN 1 "
    "WHEN typeof(Chainage) NOT IN ('integer', 'real') THEN 2 "
    "WHEN typeof([Level]) NOT IN ('integer', 'real', 'null') THEN 4 "
    "WHEN abs(Chainage) > " ORVELTA_SINGLE_MAX " THEN 5 "
    "WHEN abs([Level]) > " ORVELTA_SINGLE_MAX " THEN 7 END";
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
    return chainage ? fixedText(d, 3) : Single::text(d);
}

QString designRowText(const Statement& st)
{
    return QStringLiteral("Chainage [") + storedText(st, 0, true) + QStringLiteral("], Level [") + storedText(st, 1)
           + u']';
}

const char* const kRangeProblem = "Null, Negative, Zero Values or Values not in acceptable range";

bool isSingleNumber(const StoredValue& v)
{
    return v.isNumber() && isSingle(v.number);
}

// A value of an Initial row in a message: text as stored, a number as its
// Single text (3 decimals for a chainage), one no Single holds in general
// form, a Null as empty text.
QString rowValueText(const StoredValue& v, bool chainage = false)
{
    switch (v.kind) {
    case StoredValue::Kind::Null:
        return QString();
    case StoredValue::Kind::Text:
    case StoredValue::Kind::Blob:
        return QString::fromUtf8(v.bytes);
    case StoredValue::Kind::Number:
        break;
    }
    if (!isSingle(v.number))
        return QString::number(v.number, 'g', 7);
    return chainage ? fixedText(v.number, 3) : Single::text(v.number);
}

} // namespace

QString LevelCheck::initialFault(const LevelRow& row)
{
    if (row.chainage.isNull())
        return faultText(1);
    if (!row.chainage.isNumber())
        return faultText(2);
    if (!row.offset.isNull() && !row.offset.isNumber())
        return faultText(3);
    if (!row.level.isNull() && !row.level.isNumber())
        return faultText(4);
    if (!isSingleNumber(row.chainage))
        return faultText(5);
    if (!row.offset.isNull() && !isSingleNumber(row.offset))
        return faultText(6);
    if (!row.level.isNull() && !isSingleNumber(row.level))
        return faultText(7);
    return QString();
}

QString LevelCheck::initialMessage(const LevelRow& row, const QString& fault)
{
    return QStringLiteral("Chainage [") + rowValueText(row.chainage, true) + QStringLiteral("], Offset [")
           + rowValueText(row.offset) + QStringLiteral("], Level [") + rowValueText(row.level)
           + QStringLiteral("]: ") + fault + QStringLiteral(" in Initial Levels.");
}

Statement LevelCheck::prepare(const QString& sql, qint64 section, std::optional<float> chainage) const
{
    Statement st = m_db.prepare(sql);
    st.bind(1, section);
    if (chainage)
        st.bind(2, Single::fromDouble(*chainage));
    return st;
}

namespace {

// " AND Chainage=?" for one chainage.
QString chainageClause(std::optional<float> chainage)
{
    return chainage ? QStringLiteral(" AND Chainage=?") : QString();
}

QString designMessage(const Statement& st, const QString& problem)
{
    return designRowText(st) + QStringLiteral(": ") + problem + QStringLiteral(" in Design Levels.");
}

} // namespace

QStringList LevelCheck::designMessages(qint64 section, std::optional<float> chainage) const
{
    QStringList messages = designLevelMessages(section, chainage);
    if (!chainage)
        messages += quantityChainages(section);
    return messages;
}

QStringList LevelCheck::designLevelMessages(qint64 section, std::optional<float> chainage) const
{
    return designValues(section, chainage) + designRange(section, chainage);
}

QStringList LevelCheck::designValues(qint64 section, std::optional<float> chainage) const
{
    const QString fault = QString::fromLatin1(kDesignFault);
    Statement st = prepare(QStringLiteral("SELECT Chainage, [Level], ") + fault
                               + QStringLiteral(" FROM DesignLevels WHERE (") + fault
                               + QStringLiteral(") IS NOT NULL AND SectionID=?") + chainageClause(chainage)
                               + QStringLiteral(" ORDER BY Chainage, ID"),
                           section, chainage);
    QStringList messages;
    while (st.step())
        messages << designMessage(st, faultText(int(st.columnInt64(2))));
    return messages;
}

QStringList LevelCheck::designRange(qint64 section, std::optional<float> chainage) const
{
    // The rows whose values are no numbers are reported above, once.
    Statement st = prepare(QStringLiteral("SELECT Chainage, [Level] FROM DesignLevels WHERE (IsNull([Level])=TRUE or "
                                          "[Level] < 50 or [Level] > 200) AND (")
                               + QString::fromLatin1(kDesignFault) + QStringLiteral(") IS NULL AND SectionID=?")
                               + chainageClause(chainage) + QStringLiteral(" ORDER BY Chainage"),
                           section, chainage);
    QStringList messages;
    while (st.step())
        messages << designMessage(st, QString::fromLatin1(kRangeProblem));
    return messages;
}

QStringList LevelCheck::quantityChainages(qint64 section) const
{
    Statement st = prepare(
        QStringLiteral("SELECT Chainage, AreaCut, AreaFill FROM DesignQty WHERE SectionID=? ORDER BY Chainage"), section,
        std::nullopt);
    QStringList messages;
    while (st.step()) {
        if (QString message = quantityMessage(st, 0); !message.isNull())
            messages << message;
    }
    return messages;
}

QString LevelCheck::quantityMessage(const Statement& st, int chainageColumn)
{
    int fault = 0;
    switch (st.columnType(chainageColumn)) {
    case SQLITE_NULL:
        fault = 1;
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (!isSingle(st.columnDouble(chainageColumn)))
            fault = 5;
        break;
    default:
        fault = 2;
        break;
    }
    if (fault == 0)
        return QString();
    return QStringLiteral("Chainage [") + storedText(st, chainageColumn, true) + QStringLiteral("], Cut Area [")
           + storedText(st, chainageColumn + 1) + QStringLiteral("], Fill Area [") + storedText(st, chainageColumn + 2)
           + QStringLiteral("]: ") + faultText(fault) + QStringLiteral(" in Quantities.");
}

bool LevelCheck::soundQuantityChainage(int type, double chainage)
{
    return (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && isSingle(chainage);
}

bool LevelCheck::reportMissingCutAndFill(ErrorSink& errors) const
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
    errors.showError(QStringLiteral("Design 1") + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
                     + QStringLiteral(" has no quantity definition of ") + missing
                     + QStringLiteral("; these areas are 0."));
    return true;
}
