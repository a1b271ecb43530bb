#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProjectSession.h"
#include "db/Single.h"
#include "design/DesignEngine.h"
#include "quantity/CrossSection.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantitySummaryTable.h"
#include "quantity/VolumeMethod.h"
#include "quantity/VolumeMethodRun.h"

#include <QPointF>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(VolumeMethod)

namespace {

// Rows of a summary: chainages in metres, one area per row (cut), the fill
// the same areas halved, so that both columns are checked.
std::vector<QuantitySummaryRow> rowsOf(const QList<double>& metres, const QList<double>& areas)
{
    std::vector<QuantitySummaryRow> rows;
    for (qsizetype i = 0; i < metres.size(); ++i)
        rows.push_back({float(metres[i] / 1000), float(areas[i]), float(areas[i] / 2), false, 0, 0});
    return rows;
}

// Section 1 with a flat-bottomed trapezoid: bed 8 m wide at level 100, side
// slopes 2:1 to the ground. At a depth d below level ground the cut area is
// 8·d + 2·d², quadratic in d: where the ground rises evenly along the
// section, the prismoidal formula gives the exact volume.
const QLatin1String kTrapezoid(
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'P', '2026', 'N');"
    "INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) VALUES (1, 1, 'S', 'T', 1);"
    "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
    " (1, 2, 'L', '4', '$LP_Val'), (1, 3, 'R', '4', '$RP_Val');"
    "INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"
    " (1, 1, 'CUT', '0', '9999', 'B'), (1, 2, 'FILL', '0', '9999', 'B');"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), (20, 100, 1);"
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
    " VALUES (0, 8, 1, 1, 1, 1, 2, 2, 1);");

// Level ground at one chainage (km) at the offsets given (both sides).
QString levelGround(double chainage, double level, const QList<double>& offsets)
{
    QString sql;
    QList<double> signedOffsets{0};
    for (double o : offsets)
        signedOffsets << -o << o;
    for (double o : signedOffsets)
        sql += u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, %1, %2, %3);"_s.arg(
            Single::text(chainage), Single::text(o), Single::text(level));
    return sql;
}

struct Fixture {
    TestProject project;
    ProjectSession session;
    RecordingErrorSink errors;
    DesignEngine design;
    QuantityEngine quantity;

    explicit Fixture(const QString& sql)
        : project(false, sql), design(project.db(), session.engineContext(), errors),
          quantity(project.db(), session.engineContext(), design, errors)
    {
        session.setSectionId(1);
        session.setQuantityResyncNeeded(true);
        if (const std::optional<QString> failure = design.loadDesignProfile())
            qFatal("design profile not loaded: %s", qPrintable(*failure));
    }
};

} // namespace

class VolumeMethodTest : public QObject {
    Q_OBJECT
private slots:
    void textbookVolumes_data();
    void textbookVolumes();
    void prismoidalSolidsFromTwoSurveyedSections_data();
    void prismoidalSolidsFromTwoSurveyedSections();
    void methodIsASettingOfTheProject();
    void factorsAreStoredWithTheDesign();
};

