#pragma once

#include "print/PageCommand.h"
#include "print/PageLayer.h"

#include <QFlags>
#include <QMarginsF>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

class QPainter;

// A drawing page measured in millimetres over any paint device: the preview
// picture or a printer (a PDF file is one). The primitives take millimetres,
// multiply them by the drawing scale and turn them into device units by the
// same formulas on every target, so that preview and printout are one
// drawing:
//   lines and boxes   twips  = mm x 56.693 x scale, then device = twips x dpi / 1440
//   text              device = mm x (dpi / 96) x 3.7795 x scale
// Device coordinates are rounded to whole units before use.
class PageSurface {
public:
    // Rectangle text layout flags, by the bits of the platform's DrawText.
    enum class TextFlag {
        Center = 0x1,
        Right = 0x2,
        VCenter = 0x4,   // only with SingleLine
        Bottom = 0x8,    // only with SingleLine
        WordBreak = 0x10,
        SingleLine = 0x20,
    };
    Q_DECLARE_FLAGS(TextFormat, TextFlag)

    static constexpr float kTwipsPerMm = 56.693f;        // 1440 / 25.4
    static constexpr float kScreenPixelsPerMm = 3.7795f; // 96 / 25.4
    static constexpr double kTwipsPerInch = 1440.0;
    static constexpr double kScreenDpi = 96.0;
    static constexpr float kDrawingScale = 6.0f;
    static constexpr int kMaxLayers = 10;
    // The largest page whose twip size fits a 16-bit integer.
    static constexpr int kMaxPageMm = 577;

    // Where the primitives draw: a painter open on the target device, whose
    // origin is the top-left corner of the page, and the device's dots per
    // inch. Without a painter the primitives draw nothing.
    void setTarget(QPainter* painter, double dpiX, double dpiY);

    // Begins a drawing: records the page and its margins (which no primitive
    // applies) and empties the layer table. Sizes are clamped to 1..577 mm.
    void setPage(int widthMm, int heightMm, float leftMargin, float topMargin, float rightMargin,
                 float bottomMargin);
    // The page in twips, each side rounded: 297 x 210 mm give 16838 x 11906.
    QSize pageSizeTwips() const { return m_pageTwips; }
    static QSize pageSizeTwips(int widthMm, int heightMm);
    QMarginsF margins() const { return m_margins; }

    // Adds a layer; its index, or -1 when the table already holds ten.
    int createLayer(const PageLayer& layer);
    int layerCount() const { return m_layerCount; }
    // Makes the layer current; an index outside the table is ignored.
    void setLayer(int index);
    int currentLayer() const { return m_current; }
    // The fill style that box outlines use: transparent except while a solid
    // box is being drawn.
    PageLayer::FillStyle targetFillStyle() const { return m_targetFill; }

    void drawBox(float x1, float y1, float x2, float y2);
    void drawSolidBox(float x1, float y1, float x2, float y2);
    void drawLine(float x1, float y1, float x2, float y2);
    // Points as triples (x, y, ignored); fewer than two points draw nothing.
    void drawPolyLine(const std::vector<double>& points);
    // Text laid out in the rectangle; an empty format means Center | Bottom.
    void drawHText(float x1, float y1, float x2, float y2, const QString& text, TextFormat format);
    // Text whose unrotated top-left corner is (x, y), its base line turned
    // angleDegrees counter-clockwise.
    void drawText(float x, float y, const QString& text, int angleDegrees);
    void draw(const PageCommand& command);

    // Lengths on the target before rounding.
    double twipsX(float mm) const { return double(mm) * kTwipsPerMm * kDrawingScale; }
    double twipsY(float mm) const { return double(mm) * kTwipsPerMm * kDrawingScale; }
    int lineX(float mm) const;
    int lineY(float mm) const;
    int textX(float mm) const;
    int textY(float mm) const;
    // The font height of the current layer in device pixels.
    int fontPixelHeight() const;

private:
    void applyPen();
    void outline(float x1, float y1, float x2, float y2);

    QPainter* m_painter = nullptr;
    double m_dpiX = kScreenDpi;
    double m_dpiY = kScreenDpi;
    QSize m_pageTwips;
    QMarginsF m_margins;
    std::array<PageLayer, kMaxLayers> m_layers{};
    int m_layerCount = 0;
    int m_current = 0;
    PageLayer::FillStyle m_targetFill = PageLayer::FillStyle::Transparent;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageSurface::TextFormat)
