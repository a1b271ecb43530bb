#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

// The seven-digit rule of the Single columns: the old engine stored 32-bit
// floats, so every value written into a REAL column is rounded to a float and
// stored as the double nearest to that float's 7-significant-digit text
// (printf's %.7G), and numbers in SQL text and formulas use that text. A
// value read back and written into "Chainage=" then selects its own row.
//
// The stored double is worked out without going through text, so that it
// can run for every cell of every cross-section: for a float whose 7 digits
// are m * 10^-k (m an integer of seven digits, k = 6 - decimal exponent),
// m is the nearest integer of the exact product a * 10^k, ties to even as
// printf rounds, and m / 10^k with both exact is the correctly rounded
// quotient, the very double strtod reads the text "m E-k" as.
namespace Single {

// The seven digits of a float's magnitude: mantissa (an integer from 1E+06
// to below 1E+07) times 10^-scale.
struct Digits {
    double mantissa = 0;
    int scale = 0;
};

// Within one binade [2^e, 2^(e+1)) of the positive floats, a * 10^k lies in
// [1e6, 1e7) for one k below some float of the binade and for k - 1 from
// that float on (a binade spans less than a decade). Where both are exact
// powers of ten with k - 1 >= 1, the binade keeps the two scales and the
// bits of the float from which the second applies, so that the seven digits
// come from one product without guessing the decimal exponent.
struct Binade {
    bool direct = false;
    std::uint32_t lowerScaleFrom = 0;
    double scales[2] = {0, 0};
};

// One entry per value of a float's exponent field.
extern const std::array<Binade, 256> kBinades;

// x rounded to an integer by the current rounding (to nearest, halves to
// even), as nearbyint does, for 0 <= x < 2^52: in the sum with 2^52 no bit
// below the units is left, so the addition rounds x there, and taking 2^52
// away again is exact. This spares a call into the maths library.
inline double roundToInteger(double x)
{
    constexpr double kUnitShift = 4503599627370496.0; // 2^52
    return (x + kUnitShift) - kUnitShift;
}

// fromFloat of any float, through its decimal exponent.
double fromFloatByExponent(float value);

// The double a Single column stores for a float: the number the float's
// 7-significant-digit text reads back as (zero, infinities and NaN as they
// are).
//
// The seven digits by the binade's scale, in line. Only one power of ten
// puts the product in [1e6, 1e7), the one the general path settles on, so
// there the product, its rounding and the quotient are the general path's;
// any other value takes the general path. Its callers convert a few levels
// for every row of every cross-section, so it is always inlined.
Q_ALWAYS_INLINE double fromFloat(float value)
{
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
    const Binade& b = kBinades[magnitude >> 23];
    if (b.direct) {
        const double scale = b.scales[magnitude >= b.lowerScaleFrom];
        const double product = std::fabs(double(value)) * scale;
        if (product >= 1e6 && product < 1e7)
            return std::copysign(roundToInteger(product) / scale, double(value));
    }
    return fromFloatByExponent(value);
}

// The double a Single column stores for any value: fromFloat of the value
// rounded to a float; a value beyond the float range is kept as it is.
double fromDouble(double value);

// The seven digits of a finite, nonzero float whose magnitude lies from
// 1E-14 up to 1E+26 (a float on a decade's edge that rounds up to 1E+07
// gives 1E+06 with a scale one less).
Digits digits(float value);

// printf's %.7G of the float, appended: general format, trailing zeros and
// a trailing point dropped, exponent form below 1E-04 and from 1E+07 up
// ("1E-05", "1.234568E+07"); "INF", "-INF" and "NAN" for the values no
// number holds, so that a formula using them fails instead of computing.
void appendText(std::string& out, float value);

// A Single value in SQL text and messages: the 7-digit text of fromDouble
// (the %.7G of the value itself beyond the float range, "0" for infinities
// and NaN).
QString text(double value);

} // namespace Single