void VolumeMethodTest::textbookVolumes_data()
{
    QTest::addColumn<VolumeMethod>("method");
    QTest::addColumn<QList<double>>("metres");
    QTest::addColumn<QList<double>>("areas");
    QTest::addColumn<QList<double>>("mids"); // prismoidal: the mid-areas of the intervals
    QTest::addColumn<double>("volume");

    // The classic contour example of the surveying texts: a reservoir whose
    // contours at 270, 275, 280, 285 and 290 m enclose 2050, 8400, 16300,
    // 24600 and 31500 m²; by the trapezoidal (end-area) formula 330,375 m³,
    // by the prismoidal formula (Simpson's rule over pairs) 330,250 m³.
    const QList<double> contours{270, 275, 280, 285, 290};
    const QList<double> lake{2050, 8400, 16300, 24600, 31500};
    QTest::newRow("contour example, end areas") << VolumeMethod::EndArea << contours << lake << QList<double>() << 330375.0;
    QTest::newRow("contour example, Simpson") << VolumeMethod::Simpson << contours << lake << QList<double>() << 330250.0;
    // The same by the prismoidal formula over the two 10 m prismoids, the
    // contours at 275 and 285 m their mid-sections.
    QTest::newRow("contour example, prismoidal") << VolumeMethod::Prismoidal << QList<double>{270, 280, 290}
                                                 << QList<double>{2050, 16300, 31500} << QList<double>{8400, 24600}
                                                 << 330250.0;
    // A worked storage example: a reservoir whose contours at 200, 220, 240,
    // 260, 280 and 300 m enclose 150, 175, 210, 270, 320 and 400 km²; by the
    // trapezoidal (end-area) rule 25,000 km²·m; by the prismoidal rule over
    // the first four intervals 17,800 and the last interval by end areas
    // 7,200, together also 25,000 (Simpson's rule with one interval left over).
    const QList<double> storageContours{200, 220, 240, 260, 280, 300};
    const QList<double> storage{150, 175, 210, 270, 320, 400};
    QTest::newRow("storage example, end areas") << VolumeMethod::EndArea << storageContours << storage
                                                << QList<double>() << 25000.0;
    QTest::newRow("storage example, Simpson") << VolumeMethod::Simpson << storageContours << storage
                                              << QList<double>() << 17800.0 + 7200.0;
    // The frustum of a square pyramid, base 6 m, top 2 m, 10 m high:
    // V = h/3 · (A1 + A2 + √(A1·A2)) = 10/3 · (36 + 4 + 12) = 173.333 m³; its
    // mid-section is 4 × 4. End areas overstate it (200 m³).
    QTest::newRow("frustum, prismoidal") << VolumeMethod::Prismoidal << QList<double>{0, 10} << QList<double>{36, 4}
                                         << QList<double>{16} << 520.0 / 3;
    QTest::newRow("frustum, end areas") << VolumeMethod::EndArea << QList<double>{0, 10} << QList<double>{36, 4}
                                        << QList<double>() << 200.0;
    // The same frustum cut at its mid-section: Simpson's rule is exact.
    QTest::newRow("frustum, Simpson") << VolumeMethod::Simpson << QList<double>{0, 5, 10} << QList<double>{36, 16, 4}
                                      << QList<double>() << 520.0 / 3;
    // A wedge (a triangle shrinking to an edge): area linear in the
    // chainage, every method exact, L·A/2.
    QTest::newRow("wedge, prismoidal") << VolumeMethod::Prismoidal << QList<double>{0, 12} << QList<double>{9, 0}
                                       << QList<double>{4.5} << 54.0;
    // Three equal intervals: a pair by Simpson, the last by end areas
    // (areas 0, 4, 16, 36 of x² at 0, 2, 4, 6: 2/3 · (0 + 16 + 16) + (16 + 36)).
    QTest::newRow("interval left over") << VolumeMethod::Simpson << QList<double>{0, 2, 4, 6}
                                        << QList<double>{0, 4, 16, 36} << QList<double>() << 64.0 / 3 + 52;
    // The spacing changes after the first interval: end areas there
    // (1 · (0 + 1)/2), Simpson over the equal pair that follows
    // (2/3 · (1 + 4·9 + 25)); areas x² at 0, 1, 3, 5.
    QTest::newRow("spacing changes") << VolumeMethod::Simpson << QList<double>{0, 1, 3, 5}
                                     << QList<double>{0, 1, 9, 25} << QList<double>()
                                     << 0.5 + 2.0 / 3 * (1 + 36 + 25);
}

void VolumeMethodTest::textbookVolumes()
{
    QFETCH(VolumeMethod, method);
    QFETCH(QList<double>, metres);
    QFETCH(QList<double>, areas);
    QFETCH(QList<double>, mids);
    QFETCH(double, volume);
    std::vector<QuantitySummaryRow> rows = rowsOf(metres, areas);
    const VolumeMethods::Areas total = VolumeMethods::applyTo(rows, method, [&](int row) {
        return VolumeMethods::Areas{mids.value(row - 1), mids.value(row - 1) / 2};
    });
    QVERIFY2(std::fabs(total.cut - volume) < 1e-6 * volume, qPrintable(QString::number(total.cut, 'f', 4)));
    QVERIFY(std::fabs(total.fill - volume / 2) < 1e-6 * volume);
    // The rows' volumes add up to the total; the first row has none.
    QVERIFY(!rows[0].hasVolumes);
    double sum = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        QVERIFY(rows[i].hasVolumes);
        sum += rows[i].cutVolume;
    }
    QVERIFY(std::fabs(sum - volume) < 1e-5 * volume);
}

void VolumeMethodTest::prismoidalSolidsFromTwoSurveyedSections_data()
{
    QTest::addColumn<QString>("ground");
    QTest::addColumn<double>("midArea");
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("endArea");

    // Ground rising evenly from 101 to 102 over 20 m: depth 1 to 2, areas
    // 10 and 24, mid-section at depth 1.5: 16.5. Exact volume
    // 20 · ∫₁² (8d + 2d²) dd = 333.333 m³; end areas 340 m³.
    const QList<double> offsets{5, 10, 20};
    QTest::newRow("prismoid") << levelGround(1, 101, offsets) + levelGround(1.02, 102, offsets) << 16.5 << 1000.0 / 3
                              << 340.0;
    // The surveyed offsets differ between the sections: the ground between
    // them is taken at the offsets of either.
    QTest::newRow("offsets differ") << levelGround(1, 101, {3, 7, 15, 25}) + levelGround(1.02, 102, {6, 12, 18})
                                    << 16.5 << 1000.0 / 3 << 340.0;
    // A wedge: from the ground at the design level (no cut) to depth 2;
    // 10 · ∫₀² (8d + 2d²) dd = 213.333 m³; end areas 240 m³.
    QTest::newRow("wedge") << levelGround(1, 100, offsets) + levelGround(1.02, 102, offsets) << 10.0 << 640.0 / 3
                           << 240.0;
}

