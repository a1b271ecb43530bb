#include "cli/HaulPlanCommand.h"

#include "cli/CliQuantitySession.h"
#include "db/DbError.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/GlpkTransportSolver.h"
#include "quantity/HaulPlan.h"
#include "quantity/QuantitySummaryTable.h"

#include <cmath>

namespace {

const char* const kUsage =
    "usage: orvelta-cli haulplan FILE --section ID --haul-cost PER-M3M --borrow-cost PER-M3 --waste-cost PER-M3 "
    "[--free-haul METRES] [--block METRES] [--pits KM[:M3],...] [--sites KM[:M3],...] "
    "[--method end-area|prismoidal|simpson] [--executed]";

bool number(const CliOptions& options, const QString& name, bool required, double* out)
{
    if (!options.has(name)) {
        if (required)
            printError(QStringLiteral("--%1 is required").arg(name));
        return !required;
    }
    bool ok = false;
    const double value = options.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) {
        printError(QStringLiteral("--%1 takes a number of at least 0").arg(name));
        return false;
    }
    *out = value;
    return true;
}

// "0.5:2000,1.2" : pits (or sites) at chainage 0.5 km holding 2000 m³ and
// at 1.2 km without limit.
bool places(const CliOptions& options, const QString& name, std::vector<HaulPlan::Site>* out)
{
    if (!options.has(name))
        return true;
    for (const QString& item : options.value(name).split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        bool ok = parts.size() <= 2;
        HaulPlan::Site site;
        site.metres = parts.value(0).toDouble(&ok) * 1000;
        if (ok && parts.size() == 2) {
            site.capacity = parts[1].toDouble(&ok);
            ok = ok && *site.capacity >= 0;
        }
        if (!ok || !std::isfinite(site.metres)) {
            printError(QStringLiteral("--%1 takes chainages in km, each with :capacity in m3 or without").arg(name));
            return false;
        }
        out->push_back(site);
    }
    return true;
}

bool readParameters(const CliOptions& options, HaulPlan::Parameters& p)
{
    return number(options, QStringLiteral("haul-cost"), true, &p.haulCost)
           && number(options, QStringLiteral("borrow-cost"), true, &p.borrowCost)
           && number(options, QStringLiteral("waste-cost"), true, &p.wasteCost)
           && number(options, QStringLiteral("free-haul"), false, &p.freeHaul)
           && number(options, QStringLiteral("block"), false, &p.blockLength)
           && places(options, QStringLiteral("pits"), &p.pits) && places(options, QStringLiteral("sites"), &p.sites);
}

} // namespace

int haulPlanCommand(const QStringList& args)
{
    CliQuantitySession session;
    CliQuantitySession::MoreArguments more;
    more.valueOptions << QStringLiteral("method") << QStringLiteral("haul-cost") << QStringLiteral("borrow-cost")
                      << QStringLiteral("waste-cost") << QStringLiteral("free-haul") << QStringLiteral("block")
                      << QStringLiteral("pits") << QStringLiteral("sites");
    const QString usage = QString::fromLatin1(kUsage);
    const int status = session.open(args, usage, CliQuantitySession::Chainage::None, true, more);
    if (status != kExitOk)
        return status;
    HaulPlan::Parameters parameters;
    if (!readParameters(session.options(), parameters)) {
        printError(usage);
        return kExitUsage;
    }
    const std::optional<VolumeMethod> method = session.volumeMethod(usage);
    if (!method)
        return kExitUsage;
    try {
        parameters.cutFactor =
            EarthworkFactors::read(session.session().database(), session.session().designId()).cutFactor();
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    QuantitySummaryTable summary;
    if (!session.document().runQuantities(&summary, std::nullopt, *method) || !summary.complete())
        return session.quantity().lastRunFailed() ? kExitUsage : kExitProblems;
    GlpkTransportSolver solver;
    const HaulPlan::Plan plan = HaulPlan::compute(summary.rows(), parameters, solver);
    if (!plan.solved) {
        session.errors().showError(HaulPlan::reportLines(plan).first());
        return kExitProblems;
    }
    for (const QString& line : HaulPlan::reportLines(plan))
        printLine(line);
    return session.finish();
}
