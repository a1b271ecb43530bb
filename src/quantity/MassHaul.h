#pragma once

#include "quantity/QuantitySummaryRow.h"

#include <QStringList>

#include <optional>
#include <vector>

// The mass-haul diagram of a section computed from its quantity summary:
// value types and the free function that makes them. Distances are metres
// along the section, volumes m³; cut and fill are bank volumes, the adjusted
// cut, the ordinates and everything computed from them are in fill measure
// (EarthworkFactors).
//
// The ordinate at a chainage is the running sum of (adjusted cut − fill) of
// the intervals from the first chainage; it is 0 at the first. The curve's
// height above the balance line is the volume that passes the chainage
// forward (below it, backward): a balance point, where the curve crosses
// the line, is a chainage that no material passes. Between two balance
// points lies a loop, whose cut is all used in its fill.
namespace MassHaul {

struct Parameters {
    double cutFactor = 1;     // adjusted cut = cut × cutFactor
    double balanceLine = 0;   // m³
    std::optional<double> freeHaul;     // metres
    std::optional<double> borrowCost;   // per m³
    std::optional<double> overhaulCost; // per m³·m
};

struct Ordinate {
    float chainage = 0; // km, as in the summary
    double metres = 0;
    double cut = 0;  // bank volume of the interval ending here (0 at the first)
    double fill = 0; // bank volume
    double adjustedCut = 0;
    double ordinate = 0;
};

struct Loop {
    double from = 0; // metres
    double to = 0;
    bool forward = true; // above the line: cut hauled towards higher chainages
    double volume = 0;   // the largest height of the loop above (below) the line, m³
    double haul = 0;     // the area between curve and line, m³·m
    double averageHaul = 0; // haul / volume, m
    // With a free-haul distance: the chord of length F across the loop at
    // the height chordLevel (none when the loop is no wider than F, all of
    // whose volume then moves within free haul).
    bool hasChord = false;
    double chordFrom = 0;
    double chordTo = 0;
    double chordLevel = 0;    // height above (below) the line, m³
    double freeHaulVolume = 0; // m³ moved within F
    double overhaulVolume = 0; // m³ moved farther than F
    // Σ overhaul volume × its distance beyond F: the area below the chord
    // minus overhaulVolume × F, m³·m.
    double overhaul = 0;
};

struct Diagram {
    std::vector<Ordinate> ordinates;
    std::vector<double> balancePoints; // metres, in order
    std::vector<Loop> loops;
    // At the two ends the curve may end off the line: what passes the first
    // chainage forward comes from a borrow there, backward goes to waste;
    // at the last chainage the reverse.
    double borrowAtStart = 0;
    double wasteAtStart = 0;
    double borrowAtEnd = 0;
    double wasteAtEnd = 0;
    // freeHaul + borrowCost / overhaulCost, when all three are given:
    // beyond it hauling costs more than borrowing.
    std::optional<double> economicHaul;

    double totalHaul() const;
    double totalOverhaul() const;
};

Diagram compute(const std::vector<QuantitySummaryRow>& rows, const Parameters& parameters);

// The cells in which the window and orvelta-cli show the figures, plain
// digits with "." as decimal point: chainages in km with 3 decimals,
// volumes in m³ with 3, distances in m and hauls in m³·m with 1.
QStringList ordinateTitles(); // "Chainage", "Cut", "Fill", "Adjusted Cut", "Ordinate"
QStringList ordinateCells(const Ordinate& ordinate);
// "Loop", "From", "To", "Direction", "Volume", "Haul", "Average Haul",
// "Chord From", "Chord To", "Free Haul Volume", "Overhaul Volume", "Overhaul"
QStringList loopTitles();
// Without a free-haul distance the free-haul and overhaul cells are empty.
QStringList loopCells(const Loop& loop, int number, bool withFreeHaul);
QString chainageText(double metres);
// The whole diagram as CSV lines, as orvelta-cli prints it and the window
// saves it: the ordinates with their header, "Balance Point" and the
// balance points, the loop table with its header, the borrow and waste at
// the two ends, then one "name,value" line each for the factors, the
// balance line, the total haul and, as given, the free haul, the total
// overhaul and the limit of economic haul.
QStringList reportLines(const Diagram& diagram, const Parameters& parameters, double cutBulking,
                        double fillShrinkage);
QString numberText(double value, int decimals);

} // namespace MassHaul
