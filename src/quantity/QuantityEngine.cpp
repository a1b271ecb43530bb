#include "quantity/QuantityEngine.h"

#include "core/EngineContext.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "core/ProgressSteps.h"
#include "db/ChainageMark.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "design/DesignEngine.h"
#include "quantity/AssembleCrossSection.h"
#include "quantity/DeferredRunOutput.h"
#include "quantity/InitialLevelCheck.h"
#include "quantity/LevelCheck.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantityStatusBar.h"
#include "db/Single.h"
#include "quantity/SpillBuffer.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using NumberFormat::fixedText;

// Closes the progress window when the operation that showed it ends, also
// when a database error ends it: the window must not stay on the screen.
struct CloseProgress {
    ProgressSink& progress;
    ~CloseProgress() { progress.close(); }
};

} // namespace

// The progress window of a quantity run, closed once if it was shown.
struct QuantityEngine::RunProgress {
    explicit RunProgress(ProgressSink& sink) : sink(sink), steps(sink) {}
    ProgressSink& sink;
    // The bar moves a few hundred times a run, however many chainages.
    ProgressSteps steps;
    bool shown = false;
    void show()
    {
        sink.show();
        shown = true;
    }
    void close()
    {
        if (shown)
            sink.close();
        shown = false;
    }
    ~RunProgress() { close(); }
};

namespace {

// A DesignQty row of the section as the run reads it.
struct QuantityRow {
    qint64 rowId = 0;
    StoredValue chainage;
    float areaCut = 0;
    float areaFill = 0;
    // The areas exactly as stored, when both are there.
    std::optional<QuantityEngine::StoredAreas> stored;
};

} // namespace

// The DesignQty rows of a section in chainage order as they stand before the
// run changes any of them: read in one go, kept in a spill buffer (a run
// over many chainages holds only a small part of them in memory) and handed
// out one at a time. The same read finds the rows whose chainage is no
// number (LevelCheck::quantityMessage), which stop the run.
class QuantityEngine::QuantityRows {
public:
    QuantityRows(const Database& db, qint64 section);
    QuantityRows(const QuantityRows&) = delete;
    QuantityRows& operator=(const QuantityRows&) = delete;

    qsizetype count() const { return m_count; }
    const QStringList& faultMessages() const { return m_faults; }
    // The row at hand; null after the last.
    const QuantityRow* current() const { return m_hasCurrent ? &m_current : nullptr; }
    void advance();

private:
    SpillBuffer m_rows;
    QStringList m_faults;
    qsizetype m_count = 0;
    qsizetype m_read = 0;
    std::optional<SpillBuffer::Reader> m_reader;
    QuantityRow m_current;
    bool m_hasCurrent = false;
};

namespace {

// A DesignQty row as the spill buffer holds it: one record per row, the
// bytes of a text chainage after it.
struct HeldQuantityRow {
    qint64 rowId;
    double chainage;
    double storedCut;
    double storedFill;
    float areaCut;
    float areaFill;
    StoredValue::Kind chainageKind;
    bool stored;
};

} // namespace

QuantityEngine::QuantityRows::QuantityRows(const Database& db, qint64 section)
{
    Statement st = db.prepare(QStringLiteral(
        "SELECT rowid, Chainage, AreaCut, AreaFill from DesignQty WHERE SectionID=? ORDER BY Chainage"));
    st.bind(1, section);
    while (st.step()) {
        int chainageType = SQLITE_NULL, cutType = SQLITE_NULL, fillType = SQLITE_NULL;
        const double chainage = st.columnNumber(1, &chainageType);
        // The row's values are read again for a message only when there is one.
        if (!LevelCheck::soundQuantityChainage(chainageType, chainage))
            m_faults << LevelCheck::quantityMessage(st, 1);
        const double cut = st.columnNumber(2, &cutType);
        const double fill = st.columnNumber(3, &fillType);
        HeldQuantityRow row{};
        row.rowId = st.columnInt64(0);
        if (chainageType != SQLITE_NULL) {
            row.chainageKind = chainageType == SQLITE_TEXT ? StoredValue::Kind::Text : StoredValue::Kind::Number;
            row.chainage = chainage;
        }
        // A Null area (a row not computed yet) counts as 0.
        row.areaCut = cutType == SQLITE_NULL ? 0.0f : float(cut);
        row.areaFill = fillType == SQLITE_NULL ? 0.0f : float(fill);
        row.stored = cutType == SQLITE_FLOAT && fillType == SQLITE_FLOAT;
        if (row.stored) {
            row.storedCut = cut;
            row.storedFill = fill;
        }
        m_rows.appendValue(row);
        if (row.chainageKind == StoredValue::Kind::Text)
            m_rows.appendBytes(st.columnBytes(1));
        ++m_count;
    }
    m_reader.emplace(m_rows);
    advance();
}

void QuantityEngine::QuantityRows::advance()
{
    m_hasCurrent = m_read < m_count;
    if (!m_hasCurrent)
        return;
    ++m_read;
    SpillBuffer::Reader& in = *m_reader;
    const auto held = in.readValue<HeldQuantityRow>();
    QuantityRow& row = m_current;
    row.rowId = held.rowId;
    row.chainage.kind = held.chainageKind;
    row.chainage.number = held.chainage;
    row.chainage.bytes = held.chainageKind == StoredValue::Kind::Text ? in.readBytes() : QByteArray();
    row.areaCut = held.areaCut;
    row.areaFill = held.areaFill;
    row.stored.reset();
    if (held.stored)
        row.stored = QuantityEngine::StoredAreas{held.storedCut, held.storedFill};
}

