#include "quantity/HaulPlan.h"

#include "quantity/MassHaul.h"
#include "quantity/TransportProblem.h"
#include "quantity/VolumeMethod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using HaulPlan::Parameters;
using HaulPlan::Range;

struct Block {
    Range range;
    double volume = 0;
    double centre = 0;
};

// The blocks of net cut and of net fill along the section.
void makeBlocks(const std::vector<QuantitySummaryRow>& rows, const Parameters& p, std::vector<Block>& cuts,
                std::vector<Block>& fills)
{
    Block current;
    int sign = 0;
    double moment = 0;
    const auto close = [&] {
        if (sign != 0 && current.volume > 0) {
            current.centre = moment / current.volume;
            (sign > 0 ? cuts : fills).push_back(current);
        }
        current = Block();
        moment = 0;
        sign = 0;
    };
    for (size_t i = 1; i < rows.size(); ++i) {
        const double from = VolumeMethods::metres(rows[i - 1].chainage);
        const double to = VolumeMethods::metres(rows[i].chainage);
        const double net = rows[i].cutVolume * p.cutFactor - rows[i].fillVolume;
        const int s = net > 0 ? 1 : (net < 0 ? -1 : 0);
        if (s == 0)
            continue;
        if (s != sign || to - current.range.from > p.blockLength)
            close();
        if (sign == 0)
            current.range.from = from;
        sign = s;
        current.range.to = to;
        current.volume += std::fabs(net);
        moment += std::fabs(net) * (from + to) / 2;
    }
    close();
}

double haul(const Parameters& p, double distance)
{
    return p.haulCost * std::max(0.0, distance - p.freeHaul);
}

// Where the borrow of a fill (or the waste of a cut) at x can go: the pits
// (sites), or the place itself; and the cheapest of them per m³.
double cheapestTransfer(const Parameters& p, const std::vector<HaulPlan::Site>& places, double price, double x)
{
    if (places.empty())
        return price;
    double best = std::numeric_limits<double>::infinity();
    for (const HaulPlan::Site& site : places)
        best = std::min(best, price + haul(p, std::fabs(site.metres - x)));
    return best;
}

struct ArcKind {
    enum { Move, Borrow, Waste } kind;
    int cut = -1;
    int fill = -1;
    int place = -1; // pit or site; -1 in place
};

double classicCost(const std::vector<QuantitySummaryRow>& rows, const Parameters& p)
{
    MassHaul::Parameters m;
    m.cutFactor = p.cutFactor;
    m.freeHaul = p.freeHaul;
    const MassHaul::Diagram d = MassHaul::compute(rows, m);
    return p.haulCost * d.totalOverhaul() + p.borrowCost * (d.borrowAtStart + d.borrowAtEnd)
           + p.wasteCost * (d.wasteAtStart + d.wasteAtEnd);
}

} // namespace

