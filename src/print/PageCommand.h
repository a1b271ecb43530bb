#pragma once

#include <QString>

#include <vector>

// One call of a page drawing, in drawing units: choosing a layer or drawing
// a primitive. A page is planned as a list of these and then drawn on any
// target, so that the preview and the printout are one drawing and the plan
// can be checked without a screen.
struct PageCommand {
    enum class Kind { SetLayer, Box, SolidBox, Line, PolyLine, HText, Text };

    Kind kind = Kind::Line;
    int layer = 0;                  // SetLayer
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<double> points;     // PolyLine: triples (x, y, ignored)
    QString text;                   // HText, Text
    int format = 0;                 // HText: TextFlag bits; Text: angle in degrees

    static PageCommand setLayer(int index)
    {
        PageCommand c;
        c.kind = Kind::SetLayer;
        c.layer = index;
        return c;
    }
    static PageCommand shape(Kind kind, float x1, float y1, float x2, float y2)
    {
        PageCommand c;
        c.kind = kind;
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
        return c;
    }
    static PageCommand polyLine(std::vector<double> points)
    {
        PageCommand c;
        c.kind = Kind::PolyLine;
        c.points = std::move(points);
        return c;
    }
    static PageCommand hText(float x1, float y1, float x2, float y2, const QString& text, int format)
    {
        PageCommand c = shape(Kind::HText, x1, y1, x2, y2);
        c.text = text;
        c.format = format;
        return c;
    }
    static PageCommand textAt(float x, float y, const QString& text, int angle)
    {
        PageCommand c = shape(Kind::Text, x, y, x, y);
        c.text = text;
        c.format = angle;
        return c;
    }
};
