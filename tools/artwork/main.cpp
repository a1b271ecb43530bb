// Draws the toolbar icons (PNG), the typical canal section picture and the
// About picture (PNG, converted to GIF by make-artwork).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kInk(40, 48, 60);
const QColor kBlue(38, 102, 186);
const QColor kWater(96, 160, 226);
const QColor kEarth(176, 128, 74);
const QColor kEarthLight(222, 190, 140);
const QColor kGreen(46, 150, 64);
const QColor kRed(204, 48, 40);
const QColor kPaper(252, 252, 248);
const QColor kYellow(240, 196, 70);

QPen pen(const QColor& c, double w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void sheet(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

void lines(QPainter& p, const QRectF& r, int n)
{
    p.setPen(pen(QColor(120, 130, 150), 1.2));
    for (int i = 0; i < n; ++i) {
        const double y = r.top() + 8 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// Icons are drawn on a 32-unit grid.
using Draw = std::function<void(QPainter&)>;

void open(QPainter& p)
{
    p.setPen(pen(QColor(150, 110, 20), 1.4));
    p.setBrush(QColor(214, 164, 40));
    p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {14, 11}, {27, 11}, {27, 26}, {3, 26}}));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{7, 15}, {30, 15}, {26, 26}, {3, 26}}));
}

void save(QPainter& p)
{
    p.setPen(pen(QColor(20, 50, 110), 1.4));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(200, 210, 225));
    p.drawRect(QRectF(8, 18, 16, 10));
    p.setBrush(QColor(20, 50, 110));
    p.drawRect(QRectF(18, 6, 3, 5));
}

void print(QPainter& p)
{
    sheet(p, QRectF(9, 3, 14, 12));
    p.setPen(pen(kInk, 1.4));
    p.setBrush(QColor(170, 176, 186));
    p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 20, 16, 9));
    lines(p, QRectF(8, 15, 16, 12), 2);
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 17), 1.3, 1.3);
}

void box(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(pen(QColor(110, 70, 30), 1.3));
    p.setBrush(c);
    p.drawRect(r);
    p.drawLine(QPointF(r.left(), r.top() + 3), QPointF(r.right(), r.top() + 3));
    p.setPen(pen(QColor(230, 210, 170), 1.6));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + 3));
}

void packages(QPainter& p)
{
    box(p, QRectF(3, 16, 13, 12), kEarth);
    box(p, QRectF(16, 16, 13, 12), QColor(196, 146, 86));
    box(p, QRectF(9, 4, 14, 12), QColor(206, 160, 100));
}

void cut(QPainter& p)
{
    p.setPen(pen(QColor(120, 126, 136), 2.2));
    p.drawLine(QPointF(9, 3), QPointF(20, 21));
    p.drawLine(QPointF(23, 3), QPointF(12, 21));
    p.setPen(pen(kRed, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 25), 4, 4);
    p.drawEllipse(QPointF(22, 25), 4, 4);
}

void copy(QPainter& p)
{
    sheet(p, QRectF(4, 3, 15, 19));
    lines(p, QRectF(4, 3, 15, 19), 3);
    sheet(p, QRectF(13, 10, 15, 19));
    lines(p, QRectF(13, 10, 15, 19), 3);
}

void paste(QPainter& p)
{
    p.setPen(pen(QColor(110, 70, 30), 1.4));
    p.setBrush(kEarth);
    p.drawRoundedRect(QRectF(4, 5, 19, 24), 2, 2);
    p.setBrush(QColor(170, 176, 186));
    p.drawRoundedRect(QRectF(9, 2, 9, 6), 1.5, 1.5);
    sheet(p, QRectF(14, 12, 14, 17));
    lines(p, QRectF(14, 12, 14, 17), 3);
}

void arrowHead(QPainter& p, QPointF tip, double angle, const QColor& c, double size = 6)
{
    const double a1 = angle + 2.6, a2 = angle - 2.6;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({tip, tip + QPointF(std::cos(a1), std::sin(a1)) * size,
                             tip + QPointF(std::cos(a2), std::sin(a2)) * size}));
}

