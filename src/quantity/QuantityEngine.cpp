#include "quantity/QuantityEngine.h"

#include "core/EngineContext.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "design/DesignEngine.h"
#include "quantity/AssembleCrossSection.h"
#include "quantity/LevelCheck.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantityStatusBar.h"
#include "quantity/SingleValue.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using NumberFormat::fixedText;
using NumberFormat::singleText;
using NumberFormat::toSingle;

// A stored area; a Null (a row not computed yet) counts as 0.
float storedArea(const Statement& st, int column)
{
    return st.isNull(column) ? 0.0f : float(st.columnDouble(column));
}

// Closes the progress window when the operation that showed it ends, also
// when a database error ends it: the window must not stay on the screen.
struct CloseProgress {
    ProgressSink& progress;
    ~CloseProgress() { progress.close(); }
};

struct QuantityRow {
    float Chainage = 0;
    float AreaCut = 0;
    float AreaFill = 0;
};

} // namespace

QuantityEngine::QuantityEngine(const Database& db, EngineContext& context, DesignEngine& design, ErrorSink& errors)
    : m_db(db), m_context(context), m_design(design), m_errors(errors), m_geometry(std::make_unique<SectionGeometry>()),
      m_leftHalf(std::make_unique<HalfSection>()), m_rightHalf(std::make_unique<HalfSection>())
{
}

QuantityEngine::~QuantityEngine() = default;

Statement& QuantityEngine::statement(std::optional<Statement>& slot, const char* sql)
{
    if (!slot)
        slot.emplace(m_db.prepare(QString::fromLatin1(sql)));
    return *slot;
}

void QuantityEngine::report(float c, const QString& text)
{
    m_errors.showError(QStringLiteral("Chainage ") + singleText(c) + QStringLiteral(": ") + text);
}

bool QuantityEngine::checkLevels(float c)
{
    return LevelCheck(m_db, m_errors).run(m_context.sectionId, c);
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
            setChainage.bind(1, toSingle(running)).bind(2, row.id);
            setChainage.run();
        } else {
            running = row.chainage;
        }
        if (row.centre) {
            flip.reset();
            flip.bind(1, row.id).bind(2, toSingle(running)).bind(3, row.section);
            flip.run();
        }
    }
    tx.commit();

    checkLevels(-1);
}

void QuantityEngine::prepareQuantities()
{
    m_design.invalidateCaches();
    LevelCheck(m_db, m_errors).checkCutAndFillDefinitions();
    if (m_context.quantityResyncNeeded) {
        syncQuantityChainages();
        m_context.quantityResyncNeeded = false;
    }
}

void QuantityEngine::syncQuantityChainages()
{
    NullProgress none;
    ProgressSink& progress = m_progress ? *m_progress : none;
    const qint64 section = m_context.sectionId;
    progress.setProperties(QStringLiteral("Inserting new chainages in Quantity..."), 1, false);
    progress.show();
    progress.processEvents();
    const CloseProgress closeProgress{progress};

    // Its own transaction when it runs alone (inside a run, the run's).
    Transaction tx(m_db);
    Statement count = m_db.prepare(QStringLiteral("SELECT Count(*) FROM DesignQty WHERE SectionID=?"));
    count.bind(1, section);
    const bool hadRows = count.step() && count.columnInt64(0) > 0;
    count.reset();

    // The chainages are compared as stored (the subqueries stand for the
    // lists of chainages); Null chainages are no cross-section and are left
    // out, as a Null in a NOT IN list would make the test match nothing.
    // Nor is a chainage that is text or beyond a Single (the level check
    // reports those in Initial).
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
    tx.commit();
}