HaulPlan::Plan HaulPlan::compute(const std::vector<QuantitySummaryRow>& rows, const Parameters& p,
                                 TransportSolver& solver)
{
    std::vector<Block> cuts, fills;
    makeBlocks(rows, p, cuts, fills);

    // Sources: the cut blocks, then the pits (or one unlimited borrow in
    // place); sinks: the fill blocks, then the sites (or waste in place).
    TransportProblem problem;
    std::vector<ArcKind> kinds;
    for (const Block& b : cuts)
        problem.sources.push_back({b.volume, true});
    const int borrowFirst = int(problem.sources.size());
    if (p.pits.empty())
        problem.sources.push_back({std::nullopt, false});
    for (const Site& pit : p.pits)
        problem.sources.push_back({pit.capacity, false});
    for (const Block& b : fills)
        problem.sinks.push_back({b.volume, true});
    const int wasteFirst = int(problem.sinks.size());
    if (p.sites.empty())
        problem.sinks.push_back({std::nullopt, false});
    for (const Site& site : p.sites)
        problem.sinks.push_back({site.capacity, false});

    // A move dearer than wasting its cut and borrowing its fill is never
    // chosen while both can be had without limit: it is left out.
    const bool unlimited = p.pits.empty() && p.sites.empty();
    for (int c = 0; c < int(cuts.size()); ++c) {
        const double wasteHere = cheapestTransfer(p, p.sites, p.wasteCost, cuts[size_t(c)].centre);
        for (int f = 0; f < int(fills.size()); ++f) {
            const double cost = haul(p, std::fabs(cuts[size_t(c)].centre - fills[size_t(f)].centre));
            if (unlimited && cost > wasteHere + p.borrowCost)
                continue;
            problem.arcs.push_back({c, f, cost});
            kinds.push_back({ArcKind::Move, c, f});
        }
    }
    for (int f = 0; f < int(fills.size()); ++f) {
        if (p.pits.empty()) {
            problem.arcs.push_back({borrowFirst, f, p.borrowCost});
            kinds.push_back({ArcKind::Borrow, -1, f});
        }
        for (int k = 0; k < int(p.pits.size()); ++k) {
            problem.arcs.push_back({borrowFirst + k, f,
                                    p.borrowCost + haul(p, std::fabs(p.pits[size_t(k)].metres - fills[size_t(f)].centre))});
            kinds.push_back({ArcKind::Borrow, -1, f, k});
        }
    }
    for (int c = 0; c < int(cuts.size()); ++c) {
        if (p.sites.empty()) {
            problem.arcs.push_back({c, wasteFirst, p.wasteCost});
            kinds.push_back({ArcKind::Waste, c, -1});
        }
        for (int k = 0; k < int(p.sites.size()); ++k) {
            problem.arcs.push_back({c, wasteFirst + k,
                                    p.wasteCost + haul(p, std::fabs(p.sites[size_t(k)].metres - cuts[size_t(c)].centre))});
            kinds.push_back({ArcKind::Waste, c, -1, k});
        }
    }

    Plan plan;
    plan.classicCost = classicCost(rows, p);
    const std::optional<TransportSolution> solution = solver.solve(problem);
    if (!solution)
        return plan;
    plan.solved = true;
    plan.cost = solution->cost;
    // Flows below a millilitre are the solver's rounding.
    constexpr double kNoFlow = 1e-6;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const double flow = solution->flows[k];
        if (flow <= kNoFlow)
            continue;
        const ArcKind& kind = kinds[k];
        const double cost = flow * problem.arcs[k].cost;
        if (kind.kind == ArcKind::Move) {
            const Block& c = cuts[size_t(kind.cut)];
            const Block& f = fills[size_t(kind.fill)];
            plan.moves.push_back({c.range, f.range, flow, std::fabs(c.centre - f.centre), cost});
        } else if (kind.kind == ArcKind::Borrow) {
            std::optional<double> pit;
            if (kind.place >= 0)
                pit = p.pits[size_t(kind.place)].metres;
            plan.borrow.push_back({fills[size_t(kind.fill)].range, pit, flow, cost});
        } else {
            std::optional<double> site;
            if (kind.place >= 0)
                site = p.sites[size_t(kind.place)].metres;
            plan.waste.push_back({cuts[size_t(kind.cut)].range, site, flow, cost});
        }
    }
    std::sort(plan.moves.begin(), plan.moves.end(),
              [](const Move& a, const Move& b) { return a.from.from < b.from.from || (a.from.from == b.from.from && a.to.from < b.to.from); });
    return plan;
}

namespace {

QString rangeText(const Range& r)
{
    return MassHaul::chainageText(r.from) + u'-' + MassHaul::chainageText(r.to);
}

QString placeText(const std::optional<double>& site)
{
    return site ? MassHaul::chainageText(*site) : QStringLiteral("in place");
}

} // namespace

QStringList HaulPlan::reportLines(const Plan& plan)
{
    using MassHaul::numberText;
    if (!plan.solved)
        return {QStringLiteral("No plan: the borrow pits and waste sites cannot take the volumes needed")};
    QStringList lines{QStringLiteral("Move,From,To,Volume,Distance,Cost")};
    for (const Move& m : plan.moves)
        lines << QStringList{QStringLiteral("Move"), rangeText(m.from), rangeText(m.to), numberText(m.volume, 3),
                             numberText(m.distance, 1), numberText(m.cost, 2)}
                     .join(u',');
    lines << QStringLiteral("Borrow,Into,From,Volume,Cost");
    for (const Transfer& t : plan.borrow)
        lines << QStringList{QStringLiteral("Borrow"), rangeText(t.block), placeText(t.site), numberText(t.volume, 3),
                             numberText(t.cost, 2)}
                     .join(u',');
    lines << QStringLiteral("Waste,Out Of,To,Volume,Cost");
    for (const Transfer& t : plan.waste)
        lines << QStringList{QStringLiteral("Waste"), rangeText(t.block), placeText(t.site), numberText(t.volume, 3),
                             numberText(t.cost, 2)}
                     .join(u',');
    lines << QStringLiteral("Total Cost,") + numberText(plan.cost, 2);
    lines << QStringLiteral("Classic Balance Cost,") + numberText(plan.classicCost, 2);
    return lines;
}
