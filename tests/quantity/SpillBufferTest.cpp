#include "TestRegistry.h"

#include "core/ErrorSink.h"
#include "db/DbError.h"
#include "quantity/DeferredRunOutput.h"
#include "quantity/SpillBuffer.h"

#include <QTest>

namespace {

// Everything a replay hands on, in one list, in the order it came.
struct Recorder : ErrorSink, QuantityRunListener {
    QStringList events;
    void showError(const QString& message) override { events << QStringLiteral("message ") + message; }
    void summaryRow(int row, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        events << QStringLiteral("row %1 %2 %3 %4 %5 %6 %7")
                      .arg(row)
                      .arg(double(chainage), 0, 'g', 9)
                      .arg(double(cutArea), 0, 'g', 9)
                      .arg(double(fillArea), 0, 'g', 9)
                      .arg(hasVolumes)
                      .arg(double(cutVolume), 0, 'g', 9)
                      .arg(double(fillVolume), 0, 'g', 9);
    }
    void summaryTotals(int, float, float) override {}
};

} // namespace

// The spill buffer must give back every byte in order whether it stayed in
// memory or went through the file, and the run output held in it must come
// back in the order it was produced.
class SpillBufferTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void readingPastTheEndThrows();
    void runOutputKeepsItsOrder_data();
    void runOutputKeepsItsOrder();
};

void SpillBufferTest::readsBackWhatWasWritten_data()
{
    QTest::addColumn<qsizetype>("memoryLimit");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("spills");
    QTest::newRow("empty") << qsizetype(64) << 0 << false;
    QTest::newRow("all in memory") << SpillBuffer::kDefaultMemory << 500 << false;
    // Limits that cut records (and texts) at every possible place.
    QTest::newRow("limit of one byte") << qsizetype(1) << 300 << true;
    QTest::newRow("limit of 7 bytes") << qsizetype(7) << 300 << true;
    QTest::newRow("limit of 1000 bytes") << qsizetype(1000) << 3000 << true;
    // More than one read chunk of the file.
    QTest::newRow("many chunks") << qsizetype(4096) << 40000 << true;
}

void SpillBufferTest::readsBackWhatWasWritten()
{
    QFETCH(qsizetype, memoryLimit);
    QFETCH(int, records);
    QFETCH(bool, spills);
    const auto text = [](int i) { return QString(i % 13, QChar(u'a' + i % 26)) + QStringLiteral("é€") + QString::number(i); };
    SpillBuffer buffer(memoryLimit);
    for (int i = 0; i < records; ++i) {
        buffer.appendValue(qint64(i) * 1000003);
        buffer.appendText(text(i));
        buffer.appendValue(double(i) / 3);
        buffer.appendBytes(QByteArray(i % 5, char(i)));
        buffer.appendValue(char(i % 3 == 0));
    }
    QCOMPARE(buffer.isEmpty(), records == 0);
    QCOMPARE(buffer.spilled(), spills);
    SpillBuffer::Reader reader(buffer);
    for (int i = 0; i < records; ++i) {
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.readValue<qint64>(), qint64(i) * 1000003);
        QCOMPARE(reader.readText(), text(i));
        QCOMPARE(reader.readValue<double>(), double(i) / 3);
        QCOMPARE(reader.readBytes(), QByteArray(i % 5, char(i)));
        QCOMPARE(reader.readValue<char>(), char(i % 3 == 0));
    }
    QVERIFY(reader.atEnd());
}

void SpillBufferTest::readingPastTheEndThrows()
{
    SpillBuffer buffer(4);
    buffer.appendValue(qint32(7));
    buffer.appendValue(qint16(1));
    SpillBuffer::Reader reader(buffer);
    QCOMPARE(reader.readValue<qint32>(), 7);
    QVERIFY_THROWS_EXCEPTION(DbError, reader.readValue<qint32>());
}

void SpillBufferTest::runOutputKeepsItsOrder_data()
{
    QTest::addColumn<qsizetype>("memoryLimit");
    QTest::newRow("in memory") << SpillBuffer::kDefaultMemory;
    QTest::newRow("through the file") << qsizetype(16);
}

void SpillBufferTest::runOutputKeepsItsOrder()
{
    QFETCH(qsizetype, memoryLimit);
    DeferredRunOutput output(memoryLimit);
    Recorder expected;
    const auto message = [&](const QString& text) {
        output.showError(text);
        expected.showError(text);
    };
    const auto row = [&](int i, bool volumes) {
        const float c = float(i) / 50, cut = float(i) * 1.25f, fill = -0.0f;
        output.summaryRow(i, c, cut, fill, volumes, cut * 3, 1e-30f);
        expected.summaryRow(i, c, cut, fill, volumes, cut * 3, 1e-30f);
    };
    // Messages before the first row, between rows, several in a row and
    // after the last row.
    message(QStringLiteral("before any row"));
    for (int i = 0; i < 200; ++i) {
        row(i, i > 0);
        if (i % 7 == 3)
            message(QStringLiteral("Chainage %1: first").arg(i));
        if (i % 21 == 3)
            message(QStringLiteral("Chainage %1: second").arg(i));
    }
    message(QStringLiteral("after the last row"));

    Recorder replayed;
    output.replay(replayed, &replayed);
    QCOMPARE(replayed.events, expected.events);

    // Without a sheet the messages alone come back, in their order.
    Recorder messagesOnly;
    output.replay(messagesOnly, nullptr);
    expected.events.removeIf([](const QString& e) { return e.startsWith(QStringLiteral("row ")); });
    QCOMPARE(messagesOnly.events, expected.events);
}

ORVELTA_TEST(SpillBufferTest)
#include "SpillBufferTest.moc"
