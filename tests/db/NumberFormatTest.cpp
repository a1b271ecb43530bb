#include "TestRegistry.h"

#include "db/NumberFormat.h"

#include <QLocale>
#include <QTest>

class NumberFormatTest : public QObject {
    Q_OBJECT

private slots:
    void singleText_data();
    void singleText();
    void integer16_data();
    void integer16();
    void fixedTextFollowsTheRegion();
};

void NumberFormatTest::singleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("half") << 12.5 << "12.5";
    QTest::newRow("below one") << 0.5 << "0.5";
    QTest::newRow("negative") << -3.25 << "-3.25";
    QTest::newRow("arithmetic 1.1 + 0.1") << (1.1 + 0.1) << "1.2";
    QTest::newRow("float noise dropped") << double(0.1f) << "0.1";
    QTest::newRow("seven digits") << 123.4567891 << "123.4568";
    QTest::newRow("small uses exponent") << 0.00001 << "1E-05";
    QTest::newRow("0.0001 stays plain") << 0.0001 << "0.0001";
    QTest::newRow("large uses exponent") << 12345678.0 << "1.234568E+07";
    QTest::newRow("zero") << 0.0 << "0";
}

void NumberFormatTest::singleText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberFormat::singleText(value), text);
    // The stored value is the double of that text, so it reads back the same.
    QCOMPARE(NumberFormat::singleText(NumberFormat::toSingle(value)), text);
}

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
