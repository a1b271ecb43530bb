#include "cli/GeometryCommand.h"

#include "cli/CliQuantitySession.h"

namespace {

const char* const kUsage = "usage: orvelta-cli geometry FILE --section ID --chainage C [--executed]";

template <typename List>
void printList(const char* name, const List& list)
{
    for (size_t slot = 0; slot < list.size(); ++slot) {
        if (!(list[slot].level > 0))
            continue;
        printLine(QLatin1String(name) + u',' + QString::number(slot) + u',' + cliNumber(list[slot].offset, 3) + u','
                  + cliNumber(list[slot].level, 3));
    }
}

} // namespace

int geometryCommand(const QStringList& args)
{
    CliQuantitySession session;
    int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::Required, true);
    if (status != kExitOk)
        return status;
    status = session.computeChainage();
    if (status != kExitOk)
        return status;
    const QuantityEngine& quantity = session.quantity();
    const SectionGeometry& g = quantity.geometry();
    printLine(QStringLiteral("list,slot,offset,level"));
    printList("LeftGround", g.LeftGround);
    printList("RightGround", g.RightGround);
    printList("LeftExecuted", g.LeftExecuted);
    printList("RightExecuted", g.RightExecuted);
    printList("LeftDesign", g.LeftDesign);
    printList("RightDesign", g.RightDesign);
    return session.finish();
}
