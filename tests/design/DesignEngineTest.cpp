#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProjectSession.h"
#include "design/DesignEngine.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Template = DesignEngine::DesignTemplate;

// Design levels of section 1 with a Null level at 3, and a section 2 whose
// levels differ, so that a query without the section would show.
const QLatin1String kLevels(
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES "
    "(1, 100, 1), (2, 101, 1), (3, NULL, 1), (4, 102, 1), (6, 104, 1), (1, 50, 2), (9, 60, 2)");

// The C/L/L profile: left points (0, CL), (BW/2, CL), (BW/2+2, CL+1).
const QLatin1String kProfile(
    "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES "
    "(1, 1, 'C', '0', '$CL'), (1, 2, 'L', '$BW/2', '$LP_Val'), (1, 3, 'L', '$LP_Off+2', '$LP_Val+1')");

const QLatin1String kDetails(
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID) VALUES "
    "(0, 6, 1, 1, 1, 1, 2, 2, 1), (1, 10, 1, 1, 1, 1, 2, 2, 1);"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0), (1, 0.5), (1, 1), (1, 1.2), (1, 2)");

struct Engine {
    explicit Engine(TestProject& project, qint32 section = 1) : design(project.db(), session.engineContext(), errors)
    {
        session.setSectionId(section);
    }
    bool load() { return design.loadDesignProfile().has_value(); }
    ProjectSession session;
    RecordingErrorSink errors;
    DesignEngine design;
};

struct LevelAnswer {
    float level = 0;
    bool interpolated = false;
    QStringList messages;
    bool operator==(const LevelAnswer&) const = default;
};

LevelAnswer ask(Engine& e, float c, bool quiet)
{
    e.errors.messages.clear();
    LevelAnswer a;
    a.level = e.design.designLevelAt(c, a.interpolated, quiet);
    a.messages = e.errors.messages;
    return a;
}

// The design level of the current data row's chainage over the design
// levels of fixture, against the row's level, flag and message.
void compareDesignLevel(const QString& fixture)
{
    QFETCH(float, c);
    QFETCH(bool, quiet);
    QFETCH(float, level);
    QFETCH(bool, interpolated);
    QFETCH(QString, message);
    TestProject project(false, fixture);
    Engine e(project);
    const LevelAnswer a = ask(e, c, quiet);
    QCOMPARE(a.level, level);
    QCOMPARE(a.interpolated, interpolated);
    QCOMPARE(a.messages, message.isEmpty() ? QStringList{} : QStringList{message});
}

QString describe(const LevelAnswer& a)
{
    return QStringLiteral("%1 %2 [%3]").arg(a.level).arg(a.interpolated).arg(a.messages.join(u'|'));
}

QList<QPointF> points(const std::array<DesignPoint, DesignEngine::kTemplateSlots>& side, int count)
{
    QList<QPointF> out;
    for (int i = 0; i < count; ++i)
        out << QPointF(side[i].offset, side[i].level);
    return out;
}

// Template of chainage c at centre-line level cl, as a quantity run asks for
// it (the four point values start at 0).
bool compute(Engine& e, float c, float cl, Template& t)
{
    float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
    return e.design.computeDesignTemplate(c, cl, lpOff, lpVal, rpOff, rpVal, t);
}

} // namespace

class DesignEngineTest : public QObject {
    Q_OBJECT

private slots:
    void loadDesignProfile_data();
    void loadDesignProfile();
    void failedLoadLeavesNoProfile();

    void designLevelAt_data();
    void designLevelAt();
    void designLevelBeyondASingle();
    void designLevelFromOddRows_data();
    void designLevelFromOddRows();
    void neighbourReadsAnswerLikeRowByRow_data();
    void neighbourReadsAnswerLikeRowByRow();
    void cacheAnswersLikeAFreshComputation_data();
    void cacheAnswersLikeAFreshComputation();
    void cacheAnswersWithinItsBracketUntilInvalidated();

    void rowInForce();
    void rowInForceBeforeTheFirstRow();
    void templatesAnswerLikeAFreshEngine();
    void sideSlopeOfTheRowInForce();
    void templateOfTheProfile();
    void sampleProfileTemplate();
    void templateStopsWithAMessage_data();
    void templateStopsWithAMessage();
    void unrecognizedRowIsReportedAndSkipped();
    void everyParameterColumnIsAVariable();
    void unusableParametersAreReported();
    void quantityDefinitionsSeeTheRangeParameters();
    void quantityDefinitionsAreLimited();
    void tooManyTemplatePoints();
};

