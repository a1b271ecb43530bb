#include "exchange/StationEquations.h"

#include <algorithm>
#include <limits>

void StationEquations::add(const Equation& equation)
{
    const auto at = std::upper_bound(m_equations.begin(), m_equations.end(), equation.internal,
                                     [](double internal, const Equation& e) { return internal < e.internal; });
    m_equations.insert(at, equation);
}

double StationEquations::stationOf(double internal) const
{
    const auto after = std::upper_bound(m_equations.begin(), m_equations.end(), internal,
                                        [](double s, const Equation& e) { return s < e.internal; });
    if (after == m_equations.begin())
        return internal;
    const Equation& e = *std::prev(after);
    const double along = internal - e.internal;
    return e.decreasing ? e.ahead - along : e.ahead + along;
}

std::optional<double> StationEquations::internalOf(double station) const
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The stretch before the first equation, then one per equation.
    if (station < (m_equations.empty() ? infinity : m_equations.front().internal))
        return station;
    for (size_t i = 0; i < m_equations.size(); ++i) {
        const Equation& e = m_equations[i];
        const double internal = e.decreasing ? e.internal + (e.ahead - station) : e.internal + (station - e.ahead);
        const double end = i + 1 < m_equations.size() ? m_equations[i + 1].internal : infinity;
        if (internal >= e.internal && internal < end)
            return internal;
    }
    return std::nullopt;
}
