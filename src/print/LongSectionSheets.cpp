#include "print/LongSectionSheets.h"

#include "core/UserSettings.h"
#include "db/Database.h"
#include "print/PageSurface.h"
#include "print/QuantityReport.h"
#include "quantity/LevelLimits.h"
#include "quantity/LongSectionSource.h"
#include "quantity/QuantityEngine.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Kind = PageCommand::Kind;
using Flag = PageSurface::TextFlag;

// The primitives take drawing units of PageSurface::kDrawingScale mm.
float u(float mm)
{
    return mm / PageSurface::kDrawingScale;
}

QString number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

constexpr QSize kA4(297, 210);
constexpr QSize kA3(420, 297);
// Room kept above the highest level of a page, in mm.
constexpr float kTopRoomMm = 8.0f;

PageLayer lineLayer(const QColor& colour, int width, int points = 7)
{
    PageLayer l;
    l.foreColor = colour;
    l.drawWidth = width;
    l.fontSize = points;
    return l;
}

} // namespace

LongSectionSheets::LongSectionSheets(LongSectionSeries series, const Options& options, Heading heading)
    : m_series(std::move(series)),
      m_options(options),
      m_heading(std::move(heading))
{
    m_options.verticalScale = std::max(m_options.verticalScale, 1);
    m_options.metresPerPage = std::max(m_options.metresPerPage, 1);
    paginate();
    choosePaper();
}

LongSectionSheets::Options LongSectionSheets::options(const UserSettings& settings)
{
    Options o;
    o.verticalScale = settings.lSectionScale;
    o.metresPerPage = settings.metersPerPage;
    o.fixedDatum = settings.fixedDatum;
    o.fixedDatumValue = settings.fixedDatumVal;
    return o;
}

std::unique_ptr<LongSectionSheets> LongSectionSheets::load(const Database& db, QuantityEngine& quantity,
                                                           DesignEngine& design, int sectionId, bool executed,
                                                           const UserSettings& settings)
{
    {
        Transaction tx(db);
        quantity.prepareQuantities();
        tx.commit();
    }
    LongSectionSource source(db, design, sectionId);
    LongSectionSeries series;
    series.design = source.designSeries();
    source.loadGround(series);
    const QuantityReport::Heading project = QuantityReport::readHeading(db, sectionId, executed);
    return std::make_unique<LongSectionSheets>(std::move(series), options(settings),
                                               Heading{project.package, project.section, project.date, executed});
}

std::pair<int, int> LongSectionSheets::scales(const LongSectionSeries& series, const Options& options, bool executed)
{
    const LongSectionSheets sheets(series, options, Heading{{}, {}, {}, executed});
    return {sheets.horizontalScale(), sheets.verticalScale()};
}

int LongSectionSheets::standardScale(double ratio)
{
    static constexpr std::array<int, 24> kScales = {1,    2,    5,     10,    20,    25,     50,     100,
                                                    200,  250,  500,   1000,  1250,  2000,   2500,   5000,
                                                    10000, 20000, 25000, 50000, 100000, 200000, 250000, 500000};
    for (int s : kScales)
        if (s >= ratio - 1e-9)
            return s;
    return kScales.back();
}

// Pages of at most metresPerPage of chainage, each after the first starting
// at the last chainage of the one before (a page holds at least two
// chainages when there are two), and the level range of each.
void LongSectionSheets::paginate()
{
    const QList<SeriesPoint>& design = m_series.design;
    const int n = int(design.size());
    const double span = m_options.metresPerPage / 1000.0;
    for (int s = 0; s < n;) {
        int e = s;
        while (e + 1 < n && double(design[e + 1].chainage) - double(design[s].chainage) <= span + 1e-6)
            ++e;
        if (e == s && s + 1 < n)
            ++e;
        m_pages.push_back({s, e, design[s].chainage, design[e].chainage, 0, 0});
        if (e >= n - 1)
            break;
        s = e;
    }
    for (Page& page : m_pages) {
        float low = 1e30f, high = -1e30f;
        const auto take = [&](const QList<SeriesPoint>& points) {
            for (const SeriesPoint& p : points)
                if (p.chainage >= page.from && p.chainage <= page.to && p.isDrawn()) {
                    low = std::min(low, p.level);
                    high = std::max(high, p.level);
                }
        };
        for (const auto* series : {&m_series.design, &m_series.centre, &m_series.left, &m_series.right})
            take(*series);
        if (m_heading.executed)
            take(m_series.executedCentre);
        if (low > high)
            low = high = 0;
        page.datum = m_options.fixedDatum ? m_options.fixedDatumValue : int(std::floor(low)) - 1;
        page.top = std::max(int(std::ceil(high)), page.datum + 1);
    }
}

