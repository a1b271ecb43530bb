#include "print/CrossSectionSheets.h"

#include "core/ErrorSink.h"
#include "core/UserSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"
#include "print/PageSurface.h"
#include "print/QuantityReport.h"
#include "quantity/LevelLimits.h"
#include "quantity/ProjectEngines.h"
#include "quantity/ReportNumber.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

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

QString area(float value)
{
    return ReportNumber::text(value, 3, ReportNumber::Style::Regional) + QStringLiteral(" m\u00B2");
}

PageLayer layer(const QColor& colour, int width, int points)
{
    PageLayer l;
    l.foreColor = colour;
    l.drawWidth = width;
    l.fontName = QStringLiteral("Arial");
    l.fontSize = points;
    return l;
}

constexpr int kStandardScales[] = {50,   100,   200,   250,   500,    1000,   2000,   2500,  5000,
                                   10000, 20000, 25000, 50000, 100000, 200000, 250000, 500000};

const int kLine = int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter));
const int kLineRight = int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter | Flag::Right));
const int kWrapped = int(PageSurface::TextFormat(Flag::Center | Flag::WordBreak));

} // namespace

CrossSectionSheets::CrossSectionSheets()
    : CrossSectionSheets(Options())
{
}

CrossSectionSheets::CrossSectionSheets(const Options& options, const SheetParameters& parameters)
    : m_options(options),
      m_parameters(parameters)
{
}

CrossSectionSheets::Options CrossSectionSheets::options(const UserSettings& settings)
{
    Options o;
    o.minorScale = settings.minorScale;
    o.displayQuantity = settings.displayQtyXSection;
    return o;
}

CrossSectionSheets::Load CrossSectionSheets::load(ProjectDocument& document, ErrorSink& errors, QString* error)
{
    const bool executed = document.session().useExecutedLevels();
    std::vector<CrossSectionBlock> blocks;
    Heading heading;
    try {
        document.prepareQuantities();
        const QuantityReport::Heading project =
            QuantityReport::readHeading(document.database(), document.session().sectionId(), executed);
        heading = Heading{project.package, project.section, project.date};
        std::vector<float> chainages;
        Statement rows = document.database().prepare(
            QStringLiteral("SELECT Chainage FROM DesignQty WHERE SectionID=? ORDER BY Chainage"));
        rows.bind(1, qint64(document.session().sectionId()));
        while (rows.step())
            chainages.push_back(float(rows.columnDouble(0)));
        if (chainages.empty())
            return document.engines()->quantityEngine().checkLevels() ? Load::BadLevels : Load::Done;
        blocks.reserve(chainages.size());
        // The sections come from one read, which checks the levels too;
        // their messages wait until the check has passed.
        const bool checked = document.computeChainages(chainages, [&](const CrossSection& section, ErrorSink& messages) {
            CrossSectionBlock b = CrossSectionBlock::fromCrossSection(section, executed);
            const QString chainage = QStringLiteral("Chainage ") + Single::text(b.chainage);
            if (!b.hasLevels())
                messages.showError(chainage + QStringLiteral(": no point with a level, left out of the cross-section sheets"));
            else if (!b.drawable())
                messages.showError(chainage + QStringLiteral(": a level beyond %1 m cannot be drawn, left out of the "
                                                           "cross-section sheets")
                                                .arg(LevelLimits::kMaxDrawnLevel));
            else
                blocks.push_back(std::move(b));
        }, {}, &errors);
        if (!checked)
            return Load::BadLevels;
    } catch (const DbError& e) {
        *error = e.descriptionWithFile();
        return Load::DatabaseFailed;
    }
    setBlocks(std::move(blocks), executed, heading);
    return Load::Done;
}

void CrossSectionSheets::setBlocks(std::vector<CrossSectionBlock> blocks, bool executed, const Heading& heading)
{
    m_blocks = std::move(blocks);
    m_executed = executed;
    m_heading = heading;
    double widest = 0, highest = 0;
    for (const CrossSectionBlock& b : m_blocks) {
        widest = std::max(widest, double(b.leftExtent) + double(b.rightExtent));
        highest = std::max(highest, double(b.axisTop() - b.datum()));
    }
    m_scale = chooseScale(widest, highest);
    std::vector<QSizeF> sizes;
    sizes.reserve(m_blocks.size());
    for (const CrossSectionBlock& b : m_blocks)
        sizes.push_back(blockSize(b));
    m_pages = SheetLayout::pages(sizes, m_parameters);
}

float CrossSectionSheets::headHeightMm() const
{
    // The chainage; then the areas, and the executed areas, when shown; the
    // line of the areas also says when a chainage has no executed levels.
    const int lines = 1 + ((m_options.displayQuantity || m_executed) ? 1 : 0)
                      + ((m_options.displayQuantity && m_executed) ? 1 : 0);
    return lines * kHeadLineMm + 1;
}

