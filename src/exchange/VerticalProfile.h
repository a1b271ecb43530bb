#pragma once

#include <QString>

#include <optional>
#include <vector>

// A vertical alignment as LandXML's ProfAlign gives it: points of vertical
// intersection (PVI: station, elevation) joined by straight grades, an inner
// one rounded by a vertical curve:
//
//   - ParaCurve, a parabola of horizontal length L centred on the PVI; and
//     UnsymParaCurve, lengths L1 before and L2 after it. With the grades g1
//     in and g2 out, the curve lies e = L1 L2 (g2 - g1) / (2 (L1 + L2)) off
//     the PVI (A L / 8 for the symmetric one), and at x = s - (PVI - L1)
//     before the PVI, y = (PVI + L2) - s after it,
//         z = z(BVC) + g1 x + e (x / L1)^2,   z = z(EVC) - g2 y + e (y / L2)^2;
//   - CircCurve, the circle of radius R tangent to both grades: tangent
//     length T = R tan(|d| / 2), d = atan g2 - atan g1, centred R off the
//     tangent point square to the grade in, on the inside of the bend.
//
// Stations and elevations in the file's linear unit, stations internal.
class VerticalProfile {
public:
    enum class Curve { None, Parabola, Circle };
    struct Pvi {
        double station = 0;
        double elevation = 0;
        Curve curve = Curve::None;
        double lengthIn = 0;  // parabola: horizontal length before the PVI
        double lengthOut = 0; // and after it
        double radius = 0;    // circle
        int line = 0;         // of its element in the file
    };

    // PVIs in increasing station, as ProfAlign lists them.
    void add(const Pvi& pvi) { m_pvis.push_back(pvi); }
    const std::vector<Pvi>& pvis() const { return m_pvis; }

    // What makes the profile unusable, naming the PVI's line: stations that
    // do not increase, a curve on the first or last PVI, curves that overlap
    // or run past a neighbouring PVI. Null text when it is good.
    QString problem(int* line) const;
    // The elevation at an internal station from the first PVI to the last;
    // none outside them. Call only on a profile without a problem.
    std::optional<double> elevationAt(double station) const;
    // Every PVI and the two ends of each curve: the stations where the
    // profile changes its form.
    std::vector<double> keyStations() const;

private:
    struct Span {
        double begin = 0; // station where the curve leaves the grade in
        double end = 0;   // and meets the grade out
    };
    double gradeIn(size_t i) const;
    double gradeOut(size_t i) const;
    Span curveSpan(size_t i) const;
    double curveElevation(size_t i, double station) const;

    std::vector<Pvi> m_pvis;
};
