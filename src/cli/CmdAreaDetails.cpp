#include "cli/CmdAreaDetails.h"

#include "cli/CmdQuantitySession.h"
#include "quantity/AreaDetailsGrid.h"

namespace {

const char* const kUsage = "usage: orvelta-cli area-details FILE --section ID --chainage C [--executed]";

} // namespace

int CmdAreaDetails(const QStringList& args)
{
    CmdQuantitySession session;
    int status = session.open(args, QString::fromLatin1(kUsage), CmdQuantitySession::Chainage::Required, true);
    if (status != kExitOk)
        return status;
    if (!session.computeChainage())
        return kExitProblems;
    const Quantity& quantity = session.quantity();

    const AreaDetailsGrid grid(quantity.Geometry(), session.state().bnUseExecutedLevel);
    QStringList header;
    for (int col = 0; col < grid.columnCount(); ++col)
        header << AreaDetailsGrid::title(col);
    printLine(header.join(u','));
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << grid.text(row, col);
        printLine(cells.join(u','));
    }
    return session.finish();
}
