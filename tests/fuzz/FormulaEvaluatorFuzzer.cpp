// Fuzz target of the formula evaluator. The first line of the input is the
// formula; every further line "NAME=VALUE" defines a variable before it is
// evaluated, so that substitution, the table order and its capacity are
// exercised as well as the reducer. Every result is compared with a plain
// reference reducer written straight from the rules, without any of the
// evaluator's shortcuts (one-pass substitution, skipped searches and folds,
// the fast decimal reading).
#include "design/FormulaEvaluator.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

bool sign(char c)
{
    return c == '+' || c == '-';
}

std::string printed(const char* format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text = buffer;
    return text == "-0" ? "0" : text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (text.find(from) == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Operand reading: sign, digits, one point; false when it overflows.
bool operand(const std::string& text, double* value)
{
    std::string number;
    bool point = false;
    bool digits = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 && sign(text[i])) {
            number += text[i];
        } else if (digit(text[i])) {
            number += text[i];
            digits = true;
        } else if (text[i] == '.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    *value = digits ? std::strtod(number.c_str(), nullptr) : 0.0;
    return std::isfinite(*value);
}

struct Reference {
    int steps = 0;
    bool invalid = false;

    std::string reduce(std::string& e)
    {
        if (steps > FormulaEvaluator::kNestedStepLimit)
            return std::string();
        ++steps;
        for (const char op : std::string("(^%/*-+#")) {
            std::size_t pos = e.size() + 1;
            while (pos > 1 && steps < FormulaEvaluator::kStepLimit) {
                ++steps;
                const std::string before = e;
                e = replaceAll(e, "+-", "-");
                e = replaceAll(e, "--", "+");
                e = replaceAll(e, "-+", "-");
                e = replaceAll(e, "++", "+");
                const std::size_t found = e.rfind(op);
                pos = found == std::string::npos ? 0 : found + 1;
                if (op == '(' && pos >= 1) {
                    const std::size_t close = e.find(')', found);
                    if (close == std::string::npos || close == found + 1) {
                        invalid = true;
                        return e;
                    }
                    std::string inner = e.substr(found + 1, close - found - 1);
                    inner = reduce(inner);
                    if (invalid)
                        return e;
                    e = e.substr(0, found) + inner + e.substr(close + 1);
                    continue;
                }
                if (pos <= 1)
                    break;
                std::size_t start = found;
                while (start > 0 && (digit(e[start - 1]) || e[start - 1] == '.'))
                    --start;
                if (start > 0 && sign(e[start - 1]) && (start == 1 || !digit(e[start - 2])))
                    --start;
                std::size_t end = found + 1;
                if (end < e.size() && sign(e[end]))
                    ++end;
                while (end < e.size() && (digit(e[end]) || e[end] == '.'))
                    ++end;
                double l = 0;
                double r = 0;
                if (!operand(e.substr(start, found - start), &l) || !operand(e.substr(found + 1, end - found - 1), &r)) {
                    invalid = true;
                    return e;
                }
                double v = 0;
                std::string text;
                switch (op) {
                case '^': v = std::pow(l, r); break;
                case '%':
                    if (std::nearbyint(r) == 0) {
                        invalid = true;
                        return e;
                    }
                    v = std::fmod(std::nearbyint(l), std::nearbyint(r));
                    text = printed("%.0f", v);
                    break;
                case '/':
                    if (r == 0) {
                        invalid = true;
                        return e;
                    }
                    v = l / r;
                    break;
                case '*': v = l * r; break;
                case '-': v = l - r; break;
                case '+': v = l + r; break;
                case '#': {
                    const double n = std::nearbyint(r);
                    if (n < 0 || n > 15) {
                        invalid = true;
                        return e;
                    }
                    const double scale = std::pow(10.0, n);
                    v = std::fabs(l * scale) >= 4503599627370496.0 ? l : std::nearbyint(l * scale) / scale;
                    break;
                }
                }
                if (!std::isfinite(v)) {
                    invalid = true;
                    return e;
                }
                if (text.empty())
                    text = printed("%.15G", v);
                e = e.substr(0, start) + text + e.substr(end);
                // A step that leaves the text as it found it is repeated
                // unchanged until the budget is spent: spend it at once.
                if (e == before)
                    steps = FormulaEvaluator::kStepLimit;
            }
        }
        return e;
    }
};

// The final check: blanks, sign, digits with a point, an exponent part.
bool finalNumber(const std::string& text, double* value)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const std::string t = text.substr(b, text.find_last_not_of(" \t") - b + 1);
    std::size_t i = 0;
    if (i < t.size() && sign(t[i]))
        ++i;
    bool digits = false;
    while (i < t.size() && digit(t[i]))
        digits = (++i, true);
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i]))
            digits = (++i, true);
    }
    if (!digits)
        return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && sign(t[i]))
            ++i;
        bool exponent = false;
        while (i < t.size() && digit(t[i]))
            exponent = (++i, true);
        if (!exponent)
            return false;
    }
    if (i != t.size())
        return false;
    *value = std::strtod(t.c_str(), nullptr);
    return std::isfinite(*value);
}