void undo(QPainter& p)
{
    QPainterPath path;
    path.moveTo(9, 12);
    path.cubicTo(20, 6, 30, 12, 26, 22);
    path.cubicTo(24, 27, 18, 28, 14, 27);
    p.setPen(pen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    arrowHead(p, QPointF(5, 14), -0.45, kBlue, 9);
}

void find(QPainter& p)
{
    p.setPen(pen(kInk, 3.2));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(pen(kInk, 2));
    QRadialGradient g(QPointF(11, 10), 10);
    g.setColorAt(0, QColor(235, 245, 255));
    g.setColorAt(1, QColor(160, 200, 240));
    p.setBrush(g);
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void help(QPainter& p)
{
    QRadialGradient g(QPointF(12, 10), 16);
    g.setColorAt(0, QColor(110, 170, 240));
    g.setColorAt(1, kBlue);
    p.setPen(pen(QColor(20, 50, 110), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

void add(QPainter& p)
{
    p.setPen(pen(QColor(20, 100, 36), 1.2));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{12, 4}, {20, 4}, {20, 12}, {28, 12}, {28, 20}, {20, 20}, {20, 28},
                             {12, 28}, {12, 20}, {4, 20}, {4, 12}, {12, 12}}));
}

void deleteIcon(QPainter& p)
{
    p.setPen(pen(QColor(130, 20, 16), 7));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
    p.setPen(pen(kRed, 4.4));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void canalSection(QPainter& p, const QRectF& r)
{
    // Ground, banks and the water of a trapezoidal canal inside r.
    const double w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPolygonF earth({{x, y + h * 0.55}, {x + w * 0.12, y + h * 0.55}, {x + w * 0.22, y + h * 0.2},
                     {x + w * 0.32, y + h * 0.2}, {x + w * 0.42, y + h * 0.85}, {x + w * 0.58, y + h * 0.85},
                     {x + w * 0.68, y + h * 0.2}, {x + w * 0.78, y + h * 0.2}, {x + w * 0.88, y + h * 0.55},
                     {x + w, y + h * 0.55}, {x + w, y + h}, {x, y + h}});
    p.setPen(pen(QColor(110, 70, 30), 1.2));
    p.setBrush(kEarthLight);
    p.drawPolygon(earth);
    p.setPen(Qt::NoPen);
    p.setBrush(kWater);
    p.drawPolygon(QPolygonF({{x + w * 0.355, y + h * 0.4}, {x + w * 0.645, y + h * 0.4},
                             {x + w * 0.58, y + h * 0.85}, {x + w * 0.42, y + h * 0.85}}));
}

void profile(QPainter& p)
{
    canalSection(p, QRectF(1, 7, 30, 20));
    p.setPen(pen(kRed, 1.2));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
}

void designLevels(QPainter& p)
{
    p.setPen(pen(kInk, 1.2));
    p.drawLine(QPointF(3, 28), QPointF(29, 28));
    p.drawLine(QPointF(3, 28), QPointF(3, 4));
    p.setPen(pen(kRed, 2.2));
    p.drawLine(QPointF(5, 9), QPointF(28, 19));
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    for (const QPointF& pt : {QPointF(5, 9), QPointF(16.5, 14), QPointF(28, 19)})
        p.drawEllipse(pt, 2.2, 2.2);
}

void ground(QPainter& p, bool dots)
{
    QPolygonF line({{3, 18}, {8, 14}, {13, 17}, {18, 12}, {23, 15}, {29, 11}});
    QPolygonF area(line);
    area << QPointF(29, 29) << QPointF(3, 29);
    p.setPen(Qt::NoPen);
    p.setBrush(kEarthLight);
    p.drawPolygon(area);
    p.setPen(pen(QColor(110, 70, 30), 1.8));
    p.drawPolyline(line);
    if (dots) {
        p.setBrush(kGreen);
        p.setPen(pen(QColor(20, 100, 36), 1));
        for (const QPointF& pt : line)
            p.drawEllipse(pt, 2, 2);
    }
}

void initialLevels(QPainter& p)
{
    ground(p, true);
    p.setPen(pen(kInk, 1.4));
    p.drawLine(QPointF(18, 12), QPointF(18, 3));
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({{18, 3}, {25, 5}, {18, 7}}));
}

void initialSet(QPainter& p)
{
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 16, 26));
    p.setPen(pen(kBlue, 2));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(6, 7 + i * 5), QPointF(8 + i * 2, 7 + i * 5));
    p.setPen(pen(kGreen, 2.6));
    p.drawLine(QPointF(25, 5), QPointF(25, 25));
    arrowHead(p, QPointF(25, 29), 1.5708, kGreen, 7);
}

