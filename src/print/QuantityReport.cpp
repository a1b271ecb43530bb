#include "print/QuantityReport.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "design/TypicalSectionName.h"
#include "document/ProjectDocument.h"
#include "print/PageSurface.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/QuantitySummaryRow.h"

#include <QDate>

#include <algorithm>

namespace {

using Kind = PageCommand::Kind;
using Flag = PageSurface::TextFlag;
using LineKind = QuantityReport::Line::Kind;

constexpr ReportNumber::Style kStyle = ReportNumber::Style::Regional;

// The primitives take drawing units of PageSurface::kDrawingScale mm.
float u(float mm)
{
    return mm / PageSurface::kDrawingScale;
}

constexpr float kBodyWidthMm = QuantityReport::kPageWidthMm - 2 * QuantityReport::kMarginMm;

float bodyTopMm()
{
    return QuantityReport::kMarginMm + QuantityReport::kHeadingHeightMm;
}

float bodyBottomMm()
{
    return QuantityReport::kPageHeightMm - QuantityReport::kMarginMm - QuantityReport::kFooterHeightMm;
}

// Line heights in line pitches: the area titles take two lines so that
// their words wrap.
int height(LineKind kind)
{
    return kind == LineKind::AreaHeader ? 2 : 1;
}

bool insideAreaTable(LineKind kind)
{
    return kind == LineKind::AreaRow || kind == LineKind::AreaSummary;
}

int format(PageSurface::TextFormat f)
{
    return int(f);
}

PageLayer textLayer(int points)
{
    PageLayer l;
    l.fontSize = points;
    return l;
}

} // namespace

QuantityReport::QuantityReport(Heading heading, bool withAreas)
    : m_heading(std::move(heading)),
      m_withAreas(withAreas)
{
}

QuantityReport::Heading QuantityReport::readHeading(const Database& db, int sectionId, bool executed)
{
    Heading h;
    Statement st = db.prepare(QStringLiteral("SELECT p.[Name], p.Phase, p.District, s.Description FROM Sections s "
                                             "LEFT JOIN Package p ON p.ID = s.PackageID WHERE s.ID=?"));
    st.bind(1, qint64(sectionId));
    if (st.step()) {
        QString* fields[] = {&h.package, &h.phase, &h.district, &h.section};
        for (int i = 0; i < 4; ++i)
            *fields[i] = st.isNull(i) ? QString() : st.columnText(i);
    }
    h.design = TypicalSectionName::read(db).value_or(QString());
    h.date = QDate::currentDate().toString(Qt::ISODate);
    h.method = VolumeMethods::read(db);
    h.executed = executed;
    return h;
}

bool QuantityReport::fill(ProjectDocument& document)
{
    return document.runQuantities(this, std::nullopt, m_heading.method);
}

int QuantityReport::linesPerPage()
{
    return std::max(int((bodyBottomMm() - bodyTopMm()) / kLinePitchMm), 4);
}

void QuantityReport::areasComputed(const CrossSection& section)
{
    if (!m_withAreas)
        return;
    const AreaDetailsGrid grid(section, m_heading.executed);
    std::vector<Line> block;
    block.push_back({LineKind::AreaTitle,
                     {QStringLiteral("Area calculation at chainage ") + ReportNumber::text(section.chainage, 3, kStyle)}});
    Line titles{LineKind::AreaHeader, {}};
    for (int col = 0; col < grid.columnCount(); ++col)
        titles.cells << AreaDetailsGrid::title(col);
    block.push_back(titles);
    for (int row = 0; row < grid.rowCount(); ++row) {
        Line line{grid.isSummaryRow(row) ? LineKind::AreaSummary : LineKind::AreaRow, {}};
        for (int col = 0; col < grid.columnCount(); ++col)
            line.cells << grid.text(row, col, kStyle);
        block.push_back(std::move(line));
    }
    m_pendingAreas[section.chainage] = std::move(block);
}

void QuantityReport::summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                                float fillVolume)
{
    const QuantitySummaryRow row{chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume};
    m_lines.push_back({LineKind::Row, row.cells(kStyle)});
    const auto areas = m_pendingAreas.find(chainage);
    if (areas == m_pendingAreas.end())
        return;
    m_lines.insert(m_lines.end(), std::make_move_iterator(areas->second.begin()),
                   std::make_move_iterator(areas->second.end()));
    m_pendingAreas.erase(areas);
}

void QuantityReport::summaryTotals(int, float totalCutVolume, float totalFillVolume)
{
    QStringList cells = QuantitySummaryRow::totalsCells(totalCutVolume, totalFillVolume, kStyle);
    cells[0] = QStringLiteral("Total");
    m_lines.push_back({LineKind::Totals, cells});
    m_pendingAreas.clear();
    paginate();
}

// Lines fill a page in order. An area calculation starts on a new page
// when its title, column titles and first row would not fit; one that
// runs on to the next page repeats its column titles there.
void QuantityReport::paginate()
{
    m_pageStarts = {0};
    const int room = linesPerPage();
    int used = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const LineKind kind = m_lines[i].kind;
        const int h = height(kind);
        const int needed = kind == LineKind::AreaTitle ? h + height(LineKind::AreaHeader) + 1 : h;
        if (used > 0 && used + needed > room) {
            m_pageStarts.push_back(i);
            used = insideAreaTable(kind) ? height(LineKind::AreaHeader) : 0;
        }
        used += h;
    }
}

