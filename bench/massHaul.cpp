// The mass-haul diagram of a sample section (20,000 chainages × 41 points
// by default) beside the quantity run it is made from: each round times the
// run (average end area, and prismoidal with its mid-sections), then the
// diagram computed from the run's summary with the window opened and drawn
// once, then a scroll step of the window drawn again. min / median / max
// over the rounds. Then the haul plan of the same summary (haul 0.02 per
// m³·m beyond 100 m of free haul, borrow 5 and waste 3 per m³, blocks of
// 100 m) solved by GLPK; run it with --chainages 2000 for the plan's target.
//   bench_masshaul [--chainages N] [--points M] [--rounds R]
#include "BenchProject.h"

#include "core/ProjectSession.h"
#include "core/ErrorSink.h"
#include "design/DesignEngine.h"
#include "plot/MassHaulWindow.h"
#include "quantity/GlpkTransportSolver.h"
#include "quantity/HaulPlan.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantitySummaryTable.h"
#include "quantity/VolumeMethodRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct CountingErrors : ErrorSink {
    int count = 0;
    void showError(const QString&) override { ++count; }
};

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void print(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s %9.2f / %9.2f / %9.2f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    BenchProject project(args, 20000, 41);
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));
    ProjectSession session;
    session.setSectionId(1);
    session.setQuantityResyncNeeded(true);
    CountingErrors errors;
    DesignEngine design(project.db(), session.engineContext(), errors);
    if (design.loadDesignProfile())
        return 2;
    QuantityEngine engine(project.db(), session.engineContext(), design, errors);

    std::vector<double> endArea, prismoidal, open, scroll, plan;
    HaulPlan::Parameters costs;
    costs.haulCost = 0.02;
    costs.freeHaul = 100;
    costs.borrowCost = 5;
    costs.wasteCost = 3;
    GlpkTransportSolver solver;
    double planCost = 0;
    for (int round = 0; round < rounds; ++round) {
        QuantitySummaryTable summary;
        endArea.push_back(timed([&] { VolumeMethodRun(engine, VolumeMethod::EndArea).run(&summary); }));
        QuantitySummaryTable byPrismoids;
        prismoidal.push_back(timed([&] { VolumeMethodRun(engine, VolumeMethod::Prismoidal).run(&byPrismoids); }));
        std::unique_ptr<MassHaulWindow> window;
        open.push_back(timed([&] {
            window = std::make_unique<MassHaulWindow>(
                MassHaulWindow::Source{QStringLiteral("Bench"), QStringLiteral("Average end area"), 1, 1, summary.rows()});
            window->setFreeHaul(150);
            window->zoomBy(64);
            window->show();
            window->grab();
        }));
        scroll.push_back(timed([&] {
            window->scrollBar()->setValue(window->scrollBar()->value() + window->scrollBar()->pageStep());
            window->grab();
        }));
        plan.push_back(timed([&] { planCost = HaulPlan::compute(summary.rows(), costs, solver).cost; }));
    }
    std::printf("mass haul of %d chainages, %d rounds (min / median / max), %d messages\n", project.chainages(),
                rounds, errors.count);
    print("quantity run, average end area", endArea);
    print("quantity run, prismoidal", prismoidal);
    print("diagram computed, window opened and drawn", open);
    print("window scrolled a page and drawn", scroll);
    print("haul plan solved", plan);
    std::printf("haul plan cost %.2f\n", planCost);
    return 0;
}