float CrossSectionSheets::headWidthMm() const
{
    // The longest head line at 8 pt: the executed areas, the areas, the
    // note of missing executed levels, the chainage.
    if (m_options.displayQuantity)
        return m_executed ? 92 : 66;
    return m_executed ? 52 : 30;
}

double CrossSectionSheets::tableWidthMm(const CrossSectionBlock& b, int scale) const
{
    return kLabelWidthMm + kDataGapMm + 2 * kDataPadMm + (double(b.leftExtent) + double(b.rightExtent)) * 1000.0 / scale;
}

QSizeF CrossSectionSheets::blockSize(const CrossSectionBlock& b, int scale) const
{
    // The head's text may reach beyond a narrow table; the block keeps room
    // for it, so that it does not run into the block beside.
    return QSizeF(std::max(tableWidthMm(b, scale), double(headWidthMm())),
                  headHeightMm() + double(b.axisTop() - b.datum()) * 1000.0 / scale + tableHeightMm());
}

int CrossSectionSheets::chooseScale(double width, double height) const
{
    const double roomX = m_parameters.drawWidth() - kLabelWidthMm - kDataGapMm - 2 * kDataPadMm;
    const double roomY = m_parameters.drawHeight() - headHeightMm() - tableHeightMm();
    const auto fits = [&](int scale) {
        return width * 1000.0 / scale <= roomX + 1e-6 && height * 1000.0 / scale <= roomY + 1e-6;
    };
    if (m_options.minorScale > 0 && fits(m_options.minorScale))
        return m_options.minorScale;
    for (int s : kStandardScales)
        if (fits(s))
            return s;
    return kStandardScales[std::size(kStandardScales) - 1];
}

std::vector<bool> CrossSectionSheets::labelledPoints(const std::vector<float>& xs, float xc, float gap)
{
    const size_t n = xs.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    if (n > 2)
        std::stable_sort(order.begin() + 1, order.end() - 1, [&](size_t a, size_t b) {
            return std::fabs(xs[a] - xc) < std::fabs(xs[b] - xc);
        });
    if (n > 1)
        std::rotate(order.begin() + 1, order.end() - 1, order.end());   // the far end second
    std::vector<bool> kept(n, false);
    std::vector<float> taken;
    for (size_t i : order) {
        const bool clear = std::all_of(taken.begin(), taken.end(), [&](float at) { return std::fabs(xs[i] - at) >= gap; });
        if (clear) {
            kept[i] = true;
            taken.push_back(xs[i]);
        }
    }
    return kept;
}

int CrossSectionSheets::pageCount() const
{
    return std::max(int(m_pages.size()), 1);
}

void CrossSectionSheets::drawPage(PageSurface& surface, int page) const
{
    const QSize mm = pageSizeMm();
    const float margin = m_parameters.marginMm;
    surface.setPage(mm.width(), mm.height(), margin, margin, margin, margin);
    // Line weights that print: 0.25 mm thin, 0.35 mm ground, 0.5 mm design.
    const auto width = [&](float w) { return std::max(surface.lineX(u(w)), 1); };
    surface.createLayer(layer(Qt::black, width(0.25f), 6));
    surface.createLayer(layer(QColor(200, 0, 0), width(0.5f), 6));
    surface.createLayer(layer(QColor(0, 0, 190), width(0.35f), 6));
    surface.createLayer(layer(QColor(0, 100, 0), width(0.35f), 6));
    surface.createLayer(layer(Qt::black, width(0.25f), 8));
    surface.createLayer(layer(Qt::black, width(0.25f), 11));
    for (const PageCommand& c : pageCommands(page))
        surface.draw(c);
}

std::vector<PageCommand> CrossSectionSheets::pageCommands(int page) const
{
    std::vector<PageCommand> out;
    // A section without quantity rows gives an empty page, without a frame.
    if (page < 0 || page >= int(m_pages.size()))
        return out;
    planPageFrame(out, page);
    const float mm = mmPerMetre();
    for (const SheetPlacement& place : m_pages[size_t(page)].blocks) {
        const CrossSectionBlock& b = m_blocks[size_t(place.block)];
        out.push_back(PageCommand::setLayer(Frame));
        planFrame(out, b, place.x, place.y);
        const float xc = place.x + kLabelWidthMm + kDataGapMm + kDataPadMm + mm * b.leftExtent;
        const float yDatum = place.y + headHeightMm() + float(b.axisTop() - b.datum()) * mm;
        out.push_back(PageCommand::setLayer(Design));
        planLine(out, b, xc, yDatum, 0, b.leftDesign, b.rightDesign);
        out.push_back(PageCommand::setLayer(Ground));
        planLine(out, b, xc, yDatum, 1, b.leftGround, b.rightGround);
        if (m_executed) {
            out.push_back(PageCommand::setLayer(Executed));
            planLine(out, b, xc, yDatum, 2, b.leftExecuted, b.rightExecuted);
        }
    }
    return out;
}

