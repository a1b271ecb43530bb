#include "TestProject.h"
#include "TestRegistry.h"

#include "core/ProgressSink.h"
#include "document/ProjectDocument.h"
#include "exchange/LandXmlWriter.h"
#include "quantity/CrossSection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One section with a flat template 4 m either side of the centre line at
// level 100, side slopes 2:1, level ground at 101 from -20 to 20 at chainage
// 0, and executed levels there.
const char* const kSection =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'Job 7', '', '');"
    "INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) VALUES (1, 1, 'Drain A', 'Km 0', 1);"
    "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, 1, 'C', '0', '$CL'),"
    " (1, 2, 'L', '4', '$LP_Val'), (1, 3, 'R', '4', '$RP_Val');"
    "INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) VALUES"
    " (1, 1, 'CUT', '0', '9999', 'B'), (1, 2, 'FILL', '0', '9999', 'B');"
    "INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (0, 100, 1), (20, 100, 1);"
    "INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID)"
    " VALUES (0, 8, 1, 1, 1, 1, 2, 2, 1);"
    "INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0, -20, 101), (1, 0, -10, 101),"
    " (1, 0, 0, 101), (1, 0, 10, 101), (1, 0, 20, 101);"
    "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) VALUES (1, 0, -8, NULL, 100.5),"
    " (1, 0, 0, 100.25, NULL), (1, 0, 8, 100.5, NULL);"
    "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0)";

struct ExportFixture {
    ExportFixture() : project(false, QString::fromLatin1(kSection))
    {
        openDocument(document, project, errors);
        // The quantity chainage is there already.
        session.setQuantityResyncNeeded(false);
    }
    // note: the writer's message on chainages without executed levels.
    bool write(QString* error, QString* note = nullptr)
    {
        NullProgress progress;
        LandXmlWriter writer(document);
        const bool written = writer.write(path(), progress, error);
        if (note)
            *note = writer.withoutExecutedLevelsMessage();
        return written;
    }
    QString path() const { return folder.filePath(QStringLiteral("drain.xml")); }

    TestProject project;
    QTemporaryDir folder;
    RecordingErrorSink errors;
    ProjectDocument document;
    ProjectSession& session = document.session();
};

// The surfaces of the first CrossSect by name, their points as text, and
// its attributes; every element must be in the LandXML 1.2 namespace.
struct FirstCrossSect {
    QXmlStreamAttributes attributes;
    std::map<QString, QString> surfaces;
    QStringList design;
    QString error;
};

FirstCrossSect readFirstCrossSect(const QString& path)
{
    FirstCrossSect result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    QString surface;
    bool inFirst = false, done = false;
    while (!xml.atEnd() && !done) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.namespaceUri() != QLatin1String("http://www.landxml.org/schema/LandXML-1.2"))
                result.error = QStringLiteral("element outside the namespace: ") + xml.name().toString();
            if (xml.name() == QLatin1String("CrossSect")) {
                inFirst = true;
                result.attributes = xml.attributes();
            } else if (inFirst && xml.name() == QLatin1String("CrossSectSurf")) {
                surface = xml.attributes().value(QLatin1String("name")).toString();
            } else if (inFirst && xml.name() == QLatin1String("PntList2D")) {
                result.surfaces[surface] = xml.readElementText();
            } else if (inFirst && xml.name() == QLatin1String("CrossSectPnt")) {
                result.design << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("CrossSect")) {
            done = true;
        }
    }
    if (xml.hasError())
        result.error = xml.errorString();
    return result;
}

} // namespace

class LandXmlWriterTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheCrossSection_data();
    void writesTheCrossSection();
    void badLevelsLeaveTheOldFile();
    void readsTheSectionOnce_data();
    void readsTheSectionOnce();
};

void LandXmlWriterTest::writesTheCrossSection_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<bool>("measured"); // the chainage has executed levels
    QTest::addColumn<QString>("note");
    QTest::newRow("executed levels not in use") << false << true << QString();
    QTest::newRow("executed levels in use") << true << true << QString();
    // Written as without executed levels in use, its areas and side slopes
    // as they are, and said so.
    QTest::newRow("executed levels in use, none at the chainage")
        << true << false
        << u"1 of the 1 chainages has no executed levels; it was exported with its ground and design only."_s;
}

