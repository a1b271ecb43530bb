#pragma once

#include "print/PageCommand.h"
#include "print/PageDrawing.h"
#include "quantity/SeriesPoint.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class Database;
class DesignEngine;
class QuantityEngine;
struct UserSettings;

// The longitudinal section of a section on landscape sheets: the design
// level, the ground at the centre line, at the left and right edges and,
// with executed levels in use, the executed centre line, above a table of
// their values at each chainage, with a level axis, the datum line and a
// title block (package, section, the page's chainages, the scales, the date,
// "Sheet n of m") inside a frame at the printable margins.
//
// Scales: one page holds metresPerPage of chainage, drawn at the smallest
// standard scale that fits it across the drawing; levels at 1:verticalScale,
// on A4 when the highest level range of any page fits there, else on A3,
// and at the next standard scale that fits A3 when that does not. Pages
// continue with an overlap of one chainage: each page after the first starts
// at the last chainage of the page before. The datum of a page is fixed, or
// one metre below its lowest whole level; a level below a fixed datum is
// drawn on the datum line.
class LongSectionSheets : public PageDrawing {
public:
    struct Options {
        int verticalScale = 100;    // 1:n for levels
        int metresPerPage = 1000;
        bool fixedDatum = false;
        int fixedDatumValue = 0;
    };
    struct Heading {
        QString package, section, date;
        bool executed = false;
    };
    struct Page {
        int first = 0;          // index of its first design chainage
        int last = 0;           // index of its last one, inclusive
        float from = 0, to = 0; // chainages in km
        int datum = 0;
        int top = 0;            // highest whole level on the axis
    };

    static constexpr float kMarginMm = 10.0f;
    static constexpr float kTitleHeightMm = 16.0f;
    static constexpr float kRowHeightMm = 13.0f;
    static constexpr float kLabelWidthMm = 40.0f;
    // Labels of a table row closer than this to the last one are left out.
    static constexpr float kLabelGapMm = 3.0f;

    LongSectionSheets(LongSectionSeries series, const Options& options, Heading heading);
    // The sheets of a section: its quantity chainages brought up to date
    // (as a quantity run does), the series as the viewer reads them, the
    // heading from the project and the options of the L Section tab.
    // Throws DbError.
    static std::unique_ptr<LongSectionSheets> load(const Database& db, QuantityEngine& quantity, DesignEngine& design,
                                                   int sectionId, bool executed, const UserSettings& settings);
    static Options options(const UserSettings& settings);
    // The horizontal and vertical scale (1:n) the sheets of these series
    // take, as their title blocks state them.
    static std::pair<int, int> scales(const LongSectionSeries& series, const Options& options, bool executed);

    int pageCount() const override { return std::max(int(m_pages.size()), 1); }
    QSize pageSizeMm() const override { return m_pageMm; }
    void drawPage(PageSurface& surface, int page) const override;
    std::vector<PageCommand> pageCommands(int page) const;

    const std::vector<Page>& pages() const { return m_pages; }
    int horizontalScale() const { return m_horizontalScale; }
    int verticalScale() const { return m_verticalScale; }
    // The smallest of the standard drawing scales 1:n with n >= ratio, or
    // the largest standard one.
    static int standardScale(double ratio);

    enum Layer { Frame = 0, Design = 1, Centre = 2, Left = 3, Right = 4, Executed = 5, Small = 6, Title = 7 };

private:
    void paginate();
    void choosePaper();
    float tableTop() const;
    float drawLeft() const { return kMarginMm + kLabelWidthMm + 4; }
    float drawRight() const { return float(m_pageMm.width()) - kMarginMm - 4; }
    float x(const Page& page, float chainage) const;
    float y(const Page& page, float level) const;
    int rowCount() const { return m_heading.executed ? 6 : 5; }

    void planFrame(std::vector<PageCommand>& out, const Page& page, int index) const;
    void planAxis(std::vector<PageCommand>& out, const Page& page) const;
    void planSeries(std::vector<PageCommand>& out, const Page& page, const QList<SeriesPoint>& points, int layer,
                    int row, int decimals) const;
    void planChainages(std::vector<PageCommand>& out, const Page& page) const;

    LongSectionSeries m_series;
    Options m_options;
    Heading m_heading;
    QSize m_pageMm{297, 210};
    int m_horizontalScale = 1000;
    int m_verticalScale = 100;
    std::vector<Page> m_pages;
};