void DesignEngineTest::loadDesignProfile_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lcr");

    const QString none;
    const QString corrupt = QStringLiteral("LoadDesignProfile: Table not found! Database is probably corrupt.");
    const QString missing = QStringLiteral("No design profile found in the database. DB not correctly installed.");
    QTest::newRow("sample") << true << none << false << none << QStringList{u"C"_s, u"L"_s, u"L"_s, u"L"_s, u"R"_s, u"R"_s, u"R"_s};
    QTest::newRow("rows in Serial order")
        << false
        << "INSERT INTO DesignExp VALUES (1, 3, 'R', '1', '2'), (1, 1, 'C', '0', '$CL'), (1, 2, 'L', '1', '2'),"
           " (2, 0, 'X', '0', '0')"
        << false << none << QStringList{u"C"_s, u"L"_s, u"R"_s};
    QTest::newRow("no rows") << false << none << true << missing << QStringList{};
    QTest::newRow("rows of another design only")
        << false << "INSERT INTO DesignExp VALUES (2, 1, 'C', '0', '$CL')" << true << missing << QStringList{};
    const QString nullRow = QStringLiteral("LoadDesignProfile: design profile row %1 (Serial %2) has a Null LCR, "
                                           "Offset or Value. Database is probably corrupt.");
    QTest::newRow("Null Value") << false << "INSERT INTO DesignExp VALUES (1, 1, 'C', '0', NULL)" << true
                                << nullRow.arg(1).arg(1) << QStringList{};
    QTest::newRow("Null LCR") << false
                              << "INSERT INTO DesignExp VALUES (1, 1, 'C', '0', '1'), (1, 2, NULL, '0', '1')"
                              << true << nullRow.arg(2).arg(2) << QStringList{};
    QTest::newRow("rows of Nulls") << false << "INSERT INTO DesignExp VALUES (1, NULL, NULL, NULL, NULL)" << true
                                   << nullRow.arg(1).arg(QStringLiteral("Null")) << QStringList{};
    QTest::newRow("table missing") << false << "DROP TABLE DesignExp" << true << corrupt << QStringList{};
    QTest::newRow("column missing")
        << false
        << "DROP TABLE DesignExp; CREATE TABLE DesignExp (DesignID INTEGER, Serial INTEGER, LCR TEXT, Offset TEXT);"
           "INSERT INTO DesignExp VALUES (1, 1, 'C', '0')"
        << true << corrupt << QStringList{};
}

void DesignEngineTest::loadDesignProfile()
{
    QFETCH(bool, sample);
    QFETCH(QString, fixture);
    QFETCH(bool, failed);
    QFETCH(QString, message);
    QFETCH(QStringList, lcr);
    TestProject project(sample, fixture);
    Engine e(project);
    const std::optional<QString> failure = e.design.loadDesignProfile();
    QCOMPARE(failure.has_value(), failed);
    QCOMPARE(failure.value_or(QString()), message);
    QStringList loaded;
    for (const DesignProfileRow& row : e.design.designProfile())
        loaded << row.side;
    QCOMPARE(loaded, lcr);
    if (sample) {
        const DesignProfileRow& third = e.design.designProfile().at(2);
        QCOMPARE(third.offsetFormula, QStringLiteral("$LP_Off+($FSD+$FB)*$SSI"));
        QCOMPARE(third.valueFormula, QStringLiteral("$LP_Val+$FSD+$FB"));
    }
}

void DesignEngineTest::failedLoadLeavesNoProfile()
{
    TestProject project(true);
    Engine e(project);
    QVERIFY(!e.load());
    QCOMPARE(e.design.designProfile().size(), 7);
    project.run(u"UPDATE DesignExp SET Value=NULL WHERE Serial=7"_s);
    QVERIFY(e.load());
    QVERIFY(e.design.designProfile().isEmpty());
}

