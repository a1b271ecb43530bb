#include "TestRegistry.h"

#include "widgets/ChildPlacement.h"

#include <QTest>

// Child windows stay wholly inside the area at a size they can be worked in.
class ChildPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void newChild_data();
    void newChild();
    void cascadeKeepsWindowsUsable();
};

void ChildPlacementTest::newChild_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<std::optional<QPoint>>("last");
    QTest::addColumn<QRect>("placed");
    const std::optional<QPoint> none;
    QTest::newRow("first window, top left") << QSize(400, 300) << none << QRect(0, 0, 400, 300);
    QTest::newRow("larger than the area is cut to it") << QSize(1500, 2000) << none << QRect(0, 0, 1000, 600);
    QTest::newRow("one step from the last") << QSize(400, 300) << std::optional<QPoint>(QPoint(26, 26))
                                            << QRect(52, 52, 400, 300);
    QTest::newRow("a full-height sheet below the last one keeps the rest of the height")
        << QSize(500, 600) << std::optional<QPoint>(QPoint(0, 0)) << QRect(26, 26, 500, 574);
    QTest::newRow("no room left: back to the top left") << QSize(400, 300) << std::optional<QPoint>(QPoint(800, 500))
                                                        << QRect(0, 0, 400, 300);
}

void ChildPlacementTest::newChild()
{
    QFETCH(QSize, wanted);
    QFETCH(std::optional<QPoint>, last);
    QFETCH(QRect, placed);
    const QRect area(0, 0, 1000, 600);
    const QRect frame = ChildPlacement::newChild(area, wanted, QSize(320, 240), last);
    QCOMPARE(frame, placed);
    QVERIFY(area.contains(frame));
}

void ChildPlacementTest::cascadeKeepsWindowsUsable()
{
    const QRect area(0, 0, 800, 500);
    // Five full sheets and a small picture window.
    QList<QSize> wanted(5, QSize(600, 500));
    wanted << QSize(300, 200);
    const QList<QRect> frames = ChildPlacement::cascade(area, wanted, QSize(320, 240));
    QCOMPARE(frames.size(), 6);
    for (int i = 0; i < frames.size(); ++i) {
        QVERIFY2(area.contains(frames.at(i)), qPrintable(QString::number(i)));
        QVERIFY(frames.at(i).width() >= std::min(wanted.at(i).width(), 320));
        QVERIFY(frames.at(i).height() >= std::min(wanted.at(i).height(), 240));
    }
    QCOMPARE(frames.at(1), QRect(26, 26, 600, 474));
    QCOMPARE(frames.at(5).size(), QSize(300, 200));
    // Each window is one step from the one before, or back at the top left.
    for (int i = 1; i < frames.size(); ++i) {
        const QPoint step = frames.at(i).topLeft() - frames.at(i - 1).topLeft();
        QVERIFY(step == QPoint(26, 26) || frames.at(i).topLeft() == QPoint(0, 0));
    }
}

ORVELTA_TEST(ChildPlacementTest)
#include "ChildPlacementTest.moc"
