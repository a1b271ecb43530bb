// "View Quantity" on a large section: from the command to the painted
// summary window (the full quantity run with the progress window, the grid
// filled, the window shown and painted), beside the work of
// `orvelta-cli quantities` on the same file in the same process (the same
// run, each row formatted as CSV and written out) and, when the program is
// built beside this benchmark, the orvelta-cli process itself. Then the
// scrolling of the summary: a wheel notch or a jump, each repainted at once.
// Measured work first, alternating, min / median / max over the rounds.
//   bench_quantity_report [--chainages N] [--points M] [--rounds R]   (default 20000 x 41, 5 rounds)
#include "BenchProject.h"

#include "app/ProgressWindow.h"
#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"
#include "core/ErrorSink.h"
#include "design/DesignEngine.h"
#include "quantity/QuantityEngine.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"
#include "sheets/GridControl.h"
#include "sheets/GridView.h"
#include "sheets/QuantityReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class CountingErrors : public ErrorSink {
public:
    int count = 0;
    void showError(const QString& message) override
    {
        if (count++ < 5)
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
};

// What orvelta-cli quantities does with the run: one CSV line per row.
class CsvOut : public QuantityRunListener {
public:
    explicit CsvOut(FILE* out) : m_out(out) {}
    void summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        const QuantitySummaryRow row{chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume};
        std::fprintf(m_out, "%s\n", qPrintable(row.cells(ReportNumber::Style::Plain).join(u',')));
    }
    void summaryTotals(int, float cut, float fill) override
    {
        std::fprintf(m_out, "Total,,,%s\n",
                     qPrintable(QuantitySummaryRow::totalsCells(cut, fill, ReportNumber::Style::Plain).mid(3).join(u',')));
    }

private:
    FILE* m_out;
};

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    void print(const char* name) const
    {
        std::printf("%-52s min %8.1f  median %8.1f  max %8.1f ms\n", name,
                    *std::min_element(values.begin(), values.end()), median(),
                    *std::max_element(values.begin(), values.end()));
    }
};

double ms(QElapsedTimer& t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

// The orvelta-cli process on the same file, with a credentials file of its own.
double cliProcess(const QString& cli, const QString& project, const QString& configHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    process.start(cli, {QStringLiteral("quantities"), project, QStringLiteral("--section"), QStringLiteral("1")});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "orvelta-cli failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    BenchProject project(args, 20000, 41);
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));

    QString error;
    project.db().close();
    CountingErrors errors;
    ProjectDocument document;
    if (!document.openDatabase(project.path(), QLatin1String(BenchProject::kPassword), errors, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    document.session().setPackageId(1);
    document.session().setSectionId(1);
    document.session().setQuantityResyncNeeded(true);
    if (document.engines()->designEngine().loadDesignProfile())
        return 2;
    QuantityEngine& engine = document.engines()->quantityEngine();

    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    ProgressWindow progress;
    engine.setProgressSink(&progress);
    QCoreApplication::processEvents();

    // The real command-line tool, when it is built beside the benchmark.
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli");
    QTemporaryDir configHome;
    const bool haveCli = QFile::exists(cli);
    if (haveCli) {
        QDir(configHome.path()).mkpath(QStringLiteral("Orvelta"));
        QFile credentials(configHome.path() + QStringLiteral("/Orvelta/credentials"));
        if (credentials.open(QIODevice::WriteOnly)) {
            credentials.write(QByteArray("DatabasePassword=") + BenchProject::kPassword + '\n');
            credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    FILE* devNull = std::fopen("/dev/null", "w");
    Figures window, csv, process;
    int summaryRows = 0;
    QuantityReportWindow* last = nullptr;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        if (last)
            last->parentWidget()->close();
        QCoreApplication::processEvents();
        t.restart();
        last = QuantityReportWindow::showQuantitySummary(&area, document, &progress);
        if (!last)
            return 1;
        last->grid()->view()->viewport()->repaint();
        window.add(ms(t));
        summaryRows = last->grid()->rows();

        CsvOut out(devNull);
        t.restart();
        if (!document.runQuantities(&out))
            return 1;
        std::fflush(devNull);
        csv.add(ms(t));

        if (haveCli)
            process.add(cliProcess(cli, project.path(), configHome.path()));
    }
    std::printf("%d chainages x %d points, %d summary rows, %d rounds\n", project.chainages(),
                BenchProject::argValue(args, QStringLiteral("--points"), 41), summaryRows, rounds);
    window.print("View Quantity: command to painted window");
    csv.print("quantities run as CSV (the CLI's work, in process)");
    if (haveCli)
        process.print("orvelta-cli quantities (process)");
    std::printf("ratio window / in-process CSV run (medians): %.2f; target at most 1.5\n", window.median() / csv.median());
    if (haveCli)
        std::printf("ratio window / orvelta-cli process (medians): %.2f\n", window.median() / process.median());

    // Scrolling the summary: a wheel notch down, then a jump of a fifth of the rows.
    GridControl* grid = last->grid();
    Figures scroll;
    for (int i = 0; i < 200; ++i) {
        t.restart();
        if (i % 2 == 0)
            last->scrollByWheel(-120);
        else
            grid->setTopRow((grid->topRow() + grid->rows() / 5) % grid->rows());
        grid->view()->viewport()->repaint();
        scroll.add(ms(t));
    }
    scroll.print("summary scroll step with repaint");
    std::fclose(devNull);
    return errors.count == 0 ? 0 : 1;
}