void DesignEngineTest::designLevelAt_data()
{
    QTest::addColumn<float>("c");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<float>("level");
    QTest::addColumn<bool>("interpolated");
    QTest::addColumn<QString>("message");

    const QString lower = QStringLiteral(">Insufficient levels in design. Lower Design level not found");
    const QString null = QStringLiteral(">Design level cannot be a NUL value.");
    QTest::newRow("exact row") << 2.0f << false << 101.0f << false << QString();
    QTest::newRow("between rows") << 1.25f << false << 100.25f << true << QString();
    QTest::newRow("between rows 4..6") << 5.5f << false << 103.5f << true << QString();
    QTest::newRow("after the last row held flat") << 7.5f << false << 104.0f << true << QString();
    QTest::newRow("before the first row") << 0.5f << false << 0.0f << true << u"Chainage : 0.5"_s + lower;
    QTest::newRow("before the first row, quiet") << 0.5f << true << 0.0f << true << QString();
    QTest::newRow("Null level at the row") << 3.0f << false << 0.0f << false << u"Chainage : 3"_s + null;
    QTest::newRow("Null level at the row, quiet") << 3.0f << true << 0.0f << false << u"Chainage : 3"_s + null;
    QTest::newRow("Null upper level, quiet") << 2.5f << true << 0.0f << true << u"Chainage : 2.5"_s + null;
    QTest::newRow("Null lower level") << 3.25f << false << 0.0f << true << u"Chainage : 3.25"_s + null;
}

void DesignEngineTest::designLevelAt()
{
    compareDesignLevel(QString(kLevels));
}

void DesignEngineTest::designLevelBeyondASingle()
{
    // A design-level chainage no Single holds is named, not "inconceivable".
    TestProject project(false, "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), "
                               u"(1e308, 100, 1)"_s);
    Engine e(project);
    const LevelAnswer a = ask(e, 1, false);
    QCOMPARE(a.level, 0.0f);
    QCOMPARE(a.messages, QStringList{u"Chainage : 1>Design level chainage 1e+308 is beyond the range of a Single."_s});
}

void DesignEngineTest::designLevelFromOddRows_data()
{
    // Rows the two-query bracket read must answer for exactly as the reads
    // row by row do, or leave to them.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<float>("c");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<float>("level");
    QTest::addColumn<bool>("interpolated");
    QTest::addColumn<QString>("message");

    const QString insert = u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES "_s;
    const QString twice = insert + u"(2, 120, 1), (1, 100, 1), (1, 90, 1), (2, 110, 1)"_s;
    const QString unknown = u">Unknown Error encountered. This is inconceivable"_s;
    // Of two rows at one chainage the first written is the one read.
    QTest::newRow("two rows at the chainage") << twice << 1.0f << false << 100.0f << false << QString();
    QTest::newRow("two rows at each end") << twice << 1.5f << false << 110.0f << true << QString();
    QTest::newRow("two rows at the upper end") << twice << 2.0f << false << 120.0f << false << QString();
    // A chainage no Single's text gives is not found again by its value.
    const QString offSingle = insert + u"(1.00000001, 100, 1), (2, 110, 1)"_s;
    QTest::newRow("lower end off a Single") << offSingle << 1.5f << false << 0.0f << true << u"Chainage : 1.5"_s + unknown;
    QTest::newRow("lower end off a Single, quiet") << offSingle << 1.5f << true << 0.0f << true << QString();
    QTest::newRow("upper end off a Single")
        << QString(insert + u"(1, 100, 1), (2.00000001, 110, 1)"_s) << 1.5f << false << 0.0f << true
        << u"Chainage : 1.5"_s + unknown;
    // A text sorts above every number, and reads as 0.
    QTest::newRow("text above the numbers")
        << QString(insert + u"(1, 100, 1), ('x', 110, 1)"_s) << 1.5f << false << 0.0f << true
        << u"Chainage : 1.5"_s + unknown;
    QTest::newRow("text above a row")
        << QString(insert + u"(1, 100, 1), (2, 110, 1), ('x', 120, 1)"_s) << 1.5f << false << 105.0f << true
        << QString();
}

void DesignEngineTest::designLevelFromOddRows()
{
    QFETCH(QString, fixture);
    compareDesignLevel(fixture);
}

void DesignEngineTest::neighbourReadsAnswerLikeRowByRow_data()
{
    QTest::addColumn<QString>("fixture");
    const QString insert = u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES "_s;
    QTest::newRow("levels with a Null") << QString(kLevels);
    QTest::newRow("two rows at a chainage") << QString(insert + u"(2, 120, 1), (1, 100, 1), (1, 90, 1), (2, 110, 1)"_s);
    QTest::newRow("ends off a Single")
        << QString(insert + u"(1.00000001, 100, 1), (2, 110, 1), (3.0000001, 120, 1), (4, NULL, 1)"_s);
    QTest::newRow("texts and a blob")
        << QString(insert + u"(1, 100, 1), (2, 110, 1), ('x', 120, 1), ('2.5', 130, 1), (x'01', 1, 1)"_s);
    QTest::newRow("zero and negative levels and chainages")
        << QString(insert + u"(-2, 0, 1), (-0.0, 5, 1), (1, -3, 1), (2.5, 7, 1), (1e39, 9, 1)"_s);
}

