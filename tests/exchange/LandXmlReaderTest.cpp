#include "SectionImportFixture.h"
#include "TestRegistry.h"

#include "db/Single.h"
#include "exchange/LandXmlReader.h"
#include "quantity/LevelImporter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kMetric = R"(<Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" )"
                           R"(temperatureUnit="celsius" pressureUnit="milliBars"/></Units>
)";
const QByteArray kFeet = R"(<Units><Imperial areaUnit="squareFoot" linearUnit="foot" volumeUnit="cubicFeet" )"
                         R"(temperatureUnit="fahrenheit" pressureUnit="inHG" angularUnit="decimal degrees"/></Units>
)";
const QByteArray kSurveyFeet = R"(<Units><Imperial areaUnit="squareFoot" linearUnit="USSurveyFoot" )"
                               R"(volumeUnit="cubicFeet" temperatureUnit="fahrenheit" pressureUnit="inHG"/></Units>
)";

// A LandXML 1.2 document of these Units around the content.
QByteArray landXml(const QByteArray& content, const QByteArray& units = kMetric)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" date=\"2024-05-02\" time=\"10:00:00\" "
           "version=\"1.2\" language=\"English\" readOnly=\"false\">\n"
         + units + "<Project name=\"Job 7\"/>\n" + content + "</LandXML>\n";
}

// As this program writes a section: an alignment of cross-sections only,
// the ground and the executed levels as PntList2D, the design as
// CrossSectPnt points.
const QByteArray kOwnExport = landXml(R"(<Alignments>
 <Alignment name="Drain A" length="20.000" staStart="0.000" desc="Km 0">
  <CrossSects name="Drain A">
   <CrossSect sta="0.000" name="0.000" areaCut="1.250" areaFill="0.000">
    <CrossSectSurf name="Existing ground">
     <PntList2D>-10.000 101.000 0.000 100.500 10.000 101.250</PntList2D>
    </CrossSectSurf>
    <CrossSectSurf name="Executed levels">
     <PntList2D>-4.000 100.200 4.000 100.300</PntList2D>
    </CrossSectSurf>
    <DesignCrossSectSurf name="Design">
     <CrossSectPnt dataFormat="Offset Elevation">-4.000 100.000</CrossSectPnt>
     <CrossSectPnt dataFormat="Offset Elevation">4.000 100.000</CrossSectPnt>
    </DesignCrossSectSurf>
   </CrossSect>
   <CrossSect sta="20.000" name="0.020" areaCut="0.500" areaFill="0.100">
    <CrossSectSurf name="Existing ground">
     <PntList2D>-10.000 100.900 10.000 101.100</PntList2D>
    </CrossSectSurf>
    <DesignCrossSectSurf name="Design">
     <CrossSectPnt dataFormat="Offset Elevation">-4.000 100.000</CrossSectPnt>
    </DesignCrossSectSurf>
   </CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)");

// As road design programs write a corridor: plan geometry, a profile with
// the ground and the design grade with a vertical curve, and sample-line
// sections with the ground and several design layers, coded points and
// features.
const QByteArray kRoadDesign = landXml(R"xml(<Alignments name="Site 1">
 <Alignment name="Centerline (1)" length="100." staStart="1000." desc="">
  <CoordGeom>
   <Line staStart="1000." length="60."><Start>5000. 2000.</Start><End>5060. 2000.</End></Line>
   <Curve rot="cw" crvType="arc" radius="200." length="40." staStart="1060.">
    <Start>5060. 2000.</Start><Center>5060. 1800.</Center><End>5099.7336 1996.0133</End>
   </Curve>
  </CoordGeom>
  <Profile name="Centerline (1)">
   <ProfSurf name="EG - Surface (1)"><PntList2D>1000. 101.2 1100. 101.8</PntList2D></ProfSurf>
   <ProfAlign name="FG">
    <PVI>1000. 100.</PVI>
    <ParaCurve length="40.">1050. 101.</ParaCurve>
    <PVI>1100. 100.5</PVI>
   </ProfAlign>
  </Profile>
  <CrossSects name="SL Collection - 1">
   <CrossSect sta="1020." name="1+020.00">
    <CrossSectSurf name="EG"><PntList2D>-12.5 101.31 0. 101.42 12.5 101.57</PntList2D></CrossSectSurf>
    <DesignCrossSectSurf name="Pave1" closedArea="true" material="Pave1">
     <CrossSectPnt code="ETW">-3.5 100.33</CrossSectPnt><CrossSectPnt code="Crown">0. 100.4</CrossSectPnt>
     <CrossSectPnt code="ETW">3.5 100.33</CrossSectPnt>
    </DesignCrossSectSurf>
    <DesignCrossSectSurf name="Base" closedArea="true" material="Base">
     <CrossSectPnt code="ETW_Base">-3.5 100.13</CrossSectPnt><CrossSectPnt>3.5 100.13</CrossSectPnt>
    </DesignCrossSectSurf>
    <DesignCrossSectSurf name="Datum"><CrossSectPnt code="Daylight">-9.2 101.35</CrossSectPnt></DesignCrossSectSurf>
    <Feature code="Sample line"><Property label="swath" value="25"/></Feature>
   </CrossSect>
   <CrossSect sta="1040." name="1+040.00">
    <CrossSectSurf name="EG"><PntList2D>-12.5 101.44 12.5 101.69</PntList2D></CrossSectSurf>
    <DesignCrossSectSurf name="Pave1"><CrossSectPnt code="Crown">0. 100.76</CrossSectPnt></DesignCrossSectSurf>
   </CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)xml");

