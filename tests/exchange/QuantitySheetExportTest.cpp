#include "CliResult.h"
#include "TestProject.h"
#include "TestRegistry.h"

#include "db/NumberFormat.h"
#include "document/ProjectDocument.h"
#include "quantity/AreaDetailsGrid.h"
#include "exchange/CrossSectionDxf.h"
#include "quantity/ProjectEngines.h"
#include "exchange/QuantitySheetExport.h"
#include "core/ProgressSink.h"
#include "quantity/VolumeMethod.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace Qt::StringLiterals;

namespace {

// The sample project's document, section 1 current.
struct Fixture {
    Fixture() : project(true), exporter(document)
    {
        openDocument(document, project, errors);
        session.setPackageName(QStringLiteral("Demo Package"));
        session.setSectionDescription(QStringLiteral("Main Canal"));
        exporter.setDate(QDate(2026, 12, 18));
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString path(const QString& name) const { return dir.filePath(name); }

    TestProject project;
    QTemporaryDir dir;
    RecordingErrorSink errors;
    ProjectDocument document;
    ProjectSession& session = document.session();
    QuantitySheetExport exporter;
};

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

// What orvelta-cli writes to stdout; nothing when it fails.
QStringList cliOutput(const QStringList& args)
{
    const CliResult run = runCli(args);
    return run.exitCode == 0 ? run.out : QStringList();
}

// Only files left in the folder (no temporary files beside them).
QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file system of two pages in a folder of its own, mounted while it lives:
// the disk that is full. Mounting needs root; mounted() says whether it worked.
// A device node like /dev/full (writes fail with "No space left on
// device"), made in a test folder so that no test can touch the real one.
bool makeFullDevice(const QString& path)
{
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

class SmallDisk {
public:
    SmallDisk()
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                 QStringLiteral("-o"), QStringLiteral("size=8k"),
                                                                 QStringLiteral("tmpfs"), m_dir.path()})
                    == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    const QTemporaryDir& dir() const { return m_dir; }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Executed levels below the ground at every chainage, by a depth that
// differs from chainage to chainage and across the section.
void addExecutedLevels(Fixture& f)
{
    f.project.run(QStringLiteral(
        "INSERT INTO Executed (SectionID, Chainage, Offset, [Level], Bank) SELECT SectionID, Chainage, Offset, "
        "[Level] - 0.2 - Chainage / 4 - abs(Offset) / 100, NULL FROM Initial"));
    f.session.setUseExecutedLevels(true);
}

} // namespace

class QuantitySheetExportTest : public QObject {
    Q_OBJECT
private slots:
    void summaryAgreesWithTheCli_data();
    void summaryAgreesWithTheCli();
    void areaFileHoldsEveryChainage_data();
    void areaFileHoldsEveryChainage();
    void levelErrorWritesNothing();
    void refusedTargets_data();
    void refusedTargets();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void namesAreQuotedAndDefused_data();
    void namesAreQuotedAndDefused();
    void workbookHoldsTheCsvCells_data();
    void workbookHoldsTheCsvCells();
};

// The method of the run: the project's, or one set on the exporter over it.
void QuantitySheetExportTest::summaryAgreesWithTheCli_data()
{
    QTest::addColumn<QString>("stored"); // the project's method; empty: none stored
    QTest::addColumn<QString>("set");    // set on the exporter; empty: none
    QTest::addColumn<QString>("method"); // the one computed by
    QTest::newRow("none stored: average end area") << QString() << QString() << u"end-area"_s;
    QTest::newRow("the project's prismoidal") << u"prismoidal"_s << QString() << u"prismoidal"_s;
    QTest::newRow("the project's Simpson's rule") << u"simpson"_s << QString() << u"simpson"_s;
    QTest::newRow("end area set over the project's") << u"simpson"_s << u"end-area"_s << u"end-area"_s;
    QTest::newRow("prismoidal set over the project's") << u"end-area"_s << u"prismoidal"_s << u"prismoidal"_s;
}

// Cell by cell the summary of `orvelta-cli quantities --method M`; the
// heading line names a method other than average end area, whose file keeps
// the form it has always had.
void QuantitySheetExportTest::summaryAgreesWithTheCli()
{
    QFETCH(QString, stored);
    QFETCH(QString, set);
    QFETCH(QString, method);
    Fixture f;
    if (!stored.isEmpty())
        f.document.setVolumeMethod(VolumeMethods::fromKey(stored).value());
    if (!set.isEmpty())
        f.exporter.setVolumeMethod(VolumeMethods::fromKey(set).value());
    const VolumeMethod computed = VolumeMethods::fromKey(method).value();
    QString error;
    QCOMPARE(f.exporter.write(f.path("q.csv"), QString(), &error), QuantitySheetExport::Result::Written);
    QVERIFY(error.isEmpty());
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    const QStringList exported = lines(f.path("q.csv"));
    const QString heading = u"Package,Demo Package,Section,Main Canal,Date,2026-12-18"_s;
    QCOMPARE(exported.first(), computed == VolumeMethod::EndArea
                                   ? heading
                                   : heading + u",Method,"_s + VolumeMethods::title(computed));
    QCOMPARE(exported.last(), QString()); // the last line ends with CR LF too

    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
    const QStringList cli = cliOutput({QStringLiteral("quantities"), f.project.path(), QStringLiteral("--section"),
                                       QStringLiteral("1"), u"--method"_s, method});
    QCOMPARE(cli.size(), 1 + 101 + 1);
    // Header, rows and totals, cell by cell; the one difference is the
    // label "Total" (with the method's name after it) that the command line
    // puts where the window's totals row has an empty chainage cell.
    QCOMPARE(exported.size() - 2, cli.size());
    for (int i = 0; i < cli.size(); ++i) {
        QStringList expected = cli[i].split(u',');
        if (i == cli.size() - 1) {
            QVERIFY(expected.first().startsWith(u"Total"_s));
            expected.first().clear();
        }
        QCOMPARE(exported[i + 1].split(u','), expected);
    }
}

void QuantitySheetExportTest::areaFileHoldsEveryChainage_data()
{
    QTest::addColumn<bool>("executed");
    QTest::newRow("sample") << false;
    QTest::newRow("sample with executed levels") << true;
}

void QuantitySheetExportTest::areaFileHoldsEveryChainage()
{
    QFETCH(bool, executed);
    Fixture f;
    if (executed)
        addExecutedLevels(f);
    const QString summary = f.path("q.csv");
    const QString areas = QuantitySheetExport::areasPathFor(summary);
    QCOMPARE(QFileInfo(areas).fileName(), QStringLiteral("q-areas.csv"));
    QString error;
    QCOMPARE(f.exporter.write(summary, areas, &error), QuantitySheetExport::Result::Written);
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QStringList text = lines(areas);
    QCOMPARE(text.takeFirst(), QStringLiteral("Package,Demo Package,Section,Main Canal,Date,2026-12-18"));
    QCOMPARE(text.takeLast(), QString()); // the last line ends with CR LF too

    // Blocks, one per summary row in its order, apart by an empty line:
    // "Chainage,c", the column titles, then the area calculation.
    QStringList summaryRows = lines(summary).mid(2);
    summaryRows.resize(summaryRows.size() - 2); // the totals row and the end
    QList<QStringList> blocks(1);
    for (const QString& line : text) {
        if (line.isEmpty())
            blocks.append(QStringList());
        else
            blocks.last() << line;
    }
    QCOMPARE(blocks.size(), 101);
    QCOMPARE(summaryRows.size(), blocks.size());

    if (!cliBuilt())
        QSKIP("orvelta-cli is not built beside the tests");
    // Each block is the area calculation that orvelta-cli area-details
    // gives for its chainage, with the areas of its summary row.
    for (int i = 0; i < blocks.size(); ++i) {
        const QStringList& block = blocks[i];
        const QString chainage = summaryRows[i].section(u',', 0, 0);
        QCOMPARE(block.first(), u"Chainage,"_s + chainage);
        QStringList args{u"area-details"_s, f.project.path(), u"--section"_s, u"1"_s, u"--chainage"_s, chainage};
        if (executed)
            args << u"--executed"_s;
        const QStringList details = cliOutput(args);
        QCOMPARE(block.mid(1), details);
        QCOMPARE(block.last().split(u',').mid(8, 2), summaryRows[i].split(u',').mid(1, 2));
    }
}

void QuantitySheetExportTest::levelErrorWritesNothing()
{
    Fixture f;
    f.project.db().execute(QStringLiteral("UPDATE Initial SET [Level]=250 WHERE ID=5"));
    QFile old(f.path("q.csv"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    QString error;
    QCOMPARE(f.exporter.write(f.path("q.csv"), f.path("q-areas.csv"), &error),
             QuantitySheetExport::Result::RunStopped);
    QCOMPARE(f.errors.messages.size(), 1);
    QCOMPARE(lines(f.path("q.csv")), QStringList{QStringLiteral("old content")});
    QCOMPARE(filesIn(f.dir), QStringList{QStringLiteral("q.csv")});
}

void QuantitySheetExportTest::refusedTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << "folder" << "is a folder, not a file.";
    QTest::newRow("a read-only file") << "readonly.csv" << "is read-only.";
    QTest::newRow("a folder that does not exist") << "missing/q.csv" << "does not exist.";
    QTest::newRow("a device") << "device" << "is not a regular file";
}

void QuantitySheetExportTest::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
    QFile readOnly(f.path("readonly.csv"));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.write("kept");
    readOnly.close();
    QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner));
    if (target == QLatin1String("device") && !makeFullDevice(f.path(target)))
        QSKIP("device nodes cannot be made here (needs root)");

    for (bool asAreaFile : {false, true}) {
        QString error;
        const QString summary = asAreaFile ? f.path("ok.csv") : f.path(target);
        const QString areas = asAreaFile ? f.path(target) : QString();
        QCOMPARE(f.exporter.write(summary, areas, &error), QuantitySheetExport::Result::WriteFailed);
        QVERIFY2(error.contains(QDir::toNativeSeparators(target.section(u'/', 0, 0))), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }
    QString error;
    QCOMPARE(f.exporter.writeWorkbook(f.path(target), true, &error), QuantitySheetExport::Result::WriteFailed);
    QVERIFY2(error.contains(QDir::toNativeSeparators(target.section(u'/', 0, 0))), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Refused before the run: nothing computed, nothing written.
    QVERIFY(f.errors.messages.isEmpty());
    QCOMPARE(filesIn(f.dir), QStringList{QStringLiteral("readonly.csv")});
    if (target == QLatin1String("device"))
        QVERIFY(QFileInfo::exists(f.path(target)) && !QFileInfo(f.path(target)).isFile());
    QCOMPARE(lines(f.path("readonly.csv")), QStringList{QStringLiteral("kept")});
    QFile::setPermissions(f.path("readonly.csv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void QuantitySheetExportTest::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("withAreas");
    QTest::addColumn<QString>("format");
    QTest::newRow("summary") << false << u"csv"_s;
    QTest::newRow("summary and areas") << true << u"csv"_s;
    QTest::newRow("workbook") << true << u"xlsx"_s;
    QTest::newRow("cross-section drawing") << false << u"dxf"_s;
}

void QuantitySheetExportTest::fullDiskKeepsTheOldFile()
{
    QFETCH(bool, withAreas);
    QFETCH(QString, format);
    Fixture f;
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP("a small file system for the full disk cannot be mounted here (needs root)");
    // The two old files fill the disk: one page each.
    for (const char* name : {"q.csv", "q-areas.csv"}) {
        QFile old(disk.path(name));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    const QString summary = disk.path("q.csv");
    QString error;
    // The workbook (some 30 KB packed) or the drawing (some 300 KB) in
    // place of the old q.csv.
    if (format == u"dxf"_s) {
        CrossSectionDxf drawing(f.document);
        NullProgress progress;
        QVERIFY(!drawing.write(summary, progress, &error));
        QVERIFY(drawing.outputFailed());
    } else {
        QCOMPARE(format == u"xlsx"_s
                     ? f.exporter.writeWorkbook(summary, withAreas, &error)
                     : f.exporter.write(summary, withAreas ? disk.path("q-areas.csv") : QString(), &error),
                 QuantitySheetExport::Result::WriteFailed);
    }
    QVERIFY2(error.contains(QDir::toNativeSeparators(disk.dir().path())), qPrintable(error));
    QCOMPARE(lines(disk.path("q.csv")), QStringList{QStringLiteral("old content")});
    QCOMPARE(lines(disk.path("q-areas.csv")), QStringList{QStringLiteral("old content")});
    QCOMPARE(filesIn(disk.dir()), (QStringList{QStringLiteral("q-areas.csv"), QStringLiteral("q.csv")}));

    // With room again the same export goes through.
    QVERIFY(QFile::remove(disk.path("q-areas.csv")));
    QCOMPARE(f.exporter.write(summary, QString(), &error), QuantitySheetExport::Result::Written);
    QCOMPARE(lines(summary).size(), 1 + 1 + 101 + 1 + 1);
}

void QuantitySheetExportTest::namesAreQuotedAndDefused_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("cell"); // the package cell of the heading line
    // Every first character a spreadsheet takes for the start of a formula
    // gets the apostrophe; the same character further in does not.
    QTest::newRow("=") << u"=HYPERLINK(\"x\")"_s << u"\"'=HYPERLINK(\"\"x\"\")\""_s;
    QTest::newRow("+") << u"+1+2"_s << u"'+1+2"_s;
    QTest::newRow("-") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("@") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
    QTest::newRow("tab") << u"\t=1"_s << u"'\t=1"_s;
    QTest::newRow("CR") << u"\r=1"_s << u"\"'\r=1\""_s;
    QTest::newRow("inner signs") << u"North-East +2 = @3"_s << u"North-East +2 = @3"_s;
    QTest::newRow("comma") << u"Canal, reach \"A\""_s << u"\"Canal, reach \"\"A\"\"\""_s;
}

void QuantitySheetExportTest::namesAreQuotedAndDefused()
{
    QFETCH(QString, package);
    QFETCH(QString, cell);
    Fixture f;
    f.session.setPackageName(package);
    f.session.setSectionDescription(QStringLiteral("-Main Canal"));
    QString error;
    QCOMPARE(f.exporter.write(f.path("q.csv"), QString(), &error), QuantitySheetExport::Result::Written);
    QCOMPARE(lines(f.path("q.csv")).first(),
             u"Package,"_s + cell + u",Section,'-Main Canal,Date,2026-12-18"_s);
}

void QuantitySheetExportTest::workbookHoldsTheCsvCells_data()
{
    QTest::addColumn<bool>("executed");
    QTest::addColumn<bool>("withAreas");
    QTest::addColumn<QString>("stored"); // the project's method; empty: none stored
    QTest::newRow("sample") << false << false << QString();
    QTest::newRow("sample with areas") << false << true << QString();
    QTest::newRow("executed levels with areas") << true << true << QString();
    QTest::newRow("prismoidal") << false << false << u"prismoidal"_s;
    QTest::newRow("Simpson's rule with areas") << false << true << u"simpson"_s;
}

// The workbook read by openpyxl (tests/readers/check_workbook.py): each
// cell of the CSV files of the same run is a number cell of its value in a
// format of its decimals, the headings bold, the titles frozen, the method
// the one the CSV names.
void QuantitySheetExportTest::workbookHoldsTheCsvCells()
{
    QFETCH(bool, executed);
    QFETCH(bool, withAreas);
    QFETCH(QString, stored);
    if (!hasPythonModule(u"openpyxl"_s))
        QSKIP("openpyxl (python3-openpyxl) is not installed");
    Fixture f;
    if (executed)
        addExecutedLevels(f);
    if (!stored.isEmpty())
        f.document.setVolumeMethod(VolumeMethods::fromKey(stored).value());
    const QString summary = f.path("q.csv");
    const QString areas = withAreas ? QuantitySheetExport::areasPathFor(summary) : QString();
    const QString book = f.path("q.xlsx");
    QString error;
    QCOMPARE(f.exporter.write(summary, areas, &error), QuantitySheetExport::Result::Written);
    QCOMPARE(f.exporter.writeWorkbook(book, withAreas, &error), QuantitySheetExport::Result::Written);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(f.errors.messages.isEmpty(), qPrintable(f.errors.messages.join(u'\n')));
    QStringList args{book, summary};
    if (withAreas)
        args << areas;
    const CliResult check = runReader(u"check_workbook.py"_s, args);
    QVERIFY2(check.exitCode == 0, qPrintable((check.out + check.err).join(u'\n')));
    // Nothing of the workbook is left beside it.
    QCOMPARE(filesIn(f.dir).filter(u".xlsx"_s), QStringList{u"q.xlsx"_s});
}

ORVELTA_TEST(QuantitySheetExportTest)
#include "QuantitySheetExportTest.moc"