void DesignEngineTest::neighbourReadsAnswerLikeRowByRow()
{
    // Chainages across the rows, on them and beside them, each asked of a
    // fresh engine both ways, loud and quiet.
    QFETCH(QString, fixture);
    TestProject project(false, fixture);
    QList<float> chainages;
    for (int i = -60; i <= 160; ++i)
        chainages << float(i) / 20;
    chainages << std::nextafter(1.0f, 0.0f) << std::nextafter(1.0f, 2.0f) << 1.00000001f << 3.0000001f << -0.0f;
    for (const float c : chainages) {
        for (const bool quiet : {false, true}) {
            Engine fast(project);
            Engine rows(project);
            const LevelAnswer got = ask(fast, c, quiet);
            rows.errors.messages.clear();
            LevelAnswer expected;
            expected.level = rows.design.designLevelFromRows(c, expected.interpolated, quiet);
            expected.messages = rows.errors.messages;
            if (!(got == expected) || std::bit_cast<quint32>(got.level) != std::bit_cast<quint32>(expected.level))
                QFAIL(qPrintable(u"chainage %1: %2, row by row %3"_s.arg(c).arg(describe(got), describe(expected))));
        }
    }
}

void DesignEngineTest::cacheAnswersLikeAFreshComputation_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<float>>("chainages");
    QTest::addColumn<bool>("quiet");

    QTest::newRow("ascending through every case")
        << QString(kLevels)
        << QList<float>{0.5f, 1, 1.25f, 1.75f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.999f, 6, 7, 1.5f, 1, 2}
        << false;
    QTest::newRow("back and forth, quiet")
        << QString(kLevels) << QList<float>{5, 1.5f, 4.5f, 1.5f, 2, 1.1f, 0.1f, 1.9f, 6, 5.5f, 4} << true;
    // A bracket read fails at its lower row: the earlier bracket must not
    // be left half replaced.
    QTest::newRow("failed read after a bracket")
        << QString("INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, NULL, 1), (1, 100, 1),"
                   u" (2, 102, 1), (3, 104, 1)"_s)
        << QList<float>{1.5f, 0.5f, 1.5f, 1.25f, 5, 1.75f, 2.5f, 1.5f} << false;
    QTest::newRow("zero levels are not cached")
        << QString(u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1, 0, 1), (2, 10, 1), (3, -2, 1)"_s)
        << QList<float>{1.5f, 1.25f, 2.5f, 2.75f, 1, 2, 3} << false;
}

void DesignEngineTest::cacheAnswersLikeAFreshComputation()
{
    QFETCH(QString, fixture);
    QFETCH(QList<float>, chainages);
    QFETCH(bool, quiet);
    TestProject project(false, fixture);
    Engine cached(project);
    for (float c : chainages) {
        Engine fresh(project);
        const LevelAnswer expected = ask(fresh, c, quiet);
        const LevelAnswer got = ask(cached, c, quiet);
        if (!(got == expected))
            QFAIL(qPrintable(QStringLiteral("chainage %1: cached %2, fresh %3").arg(c).arg(describe(got), describe(expected))));
    }
}

void DesignEngineTest::cacheAnswersWithinItsBracketUntilInvalidated()
{
    TestProject project(false, u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1, 100, 1), (2, 101, 1)"_s);
    Engine e(project);
    QCOMPARE(ask(e, 1.25f, false).level, 100.25f);
    // The second request in the bracket needs no database rows.
    project.run(u"DELETE FROM DesignLevels"_s);
    const LevelAnswer a = ask(e, 1.75f, false);
    QCOMPARE(a.level, 100.75f);
    QVERIFY(a.interpolated);
    QVERIFY(a.messages.isEmpty());
    // An exact end of the bracket answers as the row would.
    const LevelAnswer end = ask(e, 2.0f, false);
    QCOMPARE(end.level, 101.0f);
    QVERIFY(!end.interpolated);

    e.design.invalidateCaches();
    QCOMPARE(ask(e, 1.75f, false).messages,
             QStringList{u"Chainage : 1.75>Insufficient levels in design. Lower Design level not found"_s});

    // Another current section is read afresh too.
    project.run(u"INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (1, 100, 1), (2, 101, 1),"_s
                " (1, 50, 2), (2, 52, 2)");
    QCOMPARE(ask(e, 1.5f, false).level, 100.5f);
    e.session.setSectionId(2);
    QCOMPARE(ask(e, 1.5f, false).level, 51.0f);
}

