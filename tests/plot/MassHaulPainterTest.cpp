#include "TestRegistry.h"

#include "plot/MassHaulPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The diagram as drawn: the mapping of chainage and ordinate, the loops
// shaded by their direction, the stretch shown when scrolled.
class MassHaulPainterTest : public QObject {
    Q_OBJECT
private slots:
    void loopsAreShadedByDirection();
};

void MassHaulPainterTest::loopsAreShadedByDirection()
{
    // Ordinates 0, 1000, 0, −1000, 0 at every 500 m: a forward loop, then a
    // backward one.
    std::vector<QuantitySummaryRow> rows;
    const double cut[] = {0, 1000, 0, 0, 1000};
    const double fill[] = {0, 0, 1000, 1000, 0};
    for (int i = 0; i < 5; ++i)
        rows.push_back({float(i * 0.5), 0, 0, i > 0, float(cut[i]), float(fill[i])});
    const MassHaul::Parameters parameters;
    const MassHaul::Diagram diagram = MassHaul::compute(rows, parameters);
    QCOMPARE(diagram.loops.size(), size_t(2));

    QImage image(800, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    MassHaulPainter painter(diagram, parameters);
    {
        QPainter p(&image);
        painter.paint(p, image.rect());
    }
    const QRectF plot = MassHaulPainter::plotArea(image.rect());
    QCOMPARE(painter.xOf(0, plot), plot.left());
    QCOMPARE(painter.xOf(2000, plot), plot.right());
    QCOMPARE(painter.yOf(1000, plot), plot.top());
    QCOMPARE(painter.yOf(-1000, plot), plot.bottom());
    // Inside each loop, a little off the balance line: blue ahead, orange back.
    const QColor forward = image.pixelColor(int(painter.xOf(500, plot)), int(painter.yOf(300, plot)));
    const QColor backward = image.pixelColor(int(painter.xOf(1500, plot)), int(painter.yOf(-300, plot)));
    QVERIFY2(forward.blue() > forward.red() + 40, qPrintable(forward.name()));
    QVERIFY2(backward.red() > backward.blue() + 40, qPrintable(backward.name()));
    // Outside the loops (above the forward loop's peak side) nothing is shaded.
    QCOMPARE(image.pixelColor(int(painter.xOf(100, plot)), int(painter.yOf(900, plot))), QColor(Qt::white));

    // A haul plan's move is an arrow along the top of the plot, from the
    // middle of its cut to the middle of its fill.
    HaulPlan::Plan plan;
    plan.solved = true;
    plan.moves.push_back({{0, 500}, {500, 1000}, 1000, 500, 0});
    painter.setPlan(&plan);
    QImage withPlan(800, 400, QImage::Format_ARGB32);
    withPlan.fill(Qt::white);
    {
        QPainter p(&withPlan);
        painter.paint(p, withPlan.rect());
    }
    const QColor arrow = withPlan.pixelColor(int(painter.xOf(500, plot)), int(plot.top() + 12));
    QVERIFY2(arrow.green() > arrow.red() + 40 && arrow.green() > arrow.blue() + 40, qPrintable(arrow.name()));
    QCOMPARE(withPlan.pixelColor(int(painter.xOf(1500, plot)), int(plot.top() + 12)),
             image.pixelColor(int(painter.xOf(1500, plot)), int(plot.top() + 12)));

    // Scrolled to the second half, the backward loop fills the width.
    painter.setVisible(1000, 2000);
    QCOMPARE(painter.xOf(1500, plot), plot.center().x());
}

ORVELTA_TEST(MassHaulPainterTest)
#include "MassHaulPainterTest.moc"
