#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class DL_Dxf;
class DL_WriterA;

class ProgressSink;
class ProjectDocument;
class QuantityEngine;

// Writes the cross-sections of the current section as a DXF drawing (AutoCAD
// 2000, as dxflib writes it), in model space with metres as drawing units.
//
// Each chainage is a block named "CH_<chainage>" that holds its lines at
// true offset and level (x the offset, left of the centre line negative; y
// the level): the ground (layer GROUND), the design with its slope ends
// (DESIGN) and, with executed levels in use and at chainages that have them,
// the executed levels (EXECUTED), each a polyline from left to right; and
// its datum line and centre line (GRID). The block's base point is the
// centre line at its datum, a whole metre below its lowest point. Model
// space inserts the blocks in a grid of kColumns cells, in chainage order
// row by row, each cell framed (FRAME) with the chainage and the datum
// level written below the section (TEXT). Every cell has the size of the
// widest and tallest section.
class CrossSectionDxf {
public:
    static constexpr int kColumns = 5;

    // The current section of the document, computed through it (each
    // computation stores its areas, which the document announces).
    explicit CrossSectionDxf(ProjectDocument& document);

    // Only the chainages from..to (either end open).
    void setRange(std::optional<float> from, std::optional<float> to);

    // The level check runs on the read that draws the section (its
    // messages go to the engine's error sink); nothing is written when it
    // finds a problem. false with *error
    // set when nothing was written; throws DbError on a database failure.
    bool write(const QString& path, ProgressSink& progress, QString* error);
    // The last write failed at its file (refused, or the disk), not at the
    // section's data.
    bool outputFailed() const { return m_outputFailed; }

    // What model space needs of a chainage's block once it is drawn.
    struct Placed;

private:
    std::vector<float> chainages() const;
    // With executed levels in use: the chainages computed from one read of
    // the section, those without executed levels as without them in use
    // (otherwise the blocks come from one quantity run). False when the
    // level check found bad levels; nothing is stored then.
    bool drawEach(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks,
                  const std::vector<float>& list, std::vector<Placed>& placed, ProgressSink& progress);

    QuantityEngine& quantity() const;

    ProjectDocument& m_document;
    std::optional<float> m_from;
    std::optional<float> m_to;
    bool m_outputFailed = false;
};
