#include "TestRegistry.h"

#include "print/PageSurface.h"
#include "print/PreviewLayout.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// A white picture at the given resolution with a surface drawing on it.
struct Canvas {
    QImage image;
    QPainter painter;
    PageSurface surface;

    Canvas(int width, int height, double dpi) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        surface.setTarget(&painter, dpi, dpi);
        surface.setPage(297, 210, 1, 1, 1, 1);
        PageLayer black;
        black.fillColor = QColor(255, 0, 0);
        black.fillStyle = PageLayer::FillStyle::Solid;
        surface.createLayer(black);
        surface.setLayer(0);
    }
    QImage finish()
    {
        painter.end();
        return image;
    }
};

// The bounding box of the pixels that are not white.
QRect inked(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class PageSurfaceTest : public QObject {
    Q_OBJECT
private slots:
    void pageSizeInTwips_data()
    {
        QTest::addColumn<int>("widthMm");
        QTest::addColumn<int>("heightMm");
        QTest::addColumn<QSize>("twips");
        QTest::newRow("A4 landscape") << 297 << 210 << QSize(16838, 11906);
        QTest::newRow("A4 portrait") << 210 << 297 << QSize(11906, 16838);
        QTest::newRow("beyond 577 mm is held at 577") << 900 << 577 << QSize(32712, 32712);
    }
    void pageSizeInTwips()
    {
        QFETCH(int, widthMm);
        QFETCH(int, heightMm);
        QFETCH(QSize, twips);
        PageSurface surface;
        surface.setPage(widthMm, heightMm, 1, 2, 3, 4);
        QCOMPARE(surface.pageSizeTwips(), twips);
        QCOMPARE(surface.margins(), QMarginsF(1, 2, 3, 4));
    }

    // The preview picture of an A4 landscape page in a window narrower than
    // the page scrolls horizontally in steps of 250 twips and is centred
    // vertically where it fits.
    void previewScrollBars()
    {
        const QSize page(16838, 11906);
        const std::optional<PreviewLayout> narrow = PreviewLayout::compute(QSize(12000, 20000), page);
        QVERIFY(narrow);
        QVERIFY(narrow->horizontalVisible);
        QCOMPARE(narrow->horizontalMaximum, int(std::lround((16838 + 250 - 12000) / 250.0)));
        QCOMPARE(narrow->horizontalMaximum, 20);
        QVERIFY(!narrow->verticalVisible);
        QCOMPARE(narrow->picture, QPoint(0, (20000 - 11906) / 2));
        QCOMPARE(narrow->verticalBar, QRect(12000 - 260, 0, 260, 20000 - 260));
        QCOMPARE(narrow->horizontalBar, QRect(0, 20000 - 260, 12000 - 260, 260));
        QCOMPARE(narrow->printButton, QRect(12000 - 260, 20000 - 260, 260, 260));
        QCOMPARE(PreviewLayout::scrolledEdge(3), -750);

        const std::optional<PreviewLayout> wide = PreviewLayout::compute(QSize(20000, 8000), page);
        QVERIFY(wide && !wide->horizontalVisible && wide->verticalVisible);
        QCOMPARE(wide->picture.x(), (20000 - 16838) / 2);
        QCOMPARE(wide->verticalMaximum, int(std::lround((11906 + 250 - 8000) / 250.0)));

        QVERIFY(!PreviewLayout::compute(QSize(260, 5000), page));
    }

    // 10 mm at the drawing scale 6 is 3401.58 twips on every target: 227
    // pixels on the 96-dpi preview, 1417 dots on a 600-dpi printer.
    void lineLengthOnEveryTarget_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("lastDot");
        QTest::newRow("preview") << 96.0 << 227;
        QTest::newRow("600 dpi printer") << 600.0 << 1417;
    }
    void lineLengthOnEveryTarget()
    {
        QFETCH(double, dpi);
        QFETCH(int, lastDot);
        Canvas canvas(1500, 600, dpi);
        QVERIFY(std::fabs(canvas.surface.twipsX(10) - 3401.58) < 0.005);
        canvas.surface.drawLine(0, 1, 10, 1);
        const QImage image = canvas.finish();
        QCOMPARE(inked(image), QRect(0, canvas.surface.lineY(1), lastDot + 1, 1));
    }

    // A solid box is filled with the layer's fill colour; afterwards the
    // fill style is transparent again, so the next box is only an outline.
    void solidBoxLeavesFillTransparent()
    {
        Canvas canvas(800, 400, 96);
        canvas.surface.drawSolidBox(1, 1, 5, 5);
        QCOMPARE(canvas.surface.targetFillStyle(), PageLayer::FillStyle::Transparent);
        canvas.surface.drawBox(6, 1, 10, 5);
        const int solidMiddle = canvas.surface.lineX(3), boxMiddle = canvas.surface.lineX(8);
        const int y = canvas.surface.lineY(3);
        const QImage image = canvas.finish();
        QCOMPARE(image.pixel(solidMiddle, y), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(boxMiddle, y), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(canvas.surface.lineX(6), y), qRgb(0, 0, 0));
    }

    // Text at 90 degrees runs upward from its reference point; at 0 degrees
    // it runs to the right and hangs below it.
    void textAngle()
    {
        Canvas upright(800, 800, 96);
        upright.surface.drawText(10, 10, QStringLiteral("DISTANCE 123.456"), 90);
        const QPoint at(upright.surface.textX(10), upright.surface.textY(10));
        const QRect up = inked(upright.finish());
        QVERIFY2(up.height() > 3 * up.width(), "vertical text is tall and narrow");
        QVERIFY(up.bottom() <= at.y() + 1);
        QVERIFY(up.left() >= at.x() - 1);

        Canvas level(800, 800, 96);
        level.surface.drawText(10, 10, QStringLiteral("DISTANCE 123.456"), 0);
        const QRect flat = inked(level.finish());
        QVERIFY(flat.width() > 3 * flat.height());
        QVERIFY(flat.left() >= at.x() - 1 && flat.top() >= at.y() - 1);
    }

    // Format 0 centres the text horizontally in its rectangle.
    void rectangleTextCentred()
    {
        Canvas canvas(800, 400, 96);
        canvas.surface.drawHText(2, 1, 12, 3, QStringLiteral("LEVEL"), {});
        const double centre = (canvas.surface.textX(2) + canvas.surface.textX(12)) / 2.0;
        const QRect text = inked(canvas.finish());
        QVERIFY2(std::fabs(text.center().x() - centre) <= 2, qPrintable(QString::number(text.center().x())));
    }

    void layerTable()
    {
        PageSurface surface;
        surface.setPage(297, 210, 1, 1, 1, 1);
        for (int i = 0; i < PageSurface::kMaxLayers; ++i)
            QCOMPARE(surface.createLayer(PageLayer{}), i);
        QCOMPARE(surface.createLayer(PageLayer{}), -1);
        QCOMPARE(surface.layerCount(), 10);
        surface.setLayer(12);
        QCOMPARE(surface.currentLayer(), 0);
        surface.setPage(297, 210, 1, 1, 1, 1);
        QCOMPARE(surface.layerCount(), 0);
    }

    void polyLineNeedsTwoPoints()
    {
        Canvas canvas(400, 400, 96);
        canvas.surface.drawPolyLine({5, 5, 0});
        QVERIFY(inked(canvas.finish()).isNull());
        Canvas two(400, 400, 96);
        two.surface.drawPolyLine({1, 1, 0, 2, 1, 0, 2, 2, 7});
        QCOMPARE(inked(two.finish()), QRect(two.surface.lineX(1), two.surface.lineY(1),
                                             two.surface.lineX(2) - two.surface.lineX(1) + 1,
                                             two.surface.lineY(2) - two.surface.lineY(1) + 1));
    }
};

ORVELTA_TEST(PageSurfaceTest)
#include "PageSurfaceTest.moc"
