#include "TestProject.h"
#include "TestRegistry.h"

#include "design/TypicalSectionName.h"

#include <QTest>

class TypicalSectionNameTest : public QObject {
    Q_OBJECT
private slots:
    void nameOfTheFirstDesign_data();
    void nameOfTheFirstDesign();
};

void TypicalSectionNameTest::nameOfTheFirstDesign_data()
{
    QTest::addColumn<QString>("designs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    QTest::newRow("named") << QStringLiteral("(2, 'Other'), (1, 'Trapezoid')") << true << QStringLiteral("Trapezoid");
    QTest::newRow("without a name") << QStringLiteral("(1, NULL)") << true << QString();
    QTest::newRow("no first design") << QStringLiteral("(2, 'Other')") << false << QString();
}

void TypicalSectionNameTest::nameOfTheFirstDesign()
{
    QFETCH(QString, designs);
    QFETCH(bool, found);
    QFETCH(QString, name);
    TestProject project(false, QStringLiteral("DELETE FROM DesignList; INSERT INTO DesignList (ID, [Name]) VALUES ")
                                   + designs);
    const std::optional<QString> read = TypicalSectionName::read(project.db());
    QCOMPARE(read.has_value(), found);
    QCOMPARE(read.value_or(QString()), name);
}

ORVELTA_TEST(TypicalSectionNameTest)
#include "TypicalSectionNameTest.moc"
