// The exports of a whole section that other programs open, on a sample of
// 20,000 chainages x 41 points: the quantity sheet as CSV (the yardstick),
// the same sheet as an Excel workbook (with its mass-haul sheet), with and
// without the area calculation beside the CSV's area file, and the
// cross-sections and the longitudinal section as DXF drawings. Target: the
// workbooks and the drawings each within 3x the CSV export of the same
// section. Measured work first, alternating over the
// rounds, min / median / max printed.
//   bench_exports [--chainages N] [--points M] [--rounds R]
#include "BenchProject.h"

#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"
#include "core/ErrorSink.h"
#include "core/ProgressSink.h"
#include "design/DesignEngine.h"
#include "exchange/CrossSectionDxf.h"
#include "exchange/LongSectionDxf.h"
#include "exchange/QuantitySheetExport.h"
#include "print/LongSectionSheets.h"
#include "quantity/QuantityEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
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

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void printFigures(const char* name, std::vector<double> ms, double yardstick)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-30s min %8.1f ms   median %8.1f ms   max %8.1f ms   %5.2fx the CSV\n", name, ms.front(),
                ms[ms.size() / 2], ms.back(), ms[ms.size() / 2] / yardstick);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));
    BenchProject project(args, 20000, 41);
    const QString folder = QFileInfo(project.path()).absolutePath();
    const auto out = [&folder](const char* name) { return folder + u'/' + QLatin1String(name); };

    CountingErrors errors;
    ProjectDocument document;
    QString opened;
    if (!document.openDatabase(project.path(), QLatin1String(BenchProject::kPassword), errors, &opened)) {
        std::fprintf(stderr, "%s\n", qPrintable(opened));
        return 2;
    }
    if (const std::optional<QString> failure = document.engines()->designEngine().loadDesignProfile()) {
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
        return 2;
    }
    ProjectSession& session = document.session();
    session.setSectionId(1);
    session.setDesignId(1);
    session.setQuantityResyncNeeded(true);
    session.setPackageName(QStringLiteral("Bench"));
    session.setSectionDescription(QStringLiteral("Bench section"));
    QuantitySheetExport sheet(document);
    CrossSectionDxf drawing(document);
    // At the sheets' scales for the default L Section options.
    const LongSectionSheets::Options lSection;
    LongSectionDxf longSection(document, [&lSection](const LongSectionSeries& series) {
        const auto [horizontal, vertical] = LongSectionSheets::scales(series, lSection, false);
        return LongSectionDxf::Scales{horizontal, vertical};
    });
    NullProgress progress;
    std::printf("section: %d chainages x %d points\n", project.chainages(),
                BenchProject::argValue(args, QStringLiteral("--points"), 41));

    QString error;
    const auto check = [&error](bool written) {
        if (!written) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
            std::exit(1);
        }
    };
    using Written = QuantitySheetExport::Result;
    const std::vector<std::pair<const char*, std::function<void()>>> exports = {
        {"DXF cross-sections", [&] { check(drawing.write(out("bench.dxf"), progress, &error)); }},
        {"DXF long section", [&] { check(longSection.write(out("long.dxf"), &error)); }},
        {"workbook", [&] { check(sheet.writeWorkbook(out("bench.xlsx"), false, &error) == Written::Written); }},
        {"workbook with Areas", [&] { check(sheet.writeWorkbook(out("areas.xlsx"), true, &error) == Written::Written); }},
        {"CSV with the area file",
         [&] { check(sheet.write(out("areas.csv"), out("areas-areas.csv"), &error) == Written::Written); }},
        {"yardstick: CSV", [&] { check(sheet.write(out("bench.csv"), QString(), &error) == Written::Written); }},
    };
    std::vector<std::vector<double>> ms(exports.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < exports.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            exports[i].second();
            ms[i].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double csv = median(ms.back());
    const double csvWithAreas = median(ms[4]);
    for (size_t i = 0; i < exports.size(); ++i)
        printFigures(exports[i].first, ms[i], csv);
    const bool met = median(ms[0]) <= 3 * csv && median(ms[1]) <= 3 * csv && median(ms[2]) <= 3 * csv
                     && median(ms[3]) <= 3 * csvWithAreas;
    std::printf("target: the DXF drawings and the workbook within 3x the CSV (the Areas workbook within 3x the CSV "
                "with its area file): %s\n",
                met ? "met" : "missed");
    return errors.count == 0 ? 0 : 1;
}
