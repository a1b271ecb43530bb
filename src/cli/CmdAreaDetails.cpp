#include "cli/CmdAreaDetails.h"

#include "cli/CmdQuantitySession.h"
#include "db/DbError.h"

namespace {

const char* const kUsage = "usage: orvelta-cli area-details FILE --section ID --chainage C [--executed]";

// The area calculation window's columns: grid column <- table column.
constexpr int kBaseColumns = 10;
constexpr int kExecutedColumns = 19;
constexpr int kTableColumn[kExecutedColumns] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3, 11, 12, 13, 14, 15, 16, 17, 18};

} // namespace

int CmdAreaDetails(const QStringList& args)
{
    CmdQuantitySession session;
    int status = session.open(args, QString::fromLatin1(kUsage), CmdQuantitySession::Chainage::Required, true);
    if (status != kExitOk)
        return status;
    Quantity& quantity = session.quantity();
    try {
        quantity.PrepareQuantities();
        float c = session.chainage();
        quantity.ComputeSectionAreas(c);
    } catch (const DbError& e) {
        printError(e.description());
        return kExitProblems;
    }

    const bool executed = session.state().bnUseExecutedLevel;
    const int columns = executed ? kExecutedColumns : kBaseColumns;
    QStringList header{QStringLiteral("Offset"),           QStringLiteral("OGL"),
                       QStringLiteral("Design Level"),     QStringLiteral("Depth of Cut"),
                       QStringLiteral("Depth of Fill"),    QStringLiteral("Avg Depth of Cut"),
                       QStringLiteral("Avg Depth of Fill"), QStringLiteral("Horiz Distance"),
                       QStringLiteral("Cut Area"),         QStringLiteral("Fill Area")};
    while (header.size() < columns)
        header << QString();
    printLine(header.join(u','));

    const SectionGeometry& g = quantity.Geometry();
    const AreaDetailTable& table = g.AreaDetails;
    for (int r = 0; r <= table.AreaDetailRowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < columns; ++col) {
            const int t = kTableColumn[col];
            const double v = table.value(r, t);
            // What the window shows: the offset whenever written, levels
            // above 0, every other value when it is not 0.
            bool shown = false;
            if (t == 0)
                shown = table.has(r, t);
            else if (t <= 3)
                shown = v > 0;
            else
                shown = v != 0;
            cells << (shown ? cliNumber(v, 3) : QString());
        }
        printLine(cells.join(u','));
    }
    QStringList summary;
    for (int col = 0; col < columns; ++col)
        summary << QString();
    summary[8] = cliNumber(g.QuantityValues[1], 3);
    summary[9] = cliNumber(g.QuantityValues[2], 3);
    if (executed) {
        for (int slot = 3; slot <= 6; ++slot)
            summary[15 + slot - 3] = cliNumber(g.QuantityValues[size_t(slot)], 3);
    }
    printLine(summary.join(u','));
    return session.finish();
}
