// Fuzz target of the formula evaluator. The first line of the input is the
// formula; every further line "NAME=VALUE" defines a variable before it is
// evaluated, so that substitution, the table order and its capacity are
// exercised as well as the reducer.
#include "design/modVariables.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    modVariables variables;
    // Parameters of a typical canal design, so that real formulas reduce.
    variables.SetVariable(QStringLiteral("BW"), 6);
    variables.SetVariable(QStringLiteral("FSD"), 1.5);
    variables.SetVariable(QStringLiteral("SSI"), 1.5);
    variables.SetVariable(QStringLiteral("CL"), 100);
    variables.SetVariable(QStringLiteral("LP_Off"), 3);
    variables.SetVariable(QStringLiteral("LP_Val"), -2.25);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        if (equals < 0)
            continue;
        const bool wasFull = variables.Variables().size() == modVariables::kCapacity;
        const bool set = variables.SetVariable(lines[i].left(equals), lines[i].mid(equals + 1).toDouble());
        check(set || wasFull);
        check(variables.Variables().size() <= modVariables::kCapacity);
    }
    // The table stays ordered by name length, longest first.
    const QList<DesignVariable>& table = variables.Variables();
    for (qsizetype i = 1; i < table.size(); ++i)
        check(table[i - 1].Name.size() >= table[i].Name.size());

    const QString& formula = lines.first();
    const qsizetype logBefore = variables.FormulaErrorLog().size();
    const double result = variables.EvaluateFormula(formula);
    check(std::isfinite(result));
    // A Single's value: converting to float and back changes nothing.
    check(double(float(result)) == result);
    if (variables.FormulaErrorFlag()) {
        check(result == 0);
        check(variables.FormulaErrorLog().size() > logBefore);
        check(variables.FormulaErrorLog().endsWith(variables.SubstituteVariables(formula)));
    }

    // The reducer on the raw text, outside EvaluateFormula's checks.
    QString expression = formula;
    const QString reduced = variables.ReduceExpression(expression);
    check(reduced == expression);
    return 0;
}
