#include "exchange/DxfEntities.h"

#include <dl_dxf.h>

#include <cmath>

namespace DxfEntities {

namespace {

// dxflib's line weight "as the layer says".
constexpr int kWidthByLayer = -1;
// $INSUNITS: metres.
constexpr int kMetres = 6;

} // namespace

const std::vector<Layer>& layers()
{
    static const std::vector<Layer> list = {
        {"0", 7},    {"GROUND", 3}, {"DESIGN", 1}, {"EXECUTED", 5},
        {"TEXT", 7}, {"GRID", 8},   {"FRAME", 2},
    };
    return list;
}

DL_Attributes on(const char* layer, int colour)
{
    return DL_Attributes(layer, colour, kWidthByLayer, "BYLAYER", 1.0);
}

QString number(double value, int decimals)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return QString::number(value, 'f', decimals);
}

void writeStart(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks)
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
    out.tableLayers(int(layers().size()));
    for (const Layer& layer : layers())
        dxf.writeLayer(out, DL_LayerData(layer.name, 0), DL_Attributes("", layer.colour, -3, "CONTINUOUS", 1.0));
    out.tableEnd();
    // Height 0: every text gives its own.
    out.tableStyle(1);
    dxf.writeStyle(out, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 0.0, "txt", ""));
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

    out.sectionBlocks();
    for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(out, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(out, space);
    }
}

void writeEnd(DL_Dxf& dxf, DL_WriterA& out)
{
    dxf.writeObjects(out);
    dxf.writeObjectsEnd(out);
    out.dxfEOF();
}

void writePolyline(DL_Dxf& dxf, DL_WriterA& out, const std::vector<QPointF>& points, const char* layer, bool closed,
                   int colour)
{
    if (points.size() < 2)
        return;
    dxf.writePolyline(out, DL_PolylineData(int(points.size()), 0, 0, closed ? 1 : 0), on(layer, colour));
    for (const QPointF& p : points)
        dxf.writeVertex(out, DL_VertexData(p.x(), p.y(), 0, 0));
    dxf.writePolylineEnd(out);
}

void writeLine(DL_Dxf& dxf, DL_WriterA& out, QPointF from, QPointF to, const char* layer)
{
    dxf.writeLine(out, DL_LineData(from.x(), from.y(), 0, to.x(), to.y(), 0), on(layer));
}

void writeText(DL_Dxf& dxf, DL_WriterA& out, QPointF at, const QString& text, double height, Anchor anchor,
               double angle)
{
    // DXF justification: horizontal 0 left, 1 centre, 2 right; vertical 0
    // base line, 2 middle.
    int horizontal = 1;
    int vertical = 0;
    switch (anchor) {
    case Anchor::BaseCentre:
        break;
    case Anchor::BaseLeft:
        horizontal = 0;
        break;
    case Anchor::BaseRight:
        horizontal = 2;
        break;
    case Anchor::MiddleLeft:
        horizontal = 0;
        vertical = 2;
        break;
    case Anchor::MiddleRight:
        horizontal = 2;
        vertical = 2;
        break;
    }
    // dxflib takes the angle in radians.
    const double radians = angle * M_PI / 180.0;
    dxf.writeText(out,
                  DL_TextData(at.x(), at.y(), 0, at.x(), at.y(), 0, height, 1, 0, horizontal, vertical,
                              text.toStdString(), "Standard", radians),
                  on("TEXT"));
}

} // namespace DxfEntities
