#include "exchange/LongSectionDxf.h"

#include "core/OutputFile.h"
#include "core/ProjectSession.h"
#include "db/Database.h"
#include "db/Single.h"
#include "db/Statement.h"
#include "document/ProjectDocument.h"
#include "exchange/DxfDeviceWriter.h"
#include "exchange/DxfEntities.h"
#include "quantity/LevelLimits.h"
#include "quantity/LongSectionSource.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

using namespace DxfEntities;

// Paper sizes in mm at the horizontal scale.
constexpr double kTextMm = 2.5;
// Axis ticks at least this far apart on paper.
constexpr double kTickGapMm = 5.0;
constexpr int kLeftColour = 4;  // cyan
constexpr int kRightColour = 6; // magenta

// The picture in model space: where chainages and levels go, and what it
// draws.
class Picture {
public:
    Picture(DL_Dxf& dxf, DL_WriterA& out, const LongSectionSeries& series, bool executed,
            LongSectionDxf::Scales scales, std::optional<int> fixedDatum)
        : m_dxf(dxf), m_out(out), m_series(series), m_executed(executed), m_scales(scales)
    {
        m_text = kTextMm * scales.horizontal / 1000.0;
        float low = 1e30f, high = -1e30f;
        for (const QList<SeriesPoint>* line : drawnSeries())
            for (const SeriesPoint& p : *line)
                if (p.isDrawn()) {
                    low = std::min(low, p.level);
                    high = std::max(high, p.level);
                }
        if (low > high)
            low = high = 0;
        m_datum = fixedDatum ? *fixedDatum : int(std::floor(low)) - 1;
        m_top = std::max(int(std::ceil(high)), m_datum + 1);
        m_first = x(series.design.first().chainage);
        m_last = x(series.design.last().chainage);
    }

    void draw(const QString& section, const QString& package)
    {
        writeSeries(m_series.centre, "GROUND", kByLayer);
        writeSeries(m_series.left, "GROUND", kLeftColour);
        writeSeries(m_series.right, "GROUND", kRightColour);
        writeSeries(m_series.design, "DESIGN", kByLayer);
        if (m_executed)
            writeSeries(m_series.executedCentre, "EXECUTED", kByLayer);
        writeLine(m_dxf, m_out, {m_first, double(m_datum)}, {m_last, double(m_datum)}, "GRID");
        writeChainages();
        writeAxis();
        writeNotes(section, package);
        const double margin = 2 * m_text;
        writePolyline(m_dxf, m_out,
                      {{m_left - margin, m_bottom - margin},
                       {m_last + margin, m_bottom - margin},
                       {m_last + margin, y(m_top) + margin},
                       {m_left - margin, y(m_top) + margin}},
                      "FRAME", true);
    }

private:
    // Chainages and levels as the project stores them (their 7 digits).
    double x(float chainage) const { return Single::fromFloat(chainage) * 1000.0; }
    double y(double level) const { return m_datum + m_scales.exaggeration() * (level - m_datum); }

    std::vector<const QList<SeriesPoint>*> drawnSeries() const
    {
        std::vector<const QList<SeriesPoint>*> list = {&m_series.design, &m_series.centre, &m_series.left,
                                                        &m_series.right};
        if (m_executed)
            list.push_back(&m_series.executedCentre);
        return list;
    }

    void writeSeries(const QList<SeriesPoint>& points, const char* layer, int colour)
    {
        std::vector<QPointF> line;
        line.reserve(size_t(points.size()));
        for (const SeriesPoint& p : points)
            if (p.isDrawn())
                line.emplace_back(x(p.chainage), y(Single::fromFloat(p.level)));
        writePolyline(m_dxf, m_out, line, layer, false, colour);
    }

    // A tick below the datum line at every chainage, and its chainage
    // (turned to read upwards) where there is room since the last one; the
    // last chainage always.
    void writeChainages()
    {
        const double tickEnd = m_datum - 0.8 * m_text;
        double lastLabel = -1e300;
        double lowest = tickEnd;
        const QList<SeriesPoint>& design = m_series.design;
        for (qsizetype i = 0; i < design.size(); ++i) {
            const double xc = x(design[i].chainage);
            writeLine(m_dxf, m_out, {xc, double(m_datum)}, {xc, tickEnd}, "GRID");
            if (xc - lastLabel < 1.5 * m_text && i + 1 != design.size())
                continue;
            lastLabel = xc;
            const QString text = number(design[i].chainage, 3);
            writeText(m_dxf, m_out, {xc, tickEnd - 0.4 * m_text}, text, m_text, Anchor::MiddleRight, 90);
            lowest = std::min(lowest, tickEnd - 0.4 * m_text - 0.9 * m_text * double(text.size()));
        }
        m_bottom = lowest - m_text;
    }

