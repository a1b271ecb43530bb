#include "design/FormulaEvaluator.h"

#include "db/Single.h"
#include "design/FormulaLexer.h"
#include "design/FormulaVariables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Longest number and most terms a chain of additions is added up with
// directly; longer ones are rare enough to be left to the reduction.
constexpr std::size_t kMaxSumNumber = 20;
constexpr std::size_t kMaxSumTerms = 64;

// A variable value's text (see FormulaEvaluator::variableText): %.7G of the
// Single.
std::string variableBytes(float value)
{
    std::string out;
    Single::appendText(out, value);
    return out;
}

constexpr std::uint64_t kDecimalPowers[] = {
    1ULL,           10ULL,           100ULL,           1000ULL,           10000ULL,
    100000ULL,      1000000ULL,      10000000ULL,      100000000ULL,      1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL,
    10000000000000000000ULL};
constexpr int kMaxDecimalDigits = 19;

using Decimal = FormulaEvaluator::Decimal;

// The exact decimal of a plain decimal text; scale -1 when its digits do
// not fit a mantissa.
Decimal exactDecimal(std::string_view text)
{
    Decimal decimal{0, 0};
    int digits = 0;
    bool fraction = false;
    for (const char ch : text) {
        if (ch == '.') {
            fraction = true;
            continue;
        }
        if (++digits > kMaxDecimalDigits)
            return {};
        decimal.mantissa = decimal.mantissa * 10 + std::uint64_t(ch - '0');
        decimal.scale += fraction;
    }
    return decimal;
}

// d written with `scale` decimals; false when the mantissa would overflow.
bool withScale(Decimal d, int scale, std::uint64_t* mantissa)
{
    return !__builtin_mul_overflow(d.mantissa, kDecimalPowers[scale - d.scale], mantissa);
}

// The sum of two plain decimals as the text of the reduction's step reads
// back, when that is certain: the sum is 0, or has at most 15 significant
// digits and lies from 1E-03 up to below 1E+14. The step adds the operands' doubles,
// each within half an ulp of its decimal, and rounds once more: the double
// sum is within 2.3E-16 of the sum, relatively. Decimals of 15 digits lie
// at least 1E-15 apart, relatively, so the 15-digit text the step writes
// (the double's shortest text, or its rounding to 15 digits) is the sum
// itself. false for any other sum: the step then takes the text path.
bool exactSum(Decimal a, Decimal b, Decimal* sum)
{
    if (a.scale < 0 || b.scale < 0)
        return false;
    int scale = std::max(a.scale, b.scale);
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::uint64_t mantissa = 0;
    if (!withScale(a, scale, &left) || !withScale(b, scale, &right) || __builtin_add_overflow(left, right, &mantissa))
        return false;
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    const std::uint64_t limit = scale == 0 ? kDecimalPowers[14] : kDecimalPowers[15];
    if (mantissa >= limit || (mantissa != 0 && scale > 3 && mantissa < kDecimalPowers[scale - 3]))
        return false;
    *sum = Decimal{mantissa, scale};
    return true;
}

// What a decimal's text reads as, for a mantissa exact in a double: one
// correctly rounded division of exact numbers, as reading the text does
// (the text's trailing zeros change neither the quotient nor its rounding).
double decimalNumber(Decimal decimal)
{
    return double(decimal.mantissa) / double(kDecimalPowers[decimal.scale]);
}

// The exact decimal of a variable value's text, when that text is a plain
// decimal; scale -1 otherwise. From 1E-03 up to 1E+06 the text is the
// seven digits over 10^(6-x); a plain text of any other value has at most
// seven significant digits too, so every mantissa is exact in a double.
Decimal variableDecimal(float value)
{
    if (value == 0)
        return Decimal{0, 0};
    if (value >= 1e-3f && value < 1e6f) {
        const Single::Digits digits = Single::digits(value);
        return Decimal{std::uint64_t(digits.mantissa), digits.scale};
    }
    const std::string text = variableBytes(value);
    return FormulaLexer::plainDecimal(text) ? exactDecimal(text) : Decimal();
}

} // namespace

void FormulaEvaluator::findSum(PreparedFormula& prepared)
{
    // term ("+" term)..., a term an entry or a plain number; anything else
    // (a sign, another operator, a blank) keeps the text path.
    std::vector<PreparedFormula::Term> terms;
    bool wantTerm = true;
    for (const PreparedFormula::Piece& piece : prepared.m_pieces) {
        const std::string& text = piece.text;
        for (std::size_t i = 0; i < text.size();) {
            if (!wantTerm) {
                if (text[i] != '+')
                    return;
                ++i;
                wantTerm = true;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && (FormulaLexer::isDigit(text[end]) || text[end] == '.'))
                ++end;
            const std::string_view number = std::string_view(text).substr(i, end - i);
            PreparedFormula::Term term;
            if (!FormulaLexer::plainDecimal(number) || number.size() > kMaxSumNumber || !FormulaLexer::lenientValue(number, &term.number))
                return;
            term.decimal = exactDecimal(number);
            terms.push_back(term);
            i = end;
            wantTerm = false;
        }
        if (piece.entry >= 0) {
            if (!wantTerm)
                return;
            PreparedFormula::Term term;
            term.entry = piece.entry;
            terms.push_back(term);
            wantTerm = false;
        }
    }
    if (!wantTerm && terms.size() <= kMaxSumTerms)
        prepared.m_sum = std::move(terms);
}

