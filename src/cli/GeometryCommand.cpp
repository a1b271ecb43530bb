#include "cli/GeometryCommand.h"

#include "cli/CliQuantitySession.h"
#include "quantity/CrossSection.h"

#include <vector>

namespace {

const char* const kUsage = "usage: orvelta-cli geometry FILE --section ID --chainage C [--executed]";

// The points of a line that have a level, each with its place in the line
// (a design point without a level keeps its place empty).
template <typename Point>
void printList(const char* name, const std::vector<Point>& list)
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
    CrossSection section;
    status = session.computeChainage(section);
    if (status != kExitOk)
        return status;
    printLine(QStringLiteral("list,slot,offset,level"));
    printList("LeftGround", section.left.ground);
    printList("RightGround", section.right.ground);
    printList("LeftExecuted", section.left.executed);
    printList("RightExecuted", section.right.executed);
    printList("LeftDesign", section.left.designPoints());
    printList("RightDesign", section.right.designPoints());
    return session.finish();
}
