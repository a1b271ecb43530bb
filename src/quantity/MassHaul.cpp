#include "quantity/MassHaul.h"

#include "quantity/VolumeMethod.h"

#include <algorithm>
#include <cmath>

namespace {

using MassHaul::Diagram;
using MassHaul::Loop;
using MassHaul::Parameters;

// A vertex of the curve within a loop: distance and height above (or, for
// a backward loop, below) the balance line, so that a loop is always >= 0.
struct Vertex {
    double x;
    double h;
};

// ∫ min(g, cap) dx over the polyline, g linear between vertices.
double areaBelow(const std::vector<Vertex>& g, double cap)
{
    double area = 0;
    for (size_t i = 1; i < g.size(); ++i) {
        const Vertex a = g[i - 1], b = g[i];
        const double dx = b.x - a.x;
        if (dx <= 0)
            continue;
        const double lo = std::min(a.h, b.h), hi = std::max(a.h, b.h);
        if (hi <= cap) {
            area += dx * (a.h + b.h) / 2;
        } else if (lo >= cap) {
            area += dx * cap;
        } else {
            // Split where the segment crosses cap: below it a trapezoid, above it the cap.
            const double t = (cap - lo) / (hi - lo);
            const double below = dx * t;
            area += below * (lo + cap) / 2 + (dx - below) * cap;
        }
    }
    return area;
}

// The first x from the left (or right) where g reaches level.
double reachFromLeft(const std::vector<Vertex>& g, double level)
{
    for (size_t i = 1; i < g.size(); ++i) {
        const Vertex a = g[i - 1], b = g[i];
        if (b.h >= level && a.h < level)
            return a.x + (b.x - a.x) * (level - a.h) / (b.h - a.h);
        if (a.h >= level)
            return a.x;
    }
    return g.back().x;
}

double reachFromRight(const std::vector<Vertex>& g, double level)
{
    for (size_t i = g.size() - 1; i > 0; --i) {
        const Vertex a = g[i - 1], b = g[i];
        if (a.h >= level && b.h < level)
            return b.x + (a.x - b.x) * (level - b.h) / (a.h - b.h);
        if (b.h >= level)
            return b.x;
    }
    return g.front().x;
}

// The free-haul chord: the level at which the loop is F wide, found by
// bisection (the width between the outermost points at a level falls as
// the level rises), and what moves within and beyond F.
void placeChord(Loop& loop, const std::vector<Vertex>& g, double freeHaul)
{
    if (loop.to - loop.from <= freeHaul) {
        loop.freeHaulVolume = loop.volume;
        return;
    }
    double low = 0, high = loop.volume;
    // Without free haul the chord is the loop's top: everything is overhaul.
    if (freeHaul <= 0)
        low = high;
    for (int i = 0; i < 100 && high - low > 1e-9 * std::max(1.0, loop.volume); ++i) {
        const double mid = (low + high) / 2;
        if (reachFromRight(g, mid) - reachFromLeft(g, mid) > freeHaul)
            low = mid;
        else
            high = mid;
    }
    const double level = low == high ? high : (low + high) / 2;
    loop.hasChord = true;
    loop.chordLevel = level;
    loop.chordFrom = reachFromLeft(g, level);
    loop.chordTo = reachFromRight(g, level);
    loop.freeHaulVolume = loop.volume - level;
    loop.overhaulVolume = level;
    // The overhaul volume travels from the cut below the chord on one side
    // to the fill below it on the other: its haul is the area below the
    // chord, of which overhaulVolume × F is free.
    loop.overhaul = std::max(0.0, areaBelow(g, level) - level * freeHaul);
}

Loop makeLoop(const std::vector<Vertex>& g, bool forward, const Parameters& parameters)
{
    Loop loop;
    loop.from = g.front().x;
    loop.to = g.back().x;
    loop.forward = forward;
    for (const Vertex& v : g)
        loop.volume = std::max(loop.volume, v.h);
    loop.haul = areaBelow(g, loop.volume);
    loop.averageHaul = loop.volume > 0 ? loop.haul / loop.volume : 0;
    if (parameters.freeHaul)
        placeChord(loop, g, *parameters.freeHaul);
    return loop;
}

// The balance points and loops of the curve d(x) = ordinate − line.
void findLoops(Diagram& diagram, const Parameters& parameters)
{
    const std::vector<MassHaul::Ordinate>& o = diagram.ordinates;
    const auto d = [&](size_t i) { return o[i].ordinate - parameters.balanceLine; };
    std::vector<Vertex> current; // the loop being followed, from its balance point
    bool forward = true;
    const auto closeAt = [&](double x) {
        diagram.balancePoints.push_back(x);
        if (!current.empty()) {
            current.push_back({x, 0});
            Loop loop = makeLoop(current, forward, parameters);
            if (loop.volume > 0)
                diagram.loops.push_back(loop);
        }
        current.assign(1, Vertex{x, 0});
    };
    if (d(0) == 0)
        closeAt(o[0].metres);
    for (size_t i = 1; i < o.size(); ++i) {
        const double d0 = d(i - 1), d1 = d(i);
        const double x0 = o[i - 1].metres, x1 = o[i].metres;
        if (d0 == 0 && d1 != 0 && (diagram.balancePoints.empty() || diagram.balancePoints.back() != x0))
            closeAt(x0);
        if (d0 != 0 && d1 != 0 && (d0 > 0) != (d1 > 0))
            closeAt(x0 + (x1 - x0) * d0 / (d0 - d1));
        else if (d0 != 0 && d1 == 0)
            closeAt(x1);
        if (d1 != 0) {
            forward = d1 > 0;
            // Points before the first balance point belong to no loop.
            if (!current.empty())
                current.push_back({x1, std::fabs(d1)});
        }
    }
}

} // namespace

