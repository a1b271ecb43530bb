// The design engine on a large sample: designLevelAt and computeDesignTemplate
// for every chainage in order, then the seven-row sample profile evaluated
// over and over at one chainage, then designLevelAt alone for every chainage
// from a fresh engine on the warm connection, beside the yardstick of the database reads
// those answers depend on, made the fastest way SQLite offers. Each round
// opens the file afresh for the engine and again for the yardstick, measured
// work first; min, median and max over the rounds, of each ratio too.
//   bench_design [--chainages N] [--points M] [--evaluations E] [--rounds R]
#include "BenchProject.h"

#include "core/ProjectSession.h"
#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/Single.h"
#include "db/Statement.h"
#include "design/DesignEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// The reads of one chainage without the engine's caches: the design level
// (the exact row, or the bracket's two rows) and the design-details row in
// force, with statements prepared once and the chainage bound.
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
        const double value = Single::fromDouble(c);
        double sum = 0;
        if (const QVariant exact = one(m_level, value); !exact.isNull()) {
            sum += exact.toDouble();
        } else {
            for (Statement* bound : {&m_lower, &m_upper}) {
                const QVariant chainage = one(*bound, value);
                if (!chainage.isNull())
                    sum += one(m_level, Single::fromDouble(chainage.toDouble())).toDouble();
            }
        }
        const QVariant inForce = one(m_inForce, value);
        m_details.reset();
        m_details.bind(1, Single::fromDouble(inForce.toDouble()));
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

void print(const char* what, std::vector<double> v, const char* unit)
{
    std::sort(v.begin(), v.end());
    std::printf("  %-38s min %9.3f  median %9.3f  max %9.3f %s\n", what, v.front(), v[v.size() / 2], v.back(), unit);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProject project(app.arguments(), 5000, 21);
    // The quantity chainages, as the chainage synchronisation makes them.
    project.db().execute(QStringLiteral(
        "INSERT INTO DesignQty (SectionID, Chainage) SELECT DISTINCT 1, Chainage FROM Initial WHERE SectionID=1"));
    QList<float> chainages;
    {
        Statement st = project.db().prepare(QStringLiteral("SELECT Chainage FROM DesignQty WHERE SectionID=1 ORDER BY Chainage"));
        while (st.step())
            chainages << float(st.columnDouble(0));
    }
    const int evaluations = BenchProject::argValue(app.arguments(), QStringLiteral("--evaluations"), 200000);
    const int rounds = std::max(5, BenchProject::argValue(app.arguments(), QStringLiteral("--rounds"), 7));

    ProjectSession session;
    session.setSectionId(1);
    CountingErrorSink errors;
    bool formulaFailed = false;
    double check = 0;
    std::vector<double> engineMs, levelsMs, readsMs, ratio, templateUs, templateRatio;
    for (int r = 0; r < rounds; ++r) {
        project.reopen();
        double engine = 0;
        double profile = 0;
        double levels = 0;
        {
            DesignEngine design(project.db(), session.engineContext(), errors);
            if (const std::optional<QString> failure = design.loadDesignProfile()) {
                std::fprintf(stderr, "%s\n", qPrintable(*failure));
                return 2;
            }
            QElapsedTimer timer;
            timer.start();
            DesignEngine::DesignTemplate t;
            for (float c : chainages) {
                bool interpolated = false;
                const float cl = design.designLevelAt(c, interpolated, false);
                float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
                design.computeDesignTemplate(c, cl, lpOff, lpVal, rpOff, rpVal, t);
                check += lpOff + rpVal;
            }
            engine = timer.nsecsElapsed() / 1e6;
            // The seven-row profile at one chainage (its range cached), with
            // a new centre-line level each time.
            const float c = chainages.value(chainages.size() / 2);
            timer.restart();
            for (int i = 0; i < evaluations; ++i) {
                float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
                design.computeDesignTemplate(c, 100.0f + float(i % 1000) * 0.001f, lpOff, lpVal, rpOff, rpVal, t);
                check += lpVal;
            }
            profile = timer.nsecsElapsed() / 1e3 / evaluations;
            formulaFailed = formulaFailed || design.variables().formulaErrorFlag();
        }
        {
            // The design levels alone on the warm connection, from a fresh
            // engine: the reads of every bracket.
            DesignEngine design(project.db(), session.engineContext(), errors);
            QElapsedTimer timer;
            timer.start();
            for (float c : chainages) {
                bool interpolated = false;
                check += design.designLevelAt(c, interpolated, false);
            }
            levels = timer.nsecsElapsed() / 1e6;
        }
        project.reopen();
        double reads = 0;
        {
            PreparedReads yardstick(project.db());
            QElapsedTimer timer;
            timer.start();
            for (float c : chainages)
                check += yardstick.read(c);
            reads = timer.nsecsElapsed() / 1e6;
        }
        engineMs.push_back(engine);
        levelsMs.push_back(levels);
        readsMs.push_back(reads);
        ratio.push_back(engine / reads);
        templateUs.push_back(profile);
        // A template at one chainage beside the yardstick's reads of one.
        templateRatio.push_back(profile / (reads * 1000 / chainages.size()));
    }

    std::printf("chainages %lld, %d rounds, %d profile evaluations a round\n", qlonglong(chainages.size()), rounds,
                evaluations);
    print("design engine, every chainage", engineMs, "ms");
    print("design levels alone, warm", levelsMs, "ms");
    print("yardstick: the reads it depends on", readsMs, "ms");
    print("ratio engine / reads", ratio, "");
    print("one template of the profile", templateUs, "us");
    print("ratio template / reads of a chainage", templateRatio, "");
    std::printf("messages %d, check %.3f\n", errors.count, check);
    return errors.count == 0 && !formulaFailed ? 0 : 1;
}
