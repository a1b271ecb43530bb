#include "cli/LongSectionCommand.h"

#include "cli/CliQuantitySession.h"
#include "core/UserSettings.h"
#include "db/DbError.h"
#include "print/LongSectionSheets.h"
#include "print/PageRenderer.h"

namespace {

const char* const kUsage = "usage: orvelta-cli lsection FILE --section ID --pdf OUT [--executed]";

} // namespace

// The longitudinal-section sheets of the section as one PDF, by the same
// drawing as the program's page window, with the user's L Section options.
int longSectionCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions << QStringLiteral("pdf");
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    if (!session.options().has(QStringLiteral("pdf"))) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    const ProjectSession& project = session.session();
    UserSettings settings;
    settings.load();
    std::unique_ptr<LongSectionSheets> sheets;
    try {
        sheets = LongSectionSheets::load(project.database(), session.quantity(), session.design(), project.sectionId(),
                                         project.useExecutedLevels(), settings);
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    QString error;
    const QString title = QStringLiteral("Longitudinal section, section %1").arg(project.sectionId());
    if (!PageRenderer::writePdf(*sheets, session.options().value(QStringLiteral("pdf")), title, &error))
        return outputFailure(error);
    return session.finish();
}
