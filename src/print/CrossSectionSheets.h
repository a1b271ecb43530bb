#pragma once

#include "print/CrossSectionBlock.h"
#include "print/PageCommand.h"
#include "print/PageDrawing.h"
#include "print/SheetLayout.h"
#include "print/SheetParameters.h"

#include <QString>

#include <vector>

class ErrorSink;
class ProjectDocument;

// The cross-section sheets of a section: for every quantity chainage, in
// chainage order, a block with the design line (red), the existing ground
// line (blue) and, with executed levels in use, the executed line (green),
// each with a table of its offsets and levels, a level axis and the datum.
// Every page is planned as a list of page commands in drawing units and
// drawn on a page surface, so the preview, the printer and the PDF file
// draw the same pages.
class CrossSectionSheets : public PageDrawing {
public:
    static constexpr float kTableHeight = 8.0f;
    // Three row pairs of 4 units: offsets and levels of the design, ground
    // and executed lines.
    static constexpr float kExecutedTableHeight = 12.0f;
    static constexpr float kRowPitch = 4.0f;
    // A point's labels are left out when they would stand this close to the
    // last labelled point of the same side. The vertical 8-point figures are
    // about 2 mm (0.34 units) wide, so labels closer than 0.4 units would
    // print over each other; 0.27 units is too close for them.
    static constexpr float kLabelGap = 0.4f;

    enum Layer { Frame = 0, Design = 1, Ground = 2, Executed = 3 };

    explicit CrossSectionSheets(const SheetParameters& parameters = SheetParameters());

    enum class Load { Done, BadLevels, DatabaseFailed };
    // Computes the cross-section of every DesignQty chainage from one read
    // of the document's current section, which the level check reads too:
    // with any bad level (its messages go to the engine's error sink)
    // nothing is laid out (BadLevels), as the quantity run and the LandXML
    // export refuse such a section. Otherwise the document stores the areas,
    // as the quantity code stores them, in one transaction, and the blocks
    // are laid out. Problems of a
    // chainage go to errors; a chainage without any level, or with a level
    // too far from the others to be drawn (a design formula can make one),
    // is left out with a message. DatabaseFailed, with *error, when the
    // database fails.
    Load load(ProjectDocument& document, ErrorSink& errors, QString* error);
    // Lays out blocks already computed.
    void setBlocks(std::vector<CrossSectionBlock> blocks, bool executed);

    int pageCount() const override;
    QSize pageSizeMm() const override { return m_parameters.pageSizeMm(); }
    void drawPage(PageSurface& surface, int page) const override;
    // What drawPage draws after setPage and the layers.
    std::vector<PageCommand> pageCommands(int page) const;

    const std::vector<CrossSectionBlock>& blocks() const { return m_blocks; }
    const std::vector<SheetPage>& pages() const { return m_pages; }
    float tableHeight() const { return m_executed ? kExecutedTableHeight : kTableHeight; }
    float offsetScale() const { return m_offsetScale; }

private:
    void planFrame(std::vector<PageCommand>& out, const CrossSectionBlock& b, float x, float y) const;
    void planLine(std::vector<PageCommand>& out, const CrossSectionBlock& b, float xc, float yDatum, float yRow,
                  const std::vector<SheetPoint>& left, const std::vector<SheetPoint>& right) const;

    SheetParameters m_parameters;
    std::vector<CrossSectionBlock> m_blocks;
    std::vector<SheetPage> m_pages;
    bool m_executed = false;
    float m_offsetScale = 1.0f;
};
