#pragma once

#include "quantity/SeriesPoint.h"

#include <QString>

#include <functional>
#include <optional>

class ProjectDocument;

// Writes the longitudinal section of the current section as a DXF drawing
// (AutoCAD 2000, as dxflib writes it), everything in model space, drawing
// units metres.
//
// x is the chainage in metres; y the level, drawn with the vertical
// exaggeration E of the scales above the datum D: a level L lies at
// y = D + E·(L − D), so the datum line is at its own level. Polylines from
// the first chainage to the last: the ground at the centre line, at the
// left edge and at the right edge (layer GROUND, in that order: the centre
// in the layer's colour, the left edge cyan, the right edge magenta), the
// design level (DESIGN) and, with executed levels in use, the executed
// level at the centre line (EXECUTED). The datum line, a tick at every
// chainage and the level axis (GRID); the chainages, the axis's levels and
// the notes that name the section, the scales and the datum (TEXT); a frame
// round it all (FRAME). Texts are 2.5 mm high once the drawing is plotted
// at the horizontal scale.
class LongSectionDxf {
public:
    // 1:horizontal along the chainage, 1:vertical for levels.
    struct Scales {
        int horizontal = 1000;
        int vertical = 100;
        double exaggeration() const { return double(horizontal) / vertical; }
    };
    // The scales the drawing of these series takes (the longitudinal-section
    // sheets' for the user's L Section options).
    using ScalesFor = std::function<Scales(const LongSectionSeries&)>;

    LongSectionDxf(ProjectDocument& document, ScalesFor scales);

    // A fixed datum level; without one, one metre below the lowest whole
    // level drawn.
    void setFixedDatum(std::optional<int> datum) { m_fixedDatum = datum; }

    // Runs the level check on the read of the ground (its messages go to
    // the engine's error sink) and writes nothing when it finds a problem.
    // false with *error set when nothing was written; throws DbError on a
    // database failure.
    bool write(const QString& path, QString* error);
    // The last write failed at its file (refused, or the disk), not at the
    // section's data.
    bool outputFailed() const { return m_outputFailed; }

private:
    ProjectDocument& m_document;
    ScalesFor m_scales;
    std::optional<int> m_fixedDatum;
    bool m_outputFailed = false;
};