void LandXmlWriterTest::writesTheCrossSection()
{
    QFETCH(bool, executed);
    QFETCH(bool, measured);
    QFETCH(QString, note);
    ExportFixture f;
    if (!measured)
        f.project.run(QStringLiteral("DELETE FROM Executed"));
    f.session.setUseExecutedLevels(executed);
    QString error, written;
    QVERIFY2(f.write(&error, &written), qPrintable(error));
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QCOMPARE(written, note);

    const FirstCrossSect x = readFirstCrossSect(f.path());
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QCOMPARE(x.attributes.value(QLatin1String("sta")), QLatin1String("0.000"));
    // The areas as the engine computes them for the chainage (without
    // executed levels in use: the same areas).
    f.session.setUseExecutedLevels(false);
    const CrossSection g = f.document.computeChainage(0);
    QCOMPARE(x.attributes.value(QLatin1String("areaCut")).toDouble(), std::round(g.cutArea() * 1000.0) / 1000);
    QCOMPARE(x.attributes.value(QLatin1String("areaFill")).toDouble(), std::round(g.fillArea() * 1000.0) / 1000);
    QVERIFY(g.cutArea() > 0);

    // Left offsets negative, from left to right, the centre point once.
    QCOMPARE(x.surfaces.at(QStringLiteral("Existing ground")),
             QStringLiteral("-20.000 101.000 -10.000 101.000 0.000 101.000 10.000 101.000 20.000 101.000"));
    // The template edges at 4 m, then the cut slope of 2:1 up to the ground
    // at level 101: 2 m further out.
    QCOMPARE(x.design, QStringList({u"-6.000 101.000"_s, u"-4.000 100.000"_s, u"0.000 100.000"_s, u"4.000 100.000"_s,
                                    u"6.000 101.000"_s}));
    if (executed && measured) {
        QCOMPARE(x.surfaces.at(QStringLiteral("Executed levels")),
                 QStringLiteral("-8.000 100.500 0.000 100.250 8.000 100.500"));
    } else {
        QVERIFY(!x.surfaces.count(QStringLiteral("Executed levels")));
    }
}

void LandXmlWriterTest::badLevelsLeaveTheOldFile()
{
    ExportFixture f;
    {
        QFile old(f.path());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the export of last week");
    }
    f.project.run(QStringLiteral("UPDATE Initial SET [Level]=230 WHERE Offset=10"));
    QString error;
    QVERIFY(!f.write(&error));
    QCOMPARE(error, QStringLiteral("The level check found bad levels in the section; nothing was exported."));
    QCOMPARE(f.errors.messages.size(), 1);
    QVERIFY(f.errors.messages.first().startsWith(QLatin1String("Chainage [")));
    QFile old(f.path());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the export of last week"));
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("drain.xml")});
    // The areas computed before the check had seen every row are not kept.
    QVERIFY(f.project.db().scalar(u"SELECT AreaCut FROM DesignQty"_s).isNull());
}

void LandXmlWriterTest::readsTheSectionOnce_data()
{
    QTest::addColumn<bool>("executed");
    QTest::newRow("executed levels not in use") << false;
    QTest::newRow("executed levels in use") << true;
}

void LandXmlWriterTest::readsTheSectionOnce()
{
    // The cross-sections come from one ordered read of each level table,
    // which the level check reads too: no read of its own, none per chainage.
    QFETCH(bool, executed);
    ExportFixture f;
    f.project.run(u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, 0.02, -20, 101), "
                  "(1, 0.02, 0, 101), (1, 0.02, 20, 101);"
                  "INSERT INTO DesignQty (SectionID, Chainage) VALUES (1, 0.02)"_s);
    f.session.setUseExecutedLevels(executed);
    QStringList statements;
    const auto trace = [](unsigned, void* context, void* statement, void*) -> int {
        static_cast<QStringList*>(context)->append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
        return 0;
    };
    sqlite3_trace_v2(f.document.database().handle(), SQLITE_TRACE_STMT, trace, &statements);
    QString error;
    const bool written = f.write(&error);
    sqlite3_trace_v2(f.document.database().handle(), 0, nullptr, nullptr);
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(f.errors.messages, QStringList());
    QStringList levelReads;
    for (const QString& sql : statements) {
        if (sql.contains(u"FROM Initial"_s, Qt::CaseInsensitive) || sql.contains(u"FROM Executed"_s, Qt::CaseInsensitive))
            levelReads << sql;
    }
    QVERIFY2(levelReads.size() == (executed ? 2 : 1), qPrintable(levelReads.join(u'\n')));
    for (const QString& sql : levelReads)
        QVERIFY2(!sql.contains(u"Chainage=?"_s), qPrintable(sql));
    QCOMPARE(f.project.db().scalar(u"SELECT count(*) FROM DesignQty WHERE AreaCut IS NOT NULL"_s).toInt(), 2);
}

ORVELTA_TEST(LandXmlWriterTest)
#include "LandXmlWriterTest.moc"