    // The level axis left of the first chainage: a tick and level every
    // step metres from the datum, the step the smallest of 1, 2, 5, 10 ...
    // metres that keeps the ticks kTickGapMm apart on paper.
    void writeAxis()
    {
        int step = 1;
        for (int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
            step = s;
            if (s * 1000.0 / m_scales.vertical >= kTickGapMm)
                break;
        }
        const double axis = m_first - 2 * m_text;
        writeLine(m_dxf, m_out, {axis, y(m_datum)}, {axis, y(m_top)}, "GRID");
        double widest = 0;
        for (int level = m_datum; level <= m_top; level += step) {
            writeLine(m_dxf, m_out, {axis - 0.6 * m_text, y(level)}, {axis, y(level)}, "GRID");
            const QString text = number(level, 1);
            writeText(m_dxf, m_out, {axis - m_text, y(level)}, text, m_text, Anchor::MiddleRight);
            widest = std::max(widest, 0.9 * m_text * double(text.size()));
        }
        m_left = axis - m_text - widest;
    }

    // Below the chainages: the title, the section, the scales and how a
    // level is found from y.
    void writeNotes(const QString& section, const QString& package)
    {
        const QString e = number(m_scales.exaggeration(), m_scales.horizontal % m_scales.vertical == 0 ? 0 : 2);
        const QString d = number(m_datum, 3);
        const QString lines[] = {
            QStringLiteral("Section: %1   Package: %2").arg(section, package),
            QStringLiteral("Scale: horizontal 1:%1, vertical 1:%2 (vertical exaggeration %3)")
                .arg(m_scales.horizontal)
                .arg(m_scales.vertical)
                .arg(e),
            QStringLiteral("Datum %1: a level L lies at y = %1 + %2 * (L - %1); x is the chainage in metres")
                .arg(d, e),
            QStringLiteral("GROUND: centre line green, left edge cyan, right edge magenta; DESIGN red%1")
                .arg(m_executed ? QStringLiteral("; EXECUTED blue") : QString()),
        };
        double at = m_bottom - 2 * m_text;
        writeText(m_dxf, m_out, {m_left, at}, QStringLiteral("LONGITUDINAL SECTION"), 2 * m_text, Anchor::BaseLeft);
        for (const QString& line : lines) {
            at -= 2 * m_text;
            writeText(m_dxf, m_out, {m_left, at}, line, m_text, Anchor::BaseLeft);
        }
        m_bottom = at;
    }

    DL_Dxf& m_dxf;
    DL_WriterA& m_out;
    const LongSectionSeries& m_series;
    bool m_executed;
    LongSectionDxf::Scales m_scales;
    double m_text = 1;
    int m_datum = 0;
    int m_top = 1;
    double m_first = 0;
    double m_last = 0;
    double m_left = 0;   // of the axis's texts
    double m_bottom = 0; // of the texts below the drawing
};

// The section's description and its package's name, as the sheets' title
// block names them.
std::pair<QString, QString> sectionAndPackage(const Database& db, qint64 sectionId)
{
    Statement st = db.prepare(QStringLiteral(
        "SELECT s.Description, p.[Name] FROM Sections s LEFT JOIN Package p ON p.ID = s.PackageID WHERE s.ID=?"));
    st.bind(1, sectionId);
    if (!st.step())
        return {};
    return {st.isNull(0) ? QString() : st.columnText(0), st.isNull(1) ? QString() : st.columnText(1)};
}

} // namespace

LongSectionDxf::LongSectionDxf(ProjectDocument& document, ScalesFor scales)
    : m_document(document), m_scales(std::move(scales))
{
}

bool LongSectionDxf::write(const QString& path, QString* error)
{
    m_outputFailed = false;
    m_document.prepareQuantities();
    ProjectEngines& engines = *m_document.engines();
    const ProjectSession& session = m_document.session();
    LongSectionSource source(m_document.database(), engines.designEngine(), session.sectionId());
    // The ground's read feeds the level check: the section is read once.
    LongSectionSeries series;
    if (engines.quantityEngine().checkLevelsDuring(
            [&](const SectionScan::RowVisitor& visit) { source.loadGround(series, visit); })) {
        *error = QStringLiteral("The level check found bad levels in the section; nothing was exported.");
        return false;
    }
    series.design = source.designSeries();
    if (series.design.isEmpty()) {
        *error = QStringLiteral("The section has no chainages to draw; nothing was exported.");
        return false;
    }
    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    {
        // A DL_Dxf writes AutoCAD 2000 unless told otherwise.
        DL_Dxf dxf;
        const auto out = std::make_unique<DxfDeviceWriter>(file.device());
        writeStart(dxf, *out, {});
        out->sectionEnd();
        out->sectionEntities();
        Picture picture(dxf, *out, series, session.useExecutedLevels(), m_scales(series), m_fixedDatum);
        const auto [sectionName, packageName] = sectionAndPackage(m_document.database(), session.sectionId());
        picture.draw(sectionName, packageName);
        out->sectionEnd();
        writeEnd(dxf, *out);
        out->finish();
    }
    // The device keeps the reason of a failed write; commit gives it.
    if (!file.commit()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    return true;
}