bool FormulaEvaluator::termValue(const PreparedFormula::Term& term, double* value, Decimal* decimal) const
{
    if (term.entry < 0) {
        *value = term.number;
        *decimal = term.decimal;
        return true;
    }
    const auto k = std::size_t(term.entry);
    if (m_numbers.size() <= k)
        m_numbers.resize(std::size_t(m_table.variables().size()));
    EntryNumber& entry = m_numbers[k];
    const auto bits = std::bit_cast<std::uint32_t>(m_table.variables()[qsizetype(k)].value);
    if (!entry.valid || entry.bits != bits)
        refreshNumber(entry, std::bit_cast<float>(bits));
    *value = entry.number;
    *decimal = entry.decimal;
    return entry.plainNumber;
}

void FormulaEvaluator::refreshNumber(EntryNumber& entry, float value)
{
    entry.decimal = variableDecimal(value);
    entry.plainNumber = entry.decimal.scale >= 0;
    entry.number = entry.plainNumber ? decimalNumber(entry.decimal) : 0;
    entry.bits = std::bit_cast<std::uint32_t>(value);
    entry.valid = true;
}

bool FormulaEvaluator::addStep(double left, Decimal leftDecimal, double right, Decimal rightDecimal, double* sum,
                               Decimal* sumDecimal)
{
    if (exactSum(leftDecimal, rightDecimal, sumDecimal)) {
        // Both exact doubles: the one division rounds correctly.
        *sum = decimalNumber(*sumDecimal); // a mantissa below 10^15
        return true;
    }
    if (!FormulaReducer::operate('+', left, right, m_stepText) || !FormulaLexer::plainDecimal(m_stepText) || !FormulaLexer::lenientValue(m_stepText, sum))
        return false;
    *sumDecimal = exactDecimal(m_stepText);
    return true;
}

bool FormulaEvaluator::addUp(PreparedFormula& prepared, double* value)
{
    // With every term a plain decimal the reduction of "t1+t2+...+tn" does
    // nothing but the additions: no signs to fold, no other operator, each
    // operand read whole. It takes the last "+" first, so each step adds
    // the term before it to the result so far, written with 15 digits and
    // read back from that text. A lone term, and the text the last step
    // leaves, are read as they stand; for a plain decimal that reading and
    // the operands' reading give the same number.
    double right = 0;
    Decimal rightDecimal;
    if (!termValue(prepared.m_sum.back(), &right, &rightDecimal))
        return false;
    for (std::size_t k = prepared.m_sum.size() - 1; k-- > 0;) {
        PreparedFormula::Term& term = prepared.m_sum[k];
        double left = 0;
        Decimal leftDecimal;
        if (!termValue(term, &left, &leftDecimal))
            return false;
        // A step depends on its two operands alone.
        if (!term.stepKnown || !sameBits(term.left, left) || !sameBits(term.right, right)) {
            term.stepKnown = false;
            if (!addStep(left, leftDecimal, right, rightDecimal, &term.result, &term.resultDecimal))
                return false;
            term.left = left;
            term.right = right;
            term.stepKnown = true;
        }
        right = term.result;
        rightDecimal = term.resultDecimal;
    }
    *value = right;
    return std::isfinite(float(right));
}

FormulaEvaluator::FormulaEvaluator()
{
    resetVariables();
}

void FormulaEvaluator::resetVariables()
{
    m_table.reset();
    m_numbers.clear();
    m_errorLog.clear();
}

bool FormulaEvaluator::setVariable(const QString& name, double value)
{
    return m_table.set(name, value);
}

bool FormulaEvaluator::setVariable(const QString& name, double value, VariableSlot& slot)
{
    if (slot.generation == m_table.generation() && slot.index >= 0) {
        m_table.replaceValue(slot.index, float(value));
        return true;
    }
    const bool set = m_table.set(name, value);
    slot.generation = m_table.generation();
    slot.index = -1;
    const QList<DesignVariable>& variables = m_table.variables();
    for (qsizetype i = 0; set && i < variables.size(); ++i) {
        if (variables[i].name == name) {
            slot.index = int(i);
            break;
        }
    }
    return set;
}

void FormulaEvaluator::split(const QString& formula, PreparedFormula& prepared) const
{
    // The same walk as substituteAscii, keeping the entries instead of
    // their values: with one-pass substitution which entry a "$" takes
    // depends on the names alone.
    prepared = PreparedFormula();
    prepared.m_generation = m_table.generation();
    if (!m_table.onePassAscii() || formula.size() > kMaxFormulaLength)
        return;
    const QChar* text = formula.constData();
    const std::size_t size = std::size_t(formula.size());
    std::string literal;
    for (std::size_t i = 0; i < size;) {
        const char16_t ch = text[i].unicode();
        if (ch >= 128) {
            prepared.m_pieces.clear();
            return;
        }
        const int match = ch == u'$' ? m_table.entryAt(text, size, i) : -1;
        if (match < 0) {
            prepared.m_textHasE = prepared.m_textHasE || ch == u'E' || ch == u'e';
            literal += char(ch);
            ++i;
            continue;
        }
        prepared.m_pieces.push_back({std::move(literal), match});
        literal.clear();
        i += 1 + m_table.nameLength(std::size_t(match));
    }
    prepared.m_pieces.push_back({std::move(literal), -1});
    prepared.m_values.assign(prepared.m_pieces.size() - 1, 0);
    prepared.m_split = true;
    findSum(prepared);
}

