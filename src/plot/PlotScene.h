#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// What one drawing of the section viewer puts on its surface, in plot units
// (x to the right, y upwards from the bottom-left corner of the surface).
// The layouts compute it without a screen; ScenePainter only draws it.
struct PlotScene {
    struct Segment {
        QPointF from;
        QPointF to;
        QColor colour;
    };
    struct Polyline {
        QList<QPointF> points;
        QColor colour;
    };
    // Horizontal text has its first line's top-left corner at `at` and wraps
    // at spaces to wrapWidth plot units (one line when wrapWidth <= 0).
    // Vertical text reads upwards; `at` is its reference corner, the top-left
    // corner of the unrotated text.
    struct Text {
        QString text;
        QPointF at;
        QColor colour;
        double wrapWidth = 0;
        bool vertical = false;
    };

    // Size of the surface in plot units.
    double width = 0;
    double height = 0;
    QList<Segment> segments;
    QList<Polyline> polylines;
    QList<Text> texts;

    void segment(QPointF from, QPointF to, const QColor& colour) { segments.append({from, to, colour}); }
    void text(const QString& s, QPointF at, const QColor& colour, double wrapWidth = 0)
    {
        texts.append({s, at, colour, wrapWidth, false});
    }
    void verticalText(const QString& s, QPointF at, const QColor& colour) { texts.append({s, at, colour, 0, true}); }
    // Joined segments through the points; nothing for fewer than two.
    void polyline(const QList<QPointF>& points, const QColor& colour)
    {
        if (points.size() >= 2)
            polylines.append({points, colour});
    }
};
