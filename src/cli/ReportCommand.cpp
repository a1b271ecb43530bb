#include "cli/ReportCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "print/PageRenderer.h"
#include "print/QuantityReport.h"

namespace {

const char* const kUsage = "usage: orvelta-cli report FILE --section ID --pdf OUT [--areas] [--executed] "
                           "[--method end-area|prismoidal|simpson]";

} // namespace

// The quantity report of the section as one PDF, by the same drawing as the
// program's preview, its figures those of `quantities` by the same method
// (--method, else the project's).
int reportCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions << QStringLiteral("pdf") << QStringLiteral("method");
    more.flags << QStringLiteral("areas");
    const int status = session.open(args, QString::fromLatin1(kUsage), CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    if (!session.options().has(QStringLiteral("pdf"))) {
        printError(QString::fromLatin1(kUsage));
        return kExitUsage;
    }
    const std::optional<VolumeMethod> method = session.volumeMethod(QString::fromLatin1(kUsage));
    if (!method)
        return kExitUsage;
    const ProjectSession& project = session.session();
    std::optional<QuantityReport> report;
    try {
        QuantityReport::Heading heading =
            QuantityReport::readHeading(project.database(), project.sectionId(), project.useExecutedLevels());
        heading.method = *method;
        report.emplace(std::move(heading), session.options().has(QStringLiteral("areas")));
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    if (!report->fill(session.document())) {
        printError(QStringLiteral("The quantity run stopped; nothing was written."));
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    }
    QString error;
    const QString title = QStringLiteral("Quantity report, section %1").arg(project.sectionId());
    if (!PageRenderer::writePdf(*report, session.options().value(QStringLiteral("pdf")), title, &error))
        return outputFailure(error);
    return session.finish();
}