void VolumeMethodTest::prismoidalSolidsFromTwoSurveyedSections()
{
    QFETCH(QString, ground);
    QFETCH(double, midArea);
    QFETCH(double, exact);
    QFETCH(double, endArea);
    Fixture f(QString::fromLatin1(kTrapezoid) + ground);

    QuantitySummaryTable prismoidal;
    VolumeMethodRun run(f.quantity, VolumeMethod::Prismoidal);
    QVERIFY(run.run(&prismoidal));
    QVERIFY(prismoidal.complete());
    QCOMPARE(prismoidal.rows().size(), size_t(2));
    QVERIFY2(std::fabs(prismoidal.totalCutVolume() - exact) < 1e-3,
             qPrintable(QString::number(prismoidal.totalCutVolume())));
    QVERIFY(std::fabs(prismoidal.rows()[1].cutVolume - exact) < 1e-3);
    QVERIFY(std::fabs(run.totalCutVolume() - exact) < 1e-3);
    QCOMPARE(f.quantity.midSection(1, 1.02f).cutArea(), float(midArea));

    // Average end area is the engine's run itself.
    QuantitySummaryTable endAreas;
    QVERIFY(VolumeMethodRun(f.quantity, VolumeMethod::EndArea).run(&endAreas));
    QCOMPARE(endAreas.totalCutVolume(), float(endArea));
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
}

void VolumeMethodTest::methodIsASettingOfTheProject()
{
    TestProject project;
    Database& db = project.db();
    QCOMPARE(VolumeMethods::read(db), VolumeMethod::EndArea);
    VolumeMethods::write(db, VolumeMethod::Simpson);
    QCOMPARE(VolumeMethods::read(db), VolumeMethod::Simpson);
    VolumeMethods::write(db, VolumeMethod::Prismoidal);
    QCOMPARE(VolumeMethods::read(db), VolumeMethod::Prismoidal);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM ProjectSettings"_s).toInt(), 1);

    // A file of an earlier version gets the table when it is opened.
    db.execute(u"DROP TABLE ProjectSettings"_s);
    QCOMPARE(VolumeMethods::read(db), VolumeMethod::EndArea);
    const QString path = project.path();
    db.close();
    Database again;
    QString error;
    QVERIFY2(again.open(path, TestEnvironment::password(), &error), qPrintable(error));
    VolumeMethods::write(again, VolumeMethod::Simpson);
    QCOMPARE(VolumeMethods::read(again), VolumeMethod::Simpson);

    for (VolumeMethod method : {VolumeMethod::EndArea, VolumeMethod::Prismoidal, VolumeMethod::Simpson})
        QCOMPARE(VolumeMethods::fromKey(VolumeMethods::key(method)), std::optional<VolumeMethod>(method));
    QCOMPARE(VolumeMethods::fromKey(u"average"_s), std::nullopt);
}

void VolumeMethodTest::factorsAreStoredWithTheDesign()
{
    TestProject project;
    Database& db = project.db();
    QCOMPARE(EarthworkFactors::read(db, 1).cutFactor(), 1.0);
    EarthworkFactors::write(db, 1, {1.25, 1.1});
    EarthworkFactors::write(db, 2, {0.9, 1});
    const EarthworkFactors first = EarthworkFactors::read(db, 1);
    QCOMPARE(first.cutBulking, Single::fromDouble(1.25));
    QCOMPARE(first.fillShrinkage, Single::fromDouble(1.1));
    QCOMPARE(EarthworkFactors::read(db, 2).cutBulking, Single::fromDouble(0.9));
    // A file of an earlier version: the defaults, and the table once opened.
    db.execute(u"DROP TABLE DesignFactors"_s);
    QCOMPARE(EarthworkFactors::read(db, 1).cutBulking, 1.0);
    const QString path = project.path();
    db.close();
    Database again;
    QString error;
    QVERIFY2(again.open(path, TestEnvironment::password(), &error), qPrintable(error));
    EarthworkFactors::write(again, 1, {1.5, 1});
    QCOMPARE(EarthworkFactors::read(again, 1).cutFactor(), 1.5);
}

ORVELTA_TEST(VolumeMethodTest)
#include "VolumeMethodTest.moc"
