#pragma once

#include "quantity/QuantitySummaryRow.h"

#include <QStringList>

#include <optional>
#include <vector>

class TransportSolver;

// The cheapest assignment of a section's cut to its fill, as a
// transportation problem. The intervals between the summary's chainages
// are netted (the cut of an interval fills its own fill first, at no cost)
// and consecutive intervals of net cut (or of net fill) are joined into
// blocks of at most blockLength metres, each placed at the centre of its
// volume. Every block of cut goes to blocks of fill, or to waste; every
// block of fill comes from blocks of cut, or from borrow. A move of
// distance d costs haulCost × max(0, d − freeHaul) per m³; borrow and waste
// cost their price per m³ plus the haul from the pit or to the site. Without
// borrow pits, fill is borrowed where it lies; without waste sites, cut is
// wasted where it is dug. Volumes are adjusted (fill measure).
namespace HaulPlan {

struct Site {
    double metres = 0;
    std::optional<double> capacity; // m³; none: unlimited
};

struct Parameters {
    double cutFactor = 1;
    double haulCost = 0;   // per m³·m beyond free haul
    double freeHaul = 0;   // metres
    double borrowCost = 0; // per m³
    double wasteCost = 0;  // per m³
    double blockLength = 100;
    std::vector<Site> pits;
    std::vector<Site> sites;
};

struct Range {
    double from = 0; // metres
    double to = 0;
};

struct Move {
    Range from;
    Range to;
    double volume = 0;
    double distance = 0; // metres, centre to centre
    double cost = 0;
};

// Borrow into a fill block (from a pit, or where it lies) or waste out of a
// cut block (to a site, or where it is dug).
struct Transfer {
    Range block;
    std::optional<double> site; // the pit's or site's chainage, metres; none: in place
    double volume = 0;
    double cost = 0;
};

struct Plan {
    bool solved = false; // false: the pits and sites cannot take what is needed
    std::vector<Move> moves;
    std::vector<Transfer> borrow;
    std::vector<Transfer> waste;
    double cost = 0;
    // The cost of the classic balance of the mass-haul diagram with the
    // same free haul: overhaul × haulCost, the borrow and waste at its ends.
    double classicCost = 0;
};

Plan compute(const std::vector<QuantitySummaryRow>& rows, const Parameters& parameters, TransportSolver& solver);

// The plan as CSV lines (orvelta-cli haulplan, the window's CSV): the moves
// "Move,From,To,Volume,Distance,Cost" with ranges "0.000-0.100" in km, then
// "Borrow,Into,From,Volume,Cost" and "Waste,Out Of,To,Volume,Cost" (the
// pit or site, or "in place"), "Total Cost" and "Classic Balance Cost".
QStringList reportLines(const Plan& plan);

} // namespace HaulPlan