void lsection(QPainter& p)
{
    ground(p, false);
    p.setPen(pen(kBlue, 2));
    p.drawLine(QPointF(3, 15), QPointF(29, 20));
    p.setPen(pen(kInk, 1));
    for (int x = 5; x <= 29; x += 6)
        p.drawLine(QPointF(x, 26), QPointF(x, 29));
}

void xsection(QPainter& p)
{
    canalSection(p, QRectF(1, 6, 30, 22));
    p.setPen(pen(kRed, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1, 17}, {8, 15}, {14, 16}, {20, 14}, {26, 15}, {31, 13}}));
}

void quantityReport(QPainter& p)
{
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 3, 26, 26));
    p.setBrush(QColor(128, 128, 255));
    p.drawRect(QRectF(3, 3, 26, 6));
    p.setPen(pen(QColor(150, 160, 180), 1));
    for (int y = 14; y < 29; y += 5)
        p.drawLine(QPointF(4, y), QPointF(28, y));
    p.drawLine(QPointF(12, 9), QPointF(12, 29));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(kRed);
    p.drawText(QRectF(13, 10, 16, 19), Qt::AlignCenter, QString(QChar(0x03A3)));
}

void appIcon(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, 32);
    sky.setColorAt(0, QColor(120, 180, 240));
    sky.setColorAt(1, QColor(220, 236, 250));
    p.setPen(pen(QColor(20, 50, 110), 1.2));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setClipRect(QRectF(1.6, 1.6, 28.8, 28.8));
    canalSection(p, QRectF(0, 10, 32, 22));
}