void LongSectionSheets::choosePaper()
{
    int range = 1;
    for (const Page& page : m_pages)
        range = std::max(range, page.top - page.datum);
    m_verticalScale = m_options.verticalScale;
    const auto fits = [&](QSize paper) {
        m_pageMm = paper;
        return range * 1000.0 / m_verticalScale <= tableTop() - kMarginMm - kTopRoomMm;
    };
    if (!fits(kA4) && !fits(kA3))
        m_verticalScale = standardScale(range * 1000.0 / (tableTop() - kMarginMm - kTopRoomMm));
    m_horizontalScale = standardScale(m_options.metresPerPage * 1000.0 / (drawRight() - drawLeft()));
}

float LongSectionSheets::tableTop() const
{
    return float(m_pageMm.height()) - kMarginMm - kTitleHeightMm - rowCount() * kRowHeightMm;
}

float LongSectionSheets::x(const Page& page, float chainage) const
{
    return drawLeft() + float((double(chainage) - double(page.from)) * 1e6 / m_horizontalScale);
}

float LongSectionSheets::y(const Page& page, float level) const
{
    return tableTop() - float(std::max(double(level) - page.datum, 0.0) * 1000.0 / m_verticalScale);
}

void LongSectionSheets::drawPage(PageSurface& surface, int page) const
{
    surface.setPage(m_pageMm.width(), m_pageMm.height(), kMarginMm, kMarginMm, kMarginMm, kMarginMm);
    // Line weights that print: 0.25 mm thin, 0.35 mm ground, 0.5 mm design.
    const auto width = [&](float mm) { return std::max(surface.lineX(u(mm)), 1); };
    surface.createLayer(lineLayer(Qt::black, width(0.25f)));
    surface.createLayer(lineLayer(Qt::black, width(0.5f)));
    surface.createLayer(lineLayer(QColor(200, 0, 0), width(0.35f)));
    surface.createLayer(lineLayer(QColor(0, 0, 190), width(0.35f)));
    surface.createLayer(lineLayer(QColor(150, 0, 150), width(0.35f)));
    surface.createLayer(lineLayer(QColor(0, 100, 0), width(0.35f)));
    surface.createLayer(lineLayer(Qt::black, width(0.25f), 6));
    surface.createLayer(lineLayer(Qt::black, width(0.25f), 11));
    for (const PageCommand& c : pageCommands(page))
        surface.draw(c);
}

std::vector<PageCommand> LongSectionSheets::pageCommands(int index) const
{
    std::vector<PageCommand> out;
    if (index < 0 || index >= int(m_pages.size()))
        return out;
    const Page& page = m_pages[size_t(index)];
    planFrame(out, page, index);
    planAxis(out, page);
    planChainages(out, page);
    planSeries(out, page, m_series.design, Design, 1, 3);
    planSeries(out, page, m_series.centre, Centre, 2, 3);
    planSeries(out, page, m_series.left, Left, 3, 3);
    planSeries(out, page, m_series.right, Right, 4, 3);
    if (m_heading.executed)
        planSeries(out, page, m_series.executedCentre, Executed, 5, 3);
    return out;
}

// The frame at the margins, the table with its row titles and the title
// block.
void LongSectionSheets::planFrame(std::vector<PageCommand>& out, const Page& page, int index) const
{
    const float w = float(m_pageMm.width()), h = float(m_pageMm.height());
    const float left = kMarginMm, right = w - kMarginMm, bottom = h - kMarginMm;
    const float titleTop = bottom - kTitleHeightMm;
    out.push_back(PageCommand::setLayer(Frame));
    out.push_back(PageCommand::shape(Kind::Box, u(left), u(kMarginMm), u(right), u(bottom)));
    for (int r = 0; r <= rowCount(); ++r) {
        const float yr = tableTop() + r * kRowHeightMm;
        out.push_back(PageCommand::shape(Kind::Line, u(left), u(yr), u(right), u(yr)));
    }
    out.push_back(PageCommand::shape(Kind::Line, u(left + kLabelWidthMm), u(tableTop()), u(left + kLabelWidthMm),
                                     u(titleTop)));
    static const char* const kTitles[] = {"CHAINAGE (KM)",          "DESIGN LEVEL (M)",
                                          "GROUND LEVEL AT CENTRE (M)", "GROUND LEVEL AT LEFT EDGE (M)",
                                          "GROUND LEVEL AT RIGHT EDGE (M)", "EXECUTED LEVEL AT CENTRE (M)"};
    const int titleLayers[] = {Frame, Design, Centre, Left, Right, Executed};
    const int wrap = int(PageSurface::TextFormat(Flag::Center | Flag::WordBreak));
    for (int r = 0; r < rowCount(); ++r) {
        const float yr = tableTop() + r * kRowHeightMm;
        out.push_back(PageCommand::setLayer(titleLayers[r]));
        out.push_back(PageCommand::hText(u(left + 1), u(yr + 2), u(left + kLabelWidthMm - 1), u(yr + kRowHeightMm - 1),
                                         QString::fromLatin1(kTitles[r]), wrap));
    }

    out.push_back(PageCommand::setLayer(Frame));
    const float span = right - left;
    const float cells[] = {left, left + 0.34f * span, left + 0.58f * span, left + 0.82f * span, right};
    for (int i = 1; i < 4; ++i)
        out.push_back(PageCommand::shape(Kind::Line, u(cells[i]), u(titleTop), u(cells[i]), u(bottom)));
    const QString texts[4][2] = {
        {QStringLiteral("Section: ") + m_heading.section, QStringLiteral("Package: ") + m_heading.package},
        {QStringLiteral("Chainage %1 to %2 km").arg(number(page.from, 3), number(page.to, 3)),
         QStringLiteral("Datum %1 m").arg(number(page.datum, 3))},
        {QStringLiteral("Scale: horizontal 1:%1, vertical 1:%2").arg(m_horizontalScale).arg(m_verticalScale),
         QStringLiteral("Vertical exaggeration %1").arg(number(double(m_horizontalScale) / m_verticalScale, 1))},
        {QStringLiteral("Date: ") + m_heading.date, QStringLiteral("Sheet %1 of %2").arg(index + 1).arg(pageCount())},
    };
    const int line = int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter));
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k) {
            const float top = titleTop + 1.5f + k * 7;
            out.push_back(PageCommand::hText(u(cells[i] + 2), u(top), u(cells[i + 1] - 2), u(top + 6), texts[i][k], line));
        }
    out.push_back(PageCommand::setLayer(Title));
    out.push_back(PageCommand::hText(u(left + 2), u(kMarginMm + 1), u(right - 2), u(kMarginMm + 8),
                                     QStringLiteral("LONGITUDINAL SECTION"),
                                     int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter | Flag::Center))));
}

