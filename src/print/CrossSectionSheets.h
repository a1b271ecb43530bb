#pragma once

#include "print/CrossSectionBlock.h"
#include "print/PageCommand.h"
#include "print/PageDrawing.h"
#include "print/SheetLayout.h"
#include "print/SheetParameters.h"

#include <QSizeF>
#include <QString>

#include <vector>

class ErrorSink;
class ProjectDocument;
struct UserSettings;

// The cross-section sheets of a section: for every quantity chainage, in
// chainage order, a block with the design line (red), the existing ground
// line (blue) and, with executed levels in use, the executed line (dark
// green), each with a table of its offsets and levels, a level axis, the
// datum and, when asked for, the areas of the chainage. Every page has a
// frame at the printable margins and a title block (package, section, the
// page's chainages, the scale, the date, "Sheet n of m").
//
// Scale: offsets and levels at one standard scale 1:n for the whole set,
// the "Minor Scale" option's when every block fits the drawing area at it,
// otherwise the smallest standard scale at which the widest and the
// highest block fit; the title block states it.
//
// Every page is planned as a list of page commands and drawn on a page
// surface, so the preview, the printer and the PDF file draw the same pages.
class CrossSectionSheets : public PageDrawing {
public:
    struct Options {
        // 1:n for offsets and levels when every block fits at it; 0 or
        // less, or a scale too large: the smallest standard scale that fits.
        int minorScale = 0;
        // Each block shows its areas ("Display quantity on Sheet").
        bool displayQuantity = true;
    };
    struct Heading {
        QString package, section, date;
    };

    // Block geometry in millimetres.
    static constexpr float kLabelWidthMm = 24;   // the label column left of the table
    static constexpr float kDataGapMm = 2;       // between the label column and the data area
    static constexpr float kDataPadMm = 2;       // room for the outermost figures inside the data area
    static constexpr float kRowHeightMm = 10;    // one table row
    static constexpr float kHeadLineMm = 4.5f;   // one line of text above the drawing
    // The table figures (6 pt, reading upward) are about 2.1 mm thick: two
    // labels whose centres are closer than this would print over each other.
    static constexpr float kLabelGapMm = 2.6f;
    static constexpr float kFigureHeightMm = 6 * 25.4f / 72;

    enum Layer { Frame = 0, Design = 1, Ground = 2, Executed = 3, Text = 4, Title = 5 };

    CrossSectionSheets();
    explicit CrossSectionSheets(const Options& options, const SheetParameters& parameters = SheetParameters());
    static Options options(const UserSettings& settings);

    enum class Load { Done, BadLevels, DatabaseFailed };
    // Computes the cross-section of every DesignQty chainage from one read
    // of the document's current section, which the level check reads too:
    // with any bad level (its messages go to the engine's error sink)
    // nothing is laid out (BadLevels), as the quantity run and the LandXML
    // export refuse such a section. Otherwise the document stores the areas,
    // as the quantity code stores them, in one transaction, and the blocks
    // are laid out under the heading of the section. Problems of a chainage
    // go to errors; a chainage without any level, or with a level too far
    // from the others to be drawn (a design formula can make one), is left
    // out with a message. DatabaseFailed, with *error, when the database
    // fails.
    Load load(ProjectDocument& document, ErrorSink& errors, QString* error);
    // Lays out blocks already computed.
    void setBlocks(std::vector<CrossSectionBlock> blocks, bool executed, const Heading& heading = Heading());

    int pageCount() const override;
    QSize pageSizeMm() const override { return m_parameters.pageSizeMm(); }
    void drawPage(PageSurface& surface, int page) const override;
    // What drawPage draws after setPage and the layers.
    std::vector<PageCommand> pageCommands(int page) const;

    const std::vector<CrossSectionBlock>& blocks() const { return m_blocks; }
    const std::vector<SheetPage>& pages() const { return m_pages; }
    bool executed() const { return m_executed; }
    int rowCount() const { return m_executed ? 6 : 4; }
    float tableHeightMm() const { return rowCount() * kRowHeightMm; }
    // The scale of offsets and levels, 1:scale().
    int scale() const { return m_scale; }
    // The block's size on paper at the chosen scale.
    QSizeF blockSize(const CrossSectionBlock& b) const { return blockSize(b, m_scale); }
    QSizeF blockSize(const CrossSectionBlock& b, int scale) const;
    // The scale for blocks whose widest section is width metres and whose
    // highest drawing (axis range) is height metres: the option's when
    // they fit at it, else the smallest standard scale, from 1:50, that
    // fits the drawing area.
    int chooseScale(double width, double height) const;

    // Which of the points at xs (mm, left to right) get their figures: a
    // point is labelled when its figures stand at least gap from those of
    // every point labelled before it, taking the two ends of the line (the
    // slope ends of a design line) first and then the points from the
    // centre line xc outwards. Labels closer than their width are left out.
    static std::vector<bool> labelledPoints(const std::vector<float>& xs, float xc, float gap);

private:
    float headHeightMm() const;
    float headWidthMm() const;
    double tableWidthMm(const CrossSectionBlock& b, int scale) const;
    float mmPerMetre() const { return 1000.0f / float(m_scale); }
    void planPageFrame(std::vector<PageCommand>& out, int page) const;
    void planFrame(std::vector<PageCommand>& out, const CrossSectionBlock& b, float x, float y) const;
    void planLine(std::vector<PageCommand>& out, const CrossSectionBlock& b, float xc, float yDatum, int pair,
                  const std::vector<SheetPoint>& left, const std::vector<SheetPoint>& right) const;

    Options m_options;
    SheetParameters m_parameters;
    Heading m_heading;
    std::vector<CrossSectionBlock> m_blocks;
    std::vector<SheetPage> m_pages;
    bool m_executed = false;
    int m_scale = 100;
};