void writeIcon(const QString& dir, const QString& name, const Draw& draw)
{
    const int px = 48;
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(px / 32.0, px / 32.0);
    draw(p);
    p.end();
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// An arrowed dimension line with its label in the middle.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& label, QPointF labelOffset = {})
{
    p.setPen(pen(kInk, 1.2));
    p.drawLine(a, b);
    const double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
    arrowHead(p, a, angle + M_PI, kInk, 8);
    arrowHead(p, b, angle, kInk, 8);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    const QPointF mid = (a + b) / 2 + labelOffset;
    const QRectF r(mid.x() - 40, mid.y() - 11, 80, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    const double tw = p.fontMetrics().horizontalAdvance(label) + 8;
    p.drawRect(QRectF(mid.x() - tw / 2, mid.y() - 10, tw, 20));
    p.setPen(QColor(150, 20, 20));
    p.drawText(r, Qt::AlignCenter, label);
}

// labelOffset moves the label from its place above the mark; nAbove puts
// the "n" inside the triangle, for slopes that fall away under the mark.
void slopeMark(QPainter& p, QPointF at, bool leftSide, const QString& label, QPointF labelOffset = {},
               bool nAbove = false)
{
    // The little triangle that says "1 vertical to n horizontal".
    const double dx = leftSide ? -34 : 34;
    p.setPen(pen(kInk, 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(at, at + QPointF(dx, 0));
    p.drawLine(at + QPointF(dx, 0), at + QPointF(dx, -22));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(at.x() + dx / 2 - 12, nAbove ? at.y() - 15 : at.y() + 1, 24, 14), Qt::AlignCenter,
               QStringLiteral("n"));
    p.drawText(QRectF(at.x() + dx + (leftSide ? -14 : 2), at.y() - 18, 12, 14), Qt::AlignCenter, QStringLiteral("1"));
    QFont b(QStringLiteral("DejaVu Sans"));
    b.setBold(true);
    b.setPixelSize(15);
    p.setFont(b);
    p.setPen(QColor(150, 20, 20));
    p.drawText(QRectF(at.x() + dx * 1.15 - 50, at.y() - 46, 100, 20).translated(labelOffset), Qt::AlignCenter, label);
}

void canalPicture(const QString& path)
{
    const int W = 720, H = 400;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(18);
    p.setFont(title);
    p.setPen(kInk);
    p.drawText(QRectF(0, 10, W, 26), Qt::AlignCenter, QStringLiteral("Typical canal section"));

    // Levels (pixels): bank top, full supply, natural ground, bed. The bed
    // lies below the ground, so the channel is partly dug and partly built up
    // between the banks, as a canal usually is.
    const double yTop = 140, yWater = 185, yGround = 238, yBed = 280;
    const double cx = W / 2.0, halfBed = 62, inner = 84, bank = 56;
    const double xBedL = cx - halfBed, xBedR = cx + halfBed;
    const double xInL = xBedL - inner, xInR = xBedR + inner;         // top of the inner slopes
    const double xBankL = xInL - bank, xBankR = xInR + bank;         // outer edge of the bank top
    const double outer = (yGround - yTop) * 1.3;
    const double xToeL = xBankL - outer, xToeR = xBankR + outer;     // toe of the outer slopes
    auto innerAt = [&](double y, bool left) {
        const double d = inner * (yBed - y) / (yBed - yTop);
        return left ? xBedL - d : xBedR + d;
    };

    QLinearGradient soil(0, yGround, 0, H - 44);
    soil.setColorAt(0, QColor(214, 186, 140));
    soil.setColorAt(1, QColor(240, 226, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(soil);
    p.drawPolygon(QPolygonF({{20, yGround}, {innerAt(yGround, true), yGround}, {xBedL, yBed}, {xBedR, yBed},
                             {innerAt(yGround, false), yGround}, {W - 20, yGround}, {W - 20, H - 44},
                             {20, H - 44}}));
    // The banks, built up above the ground.
    p.setBrush(QColor(205, 160, 100));
    p.setPen(pen(QColor(110, 70, 30), 1.2));
    p.drawPolygon(QPolygonF({{xToeL, yGround}, {xBankL, yTop}, {xInL, yTop}, {innerAt(yGround, true), yGround}}));
    p.drawPolygon(QPolygonF({{xToeR, yGround}, {xBankR, yTop}, {xInR, yTop}, {innerAt(yGround, false), yGround}}));
    // Water up to full supply.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 196, 240));
    p.drawPolygon(QPolygonF({{innerAt(yWater, true), yWater}, {innerAt(yWater, false), yWater}, {xBedR, yBed},
                             {xBedL, yBed}}));
    p.setPen(pen(kBlue, 2));
    p.drawLine(QPointF(innerAt(yWater, true), yWater), QPointF(innerAt(yWater, false), yWater));
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{cx - 40, yWater - 1}, {cx - 48, yWater - 12}, {cx - 32, yWater - 12}}));
    // The design line.
    p.setPen(pen(QColor(110, 70, 30), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{xToeL, yGround}, {xBankL, yTop}, {xInL, yTop}, {xBedL, yBed}, {xBedR, yBed},
                              {xInR, yTop}, {xBankR, yTop}, {xToeR, yGround}}));
    p.setPen(QPen(QColor(110, 70, 30), 1.2, Qt::DashLine));
    p.drawLine(QPointF(20, yGround), QPointF(xToeL, yGround));
    p.drawLine(QPointF(xToeR, yGround), QPointF(W - 20, yGround));
    p.drawLine(QPointF(innerAt(yGround, true), yGround), QPointF(innerAt(yGround, false), yGround));
    QFont ground(QStringLiteral("DejaVu Sans"));
    ground.setPixelSize(12);
    p.setFont(ground);
    p.setPen(QColor(110, 70, 30));
    // Below the ground line, clear of the bank that rises from it.
    p.drawText(QPointF(24, yGround + 16), QStringLiteral("natural ground"));

    // Centre line: from below its label to the foot of the ground, broken
    // where the bed width is written, so that no line runs through a label.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(kRed);
    const QRectF clLabel(cx - 30, 40, 60, 16);
    p.drawText(clLabel, Qt::AlignCenter, QStringLiteral("CL"));
    QPen cl(kRed, 1.2, Qt::DashDotLine);
    p.setPen(cl);
    const double bwLabelTop = yBed + 28 - 12, bwLabelBottom = yBed + 28 + 12;
    p.drawLine(QPointF(cx, clLabel.bottom() + 4), QPointF(cx, bwLabelTop));
    p.drawLine(QPointF(cx, bwLabelBottom), QPointF(cx, H - 46));

    // Dimensions.
    dimension(p, QPointF(xBedL, yBed + 28), QPointF(xBedR, yBed + 28), QStringLiteral("BW"));
    p.setPen(QPen(kInk, 0.8, Qt::DotLine));
    p.drawLine(QPointF(xBedL, yBed), QPointF(xBedL, yBed + 34));
    p.drawLine(QPointF(xBedR, yBed), QPointF(xBedR, yBed + 34));
    const double xDim = cx + 40;
    p.drawLine(QPointF(xDim - 6, yTop), QPointF(xInR, yTop));
    // Its label above the natural-ground line that crosses the canal.
    dimension(p, QPointF(xDim, yWater), QPointF(xDim, yBed), QStringLiteral("FSD"), QPointF(26, -14));
    dimension(p, QPointF(xDim, yTop), QPointF(xDim, yWater), QStringLiteral("FB"), QPointF(20, 0));
    p.setPen(QPen(kInk, 0.8, Qt::DotLine));
    p.drawLine(QPointF(xBankL, yTop), QPointF(xBankL, yTop - 34));
    p.drawLine(QPointF(xInL, yTop), QPointF(xInL, yTop - 34));
    dimension(p, QPointF(xBankL, yTop - 26), QPointF(xInL, yTop - 26), QStringLiteral("TW"));
    p.setPen(QPen(kInk, 0.8, Qt::DotLine));
    p.drawLine(QPointF(xBankR, yTop), QPointF(xBankR, yTop - 34));
    p.drawLine(QPointF(xInR, yTop), QPointF(xInR, yTop - 34));
    dimension(p, QPointF(xInR, yTop - 26), QPointF(xBankR, yTop - 26), QStringLiteral("TW"));

    // Slopes: inner (SSI) and outer (SRS, left and right).
    // High enough on the inner slopes that their "n" stays above the water line.
    const double ySsi = yTop + 26;
    slopeMark(p, QPointF(innerAt(ySsi, true), ySsi), false, QStringLiteral("SSI"));
    // Its label stands on the bank, clear of the line that carries the bank
    // top across to the free-board dimension and of the FB label.
    slopeMark(p, QPointF(innerAt(ySsi, false), ySsi), true, QStringLiteral("SSI"), QPointF(84, 28));
    const double yMid = (yTop + yGround) / 2;
    const double tOut = (yMid - yTop) / (yGround - yTop);
    slopeMark(p, QPointF(xBankL + (xToeL - xBankL) * tOut, yMid), true, QStringLiteral("SRS_LEFT"), {}, true);
    slopeMark(p, QPointF(xBankR + (xToeR - xBankR) * tOut, yMid), false, QStringLiteral("SRS_RIGHT"), {}, true);

    // Legend.
    p.setFont(small);
    p.setPen(kInk);
    const QStringList legend = {
        QStringLiteral("BW  bed width"), QStringLiteral("FSD  full supply depth"), QStringLiteral("FB  free board"),
        QStringLiteral("SSI  inner side slope (1 : n)"), QStringLiteral("TW  bank top width"),
        QStringLiteral("SRS  outer side slope, left / right (1 : n)")};
    const double ly = H - 28;
    p.drawText(QPointF(28, ly), legend[0] + QStringLiteral("     ") + legend[1] + QStringLiteral("     ") + legend[2]);
    p.drawText(QPointF(28, ly + 18), legend[3] + QStringLiteral("     ") + legend[4] + QStringLiteral("     ") + legend[5]);
    p.end();
    image.save(path);
}

void aboutPicture(const QString& path)
{
    const int W = 500, H = 280;
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(28, 72, 140));
    sky.setColorAt(0.55, QColor(120, 176, 228));
    sky.setColorAt(1, QColor(236, 244, 252));
    p.fillRect(image.rect(), sky);

    // A canal running into the distance.
    const double horizon = 150;
    QPolygonF land({{0, horizon}, {W, horizon}, {W, H}, {0, H}});
    QLinearGradient field(0, horizon, 0, H);
    field.setColorAt(0, QColor(150, 170, 96));
    field.setColorAt(1, QColor(106, 138, 62));
    p.setPen(Qt::NoPen);
    p.setBrush(field);
    p.drawPolygon(land);
    const double vx = 330;
    p.setBrush(QColor(196, 156, 98));
    p.drawPolygon(QPolygonF({{vx - 6, horizon}, {vx + 6, horizon}, {W + 120, H}, {40, H}}));
    p.setBrush(QColor(226, 196, 140));
    p.drawPolygon(QPolygonF({{vx - 4, horizon}, {vx + 4, horizon}, {W + 60, H}, {110, H}}));
    QLinearGradient water(0, horizon, 0, H);
    water.setColorAt(0, QColor(150, 200, 240));
    water.setColorAt(1, QColor(46, 116, 196));
    p.setBrush(water);
    p.drawPolygon(QPolygonF({{vx - 2, horizon}, {vx + 2, horizon}, {W - 20, H}, {190, H}}));

    // Title band.
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(22, 22, 300, 104), 8, 8);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(44);
    p.setFont(title);
    p.setPen(QColor(20, 52, 100));
    p.drawText(QRectF(40, 26, 280, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvelta"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(40, 60, 80));
    p.drawText(QRectF(42, 80, 280, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Earthworks design and quantities"));
    p.drawText(QRectF(42, 100, 280, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("for canals and roads"));

    // Clear band at the bottom right for the version label.
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(W - 214, H - 64, 200, 30), 6, 6);
    p.setPen(QColor(255, 255, 255, 230));
    QFont hint(QStringLiteral("DejaVu Sans"));
    hint.setPixelSize(11);
    p.setFont(hint);
    p.drawText(QRectF(0, H - 20, W - 14, 16), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Click or press a key to close"));
    p.end();
    image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvelta-artwork OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString icons = QDir(out).filePath(QStringLiteral("icons"));
    QDir().mkpath(icons);
    const std::pair<const char*, Draw> all[] = {
        {"Open", open}, {"Save", save}, {"Print", print}, {"Packages", packages}, {"Cut", cut},
        {"Copy", copy}, {"Paste", paste}, {"Undo", undo}, {"Find", find}, {"Help", help},
        {"Add", add}, {"Delete", deleteIcon}, {"Profile", profile}, {"DesignLevels", designLevels},
        {"InitialLevels", initialLevels}, {"InitialSet", initialSet}, {"Lsection", lsection},
        {"Xsection", xsection}, {"QuantityReport", quantityReport}, {"Orvelta", appIcon},
    };
    for (const auto& [name, draw] : all)
        writeIcon(icons, QString::fromLatin1(name), draw);
    canalPicture(QDir(out).filePath(QStringLiteral("Canal.png")));
    aboutPicture(QDir(out).filePath(QStringLiteral("About.png")));
    return 0;
}
