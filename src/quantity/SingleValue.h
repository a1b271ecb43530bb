#pragma once

#include <QtGlobal>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// Within one binade [2^e, 2^(e+1)) of the positive floats, a * 10^k lies in
// [1e6, 1e7) for one k below some float of the binade and for k - 1 from
// that float on (a binade spans less than a decade). Where both are exact
// powers of ten with k - 1 >= 1, the binade keeps the two scales and the
// bits of the float from which the second applies, so that the seven digits
// come from one product without guessing the decimal exponent.
struct SingleValueBinade {
    bool direct = false;
    std::uint32_t lowerScaleFrom = 0;
    double scales[2] = {0, 0};
};

// x rounded to an integer by the current rounding (to nearest, halves to
// even), as nearbyint does, for 0 <= x < 2^52: in the sum with 2^52 no bit
// below the units is left, so the addition rounds x there, and taking 2^52
// away again is exact. This spares a call into the maths library.
inline double roundToInteger(double x)
{
    constexpr double kUnitShift = 4503599627370496.0; // 2^52
    return (x + kUnitShift) - kUnitShift;
}

// One entry per value of a float's exponent field.
extern const std::array<SingleValueBinade, 256> kSingleValueBinades;

// singleValue of any float, through its decimal exponent.
double singleValueByExponent(float value);

// The double that a Single's 7-significant-digit text reads back as: the
// number the area table holds for an offset or a level written "with Single
// precision". Gives the same value as NumberFormat::toSingle without going
// through text, so that it can run for every cell of every cross-section.
//
// The seven digits by the binade's scale, in line. Only one power of ten
// puts the product in [1e6, 1e7), the one the general path settles on, so
// there the product, its rounding and the quotient are the general path's;
// any other value takes the general path. Its callers convert a few levels
// for every row of every cross-section, so it is always inlined.
Q_ALWAYS_INLINE double singleValue(float value)
{
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
    const SingleValueBinade& b = kSingleValueBinades[magnitude >> 23];
    if (b.direct) {
        const double scale = b.scales[magnitude >= b.lowerScaleFrom];
        const double product = std::fabs(double(value)) * scale;
        if (product >= 1e6 && product < 1e7)
            return std::copysign(roundToInteger(product) / scale, double(value));
    }
    return singleValueByExponent(value);
}
