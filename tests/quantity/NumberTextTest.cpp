#include "TestRegistry.h"

#include "quantity/QuantitySummaryRow.h"
#include "quantity/ReportNumber.h"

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

QString bitsText(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

// ReportNumber::text takes short cuts around QLocale; it must give exactly
// what the long way gives.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void summaryTextAtHardValues_data();
    void summaryTextAtHardValues();
    void summaryTextOverSingles();
    void summaryRowAsCsv_data();
    void summaryRowAsCsv();
};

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