void DesignEngineTest::rowInForce()
{
    TestProject project(false, QString(kProfile) + u";"_s + kDetails);
    Engine e(project);
    QVERIFY(!e.load());
    // BW/2 is the offset of the second left point: BW 6 at 0.000, 10 at 1.000.
    const QList<QPair<float, float>> visits = {{0.5f, 3}, {1.0f, 5}, {1.2f, 5}, {0.5f, 3}, {0.0f, 3}, {1.9f, 5}};
    for (const auto& [c, offset] : visits) {
        Template t;
        QVERIFY(compute(e, c, 100, t));
        QCOMPARE(t.leftCount, 3);
        QCOMPARE(t.left[1].offset, offset);
    }
    QVERIFY(e.errors.messages.isEmpty());
    // Beyond the last DesignQty chainage + 1 no range can be formed.
    project.run(u"DELETE FROM DesignQty"_s);
    e.design.invalidateCaches();
    Template t;
    QVERIFY(!compute(e, 1.5f, 100, t));
    QCOMPARE(e.errors.messages, QStringList{u"Chainage : 1.5>Unknown Error encountered. This is inconceivable"_s});
}

void DesignEngineTest::rowInForceBeforeTheFirstRow()
{
    TestProject project(false, QString(kProfile) +
                                   ";INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID) VALUES"
                                   " (0.2, 8, 1, 1, 1, 1, 2, 2, 1), (0.6, 4, 1, 1, 1, 1, 2, 2, 1);"
                                   u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.1), (1, 0.9)"_s);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.1f, 100, t));
    QCOMPARE(t.left[1].offset, 4.0f);
    QVERIFY(compute(e, 0.4f, 100, t));
    QCOMPARE(t.left[1].offset, 4.0f);
    QVERIFY(compute(e, 0.6f, 100, t));
    QCOMPARE(t.left[1].offset, 2.0f);
    QVERIFY(e.errors.messages.isEmpty());
}

// A template, the four point values and what the evaluation logged, as
// text that tells every bit apart.
QString templateAnswer(Engine& e, float c, float cl)
{
    const QString logBefore = e.design.variables().formulaErrorLog();
    e.errors.messages.clear();
    Template t;
    float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
    const bool done = e.design.computeDesignTemplate(c, cl, lpOff, lpVal, rpOff, rpVal, t);
    QStringList out{done ? u"done"_s : u"stopped"_s};
    const auto bits = [](float v) { return QString::number(std::bit_cast<quint32>(v), 16); };
    for (const auto& [side, count] : {std::pair{&t.left, t.leftCount}, {&t.right, t.rightCount}}) {
        for (int i = 0; i < count; ++i)
            out << bits((*side)[i].offset) + u'/' + bits((*side)[i].level);
        out << u"|"_s;
    }
    for (const float v : {lpOff, lpVal, rpOff, rpVal})
        out << bits(v);
    out << e.errors.messages << e.design.variables().formulaErrorLog().mid(logBefore.size());
    return out.join(u' ');
}

void DesignEngineTest::templatesAnswerLikeAFreshEngine()
{
    // Formulas that use the level, the parameters of the row in force and
    // the previous points, one that fails on one row only; visited forwards,
    // again at the same level, and back, each answer compared with that of
    // an engine that never computed a template before.
    const QString profile = u"INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES "
                            "(1, 1, 'C', '0', '$CL'), (1, 2, 'L', '$BW/2', '$LP_Val-$FSD'),"
                            "(1, 3, 'L', '$LP_Off+$SSI*$FSD', '$CL/($BW-6)'),"
                            "(1, 4, 'R', '$BW/2+$LP_Off', '$RP_Val+$FB#1'), (1, 5, 'C', '0', '$LP_Val+$RP_Val')"_s;
    TestProject project(false, profile + u";"_s + kDetails);
    Engine kept(project);
    QVERIFY(!kept.load());
    const QList<QPair<float, float>> visits = {{0.5f, 100.25f}, {0.5f, 100.25f}, {0.5f, 99.1f},   {1.0f, 100.25f},
                                               {1.0f, 100.25f}, {1.2f, -3.5f},   {0.5f, 100.25f}, {1.9f, 100.00001f},
                                               {0.0f, 0.0f},    {0.0f, -0.0f}};
    for (const auto& [c, cl] : visits) {
        Engine fresh(project);
        QVERIFY(!fresh.load());
        QCOMPARE(templateAnswer(kept, c, cl), templateAnswer(fresh, c, cl));
    }
}

