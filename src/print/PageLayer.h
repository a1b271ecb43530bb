#pragma once

#include <QColor>
#include <QString>

// The pen, fill and font of one layer of a page drawing. A layer is made
// once per drawing and not changed afterwards.
struct PageLayer {
    // Pen styles in the order of the platform's codes (0 solid, 1 dash, ...).
    enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, None };
    // Fill styles by the platform's codes: 0 solid, 1 transparent.
    enum class FillStyle { Solid, Transparent };

    QColor foreColor = Qt::black;   // pen and text
    QColor fillColor = Qt::white;
    FillStyle fillStyle = FillStyle::Transparent;
    int drawWidth = 1;              // pen width in device pixels
    PenStyle drawStyle = PenStyle::Solid;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 8;               // points
};