double MassHaul::Diagram::totalHaul() const
{
    double total = 0;
    for (const Loop& loop : loops)
        total += loop.haul;
    return total;
}

double MassHaul::Diagram::totalOverhaul() const
{
    double total = 0;
    for (const Loop& loop : loops)
        total += loop.overhaul;
    return total;
}

MassHaul::Diagram MassHaul::compute(const std::vector<QuantitySummaryRow>& rows, const Parameters& parameters)
{
    Diagram diagram;
    diagram.ordinates.reserve(rows.size());
    double running = 0;
    for (const QuantitySummaryRow& row : rows) {
        Ordinate o;
        o.chainage = row.chainage;
        o.metres = VolumeMethods::metres(row.chainage);
        if (row.hasVolumes) {
            o.cut = row.cutVolume;
            o.fill = row.fillVolume;
            o.adjustedCut = o.cut * parameters.cutFactor;
        }
        running += o.adjustedCut - o.fill;
        o.ordinate = running;
        diagram.ordinates.push_back(o);
    }
    if (diagram.ordinates.empty())
        return diagram;
    findLoops(diagram, parameters);

    const double start = 0 - parameters.balanceLine; // what passes the first chainage forward
    const double end = running - parameters.balanceLine;
    diagram.borrowAtStart = std::max(0.0, start);
    diagram.wasteAtStart = std::max(0.0, -start);
    diagram.wasteAtEnd = std::max(0.0, end);
    diagram.borrowAtEnd = std::max(0.0, -end);
    if (parameters.freeHaul && parameters.borrowCost && parameters.overhaulCost && *parameters.overhaulCost > 0)
        diagram.economicHaul = *parameters.freeHaul + *parameters.borrowCost / *parameters.overhaulCost;
    return diagram;
}

QString MassHaul::numberText(double value, int decimals)
{
    // A value that prints as zero prints without its sign.
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return QString::number(value, 'f', decimals);
}