QString FormulaEvaluator::substituteVariables(const QString& formula) const
{
    return m_table.substitute(formula);
}

bool FormulaEvaluator::variableValue(const QString& name, float* value) const
{
    return m_table.value(name, value);
}

QString FormulaEvaluator::refusedText(const QString& formula)
{
    return QStringLiteral("it is longer than %1 characters (%2): %3...")
        .arg(kMaxFormulaLength)
        .arg(formula.size())
        .arg(formula.left(40));
}

bool FormulaEvaluator::valueOfBuffer(bool hasE, double* value)
{
    // An "E" can only be an exponent form or an unknown name: both fail.
    if (hasE)
        return false;
    // A lone number (at most a sign before it) is left as it is by every
    // step of the reduction: it is read at once.
    if (FormulaReducer::holdsOperation(m_buffer))
        m_reducer.reduce(m_buffer);
    if (m_reducer.invalidOperation() || !FormulaLexer::strictNumber(m_buffer, value))
        return false;
    // Beyond the range of a Single fails too.
    return std::isfinite(float(*value));
}

double FormulaEvaluator::evaluateFormula(const QString& formula)
{
    if (formula.size() > kMaxFormulaLength)
        return failFormula(QStringLiteral("Formula refused: ") + refusedText(formula));
    m_reducer.restart();
    bool hasE = false;
    if (!m_table.substituteAscii(formula, m_buffer, &hasE)) {
        const QString substituted = substituteVariables(formula);
        hasE = substituted.contains(QLatin1Char('E'), Qt::CaseInsensitive);
        m_buffer = substituted.toStdString();
    }
    double value = 0;
    if (!valueOfBuffer(hasE, &value))
        return failFormula(substituteVariables(formula));
    return float(value);
}

double FormulaEvaluator::evaluateFormula(const QString& formula, PreparedFormula& prepared)
{
    if (prepared.m_generation != m_table.generation())
        split(formula, prepared);
    if (!prepared.m_split)
        return evaluateFormula(formula);
    // The substituted text, and so the outcome, depends on nothing but the
    // formula, the layout and the values of the entries it names.
    if (takeValues(prepared) || !prepared.m_known) {
        const bool added = !prepared.m_sum.empty() && addUp(prepared, &prepared.m_value);
        prepared.m_failed = !added && !valueOfPieces(prepared, &prepared.m_value);
        prepared.m_known = true;
    }
    if (prepared.m_failed)
        return failFormula(substituteVariables(formula));
    return float(prepared.m_value);
}

bool FormulaEvaluator::takeValues(PreparedFormula& prepared) const
{
    const DesignVariable* table = m_table.variables().constData();
    bool changed = false;
    for (std::size_t k = 0; k + 1 < prepared.m_pieces.size(); ++k) {
        const auto now = std::bit_cast<std::uint32_t>(table[prepared.m_pieces[k].entry].value);
        changed = changed || now != prepared.m_values[k];
        prepared.m_values[k] = now;
    }
    return changed;
}

bool FormulaEvaluator::valueOfPieces(const PreparedFormula& prepared, double* value)
{
    m_reducer.restart();
    m_buffer.clear();
    bool hasE = prepared.m_textHasE;
    for (const PreparedFormula::Piece& piece : prepared.m_pieces) {
        m_buffer += piece.text;
        if (piece.entry < 0)
            break;
        const std::string& text = m_table.entryText(std::size_t(piece.entry));
        m_buffer += text;
        hasE = hasE || text.find('E') != std::string::npos;
    }
    return valueOfBuffer(hasE, value);
}

QString FormulaEvaluator::reduceExpression(QString& expression)
{
    m_reducer.restart();
    std::string text = expression.toStdString();
    m_reducer.reduce(text); // a fresh budget: the first call always reduces
    expression = QString::fromStdString(text);
    return expression;
}

double FormulaEvaluator::failFormula(const QString& substituted)
{
    m_errorLog += QStringLiteral("\r\n") + substituted;
    m_errorFlag = true;
    return 0;
}

double FormulaEvaluator::lenientNumber(const QString& text)
{
    return FormulaLexer::leadingNumber(text.trimmed().toStdString());
}

bool FormulaEvaluator::variableNumber(float value, double* number)
{
    const Decimal decimal = variableDecimal(value);
    if (decimal.scale < 0)
        return false;
    *number = decimalNumber(decimal);
    return true;
}

QString FormulaEvaluator::variableText(float value)
{
    return QString::fromStdString(variableBytes(value));
}
