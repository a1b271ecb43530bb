#pragma once

#include "quantity/HaulPlan.h"
#include "quantity/MassHaul.h"

#include <QRectF>

class QPainter;

// Draws a mass-haul diagram into a rectangle, on the screen and on a page:
// the ordinate axis at the left with its scale, the chainage axis beneath,
// the balance line, the loops shaded by the direction of haul (forward
// blue, backward orange), the curve, the free-haul chords, and each balance
// point marked and labelled with its chainage. The mapping is plain code:
// x from the metres shown, y from the ordinates of the whole section, so
// that scrolling keeps the vertical scale.
class MassHaulPainter {
public:
    MassHaulPainter(const MassHaul::Diagram& diagram, const MassHaul::Parameters& parameters);

    // The stretch of the section drawn, metres; by default all of it.
    void setVisible(double fromMetres, double toMetres);
    double sectionStart() const;
    double sectionEnd() const;

    // The plot area within the rectangle given to paint: room for the
    // scales is kept at the left and beneath.
    static QRectF plotArea(const QRectF& rect);
    double xOf(double metres, const QRectF& plot) const;
    double yOf(double ordinate, const QRectF& plot) const;

    // The moves of a haul plan drawn over the diagram as arrows from the
    // centre of the cut's range to that of the fill's, along the top of the
    // plot, their width after their volume; none by default.
    void setPlan(const HaulPlan::Plan* plan) { m_plan = plan; }

    void paint(QPainter& painter, const QRectF& rect) const;

private:
    void paintLoops(QPainter& painter, const QRectF& plot) const;
    void paintAxes(QPainter& painter, const QRectF& plot) const;
    void paintBalancePoints(QPainter& painter, const QRectF& plot) const;
    void paintPlan(QPainter& painter, const QRectF& plot) const;

    const MassHaul::Diagram& m_diagram;
    const MassHaul::Parameters& m_parameters;
    const HaulPlan::Plan* m_plan = nullptr;
    double m_from = 0;
    double m_to = 0;
    double m_low = 0;  // the lowest ordinate shown (and the balance line)
    double m_high = 0; // the highest
};
