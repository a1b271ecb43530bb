#include "cli/EvalCommand.h"

#include "cli/CliSupport.h"
#include "design/FormulaEvaluator.h"

namespace {

const char* const kEvalUsage = "usage: orvelta-cli eval FORMULA [NAME=VALUE ...]";

} // namespace

int evalCommand(const QStringList& args)
{
    if (args.isEmpty()) {
        printError(QString::fromLatin1(kEvalUsage));
        return kExitUsage;
    }
    FormulaEvaluator variables;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& assignment = args.at(i);
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(equals);
        bool isNumber = false;
        const double value = equals > 0 ? assignment.mid(equals + 1).toDouble(&isNumber) : 0.0;
        if (equals <= 0 || !isNumber) {
            printError(QStringLiteral("eval: \"%1\" is not NAME=VALUE with a number as VALUE").arg(assignment));
            return kExitUsage;
        }
        if (!variables.setVariable(name, value)) {
            printError(QStringLiteral("eval: more than %1 variables").arg(FormulaEvaluator::kCapacity));
            return kExitUsage;
        }
    }
    const QString& formula = args.first();
    const double result = variables.evaluateFormula(formula);
    if (variables.formulaErrorFlag()) {
        printError(variables.substituteVariables(formula));
        return kExitProblems;
    }
    printLine(FormulaEvaluator::variableText(float(result)));
    return kExitOk;
}
