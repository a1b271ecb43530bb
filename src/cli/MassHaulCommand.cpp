#include "cli/MassHaulCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/MassHaul.h"
#include "quantity/QuantitySummaryTable.h"

#include <cmath>

namespace {

const char* const kUsage =
    "usage: orvelta-cli masshaul FILE --section ID [--method end-area|prismoidal|simpson] [--free-haul METRES] "
    "[--balance-line M3] [--borrow-cost PER-M3 --overhaul-cost PER-M3M] [--executed]";

// Reads an optional number option into *out; false (reason printed) when
// it is there but no finite number, or below minimum.
bool numberOption(const CliOptions& options, const QString& name, double minimum, std::optional<double>* out)
{
    if (!options.has(name))
        return true;
    double value = 0;
    QString error;
    if (!options.doubleValue(name, &value, &error) || !std::isfinite(value) || value < minimum) {
        printError(error.isEmpty() ? QStringLiteral("--%1 takes a number of at least %2").arg(name).arg(minimum) : error);
        return false;
    }
    *out = value;
    return true;
}

bool readParameters(const CliOptions& options, MassHaul::Parameters& parameters)
{
    std::optional<double> line;
    if (!numberOption(options, QStringLiteral("free-haul"), 0, &parameters.freeHaul)
        || !numberOption(options, QStringLiteral("balance-line"), -1e12, &line)
        || !numberOption(options, QStringLiteral("borrow-cost"), 0, &parameters.borrowCost)
        || !numberOption(options, QStringLiteral("overhaul-cost"), 0, &parameters.overhaulCost))
        return false;
    parameters.balanceLine = line.value_or(0);
    return true;
}

} // namespace

int massHaulCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions << QStringLiteral("method") << QStringLiteral("free-haul") << QStringLiteral("balance-line")
                      << QStringLiteral("borrow-cost") << QStringLiteral("overhaul-cost");
    const QString usage = QString::fromLatin1(kUsage);
    int status = session.open(args, usage, CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    MassHaul::Parameters parameters;
    if (!readParameters(session.options(), parameters)) {
        printError(usage);
        return kExitUsage;
    }
    const std::optional<VolumeMethod> method = session.volumeMethod(usage);
    if (!method)
        return kExitUsage;
    EarthworkFactors factors;
    try {
        factors = EarthworkFactors::read(session.session().database(), session.session().designId());
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    parameters.cutFactor = factors.cutFactor();
    QuantitySummaryTable summary;
    if (!session.document().runQuantities(&summary, std::nullopt, *method) || !summary.complete())
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    const MassHaul::Diagram diagram = MassHaul::compute(summary.rows(), parameters);
    for (const QString& line : MassHaul::reportLines(diagram, parameters, factors.cutBulking, factors.fillShrinkage))
        printLine(line);
    return session.finish();
}
