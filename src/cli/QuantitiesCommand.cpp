#include "cli/QuantitiesCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/QuantityRunListener.h"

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
        QString line = cliNumber(chainage, 3) + u',' + cliNumber(cutArea, 3) + u',' + cliNumber(fillArea, 3) + u',';
        if (hasVolumes)
            line += cliNumber(cutVolume, 3) + u',' + cliNumber(fillVolume, 3);
        else
            line += u',';
        printLine(line);
    }
    void summaryTotals(int, float totalCutVolume, float totalFillVolume) override
    {
        header();
        printLine(QStringLiteral("Total,,,") + cliNumber(totalCutVolume, 2) + u',' + cliNumber(totalFillVolume, 2));
    }

private:
    void header()
    {
        if (!m_headerDone)
            printLine(QStringLiteral("Chainage,Cut Area,Fill Area,Cut Volume,Fill Volume"));
        m_headerDone = true;
    }
    bool m_headerDone = false;
};

} // namespace

int quantitiesCommand(const QStringList& args)
{
    CliQuantitySession session;
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Optional, true);
    if (status != kExitOk)
        return status;
    CsvSummary summary;
    const int run =
        session.writeTransaction([&] { return session.quantity().runQuantities(&summary, session.chainage()); });
    if (run != kExitOk)
        return run;
    return session.finish();
}