void DesignEngineTest::sideSlopeOfTheRowInForce()
{
    // SRS_LEFT 2 from 0.000, 3 from 1.000 (SRS_RIGHT without a value there);
    // visited forwards and back, each answer compared with that of an engine
    // that never read a side slope before.
    TestProject project(false, QString(kProfile)
                                   + u";INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, "
                                     "SectionID) VALUES (0, 6, 1, 1, 1, 1, 2, 2.5, 1), (1, 10, 1, 1, 1, 1, 3, NULL, 1);"
                                     "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0), (1, 2)"_s);
    using Side = DesignEngine::Side;
    const auto answer = [](Engine& e, float c) {
        Template t;
        const bool done = compute(e, c, 100, t);
        const DesignEngine::SideSlope left = e.design.sideSlope(Side::Left);
        const DesignEngine::SideSlope right = e.design.sideSlope(Side::Right);
        return QStringLiteral("%1 %2/%3 %4/%5").arg(done).arg(left.ratio).arg(left.found).arg(right.ratio).arg(right.found);
    };
    Engine kept(project);
    QVERIFY(!kept.load());
    const QList<QPair<float, QString>> visits = {{0.5f, u"1 2/1 2.5/1"_s}, {1.0f, u"1 3/1 0/0"_s},
                                                 {1.2f, u"1 3/1 0/0"_s},   {0.5f, u"1 2/1 2.5/1"_s},
                                                 {0.0f, u"1 2/1 2.5/1"_s}, {1.9f, u"1 3/1 0/0"_s}};
    for (const auto& [c, expected] : visits) {
        Engine fresh(project);
        QVERIFY(!fresh.load());
        QCOMPARE(answer(fresh, c), expected);
        QCOMPARE(answer(kept, c), expected);
    }
    // A variable set from outside is what the next read sees.
    kept.design.variables().setVariable(u"SRS_RIGHT"_s, 4);
    QCOMPARE(kept.design.sideSlope(Side::Right).ratio, 4.0f);
    QVERIFY(kept.design.sideSlope(Side::Right).found);
}

void DesignEngineTest::templateOfTheProfile()
{
    TestProject project(false, QString(kProfile) + u";"_s + kDetails);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    t.leftCount = t.rightCount = 99;
    float lpOff = 0, lpVal = 0, rpOff = 0, rpVal = 0;
    QVERIFY(e.design.computeDesignTemplate(0.5f, 100, lpOff, lpVal, rpOff, rpVal, t));
    QCOMPARE(points(t.left, t.leftCount), (QList<QPointF>{{0, 100}, {3, 100}, {5, 101}}));
    QCOMPARE(points(t.right, t.rightCount), (QList<QPointF>{{0, 100}}));
    QCOMPARE(lpOff, 5.0f);
    QCOMPARE(lpVal, 101.0f);
    QCOMPARE(rpOff, 0.0f);
    QCOMPARE(rpVal, 100.0f);
    float value = 0;
    QVERIFY(e.design.variables().variableValue(u"LP_Off"_s, &value));
    QCOMPARE(value, 5.0f);
    QVERIFY(e.design.variables().variableValue(u"CL"_s, &value));
    QCOMPARE(value, 100.0f);
    QVERIFY(e.errors.messages.isEmpty());
    QVERIFY(!e.design.variables().formulaErrorFlag());
}

void DesignEngineTest::sampleProfileTemplate()
{
    TestProject project(true, u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0), (1, 2)"_s);
    Engine e(project);
    QVERIFY(!e.load());
    bool interpolated = false;
    const float cl = e.design.designLevelAt(1.0f, interpolated, false);
    QCOMPARE(cl, 99.8f);
    Template t;
    QVERIFY(compute(e, 1.0f, cl, t));
    // Bed 6 wide, sides 1:1.5 up by FSD + FB = 2, banks 3 wide.
    const QList<QPointF> side = {{0, cl}, {3, cl}, {6, cl + 2.0f}, {9, cl + 2.0f}};
    QCOMPARE(points(t.left, t.leftCount), side);
    QCOMPARE(points(t.right, t.rightCount), side);
    QCOMPARE(e.design.quantityDefinitions().size(), 2);
    QCOMPARE(e.design.quantityDefinitions().at(0).type, QStringLiteral("CUT"));
    QCOMPARE(e.design.quantityDefinitions().at(1).endOffset, 9999.0f);
    QVERIFY(e.errors.messages.isEmpty());
}