// As survey and road programs write surveyed sections point by point: the
// ground a DesignCrossSectSurf of coded CrossSectPnt points.
const QByteArray kSurveyedPoints = landXml(R"(<Alignments>
 <Alignment name="MC00" length="40" staStart="0">
  <CrossSects>
   <CrossSect sta="0">
    <DesignCrossSectSurf name="NS existing">
     <CrossSectPnt code="TOE">-6.2 100.25</CrossSectPnt>
     <CrossSectPnt code="CL">0 100.11</CrossSectPnt>
    </DesignCrossSectSurf>
    <DesignCrossSectSurf name="OG"><CrossSectPnt code="HB">-6.2 100.3</CrossSectPnt><CrossSectPnt>0 100.2</CrossSectPnt>
     <CrossSectPnt code="HB">6.2 100.35</CrossSectPnt></DesignCrossSectSurf>
   </CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)");

// Stations, offsets and levels in the file's feet.
const QByteArray kFeetSections = R"(<Alignments>
 <Alignment name="Ditch 4" length="100" staStart="0">
  <CrossSects>
   <CrossSect sta="100"><CrossSectSurf name="Existing Ground"><PntList2D>-10 330 10 331</PntList2D></CrossSectSurf></CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)";

// Station equations: at internal station 100 the stationing restarts at
// 1000, counting up; the profile straddles it.
const QByteArray kEquation = landXml(R"(<Alignments>
 <Alignment name="Canal 2" length="200" staStart="0">
  <StaEquation staInternal="100" staAhead="1000" staBack="100" staIncrement="increasing"/>
  <Profile><ProfAlign name="Bed"><PVI>0 100</PVI><PVI>200 99</PVI></ProfAlign></Profile>
  <CrossSects>
   <CrossSect sta="50"><CrossSectSurf name="Ground"><PntList2D>-5 101 5 101.5</PntList2D></CrossSectSurf></CrossSect>
   <CrossSect sta="150"><CrossSectSurf name="Ground"><PntList2D>-5 102 5 102.5</PntList2D></CrossSectSurf></CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)");

// Two drains in one file, the second to be read.
const QByteArray kTwoAlignments = landXml(R"(<Alignments>
 <Alignment name="Left drain" length="20" staStart="0">
  <CrossSects><CrossSect sta="0"><CrossSectSurf name="EG"><PntList2D>-5 101 5 101</PntList2D></CrossSectSurf></CrossSect></CrossSects>
 </Alignment>
 <Alignment name="Right drain" length="20" staStart="500">
  <CrossSects><CrossSect sta="520"><CrossSectSurf name="EG"><PntList2D>-4 102 4 102.5</PntList2D></CrossSectSurf></CrossSect></CrossSects>
 </Alignment>
</Alignments>
)");

// An alignment of plan geometry only before the one with cross-sections.
const QByteArray kPlanOnlyFirst = landXml(R"(<Alignments>
 <Alignment name="Edge of road" length="20" staStart="0">
  <CoordGeom><Line><Start>0 0</Start><End>20 0</End></Line></CoordGeom>
 </Alignment>
 <Alignment name="Road" length="20" staStart="0">
  <CrossSects><CrossSect sta="10"><CrossSectSurf name="existing_ground"><PntList2D>-5 101 5 101</PntList2D></CrossSectSurf></CrossSect></CrossSects>
 </Alignment>
</Alignments>
)");

QString rowsText(const std::vector<LevelCsvRow>& rows)
{
    QStringList texts;
    for (const LevelCsvRow& row : rows)
        texts << Single::text(row.chainage) + u' ' + Single::text(row.offset) + u' ' + Single::text(*row.level);
    return texts.join(u"; ");
}

QString designText(const std::vector<DesignLevelRow>& rows)
{
    QStringList texts;
    for (const DesignLevelRow& row : rows)
        texts << Single::text(row.chainage) + u' ' + Single::text(row.level);
    return texts.join(u"; ");
}

QStringList messages(const std::vector<LevelProblem>& problems)
{
    QStringList texts;
    for (const LevelProblem& p : problems)
        texts << p.message;
    return texts;
}

