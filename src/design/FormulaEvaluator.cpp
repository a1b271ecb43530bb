#include "design/FormulaEvaluator.h"

#include "db/Single.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

const QString kOperatorList = QStringLiteral("(^%/*-+#");

// Digit counts of the `#` rounding accepted: a double carries no more than
// 15 significant decimal digits, and a negative count has no meaning.
constexpr int kMaxRoundingDigits = 15;

// One bit per operator character, for knowing cheaply which occur in a text.
constexpr unsigned operatorBit(char ch)
{
    switch (ch) {
    case '(': return 1u << 0;
    case '^': return 1u << 1;
    case '%': return 1u << 2;
    case '/': return 1u << 3;
    case '*': return 1u << 4;
    case '-': return 1u << 5;
    case '+': return 1u << 6;
    case '#': return 1u << 7;
    default: return 0;
    }
}
constexpr unsigned kSignBits = operatorBit('+') | operatorBit('-');

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool isSign(char ch)
{
    return ch == '+' || ch == '-';
}

// Digits with at most one point among them, a digit at either end: the text
// of a value or a number that a reduction step reads as a whole operand.
bool plainDecimal(std::string_view text)
{
    if (text.empty() || !isDigit(text.front()) || !isDigit(text.back()))
        return false;
    bool point = false;
    for (const char ch : text) {
        if (ch == '.') {
            if (point)
                return false;
            point = true;
        } else if (!isDigit(ch)) {
            return false;
        }
    }
    return true;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Longest number and most terms a chain of additions is added up with
// directly; longer ones are rare enough to be left to the reduction.
constexpr std::size_t kMaxSumNumber = 20;
constexpr std::size_t kMaxSumTerms = 64;

// Significant digits of a plain decimal text ("-0.0025" has 2; the zeros
// of "1500" count, as the general format prints them).
int significantDigits(const char* begin, const char* end)
{
    int count = 0;
    bool leading = true;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (leading && *p == '0')
            continue;
        leading = false;
        ++count;
    }
    return count;
}

// printf's %.<digits>G: general format, trailing zeros dropped, exponent form
// below 1E-04 and from 10^digits up, at least two exponent digits.
void appendGeneral(std::string& out, double value, int digits)
{
    if (value == 0.0) {
        out += '0';
        return;
    }
    char buffer[64];
    // The shortest text that reads back as the value, when it is plain and
    // has at most 15 digits, is what %.15G prints: any decimal of up to 15
    // digits survives the trip through a double and back.
    const double magnitude = std::fabs(value);
    if (digits == 15 && magnitude >= 1e-4 && magnitude < 1e15) {
        const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        if (shortest.ec == std::errc() && significantDigits(buffer, shortest.ptr) <= 15) {
            out.append(buffer, shortest.ptr);
            return;
        }
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    for (char* p = buffer; p != result.ptr; ++p)
        out += *p == 'e' ? 'E' : *p;
}

// A variable value's text (see FormulaEvaluator::variableText): %.7G of the
// Single.
std::string variableBytes(float value)
{
    std::string out;
    Single::appendText(out, value);
    return out;
}

// For a number text that from_chars found out of range: true when it
// overflows (its decimal magnitude is positive), false when it underflows.
bool overflows(std::string_view text)
{
    std::size_t i = 0;
    long long magnitude = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            seenPoint = true;
        } else if (!seenNonZero) {
            if (text[i] != '0') {
                seenNonZero = true;
                if (!seenPoint)
                    magnitude = 1;
            } else if (seenPoint) {
                --magnitude;
            }
        } else if (!seenPoint) {
            ++magnitude;
        }
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < text.size() && isSign(text[i]))
            negative = text[i++] == '-';
        long long exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

// Digits with at most one point, read exactly when that is cheap: a
// mantissa below 2^53 divided by a power of ten up to 10^22 (both exact as
// doubles) is correctly rounded by the one division. false otherwise.
bool fastDecimal(std::string_view text, double* value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (const char ch : text) {
        if (ch == '.') {
            fraction = 0;
            continue;
        }
        if (++digits > 18)
            return false;
        mantissa = mantissa * 10 + std::uint64_t(ch - '0');
        if (fraction >= 0)
            ++fraction;
    }
    if (fraction < 0)
        fraction = 0;
    if (mantissa > (std::uint64_t(1) << 53) || fraction > 22)
        return false;
    *value = double(mantissa) / kPowers[fraction];
    return true;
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
    return plainDecimal(text) ? exactDecimal(text) : Decimal();
}