// The frame at the margins and the title block along its bottom.
void CrossSectionSheets::planPageFrame(std::vector<PageCommand>& out, int page) const
{
    const SheetParameters& p = m_parameters;
    const float left = p.marginMm, top = p.marginMm;
    const float right = float(p.paperWidthMm) - p.marginMm, bottom = float(p.paperHeightMm) - p.marginMm;
    const float titleTop = bottom - p.titleHeightMm;
    out.push_back(PageCommand::setLayer(Frame));
    out.push_back(PageCommand::shape(Kind::Box, u(left), u(top), u(right), u(bottom)));
    out.push_back(PageCommand::shape(Kind::Line, u(left), u(titleTop), u(right), u(titleTop)));
    const float span = right - left;
    const float cells[] = {left, left + 0.17f * span, left + 0.42f * span, left + 0.62f * span, left + 0.84f * span,
                           right};
    for (int i = 1; i < 5; ++i)
        out.push_back(PageCommand::shape(Kind::Line, u(cells[i]), u(titleTop), u(cells[i]), u(bottom)));

    const std::vector<SheetPlacement>& placed = m_pages[size_t(page)].blocks;
    const float from = m_blocks[size_t(placed.front().block)].chainage;
    const float to = m_blocks[size_t(placed.back().block)].chainage;
    const QString texts[4][2] = {
        {QStringLiteral("Package: ") + m_heading.package, QStringLiteral("Section: ") + m_heading.section},
        {QStringLiteral("Chainage %1 to %2 km").arg(number(from, 3), number(to, 3)),
         m_executed ? QStringLiteral("Executed levels in use") : QString()},
        {QStringLiteral("Scale 1:%1").arg(m_scale),
         QStringLiteral("offsets and levels alike, 1 m = %1 mm").arg(number(1000.0 / m_scale, 2))},
        {QStringLiteral("Date: ") + m_heading.date, QStringLiteral("Sheet %1 of %2").arg(page + 1).arg(pageCount())},
    };
    out.push_back(PageCommand::setLayer(Text));
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k) {
            const float y = titleTop + 1.5f + k * 7;
            if (!texts[i][k].isEmpty())
                out.push_back(
                    PageCommand::hText(u(cells[i + 1] + 2), u(y), u(cells[i + 2] - 2), u(y + 6), texts[i][k], kLine));
        }
    out.push_back(PageCommand::setLayer(Title));
    out.push_back(PageCommand::hText(u(cells[0] + 2), u(titleTop + 1), u(cells[1] - 2), u(bottom - 1),
                                     QStringLiteral("CROSS SECTIONS"),
                                     int(PageSurface::TextFormat(Flag::SingleLine | Flag::VCenter | Flag::Center))));
}

