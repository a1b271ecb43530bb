// The design engine on a large sample: designLevelAt and computeDesignTemplate
// for every chainage in order, beside the same loop doing only the database
// reads those answers depend on (what the engine would read without its
// caches); then the evaluation rate of the seven-row sample profile.
//   bench_design [--chainages N] [--points M]
#include "BenchProject.h"

#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/NumberFormat.h"
#include "db/Statement.h"
#include "design/DesignEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

class CountingErrorSink : public ErrorSink {
public:
    void showError(const QString& message) override
    {
        if (count++ == 0)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    int count = 0;
};

// The reads of one chainage without caches: the design level (the exact
// row, or the bracket's two rows) and the design-details row in force.
double readsOfChainage(const Database& db, float c)
{
    const QString cText = NumberFormat::singleText(c);
    double sum = 0;
    const QVariant exact = db.scalar(QStringLiteral("SELECT [Level] FROM DesignLevels WHERE SectionID=1 AND Chainage=") + cText);
    if (exact.isNull()) {
        const QVariant lower = db.scalar(QStringLiteral("SELECT max(Chainage) FROM DesignLevels WHERE SectionID=1 AND Chainage<") + cText);
        const QVariant upper = db.scalar(QStringLiteral("SELECT min(Chainage) FROM DesignLevels WHERE SectionID=1 AND Chainage>") + cText);
        for (const QVariant& bound : {lower, upper}) {
            if (!bound.isNull())
                sum += db.scalar(QStringLiteral("SELECT [Level] FROM DesignLevels WHERE SectionID=1 AND Chainage=")
                                 + NumberFormat::singleText(bound.toDouble())).toDouble();
        }
    } else {
        sum += exact.toDouble();
    }
    const QVariant inForce = db.scalar(QStringLiteral("Select max(Chainage) FROM DesignDetails WHERE SectionID=1 AND Chainage<=") + cText);
    Statement st = db.prepare(QStringLiteral("SELECT * FROM DesignDetails WHERE SectionID=1 AND Chainage=")
                              + NumberFormat::singleText(inForce.toDouble()));
    if (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i)
            sum += st.columnDouble(i);
    }
    return sum;
}

// The same reads with statements prepared once and the chainage bound, the
// fastest way SQLite offers to make them.
class PreparedReads {
public:
    explicit PreparedReads(const Database& db)
        : m_level(db.prepare(QStringLiteral("SELECT [Level] FROM DesignLevels WHERE SectionID=1 AND Chainage=?")))
        , m_lower(db.prepare(QStringLiteral("SELECT max(Chainage) FROM DesignLevels WHERE SectionID=1 AND Chainage<?")))
        , m_upper(db.prepare(QStringLiteral("SELECT min(Chainage) FROM DesignLevels WHERE SectionID=1 AND Chainage>?")))
        , m_inForce(db.prepare(QStringLiteral("Select max(Chainage) FROM DesignDetails WHERE SectionID=1 AND Chainage<=?")))
        , m_details(db.prepare(QStringLiteral("SELECT * FROM DesignDetails WHERE SectionID=1 AND Chainage=?")))
    {
    }

    double read(float c)
    {
        const double value = NumberFormat::toSingle(c);
        double sum = 0;
        if (const QVariant exact = one(m_level, value); !exact.isNull()) {
            sum += exact.toDouble();
        } else {
            for (Statement* bound : {&m_lower, &m_upper}) {
                const QVariant chainage = one(*bound, value);
                if (!chainage.isNull())
                    sum += one(m_level, NumberFormat::toSingle(chainage.toDouble())).toDouble();
            }
        }
        const QVariant inForce = one(m_inForce, value);
        m_details.reset();
        m_details.bind(1, NumberFormat::toSingle(inForce.toDouble()));
        if (m_details.step()) {
            for (int i = 0; i < m_details.columnCount(); ++i)
                sum += m_details.columnDouble(i);
        }
        return sum;
    }

private:
    static QVariant one(Statement& st, double value)
    {
        st.reset();
        st.bind(1, value);
        return st.step() ? st.value(0) : QVariant();
    }

    Statement m_level, m_lower, m_upper, m_inForce, m_details;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProject project(app.arguments(), 5000, 21);
    Database& db = project.db();
    // The quantity chainages, as the chainage synchronisation makes them.
    db.execute(QStringLiteral("INSERT INTO DesignQty (SectionID, Chainage) SELECT DISTINCT 1, Chainage FROM Initial WHERE SectionID=1"));
    QList<float> chainages;
    {
        Statement st = db.prepare(QStringLiteral("SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"));
        while (st.step())
            chainages << float(st.columnDouble(0));
    }

    ApplicationState state;
    state.session.setSectionId(1);
    CountingErrorSink errors;
    DesignEngine design(db, state.session.engineContext(), errors);
    if (const std::optional<QString> failure = design.loadDesignProfile()) {
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    double check = 0;
    for (float c : chainages)
        check += readsOfChainage(db, c);
    const double readsMs = timer.nsecsElapsed() / 1e6;

    double preparedMs = 0;
    {
        PreparedReads reads(db);
        timer.restart();
        for (float c : chainages)
            check += reads.read(c);
        preparedMs = timer.nsecsElapsed() / 1e6;
    }

    design.invalidateCaches();
    timer.restart();
    DesignEngine::DesignTemplate t;
    for (float c : chainages) {
        bool interpolated = false;
        const float cl = design.designLevelAt(c, interpolated, false);
        float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
        design.computeDesignTemplate(c, cl, lpOff, lpVal, rpOff, rpVal, t);
        check += lpOff + rpVal;
    }
    const double engineMs = timer.nsecsElapsed() / 1e6;

    // The seven-row profile evaluated over and over at one chainage (its
    // range cached), with a new centre-line level each time.
    const int evaluations = BenchProject::argValue(app.arguments(), QStringLiteral("--evaluations"), 400000);
    const float c = chainages.value(chainages.size() / 2);
    timer.restart();
    for (int i = 0; i < evaluations; ++i) {
        float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
        design.computeDesignTemplate(c, 100.0f + float(i % 1000) * 0.001f, lpOff, lpVal, rpOff, rpVal, t);
        check += lpVal;
    }
    const double profileSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("chainages %lld\n", qlonglong(chainages.size()));
    std::printf("reads alone %.1f ms (%.1f us per chainage)\n", readsMs, readsMs * 1000 / chainages.size());
    std::printf("reads alone, statements prepared once %.1f ms (%.1f us per chainage)\n", preparedMs,
                preparedMs * 1000 / chainages.size());
    std::printf("design engine %.1f ms (%.1f us per chainage, ratio %.2f to the reads, %.2f to the prepared reads)\n",
                engineMs, engineMs * 1000 / chainages.size(), engineMs / readsMs, engineMs / preparedMs);
    std::printf("profile evaluations %.0f per second (%d in %.2f s, 14 formulas each)\n", evaluations / profileSeconds,
                evaluations, profileSeconds);
    std::printf("messages %d, check %.3f\n", errors.count, check);
    return errors.count == 0 && !design.variables().formulaErrorFlag() ? 0 : 1;
}