LandXmlReader::Options options(const QString& alignment = {}, const QString& surface = {},
                               const QString& executed = {}, bool designProfile = false)
{
    LandXmlReader::Options o;
    o.alignment = alignment;
    o.surface = surface;
    o.executedSurface = executed;
    o.designProfile = designProfile;
    return o;
}

} // namespace

Q_DECLARE_METATYPE(LandXmlReader::Options)

// Reading LandXML files as other programs export them, and importing their
// levels into a section: every point is checked before anything is written.
class LandXmlReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsExports_data();
    void readsExports();
    void samplesTheProfile_data();
    void samplesTheProfile();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void readsAHugeFileInBoundedMemory();
    void namesOfExistingGround_data();
    void namesOfExistingGround();
};

void LandXmlReaderTest::readsExports_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LandXmlReader::Options>("options");
    QTest::addColumn<QString>("alignment"); // the one read
    QTest::addColumn<QString>("surface");   // the one read into Initial
    QTest::addColumn<QString>("initial");   // "chainage offset level; ..."
    QTest::addColumn<QString>("executed");
    QTest::addColumn<QString>("design"); // "chainage level; ..."
    // Whether the file is valid by the LandXML 1.2 schema, as real exports are.
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("unit"); // as the preview names it

    QTest::newRow("this program's export")
        << kOwnExport << options() << u"Drain A"_s << u"Existing ground"_s
        << u"0 -10 101; 0 0 100.5; 0 10 101.25; 0.02 -10 100.9; 0.02 10 101.1"_s << QString() << QString() << true
        << u"metres"_s;
    QTest::newRow("this program's export with its executed levels")
        << kOwnExport << options({}, {}, u"Executed levels"_s) << u"Drain A"_s << u"Existing ground"_s
        << u"0 -10 101; 0 0 100.5; 0 10 101.25; 0.02 -10 100.9; 0.02 10 101.1"_s << u"0 -4 100.2; 0 4 100.3"_s
        << QString() << true << u"metres"_s;
    QTest::newRow("a surface named, in CrossSectPnt points")
        << kOwnExport << options({}, u"Design"_s) << u"Drain A"_s << u"Design"_s
        << u"0 -4 100; 0 4 100; 0.02 -4 100"_s << QString() << QString() << true << u"metres"_s;
    QTest::newRow("road design: plan geometry, design layers, coded points, features")
        << kRoadDesign << options() << u"Centerline (1)"_s << u"EG"_s
        << u"1.02 -12.5 101.31; 1.02 0 101.42; 1.02 12.5 101.57; 1.04 -12.5 101.44; 1.04 12.5 101.69"_s << QString()
        << QString() << true << u"metres"_s;
    QTest::newRow("road design: a design layer as executed levels")
        << kRoadDesign << options({}, {}, u"Pave1"_s) << u"Centerline (1)"_s << u"EG"_s
        << u"1.02 -12.5 101.31; 1.02 0 101.42; 1.02 12.5 101.57; 1.04 -12.5 101.44; 1.04 12.5 101.69"_s
        << u"1.02 -3.5 100.33; 1.02 0 100.4; 1.02 3.5 100.33; 1.04 0 100.76"_s << QString() << true << u"metres"_s;
    QTest::newRow("surveyed points as coded CrossSectPnt")
        << kSurveyedPoints << options() << u"MC00"_s << u"OG"_s << u"0 -6.2 100.3; 0 0 100.2; 0 6.2 100.35"_s
        << QString() << QString() << true << u"metres"_s;
    QTest::newRow("feet") << landXml(kFeetSections, kFeet) << options() << u"Ditch 4"_s << u"Existing Ground"_s
                          << u"0.03048 -3.048 100.584; 0.03048 3.048 100.8888"_s << QString() << QString() << true
                          << u"feet, converted to metres"_s;
    QTest::newRow("US survey feet") << landXml(kFeetSections, kSurveyFeet) << options() << u"Ditch 4"_s
                                    << u"Existing Ground"_s
                                    << u"0.03048006 -3.048006 100.5842; 0.03048006 3.048006 100.889"_s << QString()
                                    << QString() << true << u"US survey feet, converted to metres"_s;
    QTest::newRow("station equation") << kEquation << options() << u"Canal 2"_s << u"Ground"_s
                                      << u"0.05 -5 101; 0.05 5 101.5; 1.05 -5 102; 1.05 5 102.5"_s << QString()
                                      << QString() << true << u"metres"_s;
    QTest::newRow("station equation counting down")
        << QByteArray(kEquation).replace("increasing", "decreasing") << options() << u"Canal 2"_s << u"Ground"_s
        << u"0.05 -5 101; 0.05 5 101.5; 0.95 -5 102; 0.95 5 102.5"_s << QString() << QString() << true << u"metres"_s;
    QTest::newRow("several alignments, one named")
        << kTwoAlignments << options(u"Right drain"_s) << u"Right drain"_s << u"EG"_s << u"0.52 -4 102; 0.52 4 102.5"_s
        << QString() << QString() << true << u"metres"_s;
    QTest::newRow("several alignments, the first with cross-sections")
        << kPlanOnlyFirst << options() << u"Road"_s << u"existing_ground"_s << u"0.01 -5 101; 0.01 5 101"_s
        << QString() << QString() << true << u"metres"_s;
    QTest::newRow("a gap: two PntList2D in one surface")
        << QByteArray(kTwoAlignments)
               .replace("<PntList2D>-5 101 5 101</PntList2D>",
                        "<PntList2D>-5 101 -2 101.2</PntList2D><PntList2D>2 101.3 5 101</PntList2D>")
        << options(u"Left drain"_s) << u"Left drain"_s << u"EG"_s << u"0 -5 101; 0 -2 101.2; 0 2 101.3; 0 5 101"_s
        << QString() << QString() << true << u"metres"_s;
    QTest::newRow("the design profile with the cross-sections")
        << kEquation << options({}, {}, {}, true) << u"Canal 2"_s << u"Ground"_s
        << u"0.05 -5 101; 0.05 5 101.5; 1.05 -5 102; 1.05 5 102.5"_s << QString()
        << u"0 100; 0.05 99.75; 1.05 99.25; 1.1 99"_s << true << u"metres"_s;
    QTest::newRow("LandXML 1.1 with a prefix, a DOCTYPE without entities")
        << QByteArray(kTwoAlignments)
               .replace("<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\"",
                        "<!DOCTYPE lx:LandXML>\n<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.1\"")
               .replace("</LandXML>", "</lx:LandXML>")
               .replace("<Units>", "<lx:Units>")
               .replace("</Units>", "</lx:Units>")
               .replace("<Metric", "<lx:Metric")
               .replace("<Alignment", "<lx:Alignment")
               .replace("</Alignment", "</lx:Alignment")
               .replace("<CrossSect", "<lx:CrossSect")
               .replace("</CrossSect", "</lx:CrossSect")
               .replace("PntList2D>", "lx:PntList2D>")
               .replace("<Project", "<lx:Project")
        << options(u"Left drain"_s) << u"Left drain"_s << u"EG"_s << u"0 -5 101; 0 5 101"_s << QString() << QString()
        << false << u"metres"_s;
}