// evaluateFormula by the rules: sequential case-insensitive substitution in
// table order, the E test, the reduction, the number test, a finite Single.
bool referenceEvaluate(const FormulaEvaluator& variables, const QString& formula, double* result)
{
    QString text = formula;
    for (const DesignVariable& v : variables.variables()) {
        std::string value;
        if (std::isnan(v.value))
            value = "NAN";
        else if (std::isinf(v.value))
            value = v.value > 0 ? "INF" : "-INF";
        else
            value = printed("%.7G", double(v.value));
        text.replace(QLatin1Char('$') + v.name, QString::fromStdString(value), Qt::CaseInsensitive);
    }
    check(text == variables.substituteVariables(formula));
    if (text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return false;
    Reference reference;
    std::string e = text.toStdString();
    reference.reduce(e);
    double value = 0;
    if (reference.invalid || !finalNumber(e, &value) || !std::isfinite(float(value)))
        return false;
    *result = double(float(value));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    FormulaEvaluator variables;
    // Parameters of a typical canal design, so that real formulas reduce.
    variables.setVariable(QStringLiteral("BW"), 6);
    variables.setVariable(QStringLiteral("FSD"), 1.5);
    variables.setVariable(QStringLiteral("SSI"), 1.5);
    variables.setVariable(QStringLiteral("CL"), 100);
    variables.setVariable(QStringLiteral("LP_Off"), 3);
    variables.setVariable(QStringLiteral("LP_Val"), -2.25);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        if (equals < 0)
            continue;
        const bool wasFull = variables.variables().size() == FormulaEvaluator::kCapacity;
        const bool set = variables.setVariable(lines[i].left(equals), lines[i].mid(equals + 1).toDouble());
        check(set || wasFull);
        check(variables.variables().size() <= FormulaEvaluator::kCapacity);
    }
    // The table stays ordered by name length, longest first.
    const QList<DesignVariable>& table = variables.variables();
    for (qsizetype i = 1; i < table.size(); ++i)
        check(table[i - 1].name.size() >= table[i].name.size());

    const QString& formula = lines.first();
    double expected = 0;
    const bool expectedOk = referenceEvaluate(variables, formula, &expected);
    const qsizetype logBefore = variables.formulaErrorLog().size();
    const double result = variables.evaluateFormula(formula);
    check(variables.formulaErrorFlag() == !expectedOk);
    check(!expectedOk || result == expected);
    check(std::isfinite(result));
    // A Single's value: converting to float and back changes nothing.
    check(double(float(result)) == result);
    if (variables.formulaErrorFlag()) {
        check(result == 0);
        check(variables.formulaErrorLog().size() > logBefore);
        check(variables.formulaErrorLog().endsWith(variables.substituteVariables(formula)));
    }

    // The reducer on the raw text, outside evaluateFormula's checks.
    QString expression = formula;
    const QString reduced = variables.reduceExpression(expression);
    check(reduced == expression);
    return 0;
}
