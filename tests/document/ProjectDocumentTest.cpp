#include "TestProject.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/Single.h"
#include "document/LevelPoint.h"
#include "document/ProjectDocument.h"
#include "exchange/LevelCsvReader.h"
#include "quantity/ProjectEngines.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The sample project's document with section 1 current and its quantities
// run once, so that every DesignQty row holds its areas; what the document
// announces from then on is recorded as text: "table section chainages
// source", chainages "*" for all, source "window" for the window of the
// test, "-" for none.
struct Fixture {
    explicit Fixture(bool readOnly = false) : project(true)
    {
        openDocument(document, project, errors);
        if (!document.runQuantities(nullptr))
            qFatal("the first quantity run failed: %s", qPrintable(errors.messages.join(u'\n')));
        if (readOnly) {
            document.closeDatabase();
            QFile::setPermissions(project.path(), QFileDevice::ReadOwner);
            openDocument(document, project, errors);
        }
        QObject::connect(&document, &ProjectDocument::changed, &document,
                         [this](const ProjectChange& change) { changes << text(change); });
    }
    ~Fixture() { QFile::setPermissions(project.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

    QString text(const ProjectChange& change) const
    {
        QStringList chainages;
        for (float c : change.chainages)
            chainages << Single::text(c);
        const QString source = change.source == &window ? u"window"_s : change.source ? u"other"_s : u"-"_s;
        return u"%1 %2 %3 %4"_s.arg(change.table)
            .arg(change.sectionId)
            .arg(change.allChainages() ? u"*"_s : chainages.join(u','), source);
    }
    // The stored point of section 1 at the chainage and offset.
    LevelPoint groundPoint(float chainage, double offset)
    {
        const QVariant level = project.db().scalar(
            u"SELECT [Level] FROM Initial WHERE SectionID=1 AND Chainage=%1 AND Offset=%2"_s.arg(Single::text(chainage))
                .arg(offset));
        return {LevelPoint::Kind::Ground, 1, chainage, offset, level.toDouble()};
    }
    LevelImporter::Result import(const QByteArray& file, LevelTable table)
    {
        return document.importLevels(LevelCsvReader::read(file, table, ChainageUnit::Kilometres), &window);
    }
    qint64 count(const QString& sql) { return project.db().scalar(sql).toLongLong(); }

    TestProject project;
    RecordingErrorSink errors;
    ProjectDocument document;
    QObject window;
    QStringList changes;
};

// A sheet's rows as the document writes them: row r runs statement r.
class StatementRows : public RowBatch {
public:
    StatementRows(const Database& db, QStringList statements) : m_db(db), m_statements(std::move(statements)) {}
    QList<int> rows() const override
    {
        QList<int> rows;
        for (int r = 0; r < int(m_statements.size()); ++r)
            rows << r;
        return rows;
    }
    void write(int row) override { m_db.execute(m_statements.at(row)); }

private:
    const Database& m_db;
    QStringList m_statements;
};

// A statement that the database refuses.
const QString kRefused = u"UPDATE NoSuchTable SET x=1"_s;

QStringList writeRows(Fixture& f, const QStringList& statements)
{
    StatementRows rows(f.document.database(), statements);
    const std::optional<RowBatch::Failure> failure =
        f.document.writeRows(rows, {u"Outlets"_s, 1, {}, &f.window});
    return failure ? QStringList{u"refused at row %1"_s.arg(failure->row)} : QStringList();
}

struct WriteCase {
    const char* name;
    std::function<void(Fixture&)> write;
    QStringList changes; // what the document announces
};

const std::vector<WriteCase>& writeCases()
{
    static const std::vector<WriteCase> cases = {
        // The viewer's points: a ground point changes its chainage, a design
        // level the section.
        {"ground point moved",
         [](Fixture& f) { QCOMPARE(f.document.movePoint(f.groundPoint(0.02f, 3), 3, 104.25, &f.window), 1); },
         {u"Initial 1 0.02 window"_s}},
        {"ground point added",
         [](Fixture& f) {
             QCOMPARE(f.document.addPoint({LevelPoint::Kind::Ground, 1, 0.02f, 31, 101}, &f.window), 1);
         },
         {u"Initial 1 0.02 window"_s}},
        {"ground point deleted",
         [](Fixture& f) { QCOMPARE(f.document.deletePoint(f.groundPoint(0.02f, 30), &f.window), 1); },
         {u"Initial 1 0.02 window"_s}},
        {"design level moved",
         [](Fixture& f) {
             QCOMPARE(f.document.movePoint({LevelPoint::Kind::DesignLevel, 1, 0, 0, 100}, 0, 100.5, &f.window), 1);
         },
         {u"DesignLevels 1 * window"_s}},
        {"a point changed meanwhile",
         [](Fixture& f) {
             LevelPoint point = f.groundPoint(0.02f, 3);
             point.level += 1;
             QCOMPARE(f.document.movePoint(point, 3, 104.25, &f.window), 0);
         },
         {}},
        // Imports: into Initial with the quantity chainages that follow it.
        {"import into Initial",
         [](Fixture& f) {
             QCOMPARE(f.import("Chainage,Offset,Level\n2.02,-5,101\n2.02,0,100\n2.02,5,101\n", LevelTable::Initial)
                          .rowsWritten,
                      3);
         },
         {u"Initial 1 * window"_s, u"DesignQty 1 * -"_s}},
        {"import into Executed",
         [](Fixture& f) {
             QCOMPARE(f.import("Chainage,Offset,Level\n0,0,100.5\n", LevelTable::Executed).rowsWritten, 1);
         },
         {u"Executed 1 * window"_s}},
        {"import of a bad file",
         [](Fixture& f) {
             QCOMPARE(f.import("Chainage,Offset,Level\n0,0,900\n", LevelTable::Initial).rowsWritten, 0);
         },
         {}},
        // Edit > Add and Delete, and the ordering of the initial levels.
        {"package added",
         [](Fixture& f) { QCOMPARE(f.document.addPackage(2026, &f.window), 2); },
         {u"Package 0 * window"_s}},
        {"rows added",
         [](Fixture& f) { f.document.addRecords(u"Outlets"_s, 1, 0.5, 3, &f.window); },
         {u"Outlets 1 * window"_s}},
        {"records deleted by query",
         [](Fixture& f) {
             const qint64 id = f.count(u"SELECT max(ID) FROM DesignLevels"_s);
             f.document.deleteRecords(u"DELETE * FROM DesignLevels WHERE ID IN (<paramID>)"_s, {id},
                                      {u"DesignLevels"_s, 1, {}, &f.window});
         },
         {u"DesignLevels 1 * window"_s}},
        {"orphans of a deleted section",
         [](Fixture& f) {
             f.project.db().execute(u"DELETE FROM Sections WHERE ID=1"_s);
             f.document.cleanOrphans(DeletedRows::Sections, &f.window);
         },
         {u"DesignLevels 0 * window"_s, u"DesignDetails 0 * window"_s, u"DesignQty 0 * window"_s,
          u"Executed 0 * window"_s, u"Initial 0 * window"_s, u"Outlets 0 * window"_s}},
        {"no orphans", [](Fixture& f) { f.document.cleanOrphans(DeletedRows::Packages, &f.window); }, {}},
        {"initial levels ordered",
         [](Fixture& f) {
             f.project.db().execute(
                 u"INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, NULL, 40, 101)"_s);
             f.document.orderInitialLevels(&f.window);
         },
         {u"Initial 0 * window"_s}},
        {"initial levels in order already", [](Fixture& f) { f.document.orderInitialLevels(&f.window); }, {}},
        // A sheet's rows.
        {"rows saved",
         [](Fixture& f) {
             QCOMPARE(writeRows(f, {u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"_s,
                                    u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.7)"_s}),
                      QStringList());
         },
         {u"Outlets 1 * window"_s}},
        {"row saved on its own",
         [](Fixture& f) {
             QCOMPARE(writeRows(f, {u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"_s}), QStringList());
         },
         {u"Outlets 1 * window"_s}},
        // The rows before a refused one are stored, and told.
        {"second row refused",
         [](Fixture& f) {
             QCOMPARE(writeRows(f, {u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"_s, kRefused}),
                      QStringList{u"refused at row 1"_s});
             QCOMPARE(f.count(u"SELECT count(*) FROM Outlets"_s), 1);
         },
         {u"Outlets 1 * window"_s}},
        {"first row refused",
         [](Fixture& f) {
             QCOMPARE(writeRows(f, {kRefused, u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"_s}),
                      QStringList{u"refused at row 0"_s});
         },
         {}},
        {"rows that change nothing",
         [](Fixture& f) { QCOMPARE(writeRows(f, {u"UPDATE Outlets SET Chainage=1"_s, u"DELETE FROM Outlets"_s}), QStringList()); },
         {}},
        // The quantities: what they store, and nothing when they store the
        // areas the rows hold.
        {"quantity run over unchanged levels", [](Fixture& f) { QVERIFY(f.document.runQuantities(nullptr)); }, {}},
        {"quantity run over changed levels",
         [](Fixture& f) {
             f.project.db().execute(u"UPDATE Initial SET [Level]=[Level]+0.5 WHERE Chainage=0.5"_s);
             QVERIFY(f.document.runQuantities(nullptr));
         },
         {u"DesignQty 1 * -"_s}},
        {"quantity run of one chainage",
         [](Fixture& f) {
             f.project.db().execute(u"UPDATE Initial SET [Level]=[Level]+0.5 WHERE Chainage=0.5"_s);
             QVERIFY(f.document.runQuantities(nullptr, 0.5f));
         },
         {u"DesignQty 1 0.5 -"_s}},
        {"quantity run stopped by the level check",
         [](Fixture& f) {
             f.project.db().execute(u"UPDATE Initial SET [Level]=[Level]+0.5 WHERE Chainage=0.5"_s);
             f.project.db().execute(u"UPDATE Initial SET [Level]=900 WHERE Chainage=1 AND Offset=0"_s);
             QVERIFY(!f.document.runQuantities(nullptr));
         },
         {}},
        {"volumes of the stored areas", [](Fixture& f) { QVERIFY(f.document.sumQuantities()); }, {}},
        {"chainage computed over unchanged levels",
         [](Fixture& f) {
             float c = 0.5f;
             f.document.computeChainage(c);
         },
         {}},
        {"chainage computed over changed levels",
         [](Fixture& f) {
             f.project.db().execute(u"UPDATE Initial SET [Level]=[Level]+0.5 WHERE Chainage=0.5"_s);
             float c = 0.5f;
             f.document.computeChainage(c);
         },
         {u"DesignQty 1 0.5 -"_s}},
        {"chainages computed for the sheets",
         [](Fixture& f) {
             f.project.db().execute(u"UPDATE Initial SET [Level]=[Level]+0.5 WHERE Chainage=0.5"_s);
             int visited = 0;
             QVERIFY(f.document.computeChainages({0.48f, 0.5f}, [&](const CrossSection&, ErrorSink&) { ++visited; }));
             QCOMPARE(visited, 2);
         },
         {u"DesignQty 1 * -"_s}},
        {"quantity chainages resynchronised",
         [](Fixture& f) {
             f.project.db().execute(u"DELETE FROM DesignQty WHERE Chainage=0.5"_s);
             f.document.session().setQuantityResyncNeeded(true);
             f.document.prepareQuantities();
         },
         {u"DesignQty 1 * -"_s}},
        {"quantity chainages in step", [](Fixture& f) { f.document.prepareQuantities(); }, {}},
    };
    return cases;
}

} // namespace

// The open project's document makes every write and tells the windows what
// it changed, once it is committed; a write that fails or changes nothing
// tells nothing.
class ProjectDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void announcesWhatEachWriteChanged_data();
    void announcesWhatEachWriteChanged();
    void refusedWritesAnnounceNothing_data();
    void refusedWritesAnnounceNothing();
    void openFailureKeepsTheOpenProject();
};

void ProjectDocumentTest::announcesWhatEachWriteChanged_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(writeCases().size()); ++i)
        QTest::newRow(writeCases()[size_t(i)].name) << i;
}

void ProjectDocumentTest::announcesWhatEachWriteChanged()
{
    QFETCH(int, index);
    const WriteCase& c = writeCases()[size_t(index)];
    Fixture f;
    c.write(f);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.changes, c.changes);
}

void ProjectDocumentTest::refusedWritesAnnounceNothing_data()
{
    QTest::addColumn<int>("write");
    QTest::newRow("ground point moved") << 0;
    QTest::newRow("rows added") << 1;
    QTest::newRow("rows saved") << 2;
    QTest::newRow("import") << 3;
}

// A file without write permission refuses every change to the survey: the
// write reports it, and no window is told of a change.
void ProjectDocumentTest::refusedWritesAnnounceNothing()
{
    QFETCH(int, write);
    Fixture f(true);
    QVERIFY(f.document.database().isReadOnly());
    bool refused = false;
    try {
        switch (write) {
        case 0: f.document.movePoint(f.groundPoint(0.02f, 3), 3, 104.25, &f.window); break;
        case 1: f.document.addRecords(u"Outlets"_s, 1, 0.5, 3, &f.window); break;
        case 2:
            refused = !writeRows(f, {u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.5)"_s,
                                     u"INSERT INTO Outlets (SectionID, Chainage) VALUES (1, 0.7)"_s})
                           .isEmpty();
            break;
        case 3: f.import("Chainage,Offset,Level\n2.02,0,100\n", LevelTable::Initial); break;
        }
    } catch (const DbError&) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(f.changes, QStringList());
    QCOMPARE(f.count(u"SELECT count(*) FROM Outlets"_s), 0);
}

// A file that does not open leaves the open project, its engines and its
// selection as they were, and tells nothing.
void ProjectDocumentTest::openFailureKeepsTheOpenProject()
{
    Fixture f;
    ProjectEngines* engines = f.document.engines();
    QSignalSpy replaced(&f.document, &ProjectDocument::enginesReplaced);
    const QString junk = TestEnvironment::tempPath(u"junk.mdb"_s);
    {
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    QString error;
    QVERIFY(!f.document.openDatabase(junk, TestEnvironment::password(), f.errors, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(f.document.engines(), engines);
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(f.document.database().path(), f.project.path());
    QCOMPARE(f.document.session().sectionId(), 1);
    QVERIFY(f.document.runQuantities(nullptr));
}

ORVELTA_TEST(ProjectDocumentTest)
#include "ProjectDocumentTest.moc"
