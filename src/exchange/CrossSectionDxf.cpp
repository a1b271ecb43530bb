#include "exchange/CrossSectionDxf.h"

#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"

#include "core/EngineContext.h"
#include "core/OutputFile.h"
#include "core/ProgressSink.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/DxfDeviceWriter.h"
#include "exchange/DxfEntities.h"
#include "exchange/SectionLine.h"
#include "quantity/CrossSection.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantityRunListener.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

struct CrossSectionDxf::Placed {
    std::string block;
    QString chainage;
    double datum = 0;
    double halfWidth = 0; // the farthest offset from the centre line
    double rise = 0;      // from the datum to the highest point
};

namespace {

using namespace DxfEntities;

// Sizes in drawing units (metres).
constexpr double kTextHeight = 0.5;
constexpr double kMargin = 2.0;

// Closes the progress window also when a database error ends the export.
struct CloseProgress {
    ProgressSink& progress;
    ~CloseProgress() { progress.close(); }
};

using Placed = CrossSectionDxf::Placed;

// One chainage's block: its lines at true offset and level, its datum line
// and centre line.
Placed writeSectionBlock(DL_Dxf& dxf, DL_WriterA& out, const std::string& name, const CrossSection& section)
{
    const std::vector<QPointF> lines[] = {
        sectionLine(section.left.ground, section.right.ground),
        sectionLine(section.left.designLine(), section.right.designLine()),
        sectionLine(section.left.executed, section.right.executed),
    };
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    double left = 0;
    double right = 0;
    for (const std::vector<QPointF>& line : lines) {
        for (const QPointF& p : line) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
            left = std::min(left, p.x());
            right = std::max(right, p.x());
        }
    }
    if (low > high)
        low = high = 0;
    Placed placed;
    placed.block = name;
    placed.chainage = number(section.chainage, 3);
    placed.datum = std::floor(low) - 1;
    placed.halfWidth = std::max(-left, right);
    placed.rise = high - placed.datum;

    dxf.writeBlock(out, DL_BlockData(name, 0, 0.0, placed.datum, 0.0));
    writePolyline(dxf, out, lines[0], "GROUND");
    writePolyline(dxf, out, lines[1], "DESIGN");
    writePolyline(dxf, out, lines[2], "EXECUTED");
    writeLine(dxf, out, {left, placed.datum}, {right, placed.datum}, "GRID");
    writeLine(dxf, out, {0, placed.datum}, {0, high}, "GRID");
    dxf.writeEndBlock(out, name);
    return placed;
}

// Model space: the blocks in a grid of equal cells, row by row.
void writeGrid(DL_Dxf& dxf, DL_WriterA& out, const std::vector<Placed>& placed)
{
    double halfWidth = 0;
    double rise = 0;
    for (const Placed& p : placed) {
        halfWidth = std::max(halfWidth, p.halfWidth);
        rise = std::max(rise, p.rise);
    }
    const double width = 2 * halfWidth + 2 * kMargin;
    const double below = kMargin + 3 * kTextHeight; // room for the two texts
    const double height = below + rise + kMargin;
    for (size_t i = 0; i < placed.size(); ++i) {
        const double left = double(i % CrossSectionDxf::kColumns) * width;
        const double top = -double(i / CrossSectionDxf::kColumns) * height;
        const double bottom = top - height;
        const double centre = left + width / 2;
        dxf.writeInsert(out, DL_InsertData(placed[i].block, centre, bottom + below, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                        on("0"));
        writePolyline(dxf, out, {{left, bottom}, {left + width, bottom}, {left + width, top}, {left, top}}, "FRAME",
                      true);
        writeText(dxf, out, {centre, bottom + kMargin + 1.5 * kTextHeight},
                  QStringLiteral("Chainage ") + placed[i].chainage, kTextHeight);
        writeText(dxf, out, {centre, bottom + kMargin}, QStringLiteral("Datum ") + number(placed[i].datum, 3),
                  kTextHeight);
    }
}

// Takes each cross-section from the quantity run, which reads the section
// once in chainage order, and draws the blocks of the chainages asked for.
class DrawingListener : public QuantityRunListener {
public:
    DrawingListener(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks,
                    const std::vector<float>& chainages, std::vector<Placed>& placed)
        : m_dxf(dxf), m_out(out), m_blocks(blocks), m_chainages(chainages), m_placed(placed)
    {
    }
    void summaryRow(int, float, float, float, bool, float, float) override {}
    void summaryTotals(int, float, float) override {}
    bool wantsProgressCaptions() const override { return false; }
    void areasComputed(const CrossSection& section) override
    {
        const size_t next = m_placed.size();
        if (next < m_chainages.size() && section.chainage == m_chainages[next])
            m_placed.push_back(writeSectionBlock(m_dxf, m_out, m_blocks[next], section));
    }

private:
    DL_Dxf& m_dxf;
    DL_WriterA& m_out;
    const std::vector<std::string>& m_blocks;
    const std::vector<float>& m_chainages;
    std::vector<Placed>& m_placed;
};

} // namespace

