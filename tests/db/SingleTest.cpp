#include "TestRegistry.h"

#include "db/Single.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The rule by its definition: the float's %.7G text, read back by strtod.
double throughText(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return std::strtod(buffer, nullptr);
}

std::string printed(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return buffer;
}

std::string appended(float value)
{
    std::string out;
    Single::appendText(out, value);
    return out;
}

bool sameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

QString bitsText(double v)
{
    return QString::number(v, 'g', 17);
}

// The first finite float, of the bit patterns from `from` up to `to`
// (excluded) in steps of `step` and their negatives, whose stored double or
// text differs from the text round trip; empty when there is none.
QString mismatch(std::uint32_t from, std::uint32_t to, std::uint32_t step)
{
    for (std::uint32_t bits = from; bits < to; bits += step) {
        for (const float v : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            const double fast = Single::fromFloat(v);
            const double slow = throughText(v);
            if (!sameBits(fast, slow))
                return QStringLiteral("%1: %2 != %3").arg(double(v), 0, 'g', 9).arg(bitsText(fast), bitsText(slow));
            if (v != 0.0f && appended(v) != printed(v))
                return QStringLiteral("%1: text %2 != %3")
                    .arg(double(v), 0, 'g', 9)
                    .arg(QString::fromStdString(appended(v)), QString::fromStdString(printed(v)));
        }
    }
    return QString();
}

} // namespace

// Single's stored doubles and texts take short cuts around printf and
// strtod; each must give exactly what the text round trip gives.
class SingleTest : public QObject {
    Q_OBJECT

private slots:
    void fromFloatAtHardValues_data();
    void fromFloatAtHardValues();
    void fromFloatOverTheFloatRange();
    void fromFloatAroundDecadeEdges();
    void fromFloatAtLevelsAndRandomValues();
    void fromDoubleBeyondTheFloatRange_data();
    void fromDoubleBeyondTheFloatRange();
    void text_data();
    void text();
    void digits_data();
    void digits();
};

void SingleTest::fromFloatAtHardValues_data()
{
    QTest::addColumn<float>("value");
    const auto add = [](const char* name, float v) {
        QTest::newRow(name) << v;
        QTest::newRow(qPrintable(QStringLiteral("-%1").arg(QLatin1String(name)))) << -v;
    };
    add("zero", 0.0f);
    add("denormal min", std::numeric_limits<float>::denorm_min());
    add("float min", FLT_MIN);
    add("float max", FLT_MAX);
    add("infinity", std::numeric_limits<float>::infinity());
    add("nan", std::numeric_limits<float>::quiet_NaN());
    add("tie of the 7th digit", 9999999.5f);
    add("tie 1234567.5", 1234567.5f);
    add("2^-11", 0.00048828125f);
    // Powers of ten and their neighbours, where the decimal exponent
    // changes, also at and beyond the edges of the range taken without a
    // logarithm (1e-14 and 1e26).
    for (int e = -45; e <= 38; ++e) {
        const float p = float(std::pow(10.0, e));
        const QByteArray name = "1e" + QByteArray::number(e);
        add(name.constData(), p);
        add((name + " below").constData(), std::nextafter(p, 0.0f));
        add((name + " above").constData(), std::nextafter(p, FLT_MAX));
        add((name + " x 9.9999995").constData(), float(p * 9.9999995));
    }
}

void SingleTest::fromFloatAtHardValues()
{
    QFETCH(float, value);
    const double fast = Single::fromFloat(value);
    const double slow = throughText(value);
    QVERIFY2(sameBits(fast, slow), qPrintable(bitsText(fast) + QStringLiteral(" != ") + bitsText(slow)));
    // The conversion keeps no state: a second call gives the same value.
    QVERIFY(sameBits(Single::fromFloat(value), slow));
    QVERIFY(sameBits(Single::fromDouble(double(value)), slow));
    if (std::isfinite(value) && value != 0.0f)
        QCOMPARE(appended(value), printed(value));
}

