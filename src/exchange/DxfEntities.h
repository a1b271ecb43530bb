#pragma once

#include <QPointF>
#include <QString>

#include <string>
#include <vector>

class DL_Attributes;
class DL_Dxf;
class DL_WriterA;

// What the DXF drawings share, as dxflib writes it (AutoCAD 2000, model
// space, drawing units metres): the layers and tables, lines and texts on a
// layer, and the numbers of the texts.
namespace DxfEntities {

// AutoCAD colour indexes; kByLayer: the colour the layer gives.
constexpr int kByLayer = 256;

// "0" and GROUND (green), DESIGN (red), EXECUTED (blue), TEXT (white),
// GRID (grey), FRAME (yellow).
struct Layer {
    const char* name;
    int colour;
};
const std::vector<Layer>& layers();

DL_Attributes on(const char* layer, int colour = kByLayer);
// The value with that many decimals, "." as the decimal point; never "-0.000".
QString number(double value, int decimals);

// The header (metres), the tables with the layers, the text style
// "Standard" and a block record for every block named; then the blocks
// section up to the drawing's own blocks.
void writeStart(DL_Dxf& dxf, DL_WriterA& out, const std::vector<std::string>& blocks);
// The objects and the end of the file, after the entities section.
void writeEnd(DL_Dxf& dxf, DL_WriterA& out);

// A polyline of two points or more (fewer draw nothing).
void writePolyline(DL_Dxf& dxf, DL_WriterA& out, const std::vector<QPointF>& points, const char* layer,
                   bool closed = false, int colour = kByLayer);
void writeLine(DL_Dxf& dxf, DL_WriterA& out, QPointF from, QPointF to, const char* layer);

// Where (x, y) lies on the text: its base line's centre or ends, or the
// middle of its height at an end.
enum class Anchor { BaseCentre, BaseLeft, BaseRight, MiddleLeft, MiddleRight };
// On layer TEXT, turned by angle degrees anticlockwise about (x, y).
void writeText(DL_Dxf& dxf, DL_WriterA& out, QPointF at, const QString& text, double height,
               Anchor anchor = Anchor::BaseCentre, double angle = 0);

} // namespace DxfEntities
