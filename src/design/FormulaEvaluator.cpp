#include "design/FormulaEvaluator.h"

#include "db/Single.h"
#include "design/FormulaLexer.h"

#include <algorithm>
#include <atomic>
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

char16_t lowerAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch;
}

bool sameNameAt(const QString& text, qsizetype at, const QString& foldedName)
{
    const qsizetype n = foldedName.size();
    if (at + n > text.size())
        return false;
    const QChar* t = text.constData() + at;
    const QChar* f = foldedName.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = t[i].unicode();
        const char16_t b = f[i].unicode();
        if (a == b)
            continue;
        if (a < 128) {
            if (a >= 'A' && a <= 'Z' && char16_t(a + 32) == b)
                continue;
            return false;
        }
        if (t[i].toCaseFolded().unicode() != b)
            return false;
    }
    return true;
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
    const Substitution& entry = m_substitutions[std::size_t(term.entry)];
    if (!entry.numberValid)
        refreshNumber(std::size_t(term.entry));
    *value = entry.number;
    *decimal = entry.decimal;
    return entry.plainNumber;
}

void FormulaEvaluator::refreshNumber(std::size_t k) const
{
    const Substitution& entry = m_substitutions[k];
    entry.decimal = variableDecimal(m_variables.at(qsizetype(k)).Value);
    entry.plainNumber = entry.decimal.scale >= 0;
    entry.number = entry.plainNumber ? decimalNumber(entry.decimal) : 0;
    entry.numberValid = true;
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

const std::string& FormulaEvaluator::entryText(std::size_t k) const
{
    const Substitution& entry = m_substitutions[k];
    if (entry.textValid)
        return entry.valueText;
    // The text is a function of the value's bits alone.
    const auto bits = std::bit_cast<std::uint32_t>(m_variables[qsizetype(k)].Value);
    const auto written = std::find_if(m_writtenValues.begin(), m_writtenValues.end(),
                                      [bits](const WrittenValue& w) { return w.valid && w.bits == bits; });
    if (written != m_writtenValues.end()) {
        entry.valueText = written->text;
    } else {
        entry.valueText = variableBytes(m_variables[qsizetype(k)].Value);
        m_writtenValues[m_nextWritten] = WrittenValue{bits, true, entry.valueText};
        m_nextWritten = (m_nextWritten + 1) % m_writtenValues.size();
    }
    entry.textValid = true;
    return entry.valueText;
}

FormulaEvaluator::FormulaEvaluator()
{
    resetVariables();
}

void FormulaEvaluator::newGeneration()
{
    static std::atomic<std::uint64_t> generations{0};
    m_generation = ++generations;
}

void FormulaEvaluator::resetVariables()
{
    newGeneration();
    m_variables.clear();
    m_substitutions.clear();
    m_plainNames = true;
    m_onePassSafe = true;
    m_nonFiniteValue = false;
    m_asciiNames = true;
    m_errorLog.clear();
    indexFirstLetters();
}

void FormulaEvaluator::indexFirstLetters()
{
    m_firstByLetter.fill(-1);
    if (!m_plainNames || !m_asciiNames)
        return;
    // Built from the end so that each chain runs in table order.
    for (std::size_t k = m_substitutions.size(); k-- > 0;) {
        Substitution& entry = m_substitutions[k];
        const auto first = static_cast<unsigned char>(entry.lowerName[0]);
        entry.nextSameLetter = m_firstByLetter[first];
        m_firstByLetter[first] = int(k);
    }
}

void FormulaEvaluator::updateOnePass()
{
    // One pass is the sequential substitution only while no replaced value
    // can form another name together with the text before it ("$B" and the
    // 1.5 of $FSD make "$B1.5"): a value's text begins with a digit or "-",
    // or with INF or NAN for a value no number holds.
    m_onePassSafe = true;
    for (const DesignVariable& v : std::as_const(m_variables)) {
        for (const QChar c : v.Name) {
            const QChar lower = c.toLower();
            if (c.isDigit() || c == u'-' || (m_nonFiniteValue && (lower == u'i' || lower == u'n')))
                m_onePassSafe = false;
        }
    }
}

bool FormulaEvaluator::setVariable(const QString& name, double value)
{
    const float single = float(value);
    for (qsizetype i = 0; i < m_variables.size(); ++i) {
        if (m_variables[i].Name.size() == name.size() && m_variables[i].Name == name) {
            replaceValue(i, single);
            return true;
        }
    }
    if (m_variables.size() >= kCapacity)
        return false;
    // After every entry whose name is at least as long: longest first, and
    // among equal lengths the earlier definition first.
    qsizetype at = 0;
    while (at < m_variables.size() && m_variables[at].Name.size() >= name.size())
        ++at;
    Substitution entry;
    entry.foldedName = name.toCaseFolded();
    bool ascii = true;
    for (const QChar ch : name) {
        if (ch.unicode() >= 128) {
            ascii = false;
            break;
        }
        const char byte = char(ch.unicode());
        entry.lowerName += byte >= 'A' && byte <= 'Z' ? char(byte + 32) : byte;
    }
    m_variables.insert(at, DesignVariable{name, single});
    m_substitutions.insert(m_substitutions.begin() + at, std::move(entry));
    if (!std::isfinite(single))
        m_nonFiniteValue = true;
    m_plainNames = m_plainNames && !(name.isEmpty() || name.contains(QLatin1Char('$')));
    updateOnePass();
    if (!ascii)
        m_asciiNames = false;
    indexFirstLetters();
    newGeneration();
    return true;
}

void FormulaEvaluator::replaceValue(qsizetype index, float single)
{
    // Equal Singles (0 and -0 too) have the same text.
    if (std::as_const(m_variables)[index].Value == single)
        return;
    m_variables[index].Value = single;
    Substitution& entry = m_substitutions[std::size_t(index)];
    entry.textValid = false;
    entry.numberValid = false;
    if (!std::isfinite(single) && !m_nonFiniteValue) {
        m_nonFiniteValue = true;
        updateOnePass();
        newGeneration();
    }
}

bool FormulaEvaluator::setVariable(const QString& name, double value, VariableSlot& slot)
{
    if (slot.generation == m_generation && slot.index >= 0) {
        replaceValue(slot.index, float(value));
        return true;
    }
    const bool set = setVariable(name, value);
    slot.generation = m_generation;
    slot.index = -1;
    for (qsizetype i = 0; set && i < m_variables.size(); ++i) {
        if (m_variables[i].Name == name) {
            slot.index = int(i);
            break;
        }
    }
    return set;
}

bool FormulaEvaluator::variableValue(const QString& name, float* value) const
{
    for (const DesignVariable& v : m_variables) {
        if (v.Name == name) {
            *value = v.Value;
            return true;
        }
    }
    return false;
}

QString FormulaEvaluator::substituteVariables(const QString& formula) const
{
    if (!m_plainNames || !m_onePassSafe) {
        // A name that is empty or holds a "$" can overlap the others'
        // matches, so the entries are replaced one after the other.
        QString text = formula;
        for (qsizetype i = 0; i < m_variables.size(); ++i) {
            text.replace(QLatin1Char('$') + m_variables[i].Name,
                         QString::fromStdString(entryText(std::size_t(i))), Qt::CaseInsensitive);
        }
        return text;
    }
    // With plain names every "$" of the formula is taken by the first entry,
    // in table order, whose name follows it; one pass gives the result of
    // replacing the entries one after the other.
    const qsizetype firstDollar = formula.indexOf(QLatin1Char('$'));
    if (firstDollar < 0 || m_variables.isEmpty())
        return formula;
    QString out;
    out.reserve(formula.size() + 32);
    out.append(QStringView(formula).left(firstDollar));
    qsizetype i = firstDollar;
    while (i < formula.size()) {
        const QChar ch = formula.at(i);
        if (ch != QLatin1Char('$')) {
            out.append(ch);
            ++i;
            continue;
        }
        bool replaced = false;
        for (std::size_t k = 0; k < m_substitutions.size(); ++k) {
            const Substitution& entry = m_substitutions[k];
            if (sameNameAt(formula, i + 1, entry.foldedName)) {
                const std::string& value = entryText(k);
                out.append(QLatin1String(value.data(), qsizetype(value.size())));
                i += 1 + entry.foldedName.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.append(ch);
            ++i;
        }
    }
    return out;
}

int FormulaEvaluator::entryAt(const QChar* text, std::size_t size, std::size_t at) const
{
    // The first entry in table order whose name follows the "$": the
    // entries starting with the letter after it, in table order.
    const char16_t first = at + 1 < size ? lowerAscii(text[at + 1].unicode()) : 0;
    int match = first < 128 ? m_firstByLetter[first] : -1;
    for (; match >= 0; match = m_substitutions[std::size_t(match)].nextSameLetter) {
        const std::string& name = m_substitutions[std::size_t(match)].lowerName;
        const std::size_t n = name.size();
        if (at + 1 + n > size)
            continue;
        std::size_t j = 1;
        while (j < n && lowerAscii(text[at + 1 + j].unicode()) == char16_t(static_cast<unsigned char>(name[j])))
            ++j;
        if (j == n)
            break;
    }
    return match;
}

bool FormulaEvaluator::substituteAscii(const QString& formula, bool* hasE)
{
    if (!m_plainNames || !m_onePassSafe || !m_asciiNames)
        return false;
    m_buffer.clear();
    const QChar* text = formula.constData();
    const std::size_t size = std::size_t(formula.size());
    bool e = false;
    for (std::size_t i = 0; i < size;) {
        const char16_t ch = text[i].unicode();
        if (ch >= 128)
            return false; // non-ASCII letters may fold onto ASCII ones
        if (ch != u'$') {
            e = e || ch == u'E' || ch == u'e';
            m_buffer += char(ch);
            ++i;
            continue;
        }
        const int match = entryAt(text, size, i);
        if (match >= 0) {
            const Substitution& entry = m_substitutions[std::size_t(match)];
            const std::string& value = entryText(std::size_t(match));
            m_buffer += value;
            e = e || value.find('E') != std::string::npos;
            i += 1 + entry.lowerName.size();
        } else {
            m_buffer += '$';
            ++i;
        }
    }
    *hasE = e;
    return true;
}

void FormulaEvaluator::split(const QString& formula, PreparedFormula& prepared) const
{
    // The same walk as substituteAscii, keeping the entries instead of
    // their values: with one-pass substitution which entry a "$" takes
    // depends on the names alone.
    prepared = PreparedFormula();
    prepared.m_generation = m_generation;
    if (!m_plainNames || !m_onePassSafe || !m_asciiNames || formula.size() > kMaxFormulaLength)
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
        const int match = ch == u'$' ? entryAt(text, size, i) : -1;
        if (match < 0) {
            prepared.m_textHasE = prepared.m_textHasE || ch == u'E' || ch == u'e';
            literal += char(ch);
            ++i;
            continue;
        }
        prepared.m_pieces.push_back({std::move(literal), match});
        literal.clear();
        i += 1 + m_substitutions[std::size_t(match)].lowerName.size();
    }
    prepared.m_pieces.push_back({std::move(literal), -1});
    prepared.m_values.assign(prepared.m_pieces.size() - 1, 0);
    prepared.m_split = true;
    findSum(prepared);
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
    if (!substituteAscii(formula, &hasE)) {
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
    if (prepared.m_generation != m_generation)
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
    const DesignVariable* table = m_variables.constData();
    bool changed = false;
    for (std::size_t k = 0; k + 1 < prepared.m_pieces.size(); ++k) {
        const auto now = std::bit_cast<std::uint32_t>(table[prepared.m_pieces[k].entry].Value);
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
        const std::string& text = entryText(std::size_t(piece.entry));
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
