#include "cli/HelpCommand.h"

#include "cli/CliSupport.h"
#include "core/ProgramVersion.h"

namespace {

const char* const kUsage =
    "usage: orvelta-cli COMMAND ...\n"
    "  create-db FILE [--sample [--chainages N] [--points M] [--seed S]]\n"
    "  eval FORMULA [NAME=VALUE ...]\n"
    "  quantities FILE --section ID [--executed] [--chainage C] [--method end-area|prismoidal|simpson]\n"
    "  quantities FILE --section ID [--executed] --xlsx OUT.xlsx [--areas] [--method end-area|prismoidal|simpson]\n"
    "  masshaul FILE --section ID [--method M] [--free-haul METRES] [--balance-line M3] [--borrow-cost C --overhaul-cost C] [--executed]\n"
    "  haulplan FILE --section ID --haul-cost C --borrow-cost C --waste-cost C [--free-haul METRES] [--block METRES] [--pits KM[:M3],...] [--sites KM[:M3],...] [--method M] [--executed]\n"
    "  area-details FILE --section ID --chainage C [--executed]\n"
    "  geometry FILE --section ID --chainage C [--executed]\n"
    "  check FILE --section ID\n"
    "  sheets FILE --section ID --pdf OUT [--executed]\n"
    "  report FILE --section ID --pdf OUT [--areas] [--executed] [--method end-area|prismoidal|simpson]\n"
    "  lsection FILE --section ID --pdf OUT [--executed]\n"
    "  import-levels FILE --section ID --table Initial|Executed CSV [--metres|--km]\n"
    "  landxml FILE --section ID OUT.xml [--executed]\n"
    "  import-landxml FILE --section ID IN.xml [--alignment NAME] [--surface NAME] [--executed-surface NAME] "
    "[--design-profile]\n"
    "  dxf FILE --section ID OUT.dxf [--executed] [--from C] [--to C]\n"
    "  dxf FILE --section ID OUT.dxf --long-section [--executed]\n"
    "  upgrade FILE\n";

// After the synopsis. help2man makes the manual page of the whole text: a
// paragraph whose first line ends in ":" is a part of it, "Files:" its
// section FILES.
const char* const kDescription =
    "orvelta-cli works on Orvelta's project databases without windows: it makes\n"
    "new projects, checks their levels, computes their quantities, draws their\n"
    "cross-section sheets, imports level files and LandXML, and exports LandXML,\n"
    "DXF drawings and Excel workbooks.\n"
    "\n"
    "Commands:\n"
    "  create-db      a new project database; --sample fills it with the\n"
    "                 demonstration canal. An existing file is never overwritten.\n"
    "  eval           the value of one design formula with the variables given\n"
    "  quantities     the quantity run of a section, as CSV; the volumes by the\n"
    "                 project's volume method, or by --method: average end area\n"
    "                 (end-area), prismoidal (with the section at each\n"
    "                 mid-chainage) or Simpson's rule over pairs of equal\n"
    "                 intervals; a totals row other than \"Total\" names the method.\n"
    "                 With --xlsx as an Excel workbook by the same method, its\n"
    "                 heading naming it (--areas adds the area calculation)\n"
    "  masshaul       the mass-haul diagram of a section: per chainage the bank cut\n"
    "                 and fill, the adjusted cut (cut x bulking / shrinkage) and the\n"
    "                 ordinate; the balance points; per loop its volume, haul,\n"
    "                 average haul and, with --free-haul, the free-haul chord, free-haul\n"
    "                 and overhaul volumes and the overhaul; borrow and waste at the ends\n"
    "  haulplan       the cheapest haul plan of a section, solved as a transportation\n"
    "                 problem by GLPK: the moves from chainage range to chainage\n"
    "                 range, borrow and waste, the total cost beside the classic\n"
    "                 balance's\n"
    "  area-details   the area calculation of one chainage, as CSV\n"
    "  geometry       the cross-section of one chainage, as CSV\n"
    "  check          the level check of a section\n"
    "  sheets         the cross-section sheets of a section, as one PDF\n"
    "  report         the quantity report of a section, as one PDF, its volumes by\n"
    "                 the project's volume method or by --method, which its\n"
    "                 heading names; --areas adds the area calculation of each\n"
    "                 chainage after its row\n"
    "  lsection       the longitudinal-section sheets of a section, as one PDF,\n"
    "                 with the L Section options of the program\n"
    "  import-levels  appends the rows of a CSV level file to a section's levels\n"
    "  landxml        the cross-sections of a section, as LandXML 1.2\n"
    "  import-landxml  the ground (and executed) levels of a LandXML file's\n"
    "                 cross-sections into a section; --design-profile adds its\n"
    "                 vertical profile as design levels\n"
    "  dxf            the cross-sections of a section (or those from C to C), as a\n"
    "                 DXF drawing on the layers GROUND, DESIGN, EXECUTED, TEXT,\n"
    "                 GRID and FRAME; with --long-section its longitudinal section\n"
    "                 on the same layers, at the scales and datum of the L Section\n"
    "                 options\n"
    "  upgrade        rewrites a project file of 1 KB cipher pages into 4 KB pages\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status:\n"
    "  0  the work was done\n"
    "  1  the work found problems in the project's data, listed on standard error\n"
    "  2  the command could not do its work: bad usage, or a project or file that\n"
    "     cannot be opened, read or written\n"
    "\n"
    "Files:\n"
    "  ~/.config/Orvelta/credentials\n"
    "     the password of the project databases, one line DatabasePassword=...,\n"
    "     readable by its owner only ($XDG_CONFIG_HOME/Orvelta/credentials when\n"
    "     XDG_CONFIG_HOME is set)\n";

} // namespace

QString usageText()
{
    return QString::fromLatin1(kUsage).trimmed();
}

int helpCommand(const QStringList&)
{
    // The synopsis is the command list of the usage, in the form that
    // manual pages take it: "Usage: " before the first form, "  or:  "
    // before each further one.
    QStringList forms = usageText().split(u'\n').mid(1);
    forms << QStringLiteral("--help") << QStringLiteral("--version");
    QString text;
    for (const QString& form : forms)
        text += (text.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("  or:  ")) + QStringLiteral("orvelta-cli ")
                + form.trimmed() + u'\n';
    text += u'\n' + QString::fromLatin1(kDescription);
    text.chop(1); // printLine ends the last line
    printLine(text);
    return kExitOk;
}

int versionCommand(const QStringList&)
{
    printLine(QStringLiteral("orvelta-cli ") + ProgramVersion::text());
    return kExitOk;
}
