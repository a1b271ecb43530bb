#include "exchange/CrossSectionDxf.h"

#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"

#include "core/EngineContext.h"
#include "core/OutputFile.h"
#include "core/ProgressSink.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/SectionLine.h"
#include "quantity/CrossSection.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantityRunListener.h"

#include <QIODevice>

#include <dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

struct CrossSectionDxf::Placed {
    std::string block;
    QString chainage;
    double datum = 0;
    double halfWidth = 0; // the farthest offset from the centre line
    double rise = 0;      // from the datum to the highest point
};

namespace {

struct Layer {
    const char* name;
    int colour; // AutoCAD colour index
};
const Layer kLayers[] = {
    {"0", 7},       {"GROUND", 3}, {"DESIGN", 1}, {"EXECUTED", 5},
    {"TEXT", 7},    {"GRID", 8},   {"FRAME", 2},
};

// Sizes in drawing units (metres).
constexpr double kTextHeight = 0.5;
constexpr double kMargin = 2.0;
// dxflib's colour and line weight "as the layer says".
constexpr int kByLayer = 256;
constexpr int kWidthByLayer = -1;
// $INSUNITS: metres.
constexpr int kMetres = 6;

// Closes the progress window also when a database error ends the export.
struct CloseProgress {
    ProgressSink& progress;
    ~CloseProgress() { progress.close(); }
};

using Placed = CrossSectionDxf::Placed;

// dxflib's entities, tables and handles written into an output device
// instead of the file that dxflib's ASCII writer opens by name (it is given
// no name, so it opens none). Every group is written as that writer writes
// it: the code right-aligned in three columns, a line break, the value, a
// line break; a real number with 16 decimals, "." whatever the locale and
// its trailing zeros cut down to one; a handle in upper-case hexadecimal.
// std::to_chars gives the real number the same digits as printf, many times
// faster, and the groups reach the device in large pieces (dxflib's writer
// flushes its file after every real number).
class DxfDeviceWriter : public DL_WriterA {
public:
    explicit DxfDeviceWriter(QIODevice& device) : DL_WriterA("", DL_Codes::AC1015), m_device(device) {}
    ~DxfDeviceWriter() override { finish(); }

    // Hands what is left to the device.
    void finish() const
    {
        m_device.write(m_bytes.data(), qint64(m_bytes.size()));
        m_bytes.clear();
    }
    void dxfReal(int gc, double value) const override
    {
        char text[400];
        char* end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 16).ptr;
        const char* point = std::find(text, end, '.');
        while (point != end && end > point + 2 && end[-1] == '0')
            --end;
        group(gc, std::string_view(text, size_t(end - text)));
    }
    void dxfInt(int gc, int value) const override
    {
        char text[16];
        group(gc, std::string_view(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text)));
    }
    void dxfHex(int gc, int value) const override
    {
        char text[16];
        char* end = std::to_chars(text, text + sizeof text, unsigned(value), 16).ptr;
        std::transform(text, end, text, [](char c) { return char(std::toupper(c)); });
        group(gc, std::string_view(text, size_t(end - text)));
    }
    void dxfString(int gc, const char* value) const override { group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { group(gc, value); }

private:
    static constexpr size_t kPiece = 256 * 1024;

    void group(int gc, std::string_view value) const
    {
        char code[16];
        const char* end = std::to_chars(code, code + sizeof code, gc).ptr;
        m_bytes.append(gc < 10 ? "  " : gc < 100 ? " " : "");
        m_bytes.append(code, size_t(end - code));
        m_bytes += '\n';
        m_bytes.append(value);
        m_bytes += '\n';
        if (m_bytes.size() >= kPiece)
            finish();
    }

    QIODevice& m_device;
    mutable std::string m_bytes;
};

DL_Attributes on(const char* layer)
{
    return DL_Attributes(layer, kByLayer, kWidthByLayer, "BYLAYER", 1.0);
}

QString number(double value, int decimals)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return QString::number(value, 'f', decimals);
}

void writePolyline(DL_Dxf& dxf, DL_WriterA& out, const std::vector<QPointF>& points, const char* layer,
                   bool closed = false)
{
    if (points.size() < 2)
        return;
    dxf.writePolyline(out, DL_PolylineData(int(points.size()), 0, 0, closed ? 1 : 0), on(layer));
    for (const QPointF& p : points)
        dxf.writeVertex(out, DL_VertexData(p.x(), p.y(), 0, 0));
    dxf.writePolylineEnd(out);
}

void writeText(DL_Dxf& dxf, DL_WriterA& out, double x, double y, const QString& text)
{
    // Centred on (x, y) at its base line.
    dxf.writeText(out, DL_TextData(x, y, 0, x, y, 0, kTextHeight, 1, 0, 1, 0, text.toStdString(), "Standard", 0),
                  on("TEXT"));
}

void writeTables(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks)
{
    dxf.writeHeader(out);
    out.dxfString(9, "$INSUNITS");
    out.dxfInt(70, kMetres);
    out.dxfString(9, "$MEASUREMENT");
    out.dxfInt(70, 1);
    out.sectionEnd();

    out.sectionTables();
    dxf.writeVPort(out);
    out.tableLinetypes(3);
    dxf.writeLinetype(out, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    out.tableEnd();
    out.tableLayers(int(std::size(kLayers)));
    for (const Layer& layer : kLayers)
        dxf.writeLayer(out, DL_LayerData(layer.name, 0), DL_Attributes("", layer.colour, -3, "CONTINUOUS", 1.0));
    out.tableEnd();
    out.tableStyle(1);
    dxf.writeStyle(out, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, kTextHeight, "txt", ""));
    out.tableEnd();
    dxf.writeView(out);
    dxf.writeUcs(out);
    out.tableAppid(1);
    dxf.writeAppid(out, "ACAD");
    out.tableEnd();
    dxf.writeDimStyle(out, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(out);
    for (const std::string& block : blocks)
        dxf.writeBlockRecord(out, block);
    out.tableEnd();
    out.sectionEnd();
}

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
    dxf.writeLine(out, DL_LineData(left, placed.datum, 0, right, placed.datum, 0), on("GRID"));
    dxf.writeLine(out, DL_LineData(0, placed.datum, 0, 0, high, 0), on("GRID"));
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
        writeText(dxf, out, centre, bottom + kMargin + 1.5 * kTextHeight,
                  QStringLiteral("Chainage ") + placed[i].chainage);
        writeText(dxf, out, centre, bottom + kMargin, QStringLiteral("Datum ") + number(placed[i].datum, 3));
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
    if (quantity().checkLevels()) {
        *error = QStringLiteral("The level check found bad levels in the section; nothing was exported.");
        return false;
    }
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
    writeTables(dxf, *out, blocks);
    out->sectionBlocks();
    for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(*out, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(*out, space);
    }

    std::vector<Placed> placed;
    placed.reserve(list.size());
    if (m_document.session().useExecutedLevels()) {
        if (!drawEach(dxf, *out, blocks, list, placed, progress)) {
            file.cancel();
            *error = QStringLiteral("The level check found bad levels in the section; nothing was exported.");
            return false;
        }
    } else if (DrawingListener listener(dxf, *out, blocks, list, placed); !m_document.runQuantities(&listener)) {
        file.cancel();
        *error = QStringLiteral("The quantity run stopped (the error list says why); nothing was exported.");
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
    dxf.writeObjects(*out);
    dxf.writeObjectsEnd(*out);
    out->dxfEOF();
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
