// The import of a LandXML export of 20,000 chainages (41 points each) into
// an empty section, beside the export itself: the export computes every
// cross-section and writes the file; the import reads the file as a stream,
// checks every point, checks them against the table, appends the rows in one
// transaction and synchronises the quantity chainages. Alternating, export
// first, over the rounds; the imported rows are deleted (untimed) after
// each. Printed: min / median / max of both, their ratio (target: the
// import's median under 3 times the export's), and the peak memory of the
// imports beside what the process held before each and the size of the file.
//   bench_landxmlimport [--chainages N] [--points M] [--rounds R]
#include "BenchProject.h"

#include "core/EngineContext.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "document/ProjectDocument.h"
#include "design/DesignEngine.h"
#include "exchange/LandXmlReader.h"
#include "exchange/LandXmlWriter.h"
#include "quantity/LevelImporter.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct CountingErrors : ErrorSink {
    int count = 0;
    void showError(const QString& message) override
    {
        if (count++ < 5)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
};

// The engines of one section of the project.
struct SectionEngines {
    SectionEngines(const Database& db, qint32 section)
        : design(db, context, errors),
          quantity(db, context, design, errors)
    {
        context.sectionId = section;
    }
    EngineContext context;
    CountingErrors errors;
    DesignEngine design;
    QuantityEngine quantity;
};

// A figure of /proc/self/status in MB: VmHWM, the peak resident memory
// since the last reset, or VmRSS, the resident memory now.
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void clearSection(const Database& db)
{
    db.execute(QStringLiteral("DELETE FROM Initial WHERE SectionID=2"));
    db.execute(QStringLiteral("DELETE FROM DesignQty WHERE SectionID=2"));
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void printFigures(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s min %8.1f ms   median %8.1f ms   max %8.1f ms\n", name, ms.front(), ms[ms.size() / 2],
                ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));

    BenchProject project(args, 20000, 41);
    const Database& db = project.db();
    db.execute(
        QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, DesignID) VALUES (2, 1, 'Import', 1)"));
    // The export reads section 1 through a project document, as the
    // program does; the import writes section 2 through its own engines.
    CountingErrors documentErrors;
    ProjectDocument source;
    QString opened;
    if (!source.openDatabase(project.path(), QLatin1String(BenchProject::kPassword), documentErrors, &opened)) {
        std::fprintf(stderr, "%s\n", qPrintable(opened));
        return 1;
    }
    SectionEngines target(db, 2);
    // As choosing the section in the program does: its quantity chainages
    // brought up to date before the first run.
    source.session().setSectionId(1);
    source.session().setDesignId(1);
    source.session().setQuantityResyncNeeded(true);
    if (source.engines()->designEngine().loadDesignProfile() || target.design.loadDesignProfile()) {
        std::fprintf(stderr, "the design profile does not load\n");
        return 1;
    }
    const QString path = project.path() + QStringLiteral(".xml");
    const qint64 initialRows = db.scalar(QStringLiteral("SELECT Count(*) FROM Initial WHERE SectionID=1")).toLongLong();

    std::vector<double> exportMs, importMs, readMs, peaks, before;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            NullProgress progress;
            LandXmlWriter writer(source);
            QString error;
            if (!writer.write(path, progress, &error)) {
                std::fprintf(stderr, "export: %s\n", qPrintable(error));
                return 1;
            }
        }
        exportMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        resetPeak();
        before.push_back(statusMb("VmRSS:"));
        timer.restart();
        int written = 0;
        {
            QFile file;
            QString error;
            if (!LandXmlReader::open(file, path, &error)) {
                std::fprintf(stderr, "import: %s\n", qPrintable(error));
                return 1;
            }
            const LandXmlLevels read = LandXmlReader::read(file, LandXmlReader::Options());
            readMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            LevelImporter importer(db, target.context, target.quantity);
            const LevelImporter::Result result = importer.import(read.levels);
            for (size_t i = 0; i < std::min<size_t>(5, result.problems.size()); ++i)
                std::fprintf(stderr, "%s\n", qPrintable(result.problems[i].message));
            written = result.rowsWritten;
        }
        importMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        peaks.push_back(statusMb("VmHWM:"));
        if (written != initialRows) {
            std::fprintf(stderr, "the import wrote %d rows of %lld\n", written, initialRows);
            return 1;
        }
        clearSection(db);
    }
    std::printf("LandXML export of %d chainages: %.1f MB, %lld points\n", project.chainages(),
                double(QFileInfo(path).size()) / 1e6, initialRows);
    printFigures("export (compute, write)", exportMs);
    printFigures("import (read, check, write, sync)", importMs);
    printFigures("  of which reading and checking the file", readMs);
    const double ratio = median(importMs) / median(exportMs);
    std::printf("import / export (medians): %.2f; target under 3: %s\n", ratio, ratio < 3 ? "met" : "missed");
    std::printf("peak memory of the imports: %.1f MB (median), %.1f MB before each (the project's page cache "
                "among it)\n",
                median(peaks), median(before));
    return documentErrors.count + target.errors.count == 0 ? 0 : 1;
}
