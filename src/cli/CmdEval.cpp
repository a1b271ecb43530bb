#include "cli/CmdEval.h"

#include "cli/CliSupport.h"
#include "design/modVariables.h"

namespace {

const char* const kEvalUsage = "usage: orvelta-cli eval FORMULA [NAME=VALUE ...]";

} // namespace

int CmdEval(const QStringList& args)
{
    if (args.isEmpty()) {
        printError(QString::fromLatin1(kEvalUsage));
        return kExitUsage;
    }
    modVariables variables;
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
        if (!variables.SetVariable(name, value)) {
            printError(QStringLiteral("eval: more than %1 variables").arg(modVariables::kCapacity));
            return kExitUsage;
        }
    }
    const QString& formula = args.first();
    const double result = variables.EvaluateFormula(formula);
    if (variables.FormulaErrorFlag()) {
        printError(variables.SubstituteVariables(formula));
        return kExitProblems;
    }
    printLine(modVariables::VariableText(float(result)));
    return kExitOk;
}
