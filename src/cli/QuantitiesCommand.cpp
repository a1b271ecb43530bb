#include "cli/QuantitiesCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"

#include <array>
#include <cstdio>

namespace {

const char* const kUsage = "usage: orvelta-cli quantities FILE --section ID [--executed] [--chainage C]";

// The quantity summary as CSV, printed row by row as the run produces it.
// The header comes with the first row, so a run stopped by the level check
// prints nothing on standard output.
class CsvSummary : public QuantityRunListener {
public:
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
    bool m_headerDone = false;
    QByteArray m_line;
};

} // namespace

int quantitiesCommand(const QStringList& args)
{
    CliQuantitySession session;
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Optional, true);
    if (status != kExitOk)
        return status;
    CsvSummary summary;
    // The run is one write transaction of its own; a database error ended
    // it (a file locked for longer than the wait, a damaged file) when the
    // level check did not: a project that cannot be used (exit 2).
    if (!session.document().runQuantities(&summary, session.chainage()))
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    return session.finish();
}
