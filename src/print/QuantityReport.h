#pragma once

#include "print/PageCommand.h"
#include "print/PageDrawing.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/VolumeMethod.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class Database;
class ProjectDocument;

// The quantity summary as a printed report on A4 portrait pages: a heading
// naming the project, the five summary columns with 3 decimals (the totals
// with 2), the column titles repeated on every page and "Page n of m" at the
// foot. With areas, the area calculation of each chainage follows its row.
// A quantity run by the heading's volume method fills it as its listener, so
// the figures are those of the summary window and of `orvelta-cli
// quantities` by that method.
class QuantityReport : public PageDrawing, public QuantityRunListener {
public:
    struct Heading {
        QString package, phase, district, section, design, date;
        // The method the run computes the volumes by; the heading names it.
        VolumeMethod method = VolumeMethod::EndArea;
        bool executed = false;
    };
    // One printed line of the report body.
    struct Line {
        enum class Kind { Row, Totals, AreaTitle, AreaHeader, AreaRow, AreaSummary };
        Kind kind = Kind::Row;
        QStringList cells;
    };

    // Page geometry in millimetres.
    static constexpr int kPageWidthMm = 210;
    static constexpr int kPageHeightMm = 297;
    static constexpr float kMarginMm = 15.0f;
    static constexpr float kLinePitchMm = 5.0f;
    static constexpr float kHeadingHeightMm = 32.0f;
    static constexpr float kFooterHeightMm = 10.0f;

    QuantityReport(Heading heading, bool withAreas);

    // The heading of a section: its package's name, phase and district, its
    // description, the design's name, today's date, the project's volume
    // method and whether executed levels are in use. Throws DbError.
    static Heading readHeading(const Database& db, int sectionId, bool executed);

    // Fills the report from a full quantity run of the document's current
    // section by the heading's method. False when the run stopped
    // (ProjectDocument::runQuantities).
    bool fill(ProjectDocument& document);

    // QuantityRunListener
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override;
    void summaryTotals(int row, float totalCutVolume, float totalFillVolume) override;
    void areasComputed(const CrossSection& section) override;
    bool wantsProgressCaptions() const override { return false; }

    // PageDrawing
    int pageCount() const override;
    QSize pageSizeMm() const override { return QSize(kPageWidthMm, kPageHeightMm); }
    void drawPage(PageSurface& surface, int page) const override;
    // What drawPage draws after setPage and the layers.
    std::vector<PageCommand> pageCommands(int page) const;

    const Heading& heading() const { return m_heading; }
    const std::vector<Line>& lines() const { return m_lines; }
    // Where each page starts in lines(); one entry per page.
    const std::vector<size_t>& pageStarts() const { return m_pageStarts; }
    // How many body lines one page holds.
    static int linesPerPage();

private:
    void paginate();
    void planHeading(std::vector<PageCommand>& out, int page) const;
    void planLine(std::vector<PageCommand>& out, const Line& line, float top) const;

    enum Layer { Text = 0, Title = 1, Small = 2 };

    Heading m_heading;
    bool m_withAreas = false;
    // The area calculation of each computed chainage until its summary row
    // takes it.
    std::map<float, std::vector<Line>> m_pendingAreas;
    std::vector<Line> m_lines;
    std::vector<size_t> m_pageStarts{0};
};