void LandXmlReaderTest::readsExports()
{
    QFETCH(QByteArray, file);
    QFETCH(LandXmlReader::Options, options);
    QFETCH(QString, initial);
    QFETCH(QString, executed);
    QFETCH(QString, design);
    QFETCH(bool, valid);
    const LandXmlLevels read = LandXmlReader::read(file, options);
    QVERIFY2(read.levels.problems.empty(), qPrintable(messages(read.levels.problems).join(u'\n')));
    QVERIFY(read.alignment());
    QTEST(read.alignment()->name, "alignment");
    QTEST(read.surface, "surface");
    QTEST(read.unitText(), "unit");
    QCOMPARE(rowsText(read.levels.initial), initial);
    QCOMPARE(rowsText(read.levels.executed), executed);
    QCOMPARE(designText(read.levels.designLevels), design);

    // The rows go into the section's tables as they were read.
    SectionImportFixture f;
    LevelImporter importer(f.project.db(), f.context, *f.quantity);
    const LevelImporter::Result result = importer.import(read.levels);
    QVERIFY2(result.problems.empty(), qPrintable(messages(result.problems).join(u'\n')));
    QCOMPARE(f.count(u"SELECT Count(*) FROM Initial WHERE SectionID=2"_s), qint64(read.levels.initial.size()));
    QCOMPARE(f.count(u"SELECT Count(*) FROM Executed WHERE SectionID=2"_s), qint64(read.levels.executed.size()));
    QCOMPARE(f.count(u"SELECT Count(*) FROM DesignLevels WHERE SectionID=2"_s),
             qint64(read.levels.designLevels.size()));
    QCOMPARE(f.count(u"SELECT Count(DISTINCT Chainage) FROM DesignQty WHERE SectionID=2"_s),
             f.count(u"SELECT Count(DISTINCT Chainage) FROM Initial WHERE SectionID=2"_s));

    // Valid by the schema, as another program's export is.
    const QString schema = QStringLiteral(ORVELTA_LANDXML_SCHEMA);
    if (!valid || !QFile::exists(schema))
        return;
    QTemporaryDir folder;
    QFile out(folder.filePath(u"export.xml"_s));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();
    QProcess lint;
    lint.start(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, schema, out.fileName()});
    if (!lint.waitForStarted())
        QSKIP("xmllint (libxml2-utils) is not installed");
    QVERIFY(lint.waitForFinished(60000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
}

void LandXmlReaderTest::samplesTheProfile_data()
{
    QTest::addColumn<QByteArray>("profile"); // the ProfAlign's elements
    QTest::addColumn<QString>("design");     // "chainage level; ..."

    // Grades +2 % and -1 % meeting at station 1050, stations in metres
    // from 1000 to 1100; cross-sections at 1020, 1040 and 1060, the section
    // stored at chainages 1.045 and 2 (beyond the profile).
    QTest::newRow("grades only") << QByteArray("<PVI>1000 100</PVI><PVI>1050 101</PVI><PVI>1100 100.5</PVI>")
                                 << u"1 100; 1.02 100.4; 1.04 100.8; 1.045 100.9; 1.05 101; 1.06 100.9; 1.1 100.5"_s;
    // L = 40: e = A L / 8 = -0.15 at the PVI, z = z(BVC) + g1 x + A x^2 / 2L.
    QTest::newRow("parabola") << QByteArray("<PVI>1000 100</PVI><ParaCurve length=\"40\">1050 101</ParaCurve>"
                                            "<PVI>1100 100.5</PVI>")
                              << u"1 100; 1.02 100.4; 1.03 100.6; 1.04 100.7625; 1.045 100.8156; 1.05 100.85; "
                                 "1.06 100.8625; 1.07 100.8; 1.1 100.5"_s;
    // L1 = 20, L2 = 40: e = L1 L2 A / 2 (L1 + L2) = -0.2.
    QTest::newRow("unsymmetrical parabola")
        << QByteArray("<PVI>1000 100</PVI><UnsymParaCurve lengthIn=\"20\" lengthOut=\"40\">1050 101</UnsymParaCurve>"
                      "<PVI>1100 100.5</PVI>")
        << u"1 100; 1.02 100.4; 1.03 100.6; 1.04 100.75; 1.045 100.7875; 1.05 100.8; 1.06 100.7875; 1.09 100.6; "
           "1.1 100.5"_s;
    // R = 1000: the circle tangent to both grades, its ends T = R tan(d / 2)
    // from the PVI along them.
    QTest::newRow("circle") << QByteArray("<PVI>1000 100</PVI><CircCurve length=\"30\" radius=\"1000\">1050 101"
                                          "</CircCurve><PVI>1100 100.5</PVI>")
                            << u"1 100; 1.02 100.4; 1.035003 100.7001; 1.04 100.7875; 1.045 100.85; 1.05 100.8875; "
                               "1.06 100.8875; 1.064999 100.85; 1.1 100.5"_s;
}

void LandXmlReaderTest::samplesTheProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, design);
    const QByteArray file = landXml(R"(<Alignments>
 <Alignment name="Canal 3" length="100" staStart="1000">
  <Profile><ProfAlign name="Bed">)" + profile + R"(</ProfAlign></Profile>
  <CrossSects>
   <CrossSect sta="1020"><CrossSectSurf name="EG"><PntList2D>-5 101 5 101</PntList2D></CrossSectSurf></CrossSect>
   <CrossSect sta="1040"><CrossSectSurf name="EG"><PntList2D>-5 101 5 101</PntList2D></CrossSectSurf></CrossSect>
   <CrossSect sta="1060"><CrossSectSurf name="EG"><PntList2D>-5 101 5 101</PntList2D></CrossSectSurf></CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)");
    LandXmlReader::Options o = options({}, {}, {}, true);
    o.sectionChainages = {1.045, 2.0};
    const LandXmlLevels read = LandXmlReader::read(file, o);
    QVERIFY2(read.levels.problems.empty(), qPrintable(messages(read.levels.problems).join(u'\n')));
    QCOMPARE(read.profile, u"Bed"_s);
    QCOMPARE(designText(read.levels.designLevels), design);
}

