#include "TestRegistry.h"
#include "TestProject.h"

#include "quantity/SectionChainages.h"

#include <QTest>

class SectionChainagesTest : public QObject {
    Q_OBJECT
private slots:
    void chainagesOfOneSectionInOrder_data();
    void chainagesOfOneSectionInOrder();
};

void SectionChainagesTest::chainagesOfOneSectionInOrder_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QList<float>>("chainages");
    QTest::newRow("unordered rows, one without a chainage") << 1 << QList<float>({0.0f, 0.05f, 0.1f});
    QTest::newRow("another section") << 2 << QList<float>({0.2f});
    QTest::newRow("no quantity rows") << 3 << QList<float>();
}

void SectionChainagesTest::chainagesOfOneSectionInOrder()
{
    QFETCH(int, section);
    QFETCH(QList<float>, chainages);
    TestProject project(false, QStringLiteral("INSERT INTO DesignQty (SectionID, Chainage) VALUES"
                                              " (1, 0.1), (1, NULL), (1, 0), (2, 0.2), (1, 0.05)"));
    QCOMPARE(SectionChainages::read(project.db(), section), chainages);
}

ORVELTA_TEST(SectionChainagesTest)
#include "SectionChainagesTest.moc"