namespace {

Statement& bindStored(Statement& st, int index, const StoredValue& v)
{
    if (v.isNumber())
        return st.bind(index, v.number);
    if (v.isNull())
        return st.bindNull(index);
    return st.bind(index, QString::fromUtf8(v.bytes));
}

// Sends the messages of the engines to another sink for as long as it lives.
class RedirectedErrors {
public:
    RedirectedErrors(ErrorSink*& quantitySink, DesignEngine& design, ErrorSink& to)
        : m_quantitySink(quantitySink), m_quantityWas(quantitySink), m_design(design), m_designWas(design.errorSink())
    {
        m_quantitySink = &to;
        m_design.setErrorSink(to);
    }
    ~RedirectedErrors()
    {
        m_quantitySink = m_quantityWas;
        m_design.setErrorSink(m_designWas);
    }
    RedirectedErrors(const RedirectedErrors&) = delete;
    RedirectedErrors& operator=(const RedirectedErrors&) = delete;

private:
    ErrorSink*& m_quantitySink;
    ErrorSink* m_quantityWas;
    DesignEngine& m_design;
    ErrorSink& m_designWas;
};

} // namespace

QuantityEngine::QuantityEngine(const Database& db, EngineContext& context, DesignEngine& design, ErrorSink& errors)
    : m_db(db), m_context(context), m_design(design), m_errors(errors), m_sink(&errors),
      m_leftHalf(std::make_unique<HalfSection>()), m_rightHalf(std::make_unique<HalfSection>())
{
}

QuantityEngine::~QuantityEngine() = default;

Statement& QuantityEngine::statement(std::optional<Statement>& slot, const QString& sql)
{
    if (!slot)
        slot.emplace(m_db.prepare(sql));
    return *slot;
}

void QuantityEngine::report(float c, const QString& text)
{
    m_sink->showError(QStringLiteral("Chainage ") + Single::text(c) + QStringLiteral(": ") + text);
}

bool QuantityEngine::checkLevels(std::optional<float> chainage)
{
    if (!chainage) {
        return checkLevelsDuring([this](const SectionScan::RowVisitor& visit) {
            SectionScan scan(m_db, SectionScan::Table::Initial, m_context.sectionId);
            scan.setRowVisitor(visit);
            scan.finish();
        });
    }
    InitialLevelCheck check;
    SectionScan scan(m_db, SectionScan::Table::Initial, m_context.sectionId, Single::fromFloat(*chainage));
    scan.setRowVisitor([&check](std::span<const LevelRow> rows) { check.check(rows); });
    scan.finish();
    return reportLevelCheck(check.messages() + LevelCheck(m_db).designMessages(m_context.sectionId, chainage));
}

bool QuantityEngine::checkLevelsDuring(const std::function<void(const SectionScan::RowVisitor&)>& read)
{
    InitialLevelCheck check;
    read([&check](std::span<const LevelRow> rows) { check.check(rows); });
    return reportLevelCheck(check.messages() + LevelCheck(m_db).designMessages(m_context.sectionId, std::nullopt));
}

bool QuantityEngine::reportLevelCheck(const QStringList& messages)
{
    for (const QString& message : messages)
        m_sink->showError(message);
    return !messages.isEmpty();
}

void QuantityEngine::orderInitialLevels()
{
    NullProgress none;
    ProgressSink& progress = m_progress ? *m_progress : none;
    progress.setProperties(QStringLiteral("Formatting Initial Table..."), 1, false);
    progress.show();
    progress.processEvents();
    const CloseProgress closeProgress{progress};

    struct Row {
        qint64 id;
        qint64 section;
        bool chainageMissing;
        double chainage;
        bool centre;
    };
    // The rows are read first: the updates below change offsets of rows
    // already visited, and a scan must not meet its own changes.
    std::vector<Row> rows;
    {
        Statement st = m_db.prepare(QStringLiteral("SELECT ID, SectionID, Chainage, Offset from Initial ORDER BY SectionID, ID"));
        while (st.step()) {
            const QVariant chainage = st.value(2);
            const bool missing = chainage.isNull()
                                 || (chainage.typeId() == QMetaType::QString && chainage.toString().trimmed().isEmpty());
            rows.push_back({st.columnInt64(0), st.columnInt64(1), missing, missing ? 0.0 : chainage.toDouble(),
                            !st.isNull(3) && st.columnDouble(3) == 0.0});
        }
    }

    // One transaction for the whole repair: thousands of single-row updates
    // would otherwise each wait for a disk sync.
    Transaction tx(m_db);
    Statement setChainage = m_db.prepare(QStringLiteral("UPDATE Initial SET Chainage=? WHERE ID=?"));
    Statement flip = m_db.prepare(QStringLiteral(
        "UPDATE Initial SET Offset=-Offset WHERE ID < ? AND Offset > 0 AND Chainage=? AND SectionID=?"));
    // The running chainage carries over from one section to the next.
    double running = 0;
    for (const Row& row : rows) {
        if (row.chainageMissing) {
            setChainage.reset();
            setChainage.bind(1, Single::fromDouble(running)).bind(2, row.id);
            setChainage.run();
        } else {
            running = row.chainage;
        }
        if (row.centre) {
            flip.reset();
            flip.bind(1, row.id).bind(2, Single::fromDouble(running)).bind(3, row.section);
            flip.run();
        }
    }
    tx.commit();

    checkLevels();
}

