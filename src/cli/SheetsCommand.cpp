#include "cli/SheetsCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/UserSettings.h"
#include "print/CrossSectionSheets.h"
#include "print/PageRenderer.h"

namespace {

const char* const kUsage = "usage: orvelta-cli sheets FILE --section ID --pdf OUT [--executed]";

} // namespace

// The cross-section sheets of the section, every page, written as one PDF by
// the same drawing as the program's preview.
int sheetsCommand(const QStringList& args)
{
    QStringList rest = args;
    const qsizetype at = rest.indexOf(QStringLiteral("--pdf"));
    if (at < 0 || at + 1 >= rest.size() || rest.at(at + 1).startsWith(QStringLiteral("--"))) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    const QString out = rest.at(at + 1);
    rest.remove(at, 2);

    CliQuantitySession session;
    const int status = session.open(rest, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true);
    if (status != kExitOk)
        return status;
    UserSettings settings;
    settings.load();
    CrossSectionSheets sheets(CrossSectionSheets::options(settings));
    QString error;
    switch (sheets.load(session.document(), session.errors(), &error)) {
    case CrossSectionSheets::Load::Done:
        break;
    case CrossSectionSheets::Load::BadLevels:
        printError(QStringLiteral("The level check found bad levels in the section; nothing was written."));
        return kExitProblems;
    case CrossSectionSheets::Load::DatabaseFailed:
        printError(error);
        return kExitUsage;
    }
    const QString title = QStringLiteral("Cross sections, section %1").arg(session.session().sectionId());
    if (!PageRenderer::writePdf(sheets, out, title, &error))
        return outputFailure(error);
    return session.finish();
}