// The chainage and areas above the drawing, the level axis with the datum,
// and the table with its row titles; (x, y) is the top-left corner of the
// block.
void CrossSectionSheets::planFrame(std::vector<PageCommand>& out, const CrossSectionBlock& b, float x, float y) const
{
    const float mm = mmPerMetre();
    const float dataLeft = x + kLabelWidthMm + kDataGapMm;
    const float right = x + float(tableWidthMm(b, m_scale));
    const float headRight = x + float(blockSize(b).width());
    const float tableTop = y + headHeightMm() + float(b.axisTop() - b.datum()) * mm;
    const float tableBottom = tableTop + tableHeightMm();
    const float axis = x + kLabelWidthMm;

    // The head: chainage, then the areas or the note of missing levels.
    std::vector<QString> head{QStringLiteral("CHAINAGE ") + number(b.chainage, 3) + QStringLiteral(" km")};
    if (b.executedMissing) {
        head.push_back(QStringLiteral("No executed levels at this chainage"));
    } else if (m_options.displayQuantity) {
        head.push_back(QStringLiteral("Cut area %1    Fill area %2").arg(area(b.cutArea), area(b.fillArea)));
        if (m_executed)
            head.push_back(QStringLiteral("Executed cut area %1    Executed fill area %2")
                               .arg(area(b.executedCutArea), area(b.executedFillArea)));
    }
    out.push_back(PageCommand::setLayer(Text));
    for (size_t i = 0; i < head.size(); ++i) {
        const float top = y + float(i) * kHeadLineMm;
        out.push_back(PageCommand::hText(u(x), u(top), u(headRight), u(top + kHeadLineMm), head[i], kLine));
    }

    // The level axis: a tick and level every step metres above the datum,
    // the step the smallest of 1, 2, 5, 10 ... metres that keeps them 4 mm
    // apart; each level ends 2 mm before the axis, clear of its tick.
    out.push_back(PageCommand::setLayer(Frame));
    const int d = b.datum(), t = b.axisTop();
    int step = 1;
    for (int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        step = s;
        if (s * mm >= 4.0f)
            break;
    }
    out.push_back(PageCommand::shape(Kind::Line, u(axis), u(tableTop), u(axis), u(tableTop - float(t - d) * mm)));
    for (int level = d + step; level <= t; level += step) {
        const float yl = tableTop - float(level - d) * mm;
        out.push_back(PageCommand::shape(Kind::Line, u(axis - 1.5f), u(yl), u(axis), u(yl)));
        out.push_back(PageCommand::hText(u(x), u(yl - 2), u(axis - 2), u(yl + 2), number(level, 1), kLineRight));
    }
    out.push_back(PageCommand::hText(u(x + 0.5f), u(tableTop - 2.4f), u(axis - 2), u(tableTop - 0.2f),
                                     QStringLiteral("DATUM ") + number(d, 3), kLine));

    // The table: its rows from the bottom, a distance and a level row for
    // each line, the label column with the row titles.
    out.push_back(PageCommand::shape(Kind::Box, u(x), u(tableTop), u(right), u(tableBottom)));
    out.push_back(PageCommand::shape(Kind::Line, u(axis), u(tableTop), u(axis), u(tableBottom)));
    out.push_back(PageCommand::shape(Kind::Line, u(dataLeft), u(tableTop), u(dataLeft), u(tableBottom)));
    static const char* const kTitles[] = {"DISTANCE IN METER", "DESIGNED LEVEL IN METER", "DISTANCE IN METER",
                                          "EXISTING LEVEL IN METER", "DISTANCE IN METER", "EXECUTED LEVEL IN METER"};
    for (int r = 0; r < rowCount(); ++r) {
        const float rowBottom = tableBottom - float(r) * kRowHeightMm;
        if (r > 0)
            out.push_back(PageCommand::shape(Kind::Line, u(x), u(rowBottom), u(right), u(rowBottom)));
        out.push_back(PageCommand::hText(u(x + 0.5f), u(rowBottom - kRowHeightMm + 1.5f), u(axis - 0.5f),
                                         u(rowBottom - 0.5f), QString::fromLatin1(kTitles[r]), kWrapped));
    }
}

// One line of the block and its figures in its two table rows ('pair' 0 the
// design, 1 the ground, 2 the executed line, counted from the bottom).
void CrossSectionSheets::planLine(std::vector<PageCommand>& out, const CrossSectionBlock& b, float xc, float yDatum,
                                  int pair, const std::vector<SheetPoint>& left,
                                  const std::vector<SheetPoint>& right) const
{
    const float mm = mmPerMetre();
    const int d = b.datum();
    std::vector<const SheetPoint*> line;
    std::vector<float> xs;
    line.reserve(left.size() + right.size());
    xs.reserve(left.size() + right.size());
    for (auto p = left.rbegin(); p != left.rend(); ++p) {
        line.push_back(&*p);
        xs.push_back(xc - mm * p->offset);
    }
    for (const SheetPoint& p : right) {
        line.push_back(&p);
        xs.push_back(xc + mm * p.offset);
    }
    if (line.empty())
        return;
    std::vector<double> points;
    points.reserve(3 * line.size());
    for (size_t i = 0; i < line.size(); ++i)
        points.insert(points.end(), {double(u(xs[i])), double(u(yDatum - (line[i]->level - float(d)) * mm)), 0.0});
    out.push_back(PageCommand::polyLine(std::move(points)));

    const float tableBottom = yDatum + tableHeightMm();
    const float distanceBottom = tableBottom - float(2 * pair) * kRowHeightMm;
    const float levelBottom = distanceBottom - kRowHeightMm;
    const std::vector<bool> kept = labelledPoints(xs, xc, kLabelGapMm);
    for (size_t i = 0; i < line.size(); ++i) {
        if (!kept[i])
            continue;
        const float at = xs[i] - kFigureHeightMm / 2;
        for (const auto& [bottom, text] : {std::pair{distanceBottom, number(line[i]->offset, 3)},
                                           std::pair{levelBottom, number(line[i]->level, 3)}}) {
            out.push_back(PageCommand::textAt(u(at), u(bottom - 0.8f), text, 90));
            out.push_back(PageCommand::shape(Kind::Line, u(xs[i]), u(bottom - kRowHeightMm), u(xs[i]),
                                             u(bottom - kRowHeightMm + 0.6f)));
        }
    }
}
