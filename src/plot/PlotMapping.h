#pragma once

#include <QPointF>

// The viewer's plot coordinates and their inverse.
//
// A plot unit is 400 twips of the drawing surface. Plot point (u, v) lies at
// surface position x = 400 u, y = H - 400 v (twips, y downwards), H being the
// surface height. Levels map to v = OriginY + TableHeight + (level -
// DatumLevel): the top of the table under the picture is the datum line.
// Horizontally a cross-section has one plot unit per metre, u = OriginX +
// offset; a longitudinal section 40 plot units per km of chainage,
// u = OriginX + 40 (chainage - CurrentChainage).
class PlotMapping {
public:
    static constexpr double kPlotUnit = 400.0;        // twips
    static constexpr double kUnitsPerChainage = 40.0; // plot units per km

    double surfaceHeight = 0; // twips
    double originX = 0;
    double originY = 0.25;
    double tableHeight = 0;
    int datumLevel = 0;
    double currentChainage = 0; // longitudinal section: first chainage shown

    QPointF toSurface(QPointF plot) const { return {kPlotUnit * plot.x(), surfaceHeight - kPlotUnit * plot.y()}; }
    QPointF toPlot(QPointF surface) const
    {
        return {surface.x() / kPlotUnit, (surfaceHeight - surface.y()) / kPlotUnit};
    }

    double datumLine() const { return originY + tableHeight; }
    double levelToV(double level) const { return datumLine() + (level - datumLevel); }
    double vToLevel(double v) const { return v + datumLevel - datumLine(); }

    double offsetToU(double offset) const { return originX + offset; }
    double uToOffset(double u) const { return u - originX; }
    double chainageToU(double chainage) const { return originX + kUnitsPerChainage * (chainage - currentChainage); }
    double uToChainage(double u) const { return (u - originX) / kUnitsPerChainage + currentChainage; }
};