void DesignEngineTest::templateStopsWithAMessage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("no design details") << QString(kProfile)
                                       << "Chainage : 0.1>no design details or profile values entered.";
    QTest::newRow("details of another section only")
        << QString(kProfile) + u";INSERT INTO DesignDetails (Chainage, BW, SectionID) VALUES (0, 6, 2)"_s
        << "Chainage : 0.1>no design details or profile values entered.";
    QTest::newRow("no DesignQty after the last row")
        << QString(kProfile) + u";INSERT INTO DesignDetails (Chainage, BW, SectionID) VALUES (0, 6, 1)"_s
        << "Chainage : 0.1>Unknown Error encountered. This is inconceivable";
}

void DesignEngineTest::templateStopsWithAMessage()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    TestProject project(false, fixture);
    Engine e(project);
    QVERIFY(!e.load());
    for (int visit = 0; visit < 2; ++visit) {
        Template t;
        t.leftCount = 7;
        t.rightCount = 8;
        QVERIFY(!compute(e, 0.1f, 100, t));
        QCOMPARE(t.leftCount, 7);
        QCOMPARE(t.rightCount, 8);
    }
    QCOMPARE(e.errors.messages, (QStringList{message, message}));
}

void DesignEngineTest::unrecognizedRowIsReportedAndSkipped()
{
    TestProject project(false, QString(kDetails) +
                                   ";INSERT INTO DesignExp VALUES (1, 1, 'C', '0', '$CL'), (1, 2, 'X', '9', '9'),"
                                   u" (1, 3, 'l', '9', '9'), (1, 4, 'L', '$BW/2', '$LP_Val'), (1, 5, 'R', '1', '$CL-1')"_s);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.5f, 100, t));
    const QString message = QStringLiteral("Chainage : 0.5>Error encountered in design formula. Unrecognized value.");
    QCOMPARE(e.errors.messages, (QStringList{message, message}));
    QCOMPARE(points(t.left, t.leftCount), (QList<QPointF>{{0, 100}, {3, 100}}));
    QCOMPARE(points(t.right, t.rightCount), (QList<QPointF>{{0, 100}, {1, 99}}));
}

void DesignEngineTest::everyParameterColumnIsAVariable()
{
    TestProject project(false,
                        "ALTER TABLE DesignDetails ADD COLUMN BERM REAL;"
                        "ALTER TABLE DesignDetails ADD COLUMN SLOPE_OUT REAL;"
                        "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, BERM, SLOPE_OUT, SectionID)"
                        " VALUES (0, 6, 1, 1, 1, 1, 2, 2, 1.5, 7, 1);"
                        "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 1);"
                        "INSERT INTO DesignExp VALUES (1, 1, 'C', '0', '$CL'), (1, 2, 'L', '$BW/2+$BERM', '$LP_Val'),"
                        u" (1, 3, 'R', '$sLoPe_out', '$Chainage')"_s);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.5f, 100, t));
    QCOMPARE(t.left[1].offset, 4.5f);
    // Any case in the formula; SectionID, ID and Chainage are not variables.
    QCOMPARE(t.right[1].offset, 7.0f);
    QCOMPARE(t.right[1].level, 0.0f);
    QCOMPARE(e.design.variables().formulaErrorLog(), QStringLiteral("\r\n$Chainage"));
    QStringList names;
    for (const DesignVariable& v : e.design.variables().variables())
        names << v.name;
    // Longest first; equal lengths in field order, then the engine's own.
    QCOMPARE(names, (QStringList{u"SRS_RIGHT"_s, u"SLOPE_OUT"_s, u"SRS_LEFT"_s, u"LP_Off"_s, u"LP_Val"_s, u"RP_Off"_s, u"RP_Val"_s, u"BERM"_s,
                                 u"FSD"_s, u"SSI"_s, u"BW"_s, u"FB"_s, u"TW"_s, u"CL"_s}));
    QVERIFY(e.errors.messages.isEmpty());
}