void QuantityEngine::readGround(float stored, float c, bool& leftFlag, bool& rightFlag)
{
    SectionGeometry& g = *m_geometry;
    // One query for both sides, in increasing offset: the left side is the
    // rows up to offset 0 read backwards (from the centre line out), the
    // right side the rows from offset 0 on. The centre point belongs to both.
    Statement& st = statement(m_ground, "SELECT Offset, [Level] from Initial WHERE SectionID=? AND Chainage=? AND "
                                        "Offset IS NOT NULL ORDER BY Offset");
    st.reset();
    st.bind(1, qint64(m_context.sectionId)).bind(2, singleValue(stored));
    constexpr int kSlots = SectionGeometry::kGroundSlots;
    // The left rows nearest the centre line, one more than the list holds so
    // that an overflow shows; a ring, as they arrive outermost first.
    constexpr int kRing = kSlots + 1;
    std::array<GroundPoint, kRing> ring{};
    int leftRows = 0;
    int rightRead = 0;
    bool anyRight = false;
    bool rightEnded = false;
    bool rightOverflow = false;
    while (st.step()) {
        const double offset = st.columnDouble(0);
        // A point without a level (0 = no point) ends its list.
        const float level = st.isNull(1) ? 0.0f : float(st.columnDouble(1));
        const GroundPoint point{std::fabs(float(offset)), level > 0 ? level : 0.0f};
        if (offset <= 0)
            ring[size_t(leftRows++ % kRing)] = point;
        if (offset < 0)
            continue;
        anyRight = true;
        if (rightEnded)
            continue;
        if (!(point.Level > 0)) {
            rightEnded = true;
        } else if (rightRead == kSlots) {
            rightOverflow = true;
            rightEnded = true;
        } else {
            g.RightGround[size_t(rightRead++)] = point;
        }
    }
    st.reset();

    int leftRead = 0;
    bool leftOverflow = false;
    for (int k = 0; k < std::min(leftRows, kRing); ++k) {
        const GroundPoint& point = ring[size_t((leftRows - 1 - k) % kRing)];
        if (!(point.Level > 0))
            break;
        if (leftRead == kSlots) {
            leftOverflow = true;
            break;
        }
        g.LeftGround[size_t(leftRead++)] = point;
    }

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

bool QuantityEngine::readExecuted(float stored, float c)
{
    SectionGeometry& g = *m_geometry;
    Statement& st = statement(m_executed, "SELECT Offset, [Level], Bank from Executed WHERE SectionID=? AND "
                                          "Chainage=? ORDER BY Offset");
    st.reset();
    st.bind(1, qint64(m_context.sectionId)).bind(2, singleValue(stored));
    constexpr int kSlots = SectionGeometry::kExecutedSlots;
    // The points left of and at the centre line arrive outermost first; the
    // last kSlots of them (the nearest the centre) are kept in a ring.
    std::array<GroundPoint, kSlots> ring{};
    int leftRead = 0;
    int rightRead = 0;
    bool anyRow = false;
    bool centreFound = false;
    while (st.step()) {
        anyRow = true;
        if (st.isNull(0))
            continue;
        const double offset = st.columnDouble(0);
        // The Bank value stands in for a Null level.
        const int levelColumn = st.isNull(1) ? 2 : 1;
        const float level = st.isNull(levelColumn) ? 0.0f : float(st.columnDouble(levelColumn));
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
            g.RightExecuted[rightRead] = point;
        ++rightRead;
    }
    st.reset();
    if (!anyRow) {
        m_errors.showError(QStringLiteral("Chainage not found in executed levels : ") + singleText(c));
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
        g.LeftExecuted[i] = ring[(leftRead - 1 - i) % kSlots];
    if (leftRead > kSlots || rightRead > kSlots)
        report(c, QStringLiteral("More than %1 points on one side in Executed Levels; only the %1 nearest the "
                                 "centre line are used")
                      .arg(kSlots));
    // A list ends at its first point without a level: clear what lies beyond.
    for (auto* list : {&g.LeftExecuted, &g.RightExecuted}) {
        auto end = std::find_if(list->begin(), list->end(), [](const GroundPoint& p) { return !(p.Level > 0); });
        std::fill(end, list->end(), GroundPoint{});
    }
    return true;
}

float QuantityEngine::sideSlopeRatio(float c, const char* name, bool needed)
{
    const QString variable = QStringLiteral("$") + QLatin1String(name);
    const QString text = m_design.variables().substituteVariables(variable);
    if (needed && text.contains(u'$'))
        report(c, QStringLiteral("Side slope ratio %1 not found in Design Details; the side slope is taken as "
                                 "vertical")
                      .arg(QLatin1String(name)));
    return float(FormulaEvaluator::lenientNumber(text));
}

void QuantityEngine::computeSectionAreas(float& c)
{
    SectionGeometry& g = *m_geometry;
    g.clear();
    m_leftHalf->clear();
    m_rightHalf->clear();

    // The chainage's own rows are selected with the value as stored, so that
    // a chainage stored with more than three decimals still finds its points
    // and its DesignQty row; the design and the caller see it rounded.
    const float stored = c;
    c = float(NumberFormat::roundHalfEven(double(c), 3));

    bool interpolated = false;
    const float cl = m_design.designLevelAt(c, interpolated, false);
    DesignEngine::DesignTemplate tpl;
    float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
    if (m_design.computeDesignTemplate(c, cl, lpOff, lpVal, rpOff, rpVal, tpl)) {
        g.LeftDesignCount = std::clamp(tpl.LeftCount, 0, SectionGeometry::kDesignSlots);
        g.RightDesignCount = std::clamp(tpl.RightCount, 0, SectionGeometry::kDesignSlots);
        std::copy_n(tpl.Left.begin(), g.LeftDesignCount, g.LeftDesign.begin());
        std::copy_n(tpl.Right.begin(), g.RightDesignCount, g.RightDesign.begin());
    } else {
        lpOff = lpVal = rpOff = rpVal = 0;
    }

    CrossSectionSides sides;
    readGround(stored, c, sides.LeftSlope, sides.RightSlope);

    if (lpOff == 0)
        sides.LeftSlope = false;
    if (rpOff == 0)
        sides.RightSlope = false;
    if (lpOff == 0 && rpOff == 0)
        return;

    if (m_context.useExecutedLevels && !readExecuted(stored, c)) {
        g.QuantityValues.fill(0.0f);
        return;
    }

    sides.LeftEdgeOffset = lpOff;
    sides.LeftEdgeLevel = lpVal;
    sides.RightEdgeOffset = rpOff;
    sides.RightEdgeLevel = rpVal;
    sides.LeftRatio = sideSlopeRatio(c, "SRS_LEFT", sides.LeftSlope);
    sides.RightRatio = sideSlopeRatio(c, "SRS_RIGHT", sides.RightSlope);
    assembleCrossSection(g, sides, m_design.quantityDefinitions(), *m_leftHalf, *m_rightHalf);

    Statement& update = statement(m_updateAreas, "UPDATE DesignQty SET AreaCut=?, AreaFill=? WHERE SectionID=? AND "
                                                 "Chainage=?");
    update.reset();
    update.bind(1, singleValue(g.QuantityValues[1])).bind(2, singleValue(g.QuantityValues[2]));
    update.bind(3, qint64(m_context.sectionId)).bind(4, singleValue(stored));
    update.run();
    update.reset();
}

bool QuantityEngine::runQuantities(QuantityRunListener* sheet, float chainage)
{
    QElapsedTimer timer;
    timer.start();
    m_totalCut = 0;
    m_totalFill = 0;
    NullProgress none;
    ProgressSink& progress = m_progress && sheet ? *m_progress : none;
    bool progressShown = false;
    // The chainage synchronisation and the areas are one transaction: a run
    // that fails or is stopped changes nothing, and its synchronisation is
    // asked for again. The write lock is taken first, so that two runs on one
    // file wait for each other.
    const bool resyncNeeded = m_context.quantityResyncNeeded;
    bool committed = false;
    const auto restoreResync = qScopeGuard([&] {
        if (!committed)
            m_context.quantityResyncNeeded = resyncNeeded;
    });
    try {
        Transaction tx(m_db);
        prepareQuantities();
        const qint64 section = m_context.sectionId;
        Statement count = m_db.prepare(QStringLiteral("SELECT Count(*) from DesignQty WHERE SectionID=?"));
        count.bind(1, section);
        const int n = count.step() ? int(count.columnInt64(0)) : 0;
        count.reset();
        // A run stopped by the level check keeps its synchronised chainages.
        if (checkLevels(-1)) {
            tx.commit();
            committed = true;
            return false;
        }

        if (sheet) {
            progress.setProperties(QStringLiteral("Quantity..."), n, true);
            progress.show();
            progressShown = true;
        }

        // The rows are read before the loop updates their areas.
        std::vector<QuantityRow> rows;
        rows.reserve(size_t(std::max(n, 0)));
        {
            Statement st = m_db.prepare(QStringLiteral(
                "SELECT Chainage, AreaCut, AreaFill from DesignQty WHERE SectionID=? ORDER BY Chainage"));
            st.bind(1, section);
            while (st.step()) {
                if (st.isNull(0))
                    continue;
                rows.push_back({float(st.columnDouble(0)), storedArea(st, 1), storedArea(st, 2)});
            }
        }

        // The areas are recomputed by every run: storing them in one
        // transaction spares a disk sync per chainage, and a run that is cut
        // short leaves the areas of the previous run.
        float previousChainage = -1;
        float previousCut = 0;
        float previousFill = 0;
        SectionGeometry& g = *m_geometry;
        for (int i = 0; i < int(rows.size()); ++i) {
            const QuantityRow& row = rows[size_t(i)];
            if (sheet) {
                sheet->progressCaption(QStringLiteral("Chainage : ") + singleText(row.Chainage)
                                       + QStringLiteral("..."));
                progress.updateValue(i);
            }
            float c = row.Chainage;
            if (chainage == -1.0f || chainage == c) {
                computeSectionAreas(c);
                // The areas as DesignQty now holds them (a Single's 7-digit
                // form): a run of one chainage reads the other rows back from
                // there, and must come to the same volumes as a full run.
                g.QuantityValues[1] = float(singleValue(g.QuantityValues[1]));
                g.QuantityValues[2] = float(singleValue(g.QuantityValues[2]));
            } else {
                g.QuantityValues[1] = row.AreaCut;
                g.QuantityValues[2] = row.AreaFill;
            }
            const float cut = g.QuantityValues[1];
            const float fill = g.QuantityValues[2];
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
            if (sheet)
                sheet->summaryRow(i, c, cut, fill, hasVolumes, cutVolume, fillVolume);
            previousChainage = c;
            previousCut = cut;
            previousFill = fill;
            progress.processEvents();
        }
        tx.commit();
        committed = true;

        if (progressShown)
            progress.close();
        if (sheet)
            sheet->summaryTotals(int(rows.size()), m_totalCut, m_totalFill);
    } catch (const DbError& e) {
        if (progressShown)
            progress.close();
        m_errors.showError(e.descriptionWithFile());
        return false;
    }
    const float seconds = float(timer.nsecsElapsed() / 1e9);
    if (m_statusBar) {
        m_statusBar->setPanelText(1, QStringLiteral("Cutting Volume : ") + fixedText(m_totalCut, 2)
                                         + QStringLiteral(" cum"));
        m_statusBar->setPanelText(2, QStringLiteral("Filling Volume : ") + fixedText(m_totalFill, 2)
                                         + QStringLiteral(" cum"));
        m_statusBar->setPanelText(3, QStringLiteral("Time : ") + singleText(seconds) + QStringLiteral(" secs"));
    }
    return true;
}