void SingleTest::fromFloatOverTheFloatRange()
{
    // Every 4099th bit pattern of the positive floats, and its negative.
    const QString found = mismatch(1, 0x7f800000u, 4099);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void SingleTest::fromFloatAroundDecadeEdges()
{
    // Every float within 512 steps of each power of ten and of each value
    // whose seven digits round up to the next power (9.9999995 × 10^e):
    // there the decimal exponent changes, so the scaling that gives the
    // seven digits changes too.
    for (int e = -16; e <= 27; ++e) {
        for (const double edge : {std::pow(10.0, e), 9.9999995 * std::pow(10.0, e)}) {
            const std::uint32_t centre = std::bit_cast<std::uint32_t>(float(edge));
            const QString found = mismatch(centre - 512, centre + 513, 1);
            QVERIFY2(found.isEmpty(), qPrintable(found));
        }
    }
}

void SingleTest::fromFloatAtLevelsAndRandomValues()
{
    // Values of every magnitude a project holds, and levels of 80 to 130 in
    // millimetres, as a survey gives them.
    QRandomGenerator random(7);
    QList<float> values = {0.5f, 1.0f, 100.0f, 101.123f, 0.02f, 1.02f, 12.346f, 9999999.5f, 1234567.5f,
                           float(std::ldexp(1.0, -11)), 0.00048828125f, 1e-5f, 3.0e9f, -7.25f, 99.99999f};
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, random.bounded(-6.0) + random.bounded(12.0));
        values << float((random.bounded(2) ? 1 : -1) * random.bounded(1.0) * magnitude);
    }
    for (int i = 0; i < 20000; ++i)
        values << float(random.bounded(50000) / 1000.0 + 80);
    for (float v : values) {
        if (!sameBits(Single::fromFloat(v), throughText(v)))
            QFAIL(qPrintable(QStringLiteral("%1: %2 != %3")
                                 .arg(double(v), 0, 'g', 9)
                                 .arg(bitsText(Single::fromFloat(v)), bitsText(throughText(v)))));
    }
}

void SingleTest::fromDoubleBeyondTheFloatRange_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("1E+300") << 1e300;
    QTest::newRow("-1E+300") << -1e300;
    QTest::newRow("double max") << DBL_MAX;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void SingleTest::fromDoubleBeyondTheFloatRange()
{
    // No float holds these: the value is kept as it is.
    QFETCH(double, value);
    QVERIFY(sameBits(Single::fromDouble(value), value));
}

void SingleTest::text_data()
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
    QTest::newRow("0.001 plain digits") << 0.001 << "0.001";
    QTest::newRow("large uses exponent") << 12345678.0 << "1.234568E+07";
    QTest::newRow("rounds up to a power of ten") << 9.99999996 << "10";
    QTest::newRow("just below 1E+06") << 999999.9 << "999999.9";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("beyond the float range") << 1e300 << "1E+300";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void SingleTest::text()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Single::text(value), text);
    // The stored value is the double of that text, so it reads back the same.
    QCOMPARE(Single::text(Single::fromDouble(value)), text);
}

void SingleTest::digits_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("scale");
    QTest::newRow("level") << 101.123f << 1011230.0 << 4;
    QTest::newRow("one") << 1.0f << 1000000.0 << 6;
    QTest::newRow("1E-03") << 0.001f << 1000000.0 << 9;
    QTest::newRow("below 1E+06") << 999999.9f << 9999999.0 << 1;
    QTest::newRow("tie to even") << 1234567.5f << 1234568.0 << 0;
    QTest::newRow("tie to even, down") << 1234566.5f << 1234566.0 << 0;
    QTest::newRow("rounds up to 10") << 9.9999999f << 1000000.0 << 5;
    QTest::newRow("negative") << -2.5f << 2500000.0 << 6;
}

void SingleTest::digits()
{
    QFETCH(float, value);
    QFETCH(double, mantissa);
    QFETCH(int, scale);
    const Single::Digits d = Single::digits(value);
    QCOMPARE(d.mantissa, mantissa);
    QCOMPARE(d.scale, scale);
}

ORVELTA_TEST(SingleTest)
#include "SingleTest.moc"
