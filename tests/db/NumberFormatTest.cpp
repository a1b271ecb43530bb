#include "TestRegistry.h"

#include "db/NumberFormat.h"

#include <QLocale>
#include <QTest>

class NumberFormatTest : public QObject {
    Q_OBJECT

private slots:
    void integer16_data();
    void integer16();
    void fixedTextFollowsTheRegion();
};

void NumberFormatTest::integer16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("result");
    QTest::newRow("2.5 to even") << 2.5 << true << 2;
    QTest::newRow("3.5 to even") << 3.5 << true << 4;
    QTest::newRow("-2.5 to even") << -2.5 << true << -2;
    QTest::newRow("12.5") << 12.5 << true << 12;
    QTest::newRow("13.5") << 13.5 << true << 14;
    QTest::newRow("max") << 32767.0 << true << 32767;
    QTest::newRow("too large") << 32767.6 << false << 0;
    QTest::newRow("too small") << -32769.0 << false << 0;
}

void NumberFormatTest::integer16()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, result);
    int out = 0;
    QCOMPARE(NumberFormat::toInteger16(value, &out), fits);
    if (fits)
        QCOMPARE(out, result);
}

void NumberFormatTest::fixedTextFollowsTheRegion()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = NumberFormat::fixedText(1234.5, 3);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = NumberFormat::fixedText(1234.5, 3);
    QLocale::setDefault(saved);
    QCOMPARE(german, QStringLiteral("1234,500"));
    QCOMPARE(english, QStringLiteral("1234.500"));
}

ORVELTA_TEST(NumberFormatTest)
#include "NumberFormatTest.moc"
