#pragma once

#include <optional>
#include <vector>

// The stationing of a LandXML alignment. Stations in the file (a CrossSect's
// sta, a PVI's) are internal: staStart plus the distance along the
// alignment. A station equation at internal station staInternal restarts
// the station as the drawings write it at staAhead, counting on up, or down
// for staIncrement "decreasing":
//
//     station(s) = staAhead + (s - staInternal)   (increasing)
//     station(s) = staAhead - (s - staInternal)   (decreasing)
//
// for s from that equation's staInternal up to the next one's; before the
// first equation the station is the internal one. All values in the file's
// linear unit.
class StationEquations {
public:
    struct Equation {
        double internal = 0;
        double ahead = 0;
        bool decreasing = false;
    };

    // In any order; two equations at one internal station: the later one counts.
    void add(const Equation& equation);
    bool empty() const { return m_equations.empty(); }
    int count() const { return int(m_equations.size()); }

    // The station as written of an internal station.
    double stationOf(double internal) const;
    // The internal station at which the written station lies, in the first
    // stretch that holds it; none when no stretch does (an equation that
    // jumps ahead leaves such a gap).
    std::optional<double> internalOf(double station) const;

private:
    std::vector<Equation> m_equations; // by internal station
};