QString MassHaul::chainageText(double metres)
{
    return numberText(metres / 1000, 3);
}

QStringList MassHaul::ordinateTitles()
{
    return {QStringLiteral("Chainage"), QStringLiteral("Cut"), QStringLiteral("Fill"), QStringLiteral("Adjusted Cut"),
            QStringLiteral("Ordinate")};
}

QStringList MassHaul::ordinateCells(const Ordinate& o)
{
    return {chainageText(o.metres), numberText(o.cut, 3), numberText(o.fill, 3), numberText(o.adjustedCut, 3),
            numberText(o.ordinate, 3)};
}

QStringList MassHaul::loopTitles()
{
    return {QStringLiteral("Loop"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Direction"),
            QStringLiteral("Volume"), QStringLiteral("Haul"), QStringLiteral("Average Haul"),
            QStringLiteral("Chord From"), QStringLiteral("Chord To"), QStringLiteral("Free Haul Volume"),
            QStringLiteral("Overhaul Volume"), QStringLiteral("Overhaul")};
}

QStringList MassHaul::loopCells(const Loop& loop, int number, bool withFreeHaul)
{
    const auto freeHaul = [withFreeHaul](const QString& text) { return withFreeHaul ? text : QString(); };
    return {QString::number(number),
            chainageText(loop.from),
            chainageText(loop.to),
            loop.forward ? QStringLiteral("forward") : QStringLiteral("backward"),
            numberText(loop.volume, 3),
            numberText(loop.haul, 1),
            numberText(loop.averageHaul, 1),
            loop.hasChord ? chainageText(loop.chordFrom) : QString(),
            loop.hasChord ? chainageText(loop.chordTo) : QString(),
            freeHaul(numberText(loop.freeHaulVolume, 3)),
            freeHaul(numberText(loop.overhaulVolume, 3)),
            freeHaul(numberText(loop.overhaul, 1))};
}

QStringList MassHaul::reportLines(const Diagram& diagram, const Parameters& parameters, double cutBulking,
                                  double fillShrinkage)
{
    QStringList lines{ordinateTitles().join(u',')};
    for (const Ordinate& o : diagram.ordinates)
        lines << ordinateCells(o).join(u',');
    lines << QStringLiteral("Balance Point");
    for (double x : diagram.balancePoints)
        lines << chainageText(x);
    lines << loopTitles().join(u',');
    int number = 0;
    for (const Loop& loop : diagram.loops)
        lines << loopCells(loop, ++number, parameters.freeHaul.has_value()).join(u',');
    lines << QStringLiteral("End,Chainage,Borrow,Waste");
    if (!diagram.ordinates.empty()) {
        lines << QStringLiteral("Start,%1,%2,%3")
                     .arg(chainageText(diagram.ordinates.front().metres), numberText(diagram.borrowAtStart, 3),
                          numberText(diagram.wasteAtStart, 3));
        lines << QStringLiteral("End,%1,%2,%3")
                     .arg(chainageText(diagram.ordinates.back().metres), numberText(diagram.borrowAtEnd, 3),
                          numberText(diagram.wasteAtEnd, 3));
    }
    lines << QStringLiteral("Cut Bulking,") + numberText(cutBulking, 2);
    lines << QStringLiteral("Fill Shrinkage,") + numberText(fillShrinkage, 2);
    lines << QStringLiteral("Balance Line,") + numberText(parameters.balanceLine, 3);
    lines << QStringLiteral("Total Haul,") + numberText(diagram.totalHaul(), 1);
    if (parameters.freeHaul) {
        lines << QStringLiteral("Free Haul,") + numberText(*parameters.freeHaul, 1);
        lines << QStringLiteral("Total Overhaul,") + numberText(diagram.totalOverhaul(), 1);
    }
    if (diagram.economicHaul)
        lines << QStringLiteral("Limit of Economic Haul,") + numberText(*diagram.economicHaul, 1);
    return lines;
}
