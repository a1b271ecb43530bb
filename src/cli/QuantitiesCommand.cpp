#include "cli/QuantitiesCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/ProjectSession.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "exchange/QuantitySheetExport.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"

#include <array>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: orvelta-cli quantities FILE --section ID [--executed] [--chainage C] [--method end-area|prismoidal|simpson]\n"
    "       orvelta-cli quantities FILE --section ID [--executed] --xlsx OUT.xlsx [--areas] "
    "[--method end-area|prismoidal|simpson]";

// The quantity summary as CSV, printed row by row as the run produces it.
// The header comes with the first row, so a run stopped by the level check
// prints nothing on standard output.
// The totals row names the volume method, except average end area, whose
// summary keeps the form it has always had.
class CsvSummary : public QuantityRunListener {
public:
    explicit CsvSummary(VolumeMethod method) : m_method(method) {}
    void summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        header();
        const QuantitySummaryRow row{chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume};
        // A summary has a row per chainage: most lines are written straight
        // into a buffer on the stack. The line buffer for the others keeps
        // its memory between rows (resize(0), where clear() would free it).
        std::array<char, QuantitySummaryRow::kMaxFastCsv + 1> buffer;
        char* const end = buffer.data() + buffer.size();
        end[-1] = '\n';
        if (const char* first = row.csvEndingAt(end - 1)) {
            std::fwrite(first, 1, std::size_t(end - first), stdout);
            return;
        }
        m_line.resize(0);
        row.appendCsv(m_line);
        m_line.append('\n');
        std::fwrite(m_line.constData(), 1, std::size_t(m_line.size()), stdout);
    }
    void summaryTotals(int, float totalCutVolume, float totalFillVolume) override
    {
        header();
        QStringList cells = QuantitySummaryRow::totalsCells(totalCutVolume, totalFillVolume, ReportNumber::Style::Plain);
        cells[0] = QStringLiteral("Total");
        if (m_method != VolumeMethod::EndArea)
            cells[0] += QStringLiteral(" (") + VolumeMethods::title(m_method) + u')';
        printLine(cells.join(u','));
    }
    bool wantsProgressCaptions() const override { return false; }

private:
    void header()
    {
        if (!m_headerDone)
            printLine(QuantitySummaryRow::titles().join(u','));
        m_headerDone = true;
    }
    VolumeMethod m_method;
    bool m_headerDone = false;
    QByteArray m_line;
};

// The whole run by the method as an Excel workbook instead of CSV on
// standard output, headed by the section's package, section, design and the
// method.
int writeWorkbook(CliQuantitySession& session, VolumeMethod method)
{
    ProjectSession& project = session.session();
    const QString path = session.options().value(QStringLiteral("xlsx"));
    QString error;
    try {
        project.selectSection(project.sectionId());
        Statement st = project.database().prepare(QStringLiteral("SELECT PackageID FROM Sections WHERE ID=?"));
        st.bind(1, qint64(project.sectionId()));
        if (st.step() && !st.isNull(0))
            project.selectPackage(qint32(st.columnInt64(0)));
        // Every command computes with the first design.
        project.setDesignId(1);
        QuantitySheetExport exporter(session.document());
        exporter.setVolumeMethod(method);
        switch (exporter.writeWorkbook(path, session.options().has(QStringLiteral("areas")), &error)) {
        case QuantitySheetExport::Result::Written:
            return session.finish();
        case QuantitySheetExport::Result::WriteFailed:
            return outputFailure(error);
        case QuantitySheetExport::Result::RunStopped:
            return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
        }
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    return kExitProblems;
}

} // namespace

int quantitiesCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions = QStringList{QStringLiteral("xlsx"), QStringLiteral("method")};
    more.flags = QStringList{QStringLiteral("areas")};
    const int status =
        session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Optional, true, more);
    if (status != kExitOk)
        return status;
    const CliOptions& options = session.options();
    if (options.has(QStringLiteral("xlsx")) ? options.has(QStringLiteral("chainage")) : options.has(QStringLiteral("areas"))) {
        printError(QStringLiteral("--xlsx writes every chainage; --areas goes with --xlsx"));
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    const std::optional<VolumeMethod> method = session.volumeMethod(QString::fromLatin1(kUsage));
    if (!method)
        return kExitUsage;
    if (options.has(QStringLiteral("xlsx")))
        return writeWorkbook(session, *method);
    CsvSummary summary(*method);
    // The run is one write transaction of its own; a database error ended
    // it (a file locked for longer than the wait, a damaged file) when the
    // level check did not: a project that cannot be used (exit 2).
    if (!session.document().runQuantities(&summary, session.chainage(), *method))
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    return session.finish();
}