void DesignEngineTest::unusableParametersAreReported()
{
    TestProject project(false, QString(kProfile) +
                                   ";INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SectionID) VALUES (0, NULL, 'abc', '2.5', 1);"
                                   u"INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 1)"_s);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.5f, 100, t));
    QCOMPARE(e.errors.messages.mid(0, 2), (QStringList{u"Chainage : 0.5>Design parameter BW has no value."_s,
                                                       u"Chainage : 0.5>Design parameter FSD is not a number."_s}));
    // BW stays undefined: its formula fails and gives 0.
    QCOMPARE(t.left[1].offset, 0.0f);
    QVERIFY(e.design.variables().formulaErrorLog().contains(u"$BW/2"_s));
    float fb = 0;
    QVERIFY(e.design.variables().variableValue(u"FB"_s, &fb));
    QCOMPARE(fb, 2.5f);
    QVERIFY(!e.design.variables().variableValue(u"FSD"_s, &fb));
    // The message comes with each reload of the range, not each chainage.
    const qsizetype count = e.errors.messages.size();
    QVERIFY(compute(e, 0.6f, 100, t));
    QCOMPARE(e.errors.messages.size(), count);
}

void DesignEngineTest::quantityDefinitionsSeeTheRangeParameters()
{
    TestProject project(false, QString(kProfile) + u";"_s + kDetails +
                                   u";INSERT INTO QtyDefine VALUES (1, 3, 'CUT', '$BW/2', '$CL', 'L'), (1, 4, 'FILL', '1', '2', 'R')"_s);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.5f, 100, t));
    const QList<QuantityDefinition>& q = e.design.quantityDefinitions();
    QCOMPARE(q.size(), 2);
    QCOMPARE(q[0].column, 3);
    QCOMPARE(q[0].type, QStringLiteral("CUT"));
    QCOMPARE(q[0].startOffset, 3.0f);
    // CL is not yet defined when the definitions are evaluated.
    QCOMPARE(q[0].endOffset, 0.0f);
    QCOMPARE(q[0].sides, QStringLiteral("L"));
    QCOMPARE(q[1].endOffset, 2.0f);
    // Evaluated once per range: the row at 1.000 has BW 10.
    QVERIFY(compute(e, 0.9f, 100, t));
    QCOMPARE(e.design.quantityDefinitions()[0].startOffset, 3.0f);
    QVERIFY(compute(e, 1.0f, 100, t));
    QCOMPARE(e.design.quantityDefinitions()[0].startOffset, 5.0f);
    QCOMPARE(e.design.quantityDefinitions()[0].endOffset, 0.0f);
}

void DesignEngineTest::quantityDefinitionsAreLimited()
{
    QString fixture = QString(kProfile) + u";"_s + kDetails + u";INSERT INTO QtyDefine VALUES (1, NULL, 'CUT', '0', '1', 'B')"_s;
    for (int i = 1; i <= 18; ++i)
        fixture += QStringLiteral(";INSERT INTO QtyDefine VALUES (1, %1, 'CUT', '0', '%1', 'B')").arg(i);
    TestProject project(false, fixture);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    QVERIFY(compute(e, 0.5f, 100, t));
    QCOMPARE(e.design.quantityDefinitions().size(), DesignEngine::kMaxQuantityDefinitions);
    QCOMPARE(e.design.quantityDefinitions().last().endOffset, 16.0f);
    QCOMPARE(e.errors.messages,
             (QStringList{u"Chainage : 0.5>Quantity definition without a valid column number is skipped."_s,
                          u"Chainage : 0.5>More than 16 quantity definitions; only the first 16 are used."_s}));
}

void DesignEngineTest::tooManyTemplatePoints()
{
    QString fixture = QString(kDetails) + u";INSERT INTO DesignExp VALUES (1, 0, 'C', '0', '$CL')"_s;
    for (int i = 1; i <= 21; ++i)
        fixture += QStringLiteral(";INSERT INTO DesignExp VALUES (1, %1, 'L', '%1', '$CL')").arg(i);
    TestProject project(false, fixture);
    Engine e(project);
    QVERIFY(!e.load());
    Template t;
    t.leftCount = 1;
    QVERIFY(!compute(e, 0.5f, 100, t));
    QCOMPARE(t.leftCount, 1);
    QCOMPARE(e.errors.messages, QStringList{u"Chainage : 0.5>The design profile has more than 21 points on one side."_s});
    // 21 points fit.
    project.run(u"DELETE FROM DesignExp WHERE Serial=21"_s);
    QVERIFY(!e.load());
    e.errors.messages.clear();
    QVERIFY(compute(e, 0.5f, 100, t));
    QCOMPARE(t.leftCount, 21);
    QCOMPARE(t.left[20].offset, 20.0f);
}

ORVELTA_TEST(DesignEngineTest)
#include "DesignEngineTest.moc"