void LandXmlReaderTest::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LandXmlReader::Options>("options");
    QTest::addColumn<QStringList>("problems");

    const auto section = [](const QByteArray& points, const QByteArray& more = {}) {
        return landXml(R"(<Alignments>
 <Alignment name="Drain B" length="40" staStart="0">)" + more + R"(
  <CrossSects>
   <CrossSect sta="20.000">
    <CrossSectSurf name="EG"><PntList2D>-5 101 0 100.5</PntList2D></CrossSectSurf>
    <DesignCrossSectSurf name="Top">)" + points + R"(</DesignCrossSectSurf>
   </CrossSect>
  </CrossSects>
 </Alignment>
</Alignments>
)");
    };
    const auto pointList = [&section](const QByteArray& pairs) {
        return section({}).replace("<PntList2D>-5 101 0 100.5</PntList2D>", "<PntList2D>" + pairs + "</PntList2D>");
    };
    const LandXmlReader::Options none = options();
    const LandXmlReader::Options top = options({}, u"Top"_s);

    // Points, each named by its line and element.
    QTest::newRow("level out of range") << pointList("-5 101 5 230.5") << none
                                        << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": offset 5: "
                                                       "Level 230.5 is outside 50 to 200."_s};
    QTest::newRow("offset out of range") << pointList("-120 101 5 101") << none
                                         << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": offset "
                                                        "-120: Offset -120 is outside -100 to 100."_s};
    QTest::newRow("a point given twice") << pointList("-5 101 5 101 -5.000 101.2") << none
                                         << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": offset "
                                                        "-5: chainage 0.02, offset -5 is already on line 9."_s};
    QTest::newRow("a cross-section given twice")
        << QByteArray(section({})).replace("   </CrossSect>\n",
                                           "   </CrossSect>\n   <CrossSect sta=\"20\"><CrossSectSurf name=\"EG\">"
                                           "<PntList2D>0 100.6 9 101</PntList2D></CrossSectSurf></CrossSect>\n")
        << none
        << QStringList{u"Line 12: CrossSect sta=\"20\", surface \"EG\": offset 0: chainage 0.02, offset 0 is already "
                       "on line 9."_s};
    QTest::newRow("a refused point given again")
        << pointList("-5 230 0 100.5 -5 101") << none
        << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": offset -5: Level 230 is outside 50 to "
                       "200."_s,
                       u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": offset -5: chainage 0.02, offset -5 is "
                       "already on line 9."_s};
    QTest::newRow("not a number") << pointList("-5 101 5 abc") << none
                                  << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": \"5 abc\" is "
                                                 "not an offset and an elevation."_s};
    QTest::newRow("an odd number of values") << pointList("-5 101 5") << none
                                             << QStringList{u"Line 9: CrossSect sta=\"20.000\", surface \"EG\": the "
                                                            "PntList2D holds 3 values, not offset and elevation "
                                                            "pairs."_s};
    QTest::newRow("a point in slope and distance")
        << section("<CrossSectPnt dataFormat=\"Slope Distance\">0.5 10</CrossSectPnt>") << top
        << QStringList{u"Line 10: CrossSect sta=\"20.000\", surface \"Top\": a CrossSectPnt given as \"Slope "
                       "Distance\" is not read; only \"Offset Elevation\" is."_s};
    QTest::newRow("a point by reference") << section("<CrossSectPnt pntRef=\"P12\"/>") << top
                                          << QStringList{u"Line 10: CrossSect sta=\"20.000\", surface \"Top\": a "
                                                         "CrossSectPnt that refers to a point (pntRef) is not read; "
                                                         "it needs its offset and elevation."_s};
    QTest::newRow("station not a number")
        << QByteArray(section({})).replace("sta=\"20.000\"", "sta=\"1+020\"") << none
        << QStringList{u"Line 8: CrossSect sta=\"1+020\": sta \"1+020\" is not a number."_s};
    QTest::newRow("a station outside its alignment")
        << QByteArray(section({})).replace("sta=\"20.000\"", "sta=\"40.5\"") << none
        << QStringList{u"Line 8: CrossSect sta=\"40.5\" lies outside its alignment, which runs from station 0 to "
                       "40."_s};
    QTest::newRow("a station equation after the cross-sections")
        << QByteArray(section({})).replace("</CrossSects>", "</CrossSects><StaEquation staInternal=\"10\" "
                                                            "staAhead=\"100\"/>")
        << none
        << QStringList{u"Line 12: the StaEquation comes after cross-sections or a profile of its alignment, whose "
                       "stations it changes; the file is read no further."_s};

    // What was asked for and is not in the file.
    QTest::newRow("no surface reads as existing ground")
        << QByteArray(section({})).replace("name=\"EG\"", "name=\"Top of ground 2019\"") << none
        << QStringList{u"No cross-section surface of the alignment \"Drain B\" reads as existing ground (Existing "
                       "ground, EG, OG, Ground, Existing); name the one to read: its surfaces are \"Top of ground "
                       "2019\", \"Top\"."_s};
    QTest::newRow("the surface named is missing")
        << section({}) << options({}, u"Survey 2"_s)
        << QStringList{u"The alignment \"Drain B\" has no cross-section surface \"Survey 2\"; its surfaces are "
                       "\"EG\", \"Top\"."_s};
    QTest::newRow("the executed surface named is missing")
        << section({}) << options({}, {}, u"As built"_s)
        << QStringList{u"The alignment \"Drain B\" has no cross-section surface \"As built\" for the executed "
                       "levels; its surfaces are \"EG\", \"Top\"."_s};
    QTest::newRow("one surface for both tables")
        << section({}) << options({}, u"EG"_s, u"EG"_s)
        << QStringList{u"The surface \"EG\" cannot be read into both Initial and Executed levels."_s};
    QTest::newRow("no profile") << section({}) << options({}, {}, {}, true)
                                << QStringList{u"The alignment \"Drain B\" has no profile (Profile/ProfAlign) for its "
                                               "design levels."_s};
    QTest::newRow("the alignment named is missing")
        << section({}) << options(u"Drain C"_s)
        << QStringList{u"The file has no alignment named \"Drain C\"; its alignments are \"Drain B\"."_s};
    QTest::newRow("no cross-sections") << kPlanOnlyFirst.left(kPlanOnlyFirst.indexOf(" <Alignment name=\"Road\""))
                                              + "</Alignments></LandXML>\n"
                                       << none
                                       << QStringList{u"No alignment of the file has cross-sections (CrossSects)."_s};
    QTest::newRow("no alignment") << landXml({}) << none
                                  << QStringList{u"The file holds no alignment (Alignments/Alignment)."_s};

    // Profiles that cannot be sampled.
    QTest::newRow("PVIs out of order")
        << section({}, "<Profile><ProfAlign name=\"FG\"><PVI>0 100</PVI><PVI>30 101</PVI>\n<PVI>20 100</PVI>"
                       "</ProfAlign></Profile>")
        << options({}, {}, {}, true)
        << QStringList{u"Line 7: ProfAlign \"FG\": the PVI's station does not lie beyond the one before."_s};
    QTest::newRow("a vertical curve past its neighbour")
        << section({}, "<Profile><ProfAlign name=\"FG\"><PVI>0 100</PVI>\n<ParaCurve length=\"50\">20 101</ParaCurve>"
                       "<PVI>40 100</PVI></ProfAlign></Profile>")
        << options({}, {}, {}, true)
        << QStringList{u"Line 7: ProfAlign \"FG\": the vertical curve overlaps the one before or runs past a "
                       "neighbouring PVI."_s};
    QTest::newRow("a design level out of range")
        << section({}, "<Profile><ProfAlign name=\"FG\"><PVI>0 100</PVI><PVI>40 300</PVI></ProfAlign></Profile>")
        << options({}, {}, {}, true)
        << QStringList{u"Line 6: ProfAlign \"FG\": chainage 0.040: Level 300 is outside 50 to 200."_s};

    // Files that are not LandXML, or not whole.
    QTest::newRow("empty") << QByteArray() << none << QStringList{u"The file is empty."_s};
    QTest::newRow("a CSV file") << QByteArray("Chainage,Offset,Level\n0,0,100\n") << none
                                << QStringList{u"Line 1: the file is not XML (Start tag expected.)."_s};
    QTest::newRow("another XML format")
        << QByteArray("<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>\n")
        << none << QStringList{u"Line 2: the file is not LandXML: its root element is <kml>."_s};
    QTest::newRow("cut short") << kOwnExport.left(kOwnExport.indexOf("<CrossSect sta=\"20.000\"") + 30) << none
                               << QStringList{u"Line 20: the file ends before its XML is complete; it is cut short."_s};
    QTest::newRow("not well-formed") << QByteArray(kOwnExport).replace("</CrossSects>", "</CrossSect>") << none
                                     << QStringList{u"Line 28, column 14: the XML is not well-formed (Opening and "
                                                    "ending tag mismatch.); the file is read no further."_s};
    QTest::newRow("a linear unit not read") << QByteArray(kOwnExport).replace("\"meter\"", "\"furlong\"") << none
                                            << QStringList{u"Line 3: the linear unit \"furlong\" of Units is not "
                                                           "read; the file is read no further."_s};
    QTest::newRow("Units after the alignments")
        << QByteArray(kOwnExport).replace(kMetric, "").replace("</LandXML>", kMetric + "</LandXML>") << none
        << QStringList{u"Line 30: Units comes after the alignments, whose values it gives the unit of; the file is "
                       "read no further."_s};

    // Files that would make the reading hold more than it should.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n]>\n"
        "<LandXML><Project name=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"/></LandXML>\n";
    QTest::newRow("entity expansion (XML bomb)")
        << laughs << none
        << QStringList{u"Line 8: the file declares entities in its DOCTYPE; LandXML uses none, and the file is not "
                       "read."_s};
    QTest::newRow("an external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY sec SYSTEM \"file:///etc/passwd\">]>\n"
                      "<LandXML><Project name=\"&sec;\"/></LandXML>\n")
        << none
        << QStringList{u"Line 2: the file declares entities in its DOCTYPE; LandXML uses none, and the file is not "
                       "read."_s};
    QTest::newRow("a parameter entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]>\n"
                      "<LandXML/>\n")
        << none
        << QStringList{u"Line 2: the file declares entities in its DOCTYPE; LandXML uses none, and the file is not "
                       "read."_s};
    QByteArray deep = "<LandXML>";
    for (int i = 0; i < 100; ++i)
        deep += "<Feature>";
    QTest::newRow("nested too deep") << deep << none
                                     << QStringList{u"Line 1: elements are nested deeper than 64; the file is read no "
                                                    "further."_s};
    QTest::newRow("a text past the limit")
        << pointList(QByteArray(5 * 1024 * 1024, '1')) << none
        << QStringList{u"Line 9: an element or text is longer than 4194304 bytes; the file is read no further."_s};
    LandXmlReader::Options few = none;
    few.maxPoints = 3;
    QTest::newRow("more points than the limit")
        << pointList("-5 101 0 100.5 5 101 7 101") << few
        << QStringList{u"Line 9: the alignment holds more than 3 points; the file is read no further."_s};

    // Points the section holds already, found by the import.
    QTest::newRow("a point already in the section")
        << section({}).replace("sta=\"20.000\"", "sta=\"500\"").replace("length=\"40\"", "length=\"600\"")
        << none
        << QStringList{u"Line 9: CrossSect sta=\"500\", surface \"EG\": offset 0 is already in Initial Levels at "
                       "chainage 0.500."_s};
}