int QuantityReport::pageCount() const
{
    return int(m_pageStarts.size());
}

void QuantityReport::drawPage(PageSurface& surface, int page) const
{
    surface.setPage(kPageWidthMm, kPageHeightMm, kMarginMm, kMarginMm, kMarginMm, kMarginMm);
    surface.createLayer(textLayer(9));
    surface.createLayer(textLayer(13));
    surface.createLayer(textLayer(7));
    for (const PageCommand& c : pageCommands(page))
        surface.draw(c);
}

std::vector<PageCommand> QuantityReport::pageCommands(int page) const
{
    std::vector<PageCommand> out;
    if (page < 0 || page >= pageCount())
        return out;
    planHeading(out, page);
    const size_t first = m_pageStarts[size_t(page)];
    const size_t end = page + 1 < pageCount() ? m_pageStarts[size_t(page) + 1] : m_lines.size();
    float top = bodyTopMm();
    if (first < end && insideAreaTable(m_lines[first].kind)) {
        const auto header = std::find_if(std::make_reverse_iterator(m_lines.begin() + qsizetype(first)), m_lines.rend(),
                                         [](const Line& l) { return l.kind == LineKind::AreaHeader; });
        if (header != m_lines.rend()) {
            planLine(out, *header, top);
            top += height(LineKind::AreaHeader) * kLinePitchMm;
        }
    }
    for (size_t i = first; i < end; ++i) {
        planLine(out, m_lines[i], top);
        top += height(m_lines[i].kind) * kLinePitchMm;
    }
    return out;
}

// The title, the project lines, the summary's column titles and the page
// number.
void QuantityReport::planHeading(std::vector<PageCommand>& out, int page) const
{
    const float left = kMarginMm, right = kPageWidthMm - kMarginMm;
    const int leftText = format(Flag::SingleLine | Flag::VCenter);
    out.push_back(PageCommand::setLayer(Title));
    out.push_back(PageCommand::hText(u(left), u(kMarginMm), u(right), u(kMarginMm + 7), QStringLiteral("Quantity Report"),
                                     format(Flag::SingleLine | Flag::VCenter | Flag::Center)));
    out.push_back(PageCommand::setLayer(Text));
    const Heading& h = m_heading;
    const QString rows[] = {
        QStringLiteral("Package: %1    Phase: %2    District: %3").arg(h.package, h.phase, h.district),
        QStringLiteral("Section: %1    Design: %2").arg(h.section, h.design),
        QStringLiteral("Date: %1    Volume method: %2    Executed levels: %3")
            .arg(h.date, VolumeMethods::title(h.method), h.executed ? QStringLiteral("in use") : QStringLiteral("not in use")),
    };
    float y = kMarginMm + 9;
    for (const QString& text : rows) {
        out.push_back(PageCommand::hText(u(left), u(y), u(right), u(y + kLinePitchMm), text, leftText));
        y += kLinePitchMm;
    }
    const float titlesTop = bodyTopMm() - kLinePitchMm - 1;
    planLine(out, Line{LineKind::Row, QuantitySummaryRow::titles()}, titlesTop);
    out.push_back(PageCommand::shape(Kind::Line, u(left), u(bodyTopMm() - 0.5f), u(right), u(bodyTopMm() - 0.5f)));
    const float foot = kPageHeightMm - kMarginMm - kLinePitchMm;
    out.push_back(PageCommand::hText(u(left), u(foot), u(right), u(foot + kLinePitchMm),
                                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()),
                                     format(Flag::SingleLine | Flag::VCenter | Flag::Center)));
}

// One line whose top is at 'top' mm: cells right-aligned in equal columns
// across the body (five for the summary, the area calculation's for its
// tables), a title line left-aligned.
void QuantityReport::planLine(std::vector<PageCommand>& out, const Line& line, float top) const
{
    const float left = kMarginMm, right = kPageWidthMm - kMarginMm;
    const float bottom = top + height(line.kind) * kLinePitchMm;
    if (line.kind == LineKind::AreaTitle) {
        out.push_back(PageCommand::hText(u(left), u(top), u(right), u(bottom), line.cells.value(0),
                                         format(Flag::SingleLine | Flag::VCenter)));
        return;
    }
    const bool area = line.kind != LineKind::Row && line.kind != LineKind::Totals;
    out.push_back(PageCommand::setLayer(area ? Small : Text));
    // A rule above the totals and the summary rows of the area tables, and
    // above each chainage's row where area tables stand between the rows.
    if (line.kind == LineKind::Totals || line.kind == LineKind::AreaSummary || (m_withAreas && line.kind == LineKind::Row))
        out.push_back(PageCommand::shape(Kind::Line, u(left), u(top), u(right), u(top)));
    const int columns = std::max(int(line.cells.size()), 1);
    const float width = kBodyWidthMm / float(columns);
    const int cellFormat = line.kind == LineKind::AreaHeader ? format(Flag::Right | Flag::WordBreak)
                                                             : format(Flag::Right | Flag::SingleLine | Flag::VCenter);
    for (int col = 0; col < line.cells.size(); ++col) {
        const float x = left + col * width;
        out.push_back(PageCommand::hText(u(x), u(top), u(x + width - 1), u(bottom), line.cells.at(col), cellFormat));
    }
    out.push_back(PageCommand::setLayer(Text));
}