// Lenient operand reading: optional sign, digits, at most one decimal point.
// Returns false when the digits name a number beyond the double range.
bool lenientValue(std::string_view text, double* value)
{
    *value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && isSign(text[i])) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t begin = i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return true;
    double magnitude = 0;
    if (fastDecimal(text.substr(begin, i - begin), &magnitude)) {
        *value = negative ? -magnitude : magnitude;
        return true;
    }
    const auto result = std::from_chars(text.data() + begin, text.data() + i, magnitude, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow cannot be carried as a number.
        if (overflows(text.substr(begin, i - begin)))
            return false;
        magnitude = 0;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// The final check of a reduction: optional sign, digits with an optional
// decimal point, an optional exponent part, blanks allowed around it.
bool strictNumber(std::string_view text, double* value)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::size_t i = b;
    bool negative = false;
    if (i < e && isSign(text[i])) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissa = i;
    bool digits = false;
    while (i < e && isDigit(text[i])) {
        ++i;
        digits = true;
    }
    if (i < e && text[i] == '.') {
        ++i;
        while (i < e && isDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    const bool exponent = i < e && (text[i] == 'E' || text[i] == 'e');
    if (exponent) {
        ++i;
        if (i < e && isSign(text[i]))
            ++i;
        bool exponentDigits = false;
        while (i < e && isDigit(text[i])) {
            ++i;
            exponentDigits = true;
        }
        if (!exponentDigits)
            return false;
    }
    if (i != e)
        return false;
    double magnitude = 0;
    if (!exponent && fastDecimal(text.substr(mantissa, e - mantissa), &magnitude)) {
        *value = negative ? -magnitude : magnitude;
        return true;
    }
    const auto result = std::from_chars(text.data() + mantissa, text.data() + e, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        if (overflows(text.substr(mantissa, e - mantissa)))
            return false;
        magnitude = 0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + e) {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// The four sign-folding passes, each a whole-text replacement scanning left
// to right without overlaps: "+-" -> "-", "--" -> "+", "-+" -> "-", "++" -> "+".
// Returns false when the text held no two adjacent signs (nothing to fold).
bool foldSigns(std::string& text)
{
    bool anyPair = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (isSign(text[i]) && isSign(text[i - 1])) {
            anyPair = true;
            break;
        }
    }
    if (!anyPair)
        return false;
    static constexpr char kPasses[4][3] = {{'+', '-', '-'}, {'-', '-', '+'}, {'-', '+', '-'}, {'+', '+', '+'}};
    std::string out;
    for (const auto& pass : kPasses) {
        out.clear();
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i + 1 < text.size() && text[i] == pass[0] && text[i + 1] == pass[1]) {
                out += pass[2];
                ++i;
            } else {
                out += text[i];
            }
        }
        text.swap(out);
    }
    return true;
}

// Whether the text holds an operator other than a sign in its first place.
// Without one, no step of the reduction changes the text.
bool holdsOperation(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((operatorBit(text[i]) & ~kSignBits) != 0 || (i > 0 && isSign(text[i])))
            return true;
    }
    return false;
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

// One operation on its two operands. false when it has no finite result
// (division or remainder by zero, a power without a real value, overflow, a
// rounding digit count out of range): the formula then fails.
bool operate(char op, double left, double right, std::string& result)
{
    result.clear();
    double value = 0;
    switch (op) {
    case '^':
        value = std::pow(left, right);
        break;
    case '%': {
        const double a = std::nearbyint(left); // halves to the even neighbour
        const double b = std::nearbyint(right);
        if (b == 0)
            return false;
        value = std::fmod(a, b); // sign of the dividend, as integer division leaves it
        if (!std::isfinite(value))
            return false;
        if (value == 0) {
            result.push_back('0'); // not "-0"
            return true;
        }
        char buffer[400];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
        result.assign(buffer, r.ptr);
        return true;
    }
    case '/':
        if (right == 0)
            return false;
        value = left / right;
        break;
    case '*':
        value = left * right;
        break;
    case '-':
        value = left - right;
        break;
    case '+':
        value = left + right;
        break;
    case '#': {
        const double digits = std::nearbyint(right);
        if (digits < 0 || digits > kMaxRoundingDigits)
            return false;
        const double scale = std::pow(10.0, digits);
        const double scaled = left * scale;
        // From 2^52 up a double has no fractional part left to round.
        value = std::fabs(scaled) >= 4503599627370496.0 ? left : std::nearbyint(scaled) / scale;
        break;
    }
    default:
        return false;
    }
    if (!std::isfinite(value))
        return false;
    appendGeneral(result, value, 15);
    return true;
}

} // namespace