void LandXmlReaderTest::refusesBadFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(LandXmlReader::Options, options);
    QFETCH(QStringList, problems);
    SectionImportFixture f;
    f.project.run(u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (2, 0.5, 0, 101)"_s);
    const LandXmlLevels read = LandXmlReader::read(file, options);
    LevelImporter importer(f.project.db(), f.context, *f.quantity);
    const LevelImporter::Result result = importer.import(read.levels);
    QCOMPARE(messages(result.problems), problems);
    QCOMPARE(result.rowsWritten, 0);
    QCOMPARE(f.count(u"SELECT Count(*) FROM Initial WHERE SectionID=2"_s), 1);
    QCOMPARE(f.count(u"SELECT Count(*) FROM Executed WHERE SectionID=2"_s), 0);
    QCOMPARE(f.count(u"SELECT Count(*) FROM DesignLevels WHERE SectionID=2"_s), 0);
}

// A 200 MB file, most of it a terrain model as design programs export
// with their alignments, is read without holding it: the peak of the
// process grows by far less than the file.
void LandXmlReaderTest::readsAHugeFileInBoundedMemory()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"site.xml"_s);
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray head = landXml({});
        head.chop(int(qstrlen("</LandXML>\n")));
        out.write(head + "<Surfaces><Surface name=\"Site TIN\"><Definition surfType=\"TIN\"><Pnts>\n");
        QByteArray block;
        for (int i = 1; i <= 2000; ++i)
            block += "<P id=\"" + QByteArray::number(i) + "\">5012345.678 312345.678 101.234</P>\n";
        while (out.size() < 200ll * 1024 * 1024)
            out.write(block);
        out.write("</Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface></Surfaces>\n");
        const QByteArray sections = kTwoAlignments.mid(kTwoAlignments.indexOf("<Alignments>"));
        out.write(sections);
    }
    std::optional<long> before;
    {
        // The peak of the process back to what it holds now, where Linux allows.
        QFile clear(u"/proc/self/clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1)
            before = 0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    QFile file;
    QString error;
    QVERIFY2(LandXmlReader::open(file, path, &error), qPrintable(error));
    const LandXmlLevels read = LandXmlReader::read(file, options(u"Right drain"_s));
    QVERIFY2(read.levels.problems.empty(), qPrintable(messages(read.levels.problems).join(u'\n')));
    QCOMPARE(rowsText(read.levels.initial), u"0.52 -4 102; 0.52 4 102.5"_s);
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds freed memory in quarantine, so the process's peak says nothing of the "
          "reader's; the bound is checked in the other builds");
#endif
    getrusage(RUSAGE_SELF, &usage);
    long peak = usage.ru_maxrss;
    QFile status(u"/proc/self/status"_s);
    if (before && status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
        QVERIFY2(peak < 100 * 1024, qPrintable(u"peak %1 kB"_s.arg(peak)));
    } else {
        QVERIFY2(peak - peakBefore < 64 * 1024, qPrintable(u"peak grew by %1 kB"_s.arg(peak - peakBefore)));
    }
}

void LandXmlReaderTest::namesOfExistingGround_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ground");
    for (const char* name :
         {"Existing ground", "EG", "og", "Ground", "EXISTING", "existing_ground", " Existing-Ground "})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char* name : {"Existing ground 2019", "Design", "FG", "EG2", "Top", ""})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void LandXmlReaderTest::namesOfExistingGround()
{
    QFETCH(QString, name);
    QTEST(LandXmlReader::readsAsExistingGround(name), "ground");
}

ORVELTA_TEST(LandXmlReaderTest)
#include "LandXmlReaderTest.moc"
