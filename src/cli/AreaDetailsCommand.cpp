#include "cli/AreaDetailsCommand.h"

#include "cli/CliQuantitySession.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"

namespace {

const char* const kUsage = "usage: orvelta-cli area-details FILE --section ID --chainage C [--executed]";

} // namespace

int areaDetailsCommand(const QStringList& args)
{
    CliQuantitySession session;
    int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Required, true);
    if (status != kExitOk)
        return status;
    CrossSection section;
    status = session.computeChainage(section);
    if (status != kExitOk)
        return status;

    const AreaDetailsGrid grid(section, session.session().useExecutedLevels());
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
