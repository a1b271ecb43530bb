#include "print/CrossSectionSheets.h"

#include "core/ErrorSink.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"
#include "print/PageSurface.h"
#include "quantity/LevelLimits.h"
#include "quantity/ProjectEngines.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

using Kind = PageCommand::Kind;

// Where "DATUM" and the datum level stand above the table's top line: their
// text (8 pt, about 0.45 units high) ends just above the line.
constexpr float kDatumTextTop = 0.55f;

QString number(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

PageLayer layer(const QColor& fore, const QColor& fill)
{
    PageLayer l;
    l.foreColor = fore;
    l.fillColor = fill;
    l.fillStyle = PageLayer::FillStyle::Solid;
    l.drawWidth = 1;
    l.drawStyle = PageLayer::PenStyle::Solid;
    l.fontName = QStringLiteral("Arial");
    l.fontSize = 8;
    return l;
}

} // namespace

CrossSectionSheets::CrossSectionSheets(const SheetParameters& parameters)
    : m_parameters(parameters)
{
}

CrossSectionSheets::Load CrossSectionSheets::load(ProjectDocument& document, ErrorSink& errors, QString* error)
{
    const bool executed = document.session().useExecutedLevels();
    std::vector<CrossSectionBlock> blocks;
    try {
        document.prepareQuantities();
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
    setBlocks(std::move(blocks), executed);
    return Load::Done;
}

void CrossSectionSheets::setBlocks(std::vector<CrossSectionBlock> blocks, bool executed)
{
    m_blocks = std::move(blocks);
    m_executed = executed;
    m_offsetScale = SheetLayout::offsetScale(m_blocks, m_parameters);
    m_pages = SheetLayout::pages(m_blocks, m_parameters, tableHeight(), m_offsetScale);
}

int CrossSectionSheets::pageCount() const
{
    return std::max(int(m_pages.size()), 1);
}

void CrossSectionSheets::drawPage(PageSurface& surface, int page) const
{
    const QSize mm = pageSizeMm();
    surface.setPage(mm.width(), mm.height(), 1, 1, 1, 1);
    surface.createLayer(layer(QColor(0, 0, 0), QColor(0, 255, 255)));
    surface.createLayer(layer(QColor(255, 0, 0), QColor(0, 0, 0)));
    surface.createLayer(layer(QColor(0, 0, 255), QColor(0, 0, 0)));
    surface.createLayer(layer(QColor(0, 255, 0), QColor(0, 0, 0)));
    for (const PageCommand& c : pageCommands(page))
        surface.draw(c);
}

std::vector<PageCommand> CrossSectionSheets::pageCommands(int page) const
{
    std::vector<PageCommand> out;
    // A section without quantity rows gives an empty page, without a frame.
    if (page < 0 || page >= int(m_pages.size()))
        return out;
    const float w = m_parameters.pageWidth, h = m_parameters.pageHeight;
    out.push_back(PageCommand::setLayer(Frame));
    out.push_back(PageCommand::polyLine({0, 0, 0, 0, h, 0, w, h, 0, w, 0, 0, 0, 0, 0}));
    for (const SheetPlacement& place : m_pages[size_t(page)].blocks) {
        const CrossSectionBlock& b = m_blocks[size_t(place.block)];
        const float x = place.x, y = place.y;
        out.push_back(PageCommand::setLayer(Frame));
        planFrame(out, b, x, y);
        const float xc = x + SheetLayout::kLabelWidth + m_offsetScale * b.leftExtent;
        const float yDatum = y - tableHeight();
        out.push_back(PageCommand::setLayer(Design));
        planLine(out, b, xc, yDatum, y, b.leftDesign, b.rightDesign);
        out.push_back(PageCommand::setLayer(Ground));
        planLine(out, b, xc, yDatum, y - kRowPitch, b.leftGround, b.rightGround);
        if (m_executed) {
            out.push_back(PageCommand::setLayer(Executed));
            planLine(out, b, xc, yDatum, y - 2 * kRowPitch, b.leftExecuted, b.rightExecuted);
        }
    }
    return out;
}

// The label column with its row titles, the level axis with the datum, the
// table lines, and the chainage above the drawing; (x, y) is the bottom-left
// corner of the table.
void CrossSectionSheets::planFrame(std::vector<PageCommand>& out, const CrossSectionBlock& b, float x, float y) const
{
    const float H = tableHeight();
    const float column = x + 3.5f;
    out.push_back(PageCommand::shape(Kind::Box, x, y, column, y - H));
    for (float row = 2; row < H; row += 2)
        out.push_back(PageCommand::shape(Kind::Line, x, y - row, column, y - row));

    const int titleFormat = int(PageSurface::TextFormat(PageSurface::TextFlag::Center | PageSurface::TextFlag::WordBreak));
    const QString titles[] = {QStringLiteral("DISTANCE IN METER"), QStringLiteral("DESIGNED LEVEL IN METER"),
                              QStringLiteral("DISTANCE IN METER"), QStringLiteral("EXISTING LEVEL IN METER")};
    for (int i = 0; i < 4; ++i)
        out.push_back(PageCommand::hText(x + 0.3f, y - 2 * i - 1.8f, column, y - 2 * i, titles[i], titleFormat));

    const int d = b.datum(), t = b.axisTop();
    const float top = y - H;
    out.push_back(PageCommand::shape(Kind::Line, column, top, column, top - float(t - d)));
    out.push_back(PageCommand::textAt(x + 0.25f, top - kDatumTextTop, QStringLiteral("DATUM"), 0));
    out.push_back(PageCommand::textAt(x + 2.2f, top - kDatumTextTop, number(d, 1), 0));
    for (int k = 1; k <= t - d; ++k) {
        out.push_back(PageCommand::textAt(x + 2.2f, top - k - 0.275f, number(d + k, 1), 0));
        out.push_back(PageCommand::shape(Kind::Line, x + 3.35f, top - k, column, top - k));
    }

    const float left = x + SheetLayout::kLabelWidth;
    const float right = left + m_offsetScale * (b.leftExtent + b.rightExtent);
    for (float row = 0; row <= H; row += 2)
        out.push_back(PageCommand::shape(Kind::Line, left, y - row, right, y - row));
    out.push_back(PageCommand::textAt(left, top - float(t - d), QStringLiteral("CHAINAGE ") + number(b.chainage, 3), 0));
}

// One line of the block and its values in the two table rows above yRow.
void CrossSectionSheets::planLine(std::vector<PageCommand>& out, const CrossSectionBlock& b, float xc, float yDatum,
                                  float yRow, const std::vector<SheetPoint>& left,
                                  const std::vector<SheetPoint>& right) const
{
    const int d = b.datum();
    std::vector<double> points;
    points.reserve(3 * (left.size() + right.size()));
    const auto label = [&](const SheetPoint& p, float x, float& lastLabel) {
        points.insert(points.end(), {double(x), double(yDatum - (p.level - float(d))), 0.0});
        const float at = x - 0.25f;
        if (!(std::fabs(at - lastLabel) > kLabelGap))
            return;
        lastLabel = at;
        out.push_back(PageCommand::textAt(at, yRow - 0.15f, number(p.offset, 3), 90));
        out.push_back(PageCommand::shape(Kind::Line, x, yRow - 1.8f, x, yRow - 2));
        out.push_back(PageCommand::textAt(at, yRow - 2.15f, number(p.level, 3), 90));
        out.push_back(PageCommand::shape(Kind::Line, x, yRow - 3.8f, x, yRow - 4));
    };
    float lastLabel = -99;
    for (auto p = left.rbegin(); p != left.rend(); ++p)
        label(*p, xc - m_offsetScale * p->offset, lastLabel);
    lastLabel = -99;
    for (const SheetPoint& p : right)
        label(p, xc + m_offsetScale * p.offset, lastLabel);
    out.push_back(PageCommand::polyLine(std::move(points)));
}