// The level axis left of the drawing: a tick and level every step metres
// from the datum, the step the smallest of 1, 2, 5, 10 ... metres that
// keeps them 5 mm apart.
void LongSectionSheets::planAxis(std::vector<PageCommand>& out, const Page& page) const
{
    int step = 1;
    for (int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        step = s;
        if (s * 1000.0 / m_verticalScale >= 5.0)
            break;
    }
    const float ax = drawLeft() - 2;
    out.push_back(PageCommand::setLayer(Frame));
    out.push_back(PageCommand::shape(Kind::Line, u(ax), u(y(page, float(page.datum))), u(ax), u(y(page, float(page.top)))));
    const int right = int(PageSurface::TextFormat(Flag::Right | Flag::SingleLine | Flag::VCenter));
    // The datum itself is named below the axis, on the table's top line.
    for (int level = page.datum + step; level <= page.top; level += step) {
        const float yl = y(page, float(level));
        out.push_back(PageCommand::shape(Kind::Line, u(ax - 1.5f), u(yl), u(ax), u(yl)));
        out.push_back(PageCommand::hText(u(ax - 16), u(yl - 2), u(ax - 2), u(yl + 2), number(level, 1), right));
    }
    out.push_back(PageCommand::hText(u(kMarginMm + 1), u(tableTop() - 5), u(kMarginMm + kLabelWidthMm), u(tableTop() - 1),
                                     QStringLiteral("DATUM %1").arg(number(page.datum, 3)),
                                     int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter))));
}

// The chainage row, with a thin ordinate from the datum at each chainage
// labelled.
void LongSectionSheets::planChainages(std::vector<PageCommand>& out, const Page& page) const
{
    out.push_back(PageCommand::setLayer(Small));
    float last = -1e9f;
    const float rowBottom = tableTop() + kRowHeightMm;
    for (int i = page.first; i <= page.last; ++i) {
        const SeriesPoint& p = m_series.design[i];
        const float xc = x(page, p.chainage);
        if (xc - last < kLabelGapMm && i != page.last)
            continue;
        last = xc;
        out.push_back(PageCommand::shape(Kind::Line, u(xc), u(tableTop()), u(xc), u(tableTop() + 1.5f)));
        out.push_back(PageCommand::textAt(u(xc - 1.1f), u(rowBottom - 1), number(p.chainage, 3), 90));
    }
}

// A line of the drawing and its levels in table row 'row', one label per
// labelled gap of kLabelGapMm.
void LongSectionSheets::planSeries(std::vector<PageCommand>& out, const Page& page, const QList<SeriesPoint>& points,
                                   int layer, int row, int decimals) const
{
    std::vector<double> line;
    std::vector<PageCommand> labels;
    const float rowBottom = tableTop() + (row + 1) * kRowHeightMm;
    float last = -1e9f;
    for (const SeriesPoint& p : points) {
        if (p.chainage < page.from || p.chainage > page.to || !p.isDrawn())
            continue;
        const float xc = x(page, p.chainage);
        line.insert(line.end(), {double(u(xc)), double(u(y(page, p.level))), 0.0});
        if (xc - last < kLabelGapMm)
            continue;
        last = xc;
        labels.push_back(PageCommand::textAt(u(xc - 1.1f), u(rowBottom - 1), number(p.level, decimals), 90));
    }
    out.push_back(PageCommand::setLayer(layer));
    out.push_back(PageCommand::polyLine(std::move(line)));
    out.push_back(PageCommand::setLayer(Small));
    out.insert(out.end(), std::make_move_iterator(labels.begin()), std::make_move_iterator(labels.end()));
}