// The reducer works on the UTF-8 bytes of the formula: every character it
// acts on is ASCII, and the bytes of any other character can never be taken
// for a digit, a sign or an operator.
bool FormulaEvaluator::reduce(std::string& e)
{
    if (m_reductionSteps > kNestedStepLimit)
        return false;
    ++m_reductionSteps;
    std::string result;
    // Results and sign folding only ever write digits, ".", "+", "-" and
    // "E", so an operator other than "+" and "-" that is absent now stays
    // absent: its searches can be skipped (its steps are still counted).
    unsigned present = kSignBits;
    for (const char ch : e)
        present |= operatorBit(ch);
    // True while the text is known to hold no two adjacent signs, that is
    // while folding would leave it as it is.
    bool folded = false;
    for (const QChar opChar : std::as_const(m_operatorList)) {
        const char op = char(opChar.unicode());
        std::size_t pos = e.size() + 1; // 1-based, as the operator position is counted
        while (pos > 1 && m_reductionSteps < kStepLimit) {
            ++m_reductionSteps;
            if (!folded)
                folded = !foldSigns(e);
            const std::size_t found = (present & operatorBit(op)) != 0 ? e.rfind(op) : std::string::npos;
            pos = found == std::string::npos ? 0 : found + 1;
            if (op == '(' && pos >= 1) {
                const std::size_t close = e.find(')', found);
                if (close == std::string::npos) {
                    m_invalidOperation = true; // a "(" without a later ")"
                    return true;
                }
                if (close == found + 1) {
                    m_invalidOperation = true; // "()" has no value
                    return true;
                }
                std::string inner = e.substr(found + 1, close - found - 1);
                if (!reduce(inner))
                    inner.clear();
                if (m_invalidOperation)
                    return true;
                e.replace(found, close - found + 1, inner);
                folded = false;
                continue;
            }
            if (pos <= 1)
                break; // an operator in the first position is a sign
            // Left operand: digits and points before the operator, with the
            // sign before them when that sign does not follow a digit.
            std::size_t start = found;
            while (start > 0 && (isDigit(e[start - 1]) || e[start - 1] == '.'))
                --start;
            if (start > 0 && isSign(e[start - 1]) && (start == 1 || !isDigit(e[start - 2])))
                --start;
            // Right operand: an optional sign, then digits and points.
            std::size_t end = found + 1;
            if (end < e.size() && isSign(e[end]))
                ++end;
            while (end < e.size() && (isDigit(e[end]) || e[end] == '.'))
                ++end;
            double left = 0;
            double right = 0;
            if (!lenientValue(std::string_view(e).substr(start, found - start), &left)
                || !lenientValue(std::string_view(e).substr(found + 1, end - found - 1), &right)
                || !operate(op, left, right, result)) {
                m_invalidOperation = true;
                return true;
            }
            // A step that writes back the very text it read (and folded
            // nothing) would be repeated unchanged until the budget is
            // spent: spend it at once.
            if (folded && e.compare(start, end - start, result) == 0) {
                m_reductionSteps = kStepLimit;
                break;
            }
            e.replace(start, end - start, result);
            folded = false;
        }
    }
    return true;
}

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
            while (end < text.size() && (isDigit(text[end]) || text[end] == '.'))
                ++end;
            const std::string_view number = std::string_view(text).substr(i, end - i);
            PreparedFormula::Term term;
            if (!plainDecimal(number) || number.size() > kMaxSumNumber || !lenientValue(number, &term.number))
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
    if (!operate('+', left, right, m_stepText) || !plainDecimal(m_stepText) || !lenientValue(m_stepText, sum))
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
    m_operatorList = kOperatorList;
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
    if (holdsOperation(m_buffer))
        reduce(m_buffer);
    if (m_invalidOperation || !strictNumber(m_buffer, value))
        return false;
    // Beyond the range of a Single fails too.
    return std::isfinite(float(*value));
}

double FormulaEvaluator::evaluateFormula(const QString& formula)
{
    if (formula.size() > kMaxFormulaLength)
        return failFormula(QStringLiteral("Formula refused: ") + refusedText(formula));
    m_reductionSteps = 0;
    m_invalidOperation = false;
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
    m_reductionSteps = 0;
    m_invalidOperation = false;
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
    m_reductionSteps = 0;
    m_invalidOperation = false;
    std::string text = expression.toStdString();
    reduce(text); // a fresh budget: the first call always reduces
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
    const std::string bytes = text.trimmed().toStdString();
    std::size_t i = 0;
    if (i < bytes.size() && isSign(bytes[i]))
        ++i;
    bool point = false;
    bool digits = false;
    for (; i < bytes.size(); ++i) {
        if (isDigit(bytes[i]))
            digits = true;
        else if (bytes[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    // An exponent part counts only when digits follow it.
    if (i < bytes.size() && (bytes[i] == 'E' || bytes[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < bytes.size() && isSign(bytes[j]))
            ++j;
        const std::size_t exponentDigits = j;
        while (j < bytes.size() && isDigit(bytes[j]))
            ++j;
        if (j > exponentDigits)
            i = j;
    }
    double value = 0;
    if (!strictNumber(std::string_view(bytes).substr(0, i), &value))
        return 0;
    return value;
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
