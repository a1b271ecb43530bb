#include "cli/CliQuantitySession.h"

#include "cli/CliPrompt.h"
#include "db/DbError.h"
#include "db/Single.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace {

constexpr int kCacheKib = 2048;

} // namespace

int CliQuantitySession::open(const QStringList& args, const QString& usage, Chainage chainage, bool executedOption)
{
    return open(args, usage, chainage, executedOption, MoreArguments());
}

int CliQuantitySession::open(const QStringList& args, const QString& usage, Chainage chainage, bool executedOption,
                             const MoreArguments& more)
{
    CliOptions& options = m_options;
    QString error;
    QStringList valueOptions = QStringList{QStringLiteral("section")} + more.valueOptions;
    if (chainage != Chainage::None)
        valueOptions << QStringLiteral("chainage");
    QStringList flags = more.flags;
    if (executedOption)
        flags << QStringLiteral("executed");
    int section = 0;
    double c = 0;
    if (!options.parse(args, valueOptions, flags, &error) || options.positional().size() != 1 + more.positionals
        || !options.has(QStringLiteral("section")) || !options.intValue(QStringLiteral("section"), 0, &section, &error)
        || (chainage == Chainage::Required && !options.has(QStringLiteral("chainage")))
        || (options.has(QStringLiteral("chainage")) && !options.doubleValue(QStringLiteral("chainage"), &c, &error))) {
        if (!error.isEmpty())
            printError(error);
        printError(usage);
        return kExitUsage;
    }
    // A chainage is a Single: nan, inf and values beyond its range are no
    // chainage.
    if (options.has(QStringLiteral("chainage")) && !(std::isfinite(c) && std::fabs(c) <= double(FLT_MAX))) {
        printError(QStringLiteral("--chainage takes a number within the range of a Single"));
        printError(usage);
        return kExitUsage;
    }
    // Numbers on the command line, also those in the core's messages and
    // displays, use "." as the decimal point whatever the user's region.
    QLocale::setDefault(QLocale::c());
    // A chainage typed on the command line is a Single, as typed into a cell.
    if (options.has(QStringLiteral("chainage")))
        m_chainage = float(Single::fromDouble(c));

    if (!openProject(m_document, options.positional().first(), m_errors))
        return kExitUsage;
    const Database& db = m_document.database();
    try {
        // A command reads each page once, in order: a small page cache does
        // as well as the program's large one, and the memory stays the same
        // whatever the size of the section.
        db.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKib));
        Statement st = db.prepare(QStringLiteral("SELECT Count(*) FROM Sections WHERE ID=?"));
        st.bind(1, section);
        if (!st.step() || st.columnInt64(0) == 0) {
            printError(QStringLiteral("no section with ID %1 in %2").arg(section).arg(options.positional().first()));
            return kExitUsage;
        }
    } catch (const DbError& e) {
        printError(e.descriptionWithFile());
        return kExitUsage;
    }
    ProjectSession& project = m_document.session();
    project.setSectionId(section);
    project.setQuantityResyncNeeded(true);
    project.setUseExecutedLevels(options.has(QStringLiteral("executed")));

    if (const std::optional<QString> failure = design().loadDesignProfile()) {
        printError(*failure);
        return kExitUsage;
    }
    return kExitOk;
}

std::optional<VolumeMethod> CliQuantitySession::volumeMethod(const QString& usage)
{
    if (m_options.has(QStringLiteral("method"))) {
        const std::optional<VolumeMethod> method = VolumeMethods::fromKey(m_options.value(QStringLiteral("method")));
        if (!method) {
            printError(QStringLiteral("--method takes end-area, prismoidal or simpson"));
            printError(usage);
        }
        return method;
    }
    try {
        return VolumeMethods::read(m_document.database());
    } catch (const DbError& e) {
        databaseFailure(e);
        return std::nullopt;
    }
}

int CliQuantitySession::finish()
{
    FormulaEvaluator& variables = design().variables();
    if (variables.formulaErrorFlag()) {
        for (const QString& formula : variables.formulaErrorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            m_errors.showError(QStringLiteral("Formula failed: ") + formula);
    }
    return m_errors.count() > 0 ? kExitProblems : kExitOk;
}

QString cliNumber(double value, int decimals)
{
    // A value that prints as zero prints without its sign.
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return QString::number(value, 'f', decimals);
}

int CliQuantitySession::computeChainage(CrossSection& section)
{
    try {
        m_document.prepareQuantities();
        quantity().reportMissingCutAndFill();
        section = m_document.computeChainage(m_chainage.value());
    } catch (const DbError& e) {
        return databaseFailure(e);
    }
    return kExitOk;
}
