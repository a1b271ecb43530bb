// The formula evaluator on the worst formulas it accepts (1,000 characters:
// deep parentheses, long chains of one operator, variables that grow in
// substitution), each timed beside the yardstick of a typical design
// formula of the sample profile, measured work first, alternating over the
// rounds; min, median and max per evaluation.
//   bench_formula [--rounds N]
#include "design/FormulaEvaluator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Candidate {
    const char* name;
    QString formula;
};

QString padded(QString formula)
{
    return formula.left(FormulaEvaluator::kMaxFormulaLength);
}

// Microseconds per evaluation of formula, repeated until some 20 ms pass.
double timeOne(FormulaEvaluator& e, const QString& formula)
{
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    volatile double sink = 0;
    do {
        sink = sink + e.evaluateFormula(formula);
        ++n;
    } while (timer.nsecsElapsed() < 20'000'000);
    return double(timer.nsecsElapsed()) / 1000.0 / n;
}

void print(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("  %-10s min %10.1f  median %10.1f  max %10.1f us\n", what, v.front(), v[v.size() / 2], v.back());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    if (at >= 0 && at + 1 < args.size())
        rounds = std::max(5, args.at(at + 1).toInt());

    FormulaEvaluator e;
    for (const auto& [name, value] : {std::pair{"BW", 6.0}, {"FSD", 1.5}, {"FB", 0.5}, {"SSI", 1.5}, {"CL", 100.123},
                                      {"LP_Off", 3.0}, {"LP_Val", 100.123}})
        e.setVariable(QString::fromLatin1(name), value);
    const QString yardstick = QStringLiteral("$LP_Off+($FSD+$FB)*$SSI");
    const int depth = (FormulaEvaluator::kMaxFormulaLength - 5) / 2;
    const std::vector<Candidate> candidates = {
        {"nested parentheses", QString(depth, u'(') + QStringLiteral("1+1") + QString(depth, u')')},
        {"chain of minus", padded(QStringLiteral("1") + QStringLiteral("-1").repeated(500))},
        {"chain of plus and minus", padded(QStringLiteral("1") + QStringLiteral("+1-1").repeated(250))},
        {"chain of variables", padded(QStringLiteral("$CL") + QStringLiteral("+$CL").repeated(250))},
        {"nested variables", padded(QStringLiteral("($CL*").repeated(200) + QStringLiteral("1")
                                    + QStringLiteral(")").repeated(200))},
        {"powers", padded(QStringLiteral("1.0001") + QStringLiteral("^1.0001").repeated(150))},
    };
    std::printf("formula evaluation, %d rounds, microseconds per evaluation\n", rounds);
    double worst = 0;
    const char* worstName = "";
    for (const Candidate& c : candidates) {
        std::vector<double> measured, base;
        for (int r = 0; r < rounds; ++r) {
            measured.push_back(timeOne(e, c.formula));
            base.push_back(timeOne(e, yardstick));
        }
        std::printf("%s (%lld characters, result %g%s)\n", c.name, qlonglong(c.formula.size()),
                    e.evaluateFormula(c.formula), e.formulaErrorFlag() ? ", fails" : "");
        e.clearFormulaErrorFlag();
        print("formula", measured);
        print("yardstick", base);
        std::sort(measured.begin(), measured.end());
        if (measured[measured.size() / 2] > worst) {
            worst = measured[measured.size() / 2];
            worstName = c.name;
        }
    }
    std::printf("worst accepted formula: %s, median %.1f us per evaluation\n", worstName, worst);
    return 0;
}
