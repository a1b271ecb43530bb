#include "design/FormulaReducer.h"

#include "design/FormulaLexer.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

// The operators in the order the reduction visits them.
constexpr char kOperators[] = {'(', '^', '%', '/', '*', '-', '+', '#'};

// Digit counts of the `#` rounding accepted: a double carries no more than
// 15 significant decimal digits, and a negative count has no meaning.
constexpr int kMaxRoundingDigits = 15;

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

// The four sign-folding passes, each a whole-text replacement scanning left
// to right without overlaps: "+-" -> "-", "--" -> "+", "-+" -> "-", "++" -> "+".
// Returns false when the text held no two adjacent signs (nothing to fold).
bool foldSigns(std::string& text)
{
    bool anyPair = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (FormulaLexer::isSign(text[i]) && FormulaLexer::isSign(text[i - 1])) {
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

} // namespace

bool FormulaReducer::reduce(std::string& e)
{
    if (m_steps > kNestedStepLimit)
        return false;
    ++m_steps;
    std::string result;
    // Results and sign folding only ever write digits, ".", "+", "-" and
    // "E", so an operator other than "+" and "-" that is absent now stays
    // absent: its searches can be skipped (its steps are still counted).
    unsigned present = FormulaLexer::kSignBits;
    for (const char ch : e)
        present |= FormulaLexer::operatorBit(ch);
    // True while the text is known to hold no two adjacent signs, that is
    // while folding would leave it as it is.
    bool folded = false;
    for (const char op : kOperators) {
        std::size_t pos = e.size() + 1; // 1-based, as the operator position is counted
        while (pos > 1 && m_steps < kStepLimit) {
            ++m_steps;
            if (!folded)
                folded = !foldSigns(e);
            const std::size_t found = (present & FormulaLexer::operatorBit(op)) != 0 ? e.rfind(op) : std::string::npos;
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
            while (start > 0 && (FormulaLexer::isDigit(e[start - 1]) || e[start - 1] == '.'))
                --start;
            if (start > 0 && FormulaLexer::isSign(e[start - 1]) && (start == 1 || !FormulaLexer::isDigit(e[start - 2])))
                --start;
            // Right operand: an optional sign, then digits and points.
            std::size_t end = found + 1;
            if (end < e.size() && FormulaLexer::isSign(e[end]))
                ++end;
            while (end < e.size() && (FormulaLexer::isDigit(e[end]) || e[end] == '.'))
                ++end;
            double left = 0;
            double right = 0;
            if (!FormulaLexer::lenientValue(std::string_view(e).substr(start, found - start), &left)
                || !FormulaLexer::lenientValue(std::string_view(e).substr(found + 1, end - found - 1), &right)
                || !operate(op, left, right, result)) {
                m_invalidOperation = true;
                return true;
            }
            // A step that writes back the very text it read (and folded
            // nothing) would be repeated unchanged until the budget is
            // spent: spend it at once.
            if (folded && e.compare(start, end - start, result) == 0) {
                m_steps = kStepLimit;
                break;
            }
            e.replace(start, end - start, result);
            folded = false;
        }
    }
    return true;
}

bool FormulaReducer::holdsOperation(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((FormulaLexer::operatorBit(text[i]) & ~FormulaLexer::kSignBits) != 0 || (i > 0 && FormulaLexer::isSign(text[i])))
            return true;
    }
    return false;
}

bool FormulaReducer::operate(char op, double left, double right, std::string& result)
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