CrossSectionDxf::CrossSectionDxf(ProjectDocument& document) : m_document(document) {}

QuantityEngine& CrossSectionDxf::quantity() const
{
    return m_document.engines()->quantityEngine();
}

void CrossSectionDxf::setRange(std::optional<float> from, std::optional<float> to)
{
    m_from = from;
    m_to = to;
}

std::vector<float> CrossSectionDxf::chainages() const
{
    Statement st = m_document.database().prepare(QStringLiteral(
        "SELECT Chainage FROM DesignQty WHERE SectionID=? AND Chainage IS NOT NULL ORDER BY Chainage"));
    st.bind(1, qint64(m_document.session().sectionId()));
    std::vector<float> list;
    while (st.step()) {
        const float c = float(st.columnDouble(0));
        if ((!m_from || c >= *m_from) && (!m_to || c <= *m_to))
            list.push_back(c);
    }
    return list;
}

bool CrossSectionDxf::write(const QString& path, ProgressSink& progress, QString* error)
{
    m_outputFailed = false;
    m_document.prepareQuantities();
    const std::vector<float> list = chainages();
    if (list.empty()) {
        *error = QStringLiteral("The section has no cross-sections to export in that range.");
        return false;
    }
    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    // A DL_Dxf writes AutoCAD 2000 unless told otherwise.
    DL_Dxf dxf;
    const auto out = std::make_unique<DxfDeviceWriter>(file.device());

    std::vector<std::string> blocks;
    blocks.reserve(list.size());
    for (float c : list)
        blocks.push_back("CH_" + number(c, 3).toStdString());
    writeStart(dxf, *out, blocks);

    std::vector<Placed> placed;
    placed.reserve(list.size());
    if (m_document.session().useExecutedLevels()) {
        if (!drawEach(dxf, *out, blocks, list, placed, progress)) {
            file.cancel();
            *error = QStringLiteral("The level check found bad levels in the section; nothing was exported.");
            return false;
        }
    } else if (DrawingListener listener(dxf, *out, blocks, list, placed); !m_document.runQuantities(&listener)) {
        // The run checks the levels on its own read of the section.
        file.cancel();
        *error = quantity().lastRunFailed()
                     ? QStringLiteral("The quantity run stopped (the error list says why); nothing was exported.")
                     : QStringLiteral("The level check found bad levels in the section; nothing was exported.");
        return false;
    }
    if (placed.size() != list.size()) {
        file.cancel();
        *error = QStringLiteral("The quantity run did not reach every chainage; nothing was exported.");
        return false;
    }
    out->sectionEnd();

    out->sectionEntities();
    writeGrid(dxf, *out, placed);
    out->sectionEnd();
    writeEnd(dxf, *out);
    out->finish();
    // The device keeps the reason of a failed write; commit gives it.
    if (!file.commit()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    return true;
}

bool CrossSectionDxf::drawEach(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks,
                               const std::vector<float>& list, std::vector<Placed>& placed, ProgressSink& progress)
{
    progress.setProperties(QStringLiteral("Drawing cross-sections..."), int(list.size()), true);
    progress.show();
    const CloseProgress closeProgress{progress};
    // Each computation stores its areas, as a quantity run does, from one
    // read of the section. A chainage without executed levels is drawn as
    // without them in use.
    const auto executedFor = [](float, bool hasExecuted) {
        return hasExecuted ? QuantityEngine::ExecutedLevels::AsInUse : QuantityEngine::ExecutedLevels::LeftOut;
    };
    size_t i = 0;
    return m_document.computeChainages(list, [&](const CrossSection& section, ErrorSink&) {
        progress.updateValue(int(i));
        progress.processEvents();
        placed.push_back(writeSectionBlock(dxf, out, blocks[i], section));
        ++i;
    }, executedFor);
}
