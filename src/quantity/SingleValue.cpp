#include "quantity/SingleValue.h"

#include "db/NumberFormat.h"

#include <QtGlobal>

#include <array>
#include <bit>
#include <cmath>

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

// m / 10^k for the k that puts a * 10^k in [1e6, 1e7), with m the nearest
// integer of that product; k starts as a guess and is moved to that k.
double sevenDigits(float value, double a, int k)
{
    double product = scaled(a, k);
    while (k > -kExactPowers && product >= 1e7)
        product = scaled(a, --k);
    while (k < kExactPowers && product < 1e6)
        product = scaled(a, ++k);
    // The product is exact whenever it is a tie, so halves go to the even
    // digit exactly as printf's rounding does.
    const double m = roundToInteger(product);
    const double result = k >= 0 ? m / kPow10[k] : m * kPow10[-k];
    return value < 0 ? -result : result;
}

// sevenDigits without its loops, for a guess k >= 1: the k they settle on is
// the guess or the one below it, whichever puts the product in [1e6, 1e7).
// The step down is taken by arithmetic rather than a branch that depends on
// the digits; the rare value for which the product is then not in the range
// takes the loops from the guess.
double sevenDigitsNearGuess(float value, double a, int guess)
{
    const int k = guess - int(a * kPow10[guess] >= 1e7);
    const double product = a * kPow10[k];
    if (!(product >= 1e6 && product < 1e7))
        return sevenDigits(value, a, guess);
    const double m = roundToInteger(product);
    return std::copysign(m / kPow10[k], double(value));
}

} // namespace

// The general path: any float, through the decimal exponent. Kept out of
// line, so that singleValue's own path stays small enough to be inlined.
Q_NEVER_INLINE double singleValueByExponent(float value)
{
    if (value == 0.0f || !std::isfinite(value))
        return double(value);
    const double a = std::fabs(double(value));
    // k = 6 - decimal exponent: a * 10^k lies in [1e6, 1e7), so its nearest
    // integer m holds the 7 significant digits and the text "m E-k" is the
    // value's 7-digit form. m / 10^k with both exact is the correctly
    // rounded quotient, the same double strtod gives for that text.
    //
    // Within [1e-14, 1e26] the k sought lies well inside the exact powers,
    // and the binary exponent gives a guess within one of it without a
    // logarithm (1233 / 4096 is log10(2) to within 5e-6); the loops then
    // find the same k as from the logarithm. Singles there are normal, so
    // the exponent is read from their bits: a lies in [2^e, 2^(e+1)).
    if (a >= 1e-14 && a <= 1e26) {
        const int binaryExponent = int((std::bit_cast<quint32>(value) >> 23) & 0xff) - 127;
        const int decimalExponent = (binaryExponent * 1233) >> 12;
        const int k = 6 - decimalExponent;
        return k >= 1 ? sevenDigitsNearGuess(value, a, k) : sevenDigits(value, a, k);
    }
    const int k = 6 - int(std::floor(std::log10(a)));
    if (k > kExactPowers - 1 || k < -kExactPowers + 1)
        return NumberFormat::toSingle(double(value));
    return sevenDigits(value, a, k);
}

namespace {

// The binade table (SingleValue.h) is built by the compiler. The products
// are monotonic in a, so the first float of a binade whose product at 10^k
// reaches 1e7 is found by bisection.
constexpr double binadeProduct(quint32 bits, int k)
{
    return double(std::bit_cast<float>(bits)) * kPow10[k];
}

constexpr quint32 firstReaching1e7(quint32 first, quint32 last, int k)
{
    // The first bits in [first, last + 1) whose product reaches 1e7.
    quint32 low = first, high = last + 1;
    while (low < high) {
        const quint32 middle = low + (high - low) / 2;
        if (binadeProduct(middle, k) >= 1e7)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

constexpr SingleValueBinade binade(quint32 exponentField)
{
    SingleValueBinade b;
    if (exponentField == 0 || exponentField >= 0xff)
        return b;
    const quint32 first = exponentField << 23, last = first | 0x7fffffu;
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

constexpr std::array<SingleValueBinade, 256> binades()
{
    std::array<SingleValueBinade, 256> table{};
    for (quint32 e = 0; e < 256; ++e)
        table[e] = binade(e);
    return table;
}

} // namespace

constexpr std::array<SingleValueBinade, 256> kSingleValueBinades = binades();