bool QuantityEngine::reportMissingCutAndFill()
{
    return LevelCheck(m_db).reportMissingCutAndFill(*m_sink);
}

void QuantityEngine::prepareQuantities()
{
    m_design.invalidateCaches();
    if (resyncDue()) {
        syncQuantityChainages();
        m_context.quantityResyncNeeded = false;
    }
}

bool QuantityEngine::resyncDue()
{
    // The session asks whenever the chainages may have changed; the file's
    // mark says whether any write (of this program or another) has moved
    // them since the section's last synchronisation.
    // A mark that cannot be read now counts as moved.
    try {
        if (m_context.quantityResyncNeeded && !ChainageMark(m_db).moved(m_context.sectionId))
            m_context.quantityResyncNeeded = false;
    } catch (const DbError&) {
    }
    return m_context.quantityResyncNeeded;
}

void QuantityEngine::syncQuantityChainages(const std::vector<double>* added)
{
    NullProgress none;
    ProgressSink& progress = m_progress ? *m_progress : none;
    const qint64 section = m_context.sectionId;
    progress.setProperties(QStringLiteral("Inserting new chainages in Quantity..."), 1, false);
    progress.show();
    progress.processEvents();
    const CloseProgress closeProgress{progress};

    if (added) {
        addQuantityChainages(*added);
        progress.setProperties(QStringLiteral("Deleting old chainages from Quantity..."), 1, false);
        progress.processEvents();
        ChainageMark(m_db).recordSync(section);
        return;
    }
    Statement count = m_db.prepare(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=?"));
    count.bind(1, section);
    const bool hadRows = count.step() && count.columnInt64(0) > 0;
    count.reset();

    // The chainages are compared as stored (the subqueries stand for the
    // lists of chainages); Null chainages are no cross-section and are left
    // out, as a Null in a NOT IN list would make the test match nothing.
    Statement insert = m_db.prepare(QStringLiteral(
        "INSERT INTO DesignQty (Chainage, SectionID) SELECT DISTINCT Chainage, SectionID FROM Initial "
        "WHERE SectionID=? AND typeof(Chainage) IN ('integer', 'real') AND abs(Chainage) <= 3.4028234663852886e38 "
        "AND Chainage NOT IN (SELECT Chainage FROM DesignQty WHERE SectionID=? AND Chainage IS NOT NULL)"));
    insert.bind(1, section).bind(2, section);
    insert.run();

    progress.setProperties(QStringLiteral("Deleting old chainages from Quantity..."), 1, false);
    progress.processEvents();
    if (hadRows) {
        Statement initial = m_db.prepare(
            QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=? AND Chainage IS NOT NULL"));
        initial.bind(1, section);
        // With no Initial rows at all nothing is deleted.
        const bool anyInitial = initial.step() && initial.columnInt64(0) > 0;
        initial.reset();
        if (anyInitial) {
            Statement remove = m_db.prepare(QStringLiteral(
                "DELETE * FROM DesignQty WHERE SectionID=? AND Chainage NOT IN "
                "(SELECT DISTINCT Chainage FROM Initial WHERE SectionID=? AND Chainage IS NOT NULL)"));
            remove.bind(1, section).bind(2, section);
            remove.run();
        }
    }
    ChainageMark(m_db).recordSync(section);
}

void QuantityEngine::addQuantityChainages(std::vector<double> chainages)
{
    // In increasing chainage, as the insert of the whole synchronisation
    // reads them from the (SectionID, Chainage, ...) index; -0 as +0.
    for (double& chainage : chainages)
        chainage += 0.0;
    std::sort(chainages.begin(), chainages.end());
    chainages.erase(std::unique(chainages.begin(), chainages.end()), chainages.end());
    // Many chainages to a statement, as the level rows go in: a statement
    // a chainage costs several times the whole synchronisation.
    constexpr size_t kPerInsert = 256;
    const qint64 section = m_context.sectionId;
    const auto prepare = [this](size_t count) {
        QStringList values;
        for (size_t i = 0; i < count; ++i)
            values << QStringLiteral("(?)");
        return m_db.prepare(QStringLiteral("WITH Added (Chainage) AS (VALUES ") + values.join(QStringLiteral(", "))
                            + QStringLiteral(") INSERT INTO DesignQty (Chainage, SectionID) SELECT Chainage, ? FROM Added "
                                             "WHERE NOT EXISTS (SELECT * FROM DesignQty WHERE SectionID=? "
                                             "AND DesignQty.Chainage=Added.Chainage)"));
    };
    Statement full = prepare(kPerInsert);
    for (size_t from = 0; from < chainages.size(); from += kPerInsert) {
        const size_t count = std::min(kPerInsert, chainages.size() - from);
        std::optional<Statement> last;
        if (count < kPerInsert)
            last.emplace(prepare(count));
        Statement& insert = last ? *last : full;
        insert.reset();
        for (size_t i = 0; i < count; ++i)
            insert.bind(int(i) + 1, chainages[from + i]);
        insert.bind(int(count) + 1, section).bind(int(count) + 2, section);
        insert.run();
    }
}

void QuantityEngine::readGround(CrossSection& section, const std::vector<LevelRow>& rows, bool& leftFlag,
                                bool& rightFlag)
{
    const float c = section.chainage;
    // The rows come in increasing offset: the left side is the rows up to
    // offset 0 read backwards (from the centre line out), the right side the
    // rows from offset 0 on. The centre point belongs to both. The points are
    // gathered here and copied into the lines at once.
    constexpr int kSlots = CrossSection::kGroundPoints;
    std::array<GroundPoint, kSlots> points;
    const auto isLeft = [](const LevelRow& row) { return !row.offset.isNull() && row.offset.number <= 0; };
    const auto pointOf = [](const LevelRow& row) {
        // A point without a level (0) ends its line.
        const float level = row.level.isNull() ? 0.0f : float(row.level.number);
        return GroundPoint{std::fabs(float(row.offset.number)), level > 0 ? level : 0.0f};
    };
    int leftRows = 0;
    size_t leftEnd = 0; // one past the last left row
    int rightRead = 0;
    bool anyRight = false;
    bool rightEnded = false;
    bool rightOverflow = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& row = rows[i];
        if (row.offset.isNull())
            continue;
        const double offset = row.offset.number;
        if (offset <= 0) {
            ++leftRows;
            leftEnd = i + 1;
        }
        if (offset < 0)
            continue;
        anyRight = true;
        if (rightEnded)
            continue;
        const GroundPoint point = pointOf(row);
        if (!(point.level > 0)) {
            rightEnded = true;
        } else if (rightRead == kSlots) {
            rightOverflow = true;
            rightEnded = true;
        } else {
            points[size_t(rightRead++)] = point;
        }
    }
    section.right.ground.assign(points.begin(), points.begin() + rightRead);

    int leftRead = 0;
    bool leftOverflow = false;
    for (size_t i = leftEnd; i-- > 0;) {
        if (!isLeft(rows[i]))
            continue;
        const GroundPoint point = pointOf(rows[i]);
        if (!(point.level > 0))
            break;
        if (leftRead == kSlots) {
            leftOverflow = true;
            break;
        }
        points[size_t(leftRead++)] = point;
    }
    section.left.ground.assign(points.begin(), points.begin() + leftRead);

    if (leftRows == 0)
        report(c, QStringLiteral("Left side data not found in Initial Levels"));
    if (!anyRight)
        report(c, QStringLiteral("Right side data not found in Initial Levels"));
    const auto reportOverflow = [&](const char* side) {
        report(c, QStringLiteral("More than %1 points on the %2 side in Initial Levels; only the %1 nearest the "
                                 "centre line are used")
                      .arg(kSlots)
                      .arg(QLatin1String(side)));
    };
    if (leftOverflow)
        reportOverflow("left");
    if (rightOverflow)
        reportOverflow("right");
    leftFlag = leftRead > 1;
    rightFlag = rightRead > 1;
}

bool QuantityEngine::readExecuted(CrossSection& section, const std::vector<LevelRow>& rows)
{
    const float c = section.chainage;
    std::vector<GroundPoint>& leftExecuted = section.left.executed;
    std::vector<GroundPoint>& rightExecuted = section.right.executed;
    constexpr int kSlots = CrossSection::kExecutedPoints;
    // The points left of and at the centre line arrive outermost first; the
    // last kSlots of them (the nearest the centre) are kept in a ring.
    std::array<GroundPoint, kSlots> ring{};
    int leftRead = 0;
    int rightRead = 0;
    bool anyRow = false;
    bool centreFound = false;
    for (const LevelRow& row : rows) {
        anyRow = true;
        if (row.offset.isNull())
            continue;
        const double offset = row.offset.number;
        // The Bank value stands in for a Null level.
        const StoredValue& levelValue = row.level.isNull() ? row.bank : row.level;
        const float level = levelValue.isNull() ? 0.0f : float(levelValue.number);
        const GroundPoint point{std::fabs(float(offset)), level};
        if (!centreFound) {
            ring[leftRead % kSlots] = point;
            ++leftRead;
            if (offset == 0.0)
                centreFound = true;
            else
                continue;
        }
        if (rightRead < kSlots)
            rightExecuted.push_back(point);
        ++rightRead;
    }
    if (!anyRow) {
        m_sink->showError(QStringLiteral("Chainage not found in executed levels : ") + Single::text(c));
        return false;
    }
    if (!centreFound) {
        // Without a centre point the survey cannot be split into its two
        // sides; computing with it would put every point on the left.
        report(c, QStringLiteral("Centre line point (offset 0) not found in Executed Levels"));
        return false;
    }
    const int kept = std::min(leftRead, kSlots);
    for (int i = 0; i < kept; ++i)
        leftExecuted.push_back(ring[(leftRead - 1 - i) % kSlots]);
    if (leftRead > kSlots || rightRead > kSlots)
        report(c, QStringLiteral("More than %1 points on one side in Executed Levels; only the %1 nearest the "
                                 "centre line are used")
                      .arg(kSlots));
    // A line ends before its first point without a level.
    for (std::vector<GroundPoint>* line : {&leftExecuted, &rightExecuted}) {
        const auto end = std::find_if(line->begin(), line->end(), [](const GroundPoint& p) { return !(p.level > 0); });
        line->erase(end, line->end());
    }
    return true;
}

float QuantityEngine::sideSlopeRatio(float c, DesignEngine::Side side, bool needed)
{
    const DesignEngine::SideSlope slope = m_design.sideSlope(side);
    if (needed && !slope.found)
        report(c, QStringLiteral("Side slope ratio %1 not found in Design Details; the side slope is taken as "
                                 "vertical")
                      .arg(side == DesignEngine::Side::Left ? QLatin1String("SRS_LEFT") : QLatin1String("SRS_RIGHT")));
    return slope.ratio;
}

bool QuantityEngine::hasExecutedLevels(float c)
{
    return !readChainage(m_executed, SectionScan::Table::Executed, c).empty();
}

std::vector<LevelRow> QuantityEngine::readChainage(std::optional<Statement>& slot, SectionScan::Table table, float stored)
{
    Statement& st = statement(slot, SectionScan::chainageSql(table));
    st.reset();
    st.bind(1, qint64(m_context.sectionId)).bind(2, Single::fromFloat(stored));
    std::vector<LevelRow> rows = SectionScan::readAll(st, table);
    st.reset();
    return rows;
}

CrossSection QuantityEngine::crossSection(float chainage, ExecutedLevels executedLevels)
{
    // The chainage's own rows are selected with the value as stored, so that
    // a chainage stored with more than three decimals still finds its points
    // and its DesignQty row; the design and the cross-section see it rounded.
    const std::vector<LevelRow> ground = readChainage(m_ground, SectionScan::Table::Initial, chainage);
    std::vector<LevelRow> executed;
    const bool withExecuted = executedLevels == ExecutedLevels::AsInUse && m_context.useExecutedLevels;
    CrossSection section;
    computeAreas(section, chainage, ground, withExecuted, [&]() -> const std::vector<LevelRow>& {
        executed = readChainage(m_executed, SectionScan::Table::Executed, chainage);
        return executed;
    });
    return section;
}

bool QuantityEngine::crossSections(const std::vector<float>& chainages, const SectionVisitor& visit,
                                   const ExecutedChooser& executedFor, ErrorSink* shownTo)
{
    const qint64 sectionId = m_context.sectionId;
    InitialLevelCheck check;
    SectionScan ground(m_db, SectionScan::Table::Initial, sectionId);
    ground.setRowVisitor([&check](std::span<const LevelRow> rows) { check.check(rows); });
    std::optional<SectionScan> executed;
    if (m_context.useExecutedLevels)
        executed.emplace(m_db, SectionScan::Table::Executed, sectionId);
    // As in a run, what the computation shows waits until the check has
    // seen every row, and the areas are stored only when it passes.
    DeferredRunOutput held;
    Transaction tx(m_db);
    {
        const RedirectedErrors redirect(m_sink, m_design, held);
        static const std::vector<LevelRow> kNone;
        CrossSection section;
        std::optional<StoredValue> last;
        for (const float stored : chainages) {
            const StoredValue key = StoredValue::fromNumber(Single::fromFloat(stored));
            // The scans move forward only; a chainage out of order (a
            // DesignQty chainage that is no number, which the check reports)
            // finds no rows.
            const bool inOrder = !last || !(key < *last);
            const ChainageGroup* points = inOrder ? ground.find(key) : nullptr;
            const ChainageGroup* executedPoints = inOrder && executed ? executed->find(key) : nullptr;
            if (inOrder) {
                last = key;
                ground.dropBefore(key);
                if (executed)
                    executed->dropBefore(key);
            }
            const ExecutedLevels choice = executedFor ? executedFor(stored, executedPoints != nullptr)
                                                      : ExecutedLevels::AsInUse;
            computeAreas(section, stored, points ? points->rows : kNone,
                         choice == ExecutedLevels::AsInUse && m_context.useExecutedLevels,
                         [&]() -> const std::vector<LevelRow>& { return executedPoints ? executedPoints->rows : kNone; });
            visit(section, held);
        }
        ground.finish();
    }
    if (reportLevelCheck(check.messages() + LevelCheck(m_db).designMessages(sectionId, std::nullopt)))
        return false;
    tx.commit();
    held.replay(shownTo ? *shownTo : m_errors, nullptr);
    return true;
}

namespace {

// The template points of one side, as many as the cross-section holds.
void copyTemplate(const std::array<DesignPoint, DesignEngine::kTemplateSlots>& points, int count,
                  std::vector<DesignPoint>& out)
{
    static_assert(DesignEngine::kTemplateSlots == CrossSection::kTemplatePoints);
    out.assign(points.begin(), points.begin() + std::clamp(count, 0, CrossSection::kTemplatePoints));
}

} // namespace

bool QuantityEngine::placeDesign(CrossSection& section, TemplateEdges& edges)
{
    bool interpolated = false;
    const float c = section.chainage;
    const float cl = m_design.designLevelAt(c, interpolated, false);
    DesignEngine::DesignTemplate tpl;
    if (!m_design.computeDesignTemplate(c, cl, edges.leftOffset, edges.leftLevel, edges.rightOffset,
                                        edges.rightLevel, tpl)) {
        edges = TemplateEdges();
        return false;
    }
    copyTemplate(tpl.left, tpl.leftCount, section.left.designTemplate);
    copyTemplate(tpl.right, tpl.rightCount, section.right.designTemplate);
    return true;
}

void QuantityEngine::assembleSides(CrossSection& section, CrossSectionSides& sides, const TemplateEdges& edges)
{
    const float c = section.chainage;
    sides.leftEdgeOffset = edges.leftOffset;
    sides.leftEdgeLevel = edges.leftLevel;
    sides.rightEdgeOffset = edges.rightOffset;
    sides.rightEdgeLevel = edges.rightLevel;
    sides.leftRatio = sideSlopeRatio(c, DesignEngine::Side::Left, sides.leftSlope);
    sides.rightRatio = sideSlopeRatio(c, DesignEngine::Side::Right, sides.rightSlope);
    assembleCrossSection(section, sides, m_design.quantityDefinitions(), *m_leftHalf, *m_rightHalf);
}

void QuantityEngine::computeAreas(CrossSection& section, float stored, const std::vector<LevelRow>& ground,
                                  bool withExecuted, const ExecutedRows& executed, const StoredAreas* current)
{
    section.clear();
    m_leftHalf->clear();
    m_rightHalf->clear();
    section.chainage = float(NumberFormat::roundHalfEven(double(stored), 3));

    TemplateEdges edges;
    placeDesign(section, edges);

    CrossSectionSides sides;
    readGround(section, ground, sides.leftSlope, sides.rightSlope);

    if (edges.leftOffset == 0)
        sides.leftSlope = false;
    if (edges.rightOffset == 0)
        sides.rightSlope = false;
    if (edges.leftOffset == 0 && edges.rightOffset == 0)
        return;

    if (withExecuted && !readExecuted(section, executed()))
        return;

    assembleSides(section, sides, edges);

    // A row that already holds these areas is not written again: a run over
    // an unchanged section then writes nothing, and the rows the update
    // changes are those whose areas changed.
    const double cut = Single::fromFloat(section.cutArea());
    const double fill = Single::fromFloat(section.fillArea());
    if (current && current->cut == cut && current->fill == fill)
        return;
    Statement& update = statement(m_updateAreas, QStringLiteral("UPDATE DesignQty SET AreaCut=?1, AreaFill=?2 WHERE "
                                                                "SectionID=?3 AND Chainage=?4 AND "
                                                                "(AreaCut IS NOT ?1 OR AreaFill IS NOT ?2)"));
    update.reset();
    update.bind(1, cut).bind(2, fill);
    update.bind(3, qint64(m_context.sectionId)).bind(4, Single::fromFloat(stored));
    update.run();
    update.reset();
}

namespace {

// The level of a ground line (offsets increasing from the centre line) at
// offset, interpolated linearly between its points; the line must reach it.
float levelAt(const std::vector<GroundPoint>& line, float offset)
{
    const auto after = std::lower_bound(line.begin(), line.end(), offset,
                                        [](const GroundPoint& p, float o) { return p.offset < o; });
    if (after == line.begin())
        return after->level;
    if (after == line.end())
        return line.back().level;
    const GroundPoint& before = *(after - 1);
    if (after->offset == before.offset)
        return after->level;
    const float t = (offset - before.offset) / (after->offset - before.offset);
    return before.level + t * (after->level - before.level);
}

// The line halfway between two surveyed lines of one side: at every offset
// of either line out to where the shorter one ends, the mean of their levels
// there (each interpolated along its own line).
std::vector<GroundPoint> midLine(const std::vector<GroundPoint>& a, const std::vector<GroundPoint>& b)
{
    std::vector<GroundPoint> mid;
    if (a.empty() || b.empty())
        return mid;
    const float reach = std::min(a.back().offset, b.back().offset);
    std::vector<float> offsets;
    for (const std::vector<GroundPoint>* line : {&a, &b}) {
        for (const GroundPoint& p : *line) {
            if (p.offset <= reach)
                offsets.push_back(p.offset);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (const float offset : offsets)
        mid.push_back({offset, (levelAt(a, offset) + levelAt(b, offset)) / 2});
    return mid;
}

class SilentErrors : public ErrorSink {
public:
    void showError(const QString&) override {}
};

} // namespace

CrossSection QuantityEngine::midSection(float first, float second)
{
    // The two end sections gave their messages when they were computed; the
    // section between them repeats none.
    SilentErrors silent;
    const RedirectedErrors redirect(m_sink, m_design, silent);
    const bool withExecuted = m_context.useExecutedLevels;
    CrossSection ends[2];
    bool leftFlag = false, rightFlag = false;
    for (int i = 0; i < 2; ++i) {
        const float stored = i == 0 ? first : second;
        ends[i].chainage = float(NumberFormat::roundHalfEven(double(stored), 3));
        readGround(ends[i], readChainage(m_ground, SectionScan::Table::Initial, stored), leftFlag, rightFlag);
        if (withExecuted)
            readExecuted(ends[i], readChainage(m_executed, SectionScan::Table::Executed, stored));
    }

    CrossSection section;
    m_leftHalf->clear();
    m_rightHalf->clear();
    section.chainage = (ends[0].chainage + ends[1].chainage) / 2;
    TemplateEdges edges;
    placeDesign(section, edges);
    section.left.ground = midLine(ends[0].left.ground, ends[1].left.ground);
    section.right.ground = midLine(ends[0].right.ground, ends[1].right.ground);
    if (withExecuted) {
        section.left.executed = midLine(ends[0].left.executed, ends[1].left.executed);
        section.right.executed = midLine(ends[0].right.executed, ends[1].right.executed);
    }
    CrossSectionSides sides;
    sides.leftSlope = section.left.ground.size() > 1 && edges.leftOffset != 0;
    sides.rightSlope = section.right.ground.size() > 1 && edges.rightOffset != 0;
    if (edges.leftOffset == 0 && edges.rightOffset == 0)
        return section;
    assembleSides(section, sides, edges);
    return section;
}

bool QuantityEngine::stopForCheck(const QStringList& messages, bool resync)
{
    // The synchronisation stands even when the check stops the run.
    if (resync) {
        syncQuantityChainages();
        m_context.quantityResyncNeeded = false;
    }
    for (const QString& message : messages)
        m_errors.showError(message);
    m_totalCut = 0;
    m_totalFill = 0;
    return false;
}

bool QuantityEngine::runQuantities(QuantityRunListener* listener, std::optional<float> chainage)
{
    if (chainage)
        return run(listener, RunRows{RunRows::Kind::One, *chainage});
    return run(listener, RunRows{RunRows::Kind::All});
}

bool QuantityEngine::runWithStoredAreas(QuantityRunListener* listener)
{
    return run(listener, RunRows{RunRows::Kind::None});
}

bool QuantityEngine::run(QuantityRunListener* listener, RunRows runRows)
{
    QElapsedTimer timer;
    timer.start();
    m_lastRunLocked = false;
    m_lastRunFailed = false;
    m_totalCut = 0;
    m_totalFill = 0;
    NullProgress none;
    RunProgress progress{m_progress && listener ? *m_progress : none};
    try {
        m_design.invalidateCaches();
        reportMissingCutAndFill();
        const bool resync = resyncDue();
        QStringList designMessages = LevelCheck(m_db).designLevelMessages(m_context.sectionId);
        InitialLevelCheck check;
        SectionScan ground(m_db, SectionScan::Table::Initial, m_context.sectionId);
        ground.setRowVisitor([&check](std::span<const LevelRow> rows) { check.check(rows); });

        // The areas are computed while the check reads the same rows; what
        // the computation shows is held back, and its writes stay in one
        // transaction, until the check has seen every row. The areas are
        // recomputed by every run: one transaction also spares a disk sync
        // per chainage, and a run that is cut short leaves the areas of the
        // previous run. The DesignQty rows are read inside it, so that the
        // walk writes to the rows it read.
        DeferredRunOutput output;
        const bool formulaFlag = m_design.variables().formulaErrorFlag();
        const QString formulaLog = m_design.variables().formulaErrorLog();
        int rows = 0;
        {
            Transaction tx(m_db);
            QuantityRows quantityRows(m_db, m_context.sectionId);
            designMessages += quantityRows.faultMessages();
            if (designMessages.isEmpty()) {
                const RedirectedErrors redirect(m_sink, m_design, output);
                rows = walkChainages(quantityRows, ground, listener ? &output : nullptr, progress, listener, runRows,
                                     resync);
            }
            ground.finish();
            if (designMessages.isEmpty() && !check.found()) {
                if (resync)
                    ChainageMark(m_db).recordSync(m_context.sectionId);
                tx.commit();
            }
        }
        if (!designMessages.isEmpty())
            return stopForCheck(check.messages() + designMessages, resync);
        if (check.found()) {
            m_design.variables().restoreFormulaErrors(formulaFlag, formulaLog);
            progress.close();
            return stopForCheck(check.messages(), resync);
        }
        if (resync)
            m_context.quantityResyncNeeded = false;
        progress.close();
        output.replay(m_errors, listener);
        if (listener)
            listener->summaryTotals(rows, m_totalCut, m_totalFill);
    } catch (const DbError& e) {
        progress.close();
        m_lastRunLocked = e.locked();
        m_lastRunFailed = true;
        m_errors.showError(e.descriptionWithFile());
        return false;
    }
    const float seconds = float(timer.nsecsElapsed() / 1e9);
    showVolumes(m_totalCut, m_totalFill);
    if (m_statusBar)
        m_statusBar->setPanelText(3, QStringLiteral("Time : ") + Single::text(seconds) + QStringLiteral(" secs"));
    return true;
}

void QuantityEngine::showVolumes(float cut, float fill)
{
    if (!m_statusBar)
        return;
    m_statusBar->setPanelText(1, QStringLiteral("Cutting Volume : ") + fixedText(cut, 2) + QStringLiteral(" cum"));
    m_statusBar->setPanelText(2, QStringLiteral("Filling Volume : ") + fixedText(fill, 2) + QStringLiteral(" cum"));
}

int QuantityEngine::walkChainages(QuantityRows& quantityRows, SectionScan& ground, QuantityRunListener* output,
                                  RunProgress& progress, QuantityRunListener* listener, RunRows runRows, bool resync)
{
    const qint64 sectionId = m_context.sectionId;
    const bool hadRows = quantityRows.count() > 0;
    // The bar counts the rows as stored; rows the synchronisation adds on
    // the way run past its end.
    if (listener) {
        progress.sink.setProperties(QStringLiteral("Quantity..."), int(quantityRows.count()), true);
        progress.steps.setMaximum(int(quantityRows.count()));
        progress.show();
    }
    std::optional<SectionScan> executed;
    if (m_context.useExecutedLevels)
        executed.emplace(m_db, SectionScan::Table::Executed, sectionId);
    Statement insert = m_db.prepare(QStringLiteral("INSERT INTO DesignQty (Chainage, SectionID) VALUES (?, ?)"));
    Statement remove = m_db.prepare(QStringLiteral("DELETE FROM DesignQty WHERE rowid=?"));

    float previousChainage = -1;
    float previousCut = 0;
    float previousFill = 0;
    int i = 0;
    // The cross-section of the chainage at hand, computed into the room of
    // the one before: after the first chainages nothing is allocated.
    CrossSection section;
    // One DesignQty row: its areas computed (or taken as stored), its
    // volumes from the previous row.
    const auto visit = [&](const StoredValue& value, float storedCut, float storedFill,
                           const std::optional<StoredAreas>& current) {
        const float stored = float(value.number);
        // The caption follows the bar's steps: setting a label's text lays
        // it out again, too dear for every chainage.
        if (listener && progress.steps.update(i) && listener->wantsProgressCaptions())
            listener->progressCaption(QStringLiteral("Chainage : ") + Single::text(stored) + QStringLiteral("..."));
        // The chainage's points are those stored at the chainage's Single
        // value, as the per-chainage read selects them.
        const StoredValue key = StoredValue::fromNumber(Single::fromFloat(stored));
        float c = stored;
        float cut = 0;
        float fill = 0;
        if (runRows.includes(stored)) {
            const ChainageGroup* points = ground.find(key);
            static const std::vector<LevelRow> kNone;
            // The update selects the rows stored at the key: only a row
            // stored at the key itself is known to hold its areas.
            const StoredAreas* holds = current && key == value ? &*current : nullptr;
            computeAreas(
                section, stored, points ? points->rows : kNone, m_context.useExecutedLevels,
                [&]() -> const std::vector<LevelRow>& {
                    const ChainageGroup* found = executed ? executed->find(key) : nullptr;
                    return found ? found->rows : kNone;
                },
                holds);
            c = section.chainage;
            if (listener)
                listener->areasComputed(section);
            // The areas as DesignQty now holds them (a Single's 7-digit
            // form): a run of one chainage reads the other rows back from
            // there, and must come to the same volumes as a full run.
            cut = float(Single::fromFloat(section.cutArea()));
            fill = float(Single::fromFloat(section.fillArea()));
        } else {
            cut = storedCut;
            fill = storedFill;
        }
        const StoredValue& low = key < value ? key : value;
        ground.dropBefore(low);
        if (executed)
            executed->dropBefore(low);
        // Average end areas, chainages in km, in Single arithmetic.
        float cutVolume = 0, fillVolume = 0;
        const bool hasVolumes = previousChainage >= 0;
        if (hasVolumes) {
            const float length = c - previousChainage;
            const float metres = length * 1000.0f;
            const float cutSum = previousCut + cut;
            const float fillSum = previousFill + fill;
            const float cutProduct = metres * cutSum;
            const float fillProduct = metres * fillSum;
            cutVolume = cutProduct / 2.0f;
            fillVolume = fillProduct / 2.0f;
            m_totalCut += cutVolume;
            m_totalFill += fillVolume;
        }
        if (output)
            output->summaryRow(i, c, cut, fill, hasVolumes, cutVolume, fillVolume);
        previousChainage = c;
        previousCut = cut;
        previousFill = fill;
        ++i;
        progress.sink.processEvents();
    };

    // The DesignQty rows in chainage order. With a resynchronisation due,
    // the section's Initial chainages are merged in as they come: one
    // without a DesignQty row gets one (without areas), and a DesignQty row
    // whose chainage Initial does not have is deleted (unless Initial has no
    // chainage at all). Rows without a chainage are no cross-section.
    StoredValue synced;
    bool anySynced = false;
    for (;;) {
        const QuantityRow* row = quantityRows.current();
        if (row && row->chainage.isNull()) {
            quantityRows.advance();
            continue;
        }
        if (resync) {
            const ChainageGroup* next = ground.next(anySynced ? &synced : nullptr);
            if (next && (!row || next->chainage < row->chainage)) {
                synced = next->chainage;
                anySynced = true;
                insert.reset();
                bindStored(insert, 1, synced).bind(2, sectionId);
                insert.run();
                visit(synced, 0, 0, std::nullopt);
                continue;
            }
            if (row) {
                synced = row->chainage;
                anySynced = true;
                if (!ground.find(row->chainage) && hadRows && ground.anyChainage()) {
                    remove.reset();
                    remove.bind(1, row->rowId);
                    remove.run();
                    quantityRows.advance();
                    continue;
                }
            }
        }
        if (!row)
            break;
        visit(row->chainage, row->areaCut, row->areaFill, row->stored);
        quantityRows.advance();
    }
    if (listener)
        progress.steps.update(i);
    return i;
}
