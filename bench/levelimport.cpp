// The import of a level file of 100,000 rows (several MB, as a spreadsheet
// saves it: quoted fields, a remark column) into an empty section of a
// sample project: reading and checking every row, the check against the
// table, the rows appended in one transaction and the synchronisation of
// the quantity chainages. Beside it, the yardstick: the same rows, already
// parsed, inserted by one prepared statement in one transaction. Measured
// work first, alternating, the rows deleted (untimed) after each.
//   bench_levelimport [--rows N] [--rounds R]
#include "BenchProject.h"

#include "core/EngineContext.h"
#include "core/ErrorSink.h"
#include "design/DesignEngine.h"
#include "exchange/LevelCsvReader.h"
#include "quantity/LevelImporter.h"
#include "quantity/QuantityEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

// 41 points a cross-section from -40 to 40, a chainage every 20 m.
QByteArray levelFile(int rows)
{
    QByteArray file("\xEF\xBB\xBF\"Chainage\",\"Offset\",\"Level\",\"Remark\"\r\n");
    file.reserve(rows * 40);
    for (int i = 0; i < rows; ++i) {
        const int chainage = i / 41;
        const int point = i % 41;
        const double level = 100.0 + 0.001 * ((i * 7919) % 2000);
        file += "\"" + QByteArray::number(chainage * 0.02, 'f', 3) + "\",\"" + QByteArray::number(point * 2 - 40)
              + ".000\",\"" + QByteArray::number(level, 'f', 3) + "\",\"peg " + QByteArray::number(point) + "\"\r\n";
    }
    return file;
}

void clearSection(const Database& db)
{
    db.execute(QStringLiteral("DELETE FROM Initial WHERE SectionID=2"));
    db.execute(QStringLiteral("DELETE FROM DesignQty WHERE SectionID=2"));
}

void printFigures(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %8.1f ms   median %8.1f ms   max %8.1f ms\n", name, ms.front(), ms[ms.size() / 2],
                ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = BenchProject::argValue(args, QStringLiteral("--rows"), 100000);
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));

    BenchProject project(args, 100, 21);
    const Database& db = project.db();
    db.execute(QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, DesignID) VALUES (2, 1, 'Import', 1)"));
    EngineContext context;
    context.sectionId = 2;
    CountingErrors errors;
    DesignEngine design(db, context, errors);
    QuantityEngine quantity(db, context, design, errors);

    const QByteArray file = levelFile(rows);
    std::printf("level file: %d rows, %.1f MB\n", rows, file.size() / 1e6);

    std::vector<double> importMs, insertMs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const LevelCsv csv = LevelCsvReader::read(file, LevelTable::Initial, ChainageUnit::Kilometres);
        LevelImporter importer(db, context, quantity);
        const LevelImporter::Result result = importer.import(csv);
        importMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (result.rowsWritten != rows) {
            std::fprintf(stderr, "import wrote %d rows of %d\n", result.rowsWritten, rows);
            return 1;
        }
        clearSection(db);

        timer.restart();
        {
            Transaction tx(db);
            Statement insert = db.prepare(
                QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (?, ?, ?, ?)"));
            for (const LevelCsvRow& row : csv.rows) {
                insert.reset();
                insert.bind(1, 2).bind(2, row.chainage).bind(3, row.offset).bind(4, *row.level);
                insert.run();
            }
            tx.commit();
        }
        insertMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        clearSection(db);
    }
    printFigures("import (read, check, write, sync)", importMs);
    printFigures("yardstick: bare insert", insertMs);
    std::sort(importMs.begin(), importMs.end());
    std::printf("target: median under 2000 ms: %s\n", importMs[importMs.size() / 2] < 2000 ? "met" : "missed");
    return errors.count == 0 ? 0 : 1;
}
