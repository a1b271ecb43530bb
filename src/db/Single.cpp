#include "db/Single.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

// Powers of ten that are exact in a double (5^22 < 2^53).
constexpr int kExactPowers = 22;
constexpr double kPow10[kExactPowers + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double scaled(double a, int k)
{
    return k >= 0 ? a * kPow10[k] : a / kPow10[-k];
}

// The rule by its definition, through the text: for the few floats whose
// scale lies beyond the exact powers of ten (below 1E-15 and from 1E+28 up).
double throughText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return std::strtod(buffer, nullptr);
}

// The seven digits of a: the nearest integer of a * 10^k for the k that puts
// that product in [1e6, 1e7); k starts as a guess and is moved to that k.
// The product is exact whenever it is a tie, so halves go to the even digit
// exactly as printf's rounding does.
Single::Digits settled(double a, int k)
{
    double product = scaled(a, k);
    while (k > -kExactPowers && product >= 1e7)
        product = scaled(a, --k);
    while (k < kExactPowers && product < 1e6)
        product = scaled(a, ++k);
    return {Single::roundToInteger(product), k};
}

// settled without its loops, for a guess k >= 1: the k they settle on is the
// guess or the one below it, whichever puts the product in [1e6, 1e7). The
// step down is taken by arithmetic rather than a branch that depends on the
// digits; the rare value for which the product is then not in the range
// takes the loops from the guess.
Single::Digits nearGuess(double a, int guess)
{
    const int k = guess - int(a * kPow10[guess] >= 1e7);
    const double product = a * kPow10[k];
    if (!(product >= 1e6 && product < 1e7))
        return settled(a, guess);
    return {Single::roundToInteger(product), k};
}

// The seven digits of a = |value| from 1E-14 up to 1E+26. There the k sought
// lies well inside the exact powers, and the binary exponent gives a guess
// within one of it without a logarithm (1233 / 4096 is log10(2) to within
// 5e-6); the loops then find the same k as from the logarithm. Floats there
// are normal, so the exponent is read from their bits: a lies in
// [2^e, 2^(e+1)).
Single::Digits guessed(float value, double a)
{
    const int binaryExponent = int((std::bit_cast<std::uint32_t>(value) >> 23) & 0xff) - 127;
    const int decimalExponent = (binaryExponent * 1233) >> 12;
    const int k = 6 - decimalExponent;
    return k >= 1 ? nearGuess(a, k) : settled(a, k);
}

// m / 10^k with the float's sign.
double quotient(Single::Digits d, float value)
{
    const double result = d.scale >= 0 ? d.mantissa / kPow10[d.scale] : d.mantissa * kPow10[-d.scale];
    return std::copysign(result, double(value));
}

// The digits of the magnitude written as %.7G writes a float from 1E-03 up
// to 1E+06 (x = 6 - scale, the decimal exponent of the first digit).
void appendPlainDigits(std::string& out, Single::Digits d)
{
    // From 1E-03 up to 1E+06 the first digit's exponent x lies in -3..5;
    // the clamp states that to the compiler, which checks the appends.
    const int x = std::clamp(6 - d.scale, -3, 5);
    char text[7];
    auto n = static_cast<std::uint32_t>(d.mantissa);
    for (int i = 6; i >= 0; --i, n /= 10)
        text[i] = char('0' + n % 10);
    // Trailing zeros of the fraction are dropped, and the point with them.
    int last = 7;
    while (last > x + 1 && last > 0 && text[last - 1] == '0')
        --last;
    if (x >= 0) {
        out.append(text, std::size_t(x + 1));
        if (last > x + 1) {
            out += '.';
            out.append(text + x + 1, std::size_t(last - x - 1));
        }
    } else {
        out += "0.";
        out.append(std::size_t(-x - 1), '0');
        out.append(text, std::size_t(last));
    }
}

// printf's %.7G of a double, through to_chars (which formats as printf
// does), with the exponent's "E" in capitals.
void appendGeneral(std::string& out, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    for (char* p = buffer; p != result.ptr; ++p)
        out += *p == 'e' ? 'E' : *p;
}

} // namespace

namespace Single {

// The general path: any float, through the decimal exponent. Kept out of
// line, so that fromFloat's own path stays small enough to be inlined.
Q_NEVER_INLINE double fromFloatByExponent(float value)
{
    if (value == 0.0f || !std::isfinite(value))
        return double(value);
    const double a = std::fabs(double(value));
    if (a >= 1e-14 && a <= 1e26)
        return quotient(guessed(value, a), value);
    const int k = 6 - int(std::floor(std::log10(a)));
    if (k > kExactPowers - 1 || k < -kExactPowers + 1)
        return throughText(value);
    return quotient(settled(a, k), value);
}

double fromDouble(double value)
{
    const float f = static_cast<float>(value);
    if (!std::isfinite(f))
        return value;
    return fromFloat(f);
}

Digits digits(float value)
{
    Digits d = guessed(value, std::fabs(double(value)));
    if (d.mantissa == 1e7) { // rounded up to the next power of ten
        d.mantissa = 1e6;
        --d.scale;
    }
    return d;
}

void appendText(std::string& out, float value)
{
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    // The levels, offsets and parameters of a design lie in this range
    // (checked against printf over every float in it).
    const float magnitude = std::fabs(value);
    if (magnitude >= 1e-3f && magnitude < 1e6f) {
        if (value < 0)
            out += '-';
        appendPlainDigits(out, digits(magnitude));
        return;
    }
    appendGeneral(out, double(value));
}

QString text(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    std::string out;
    if (std::isfinite(static_cast<float>(value)))
        appendText(out, static_cast<float>(value));
    else
        appendGeneral(out, value);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace Single

namespace {

// The binade table (Single.h) is built by the compiler. The products are
// monotonic in a, so the first float of a binade whose product at 10^k
// reaches 1e7 is found by bisection.
constexpr double binadeProduct(std::uint32_t bits, int k)
{
    return double(std::bit_cast<float>(bits)) * kPow10[k];
}

constexpr std::uint32_t firstReaching1e7(std::uint32_t first, std::uint32_t last, int k)
{
    // The first bits in [first, last + 1) whose product reaches 1e7.
    std::uint32_t low = first, high = last + 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (binadeProduct(middle, k) >= 1e7)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

constexpr Single::Binade binade(std::uint32_t exponentField)
{
    Single::Binade b;
    if (exponentField == 0 || exponentField >= 0xff)
        return b;
    const std::uint32_t first = exponentField << 23, last = first | 0x7fffffu;
    for (int k = 2; k <= kExactPowers; ++k) {
        const double low = binadeProduct(first, k);
        if (!(low >= 1e6 && low < 1e7))
            continue;
        b.direct = true;
        b.lowerScaleFrom = firstReaching1e7(first, last, k);
        b.scales[0] = kPow10[k];
        b.scales[1] = kPow10[k - 1];
        return b;
    }
    return b;
}

constexpr std::array<Single::Binade, 256> binades()
{
    std::array<Single::Binade, 256> table{};
    for (std::uint32_t e = 0; e < 256; ++e)
        table[e] = binade(e);
    return table;
}

} // namespace

constexpr std::array<Single::Binade, 256> Single::kBinades = binades();
