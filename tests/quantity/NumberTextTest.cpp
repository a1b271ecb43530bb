#include "TestRegistry.h"

#include "db/NumberFormat.h"
#include "quantity/QuantitySummaryRow.h"
#include "quantity/ReportNumber.h"
#include "quantity/SingleValue.h"

#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using ReportNumber::Style;

// The summary's number text as QLocale gives it, with the zero rule: the
// reference for ReportNumber::text's own formatting of Singles.
QString localeReference(double value, int decimals)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return ReportNumber::localeText(value, decimals, Style::Plain);
}

bool sameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

QString bitsText(double v)
{
    return QString::number(v, 'g', 17);
}

// The first float, of the bit patterns from `from` up to `to` (excluded) in
// steps of `step` and their negatives, whose singleValue differs from the
// text round trip; empty when there is none.
QString singleValueMismatch(std::uint32_t from, std::uint32_t to, std::uint32_t step)
{
    for (std::uint32_t bits = from; bits < to; bits += step) {
        for (const float v : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            const double fast = singleValue(v);
            const double slow = NumberFormat::toSingle(v);
            if (!sameBits(fast, slow))
                return QStringLiteral("%1: %2 != %3").arg(double(v), 0, 'g', 9).arg(bitsText(fast), bitsText(slow));
        }
    }
    return QString();
}

} // namespace

// singleValue and ReportNumber::text take short cuts around text and
// QLocale; each must give exactly what the long way gives.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void singleValueAtHardValues_data();
    void singleValueAtHardValues();
    void singleValueOverTheFloatRange();
    void singleValueAroundDecadeEdges();
    void summaryTextAtHardValues_data();
    void summaryTextAtHardValues();
    void summaryTextOverSingles();
    void summaryRowAsCsv_data();
    void summaryRowAsCsv();
};

void NumberTextTest::singleValueAtHardValues_data()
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

void NumberTextTest::singleValueAtHardValues()
{
    QFETCH(float, value);
    const double fast = singleValue(value);
    const double slow = NumberFormat::toSingle(value);
    QVERIFY2(sameBits(fast, slow), qPrintable(bitsText(fast) + QStringLiteral(" != ") + bitsText(slow)));
    // The conversion keeps no state: a second call gives the same value.
    QVERIFY(sameBits(singleValue(value), slow));
}

void NumberTextTest::singleValueOverTheFloatRange()
{
    // Every 4099th bit pattern of the positive floats, and its negative.
    const QString mismatch = singleValueMismatch(1, 0x7f800000u, 4099);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void NumberTextTest::singleValueAroundDecadeEdges()
{
    // Every float within 512 steps of each power of ten and of each value
    // whose seven digits round up to the next power (9.9999995 × 10^e):
    // there the decimal exponent changes, so the scaling that gives the
    // seven digits changes too.
    for (int e = -16; e <= 27; ++e) {
        for (const double edge : {std::pow(10.0, e), 9.9999995 * std::pow(10.0, e)}) {
            const std::uint32_t centre = std::bit_cast<std::uint32_t>(float(edge));
            const QString mismatch = singleValueMismatch(centre - 512, centre + 513, 1);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }
}

void NumberTextTest::summaryTextAtHardValues_data()
{
    QTest::addColumn<double>("value");
    const auto add = [](const char* name, double v) {
        QTest::newRow(name) << v;
        QTest::newRow(qPrintable(QStringLiteral("-%1").arg(QLatin1String(name)))) << -v;
    };
    add("zero", 0.0);
    // Halves exactly at the last decimal: QLocale rounds them away from zero.
    add("tie 0.0625", 0.0625);
    add("tie 0.1875", 0.1875);
    add("tie 1.0625", 1.0625);
    add("tie 0.125", 0.125);
    add("tie 2.5", 2.5);
    add("tie 4095.9375", 4095.9375);
    add("half of the last decimal", double(0.0005f));
    add("below half of the last decimal", double(0.0004f));
    add("2^-11", 0.00048828125);
    add("denormal", double(std::numeric_limits<float>::denorm_min()));
    add("7 digits", double(101.123f));
    add("carry into the integer", double(9.9999f));
    add("large", double(16777215.0f));
    add("below the limit", double(std::nextafter(1e12f, 0.0f)));
    add("at the limit", double(1e12f));
    add("float max", double(FLT_MAX));
    add("not a Single", 0.1);
    add("not a Single, tie", 1.0625 + 1e-12);
    add("infinity", std::numeric_limits<double>::infinity());
    add("nan", std::numeric_limits<double>::quiet_NaN());
}

void NumberTextTest::summaryTextAtHardValues()
{
    QFETCH(double, value);
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const QString expected = localeReference(value, decimals);
        QCOMPARE(ReportNumber::text(value, decimals, Style::Plain), expected);
        QByteArray appended("x");
        ReportNumber::appendPlainText(appended, value, decimals);
        QCOMPARE(appended, "x" + expected.toUtf8());
    }
}

void NumberTextTest::summaryTextOverSingles()
{
    // Singles of every magnitude a summary shows, with 2 and 3 decimals.
    for (std::uint32_t bits = 0x30000000u; bits < 0x54000000u; bits += 7919) {
        const double v = std::bit_cast<float>(bits);
        for (const double value : {v, -v}) {
            for (int decimals : {2, 3}) {
                const QString fast = ReportNumber::text(value, decimals, Style::Plain);
                if (fast != localeReference(value, decimals))
                    QFAIL(qPrintable(bitsText(value) + QStringLiteral(": ") + fast));
            }
        }
    }
}

void NumberTextTest::summaryRowAsCsv_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("hasVolumes");
    for (const bool volumes : {false, true}) {
        const char* suffix = volumes ? ", volumes" : "";
        QTest::addRow("zero%s", suffix) << 0.0f << volumes;
        QTest::addRow("negative zero%s", suffix) << -0.0001f << volumes;
        QTest::addRow("tie%s", suffix) << 4095.9375f << volumes;
        QTest::addRow("large%s", suffix) << 1e12f << volumes;
        QTest::addRow("infinity%s", suffix) << std::numeric_limits<float>::infinity() << volumes;
    }
}

void NumberTextTest::summaryRowAsCsv()
{
    QFETCH(float, value);
    QFETCH(bool, hasVolumes);
    // Every cell different, so that a cell out of place shows.
    const QuantitySummaryRow row{value, -value, value * 2, hasVolumes, value / 3, -value * 4};
    QByteArray line("x");
    row.appendCsv(line);
    QCOMPARE(line, "x" + row.cells(Style::Plain).join(u',').toUtf8());
}

ORVELTA_TEST(NumberTextTest)
#include "NumberTextTest.moc"
