#include "design/FormulaLexer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// For a number text that from_chars found out of range: true when it
// overflows (its decimal magnitude is positive), false when it underflows.
bool overflows(std::string_view text)
{
    std::size_t i = 0;
    long long magnitude = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    for (; i < text.size() && (FormulaLexer::isDigit(text[i]) || text[i] == '.'); ++i) {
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
        if (i < text.size() && FormulaLexer::isSign(text[i]))
            negative = text[i++] == '-';
        long long exponent = 0;
        for (; i < text.size() && FormulaLexer::isDigit(text[i]); ++i)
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

} // namespace

bool FormulaLexer::plainDecimal(std::string_view text)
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

bool FormulaLexer::lenientValue(std::string_view text, double* value)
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

bool FormulaLexer::strictNumber(std::string_view text, double* value)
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

double FormulaLexer::leadingNumber(std::string_view bytes)
{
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
    if (!strictNumber(bytes.substr(0, i), &value))
        return 0;
    return value;
}

