#include "TestRegistry.h"
#include "ViewerHarness.h"

#include "plot/PlotCanvas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class SectionViewerTest : public QObject {
    Q_OBJECT
private slots:
    void crossSectionOpensOnFirstChainage();
};

void SectionViewerTest::crossSectionOpensOnFirstChainage()
{
    ViewerHarness h;
    SectionViewer* v = h.open(SectionViewer::Mode::CrossSection);
    QCOMPARE(h.errors.messages, QStringList());
    QCOMPARE(v->chainageEdit->text(), QStringLiteral("0.000"));
    ViewerHarness::snapshot(v, QStringLiteral("cross-section"));
    h.state.session.setUseExecutedLevels(false);
    SectionViewer* l = h.open(SectionViewer::Mode::LongSection);
    ViewerHarness::snapshot(l, QStringLiteral("long-section"));
}

ORVELTA_TEST(SectionViewerTest)
#include "SectionViewerTest.moc"
