#include "exchange/VerticalProfile.h"

#include <algorithm>
#include <cmath>

double VerticalProfile::gradeIn(size_t i) const
{
    const Pvi& a = m_pvis[i - 1];
    const Pvi& b = m_pvis[i];
    return (b.elevation - a.elevation) / (b.station - a.station);
}

double VerticalProfile::gradeOut(size_t i) const
{
    return gradeIn(i + 1);
}

VerticalProfile::Span VerticalProfile::curveSpan(size_t i) const
{
    const Pvi& p = m_pvis[i];
    if (p.curve == Curve::Parabola)
        return {p.station - p.lengthIn, p.station + p.lengthOut};
    if (p.curve == Curve::Circle) {
        const double t1 = std::atan(gradeIn(i));
        const double t2 = std::atan(gradeOut(i));
        const double tangent = p.radius * std::tan(std::fabs(t2 - t1) / 2);
        return {p.station - tangent * std::cos(t1), p.station + tangent * std::cos(t2)};
    }
    return {p.station, p.station};
}

double VerticalProfile::curveElevation(size_t i, double station) const
{
    const Pvi& p = m_pvis[i];
    const double g1 = gradeIn(i);
    const double g2 = gradeOut(i);
    const Span span = curveSpan(i);
    if (p.curve == Curve::Parabola) {
        const double l1 = p.lengthIn;
        const double l2 = p.lengthOut;
        const double e = l1 * l2 * (g2 - g1) / (2 * (l1 + l2));
        if (station <= p.station) {
            const double x = station - span.begin;
            return p.elevation - g1 * l1 + g1 * x + e * (x / l1) * (x / l1);
        }
        const double y = span.end - station;
        return p.elevation + g2 * l2 - g2 * y + e * (y / l2) * (y / l2);
    }
    // The circle through the tangent point on the grade in, its centre R
    // along the normal to that grade, above for a sag and below for a crest.
    const double t1 = std::atan(g1);
    const double side = g2 > g1 ? 1.0 : -1.0;
    const double beginElevation = p.elevation - (p.station - span.begin) * g1;
    const double centreStation = span.begin - side * p.radius * std::sin(t1);
    const double centreElevation = beginElevation + side * p.radius * std::cos(t1);
    const double dx = station - centreStation;
    return centreElevation - side * std::sqrt(std::max(0.0, p.radius * p.radius - dx * dx));
}

QString VerticalProfile::problem(int* line) const
{
    if (m_pvis.size() < 2) {
        *line = m_pvis.empty() ? 0 : m_pvis.front().line;
        return QStringLiteral("a profile needs two PVIs or more");
    }
    for (size_t i = 1; i < m_pvis.size(); ++i) {
        if (!(m_pvis[i].station > m_pvis[i - 1].station)) {
            *line = m_pvis[i].line;
            return QStringLiteral("the PVI's station does not lie beyond the one before");
        }
    }
    double reached = m_pvis.front().station;
    for (size_t i = 0; i < m_pvis.size(); ++i) {
        const Pvi& p = m_pvis[i];
        *line = p.line;
        if (p.curve == Curve::None)
            continue;
        if (i == 0 || i + 1 == m_pvis.size())
            return QStringLiteral("the first and the last PVI cannot carry a vertical curve");
        if ((p.curve == Curve::Parabola && !(p.lengthIn > 0 && p.lengthOut > 0))
            || (p.curve == Curve::Circle && !(p.radius > 0)))
            return QStringLiteral("the vertical curve has no length or radius");
        const Span span = curveSpan(i);
        if (span.begin < reached - 1e-9 || span.end > m_pvis[i + 1].station + 1e-9)
            return QStringLiteral("the vertical curve overlaps the one before or runs past a neighbouring PVI");
        reached = span.end;
    }
    return QString();
}

std::optional<double> VerticalProfile::elevationAt(double station) const
{
    if (m_pvis.size() < 2 || station < m_pvis.front().station || station > m_pvis.back().station)
        return std::nullopt;
    // The PVI at or after the station, and the one before it.
    const auto at = std::lower_bound(m_pvis.begin(), m_pvis.end(), station,
                                     [](const Pvi& p, double s) { return p.station < s; });
    const size_t next = std::max<size_t>(1, size_t(at - m_pvis.begin()));
    for (const size_t i : {next - 1, next}) {
        if (m_pvis[i].curve == Curve::None)
            continue;
        const Span span = curveSpan(i);
        if (station >= span.begin && station <= span.end)
            return curveElevation(i, station);
    }
    const Pvi& a = m_pvis[next - 1];
    return a.elevation + gradeOut(next - 1) * (station - a.station);
}

std::vector<double> VerticalProfile::keyStations() const
{
    std::vector<double> stations;
    for (size_t i = 0; i < m_pvis.size(); ++i) {
        stations.push_back(m_pvis[i].station);
        if (m_pvis[i].curve != Curve::None && i > 0 && i + 1 < m_pvis.size()) {
            const Span span = curveSpan(i);
            stations.push_back(span.begin);
            stations.push_back(span.end);
        }
    }
    std::sort(stations.begin(), stations.end());
    return stations;
}
