#include "cli/QuantitiesCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"
#include "quantity/VolumeMethodRun.h"

#include <array>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: orvelta-cli quantities FILE --section ID [--executed] [--chainage C] [--method end-area|prismoidal|simpson]";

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

} // namespace

int quantitiesCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions << QStringLiteral("method");
    const int status =
        session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Optional, true, more);
    if (status != kExitOk)
        return status;
    const std::optional<VolumeMethod> method = session.volumeMethod(QString::fromLatin1(kUsage));
    if (!method)
        return kExitUsage;
    CsvSummary summary(*method);
    VolumeMethodRun run(session.quantity(), *method);
    // The run is one write transaction of its own; a database error ended
    // it (a file locked for longer than the wait, a damaged file) when the
    // level check did not: a project that cannot be used (exit 2).
    if (!run.run(&summary, session.chainage()))
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    return session.finish();
}
