#include "CliResult.h"
#include "PdfText.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/Single.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// orvelta-cli lsection: the longitudinal-section sheets as a PDF, read back
// by a reader we did not write.
class LongSectionCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!cliBuilt())
            QSKIP("orvelta-cli is not built beside the tests");
        if (!pdfTextAvailable())
            QSKIP("pdftotext is not installed");
    }

    // Every sheet names its chainages, scales and "Sheet n of m"; the
    // chainages of its range and the ground levels at the centre line stand
    // in its table; consecutive sheets share one chainage.
    void sheetsHoldTheSection_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("sheets");
        QTest::newRow("sample") << QString() << QStringList() << 2;
        QTest::newRow("executed levels")
            << u"INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, "
               "Offset, [Level]-0.3, NULL FROM Initial"_s
            << QStringList{u"--executed"_s} << 2;
    }
    void sheetsHoldTheSection()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, options);
        QFETCH(int, sheets);
        TestProject project(true, fixture);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"lsection.pdf"_s);
        const CliResult r =
            runCli(QStringList{u"lsection"_s, project.path(), u"--section"_s, u"1"_s, u"--pdf"_s, pdf} + options);
        QCOMPARE(r.exitCode, 0);
        const QStringList pages = pdfPagesText(pdf, false);
        QCOMPARE(pages.size(), sheets);

        const QRegularExpression range(u"Chainage (\\d+\\.\\d{3}) to (\\d+\\.\\d{3}) km"_s);
        QString previousEnd;
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages.at(i);
            QVERIFY(page.contains(u"Sheet %1 of %2"_s.arg(i + 1).arg(sheets)));
            QVERIFY(page.contains(u"Scale: horizontal 1:5000, vertical 1:100"_s));
            QVERIFY(page.contains(u"Section: Main Canal"_s));
            QCOMPARE(page.simplified().contains(u"EXECUTED LEVEL AT CENTRE (M)"_s), options.contains(u"--executed"_s));
            const QRegularExpressionMatch m = range.match(page);
            QVERIFY(m.hasMatch());
            if (i > 0)
                QCOMPARE(m.captured(1), previousEnd);
            previousEnd = m.captured(2);
            const QStringList words = page.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            Statement st = project.db().prepare(
                u"SELECT Chainage, [Level] FROM Initial WHERE SectionID=1 AND Offset=0 AND Chainage BETWEEN ? AND ? "
                "ORDER BY Chainage"_s);
            st.bind(1, m.captured(1).toDouble() - 1e-6);
            st.bind(2, m.captured(2).toDouble() + 1e-6);
            int rows = 0;
            while (st.step()) {
                const QString chainage = QString::number(st.columnDouble(0), 'f', 3);
                const QString level = QString::number(float(st.columnDouble(1)), 'f', 3);
                QVERIFY2(words.contains(chainage), qPrintable(chainage));
                QVERIFY2(words.contains(level), qPrintable(u"ground level "_s + level + u" at "_s + chainage));
                ++rows;
            }
            QCOMPARE(rows, 51);
        }
        QCOMPARE(previousEnd, u"2.000"_s);
    }
};

ORVELTA_TEST(LongSectionCommandTest)
#include "LongSectionCommandTest.moc"
