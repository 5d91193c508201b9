/*
 * Converts between the 8-byte double and the 10-byte extended layout by integer work on the bits,
 * without a long double. The extended bytes run from low to high: a 64-bit mantissa with an
 * explicit top bit, then 15 exponent bits and the sign. Widening only moves bits; narrowing drops
 * surplus mantissa bits through ShiftRoundEven and scales the rest with ldexp.
 */
#include "platform/classes/ValueTypes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kExtBias = 16383;

// Mantissa >> Shift rounded to nearest, halves to even; Shift 1..127.
uint64_t ShiftRoundEven(uint64_t Mantissa, int Shift)
{
    if (Shift > 64) return 0;   // below half of the last unit
    unsigned __int128 m = Mantissa;
    unsigned __int128 kept = m >> Shift;
    unsigned __int128 rest = m - (kept << Shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (Shift - 1);
    // A tie goes up only when kept is odd: 10 >> 2 stays 2, while 14 >> 2 becomes 4.
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    return static_cast<uint64_t>(kept);
}

}  // namespace

TExtended80 DoubleToExtended80(double Value)
{
    uint64_t bits;
    std::memcpy(&bits, &Value, 8);
    bool negative = bits >> 63;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mantissa = 0;
    int extExponent = 0;
    if (exponent == 0x7FF) {
        extExponent = 0x7FFF;
        mantissa = (uint64_t(1) << 63) | (fraction << 11);
    } else if (exponent == 0) {
        if (fraction != 0) {
            // A subnormal double is a normal extended: shift its top bit up.
            int top = 63 - __builtin_clzll(fraction);
            mantissa = fraction << (63 - top);
            // The top bit of fraction weighs 2^(top - 1074), so the smallest subnormal (top 0)
            // gets 16383 - 1074 = 15309.
            extExponent = top - 52 - 1022 + kExtBias;
        }
    } else {
        extExponent = exponent - 1023 + kExtBias;
        mantissa = (uint64_t(1) << 63) | (fraction << 11);
    }
    TExtended80 result;
    for (int i = 0; i < 8; ++i) result.Bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    uint16_t signExp = static_cast<uint16_t>(extExponent | (negative ? 0x8000 : 0));
    result.Bytes[8] = static_cast<uint8_t>(signExp);
    result.Bytes[9] = static_cast<uint8_t>(signExp >> 8);
    return result;
}

double Extended80ToDouble(const TExtended80& Value)
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | Value.Bytes[i];
    uint16_t signExp = static_cast<uint16_t>(Value.Bytes[8] | (Value.Bytes[9] << 8));
    bool negative = signExp & 0x8000;
    int exponent = signExp & 0x7FFF;
    double result;
    if (exponent == 0x7FFF) {
        // Without the explicit top bit the fraction is left: zero means infinity. The payload of a
        // NaN is not carried over.
        result = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    } else if (mantissa == 0) {
        result = 0.0;
    } else {
        // The value is mantissa x 2^(e - 63); keep 53 significant bits, fewer
        // where the result falls among the subnormal doubles.
        int e = (exponent == 0 ? 1 : exponent) - kExtBias;
        int top = 63 - __builtin_clzll(mantissa);
        int unbiased = e - 63 + top;
        // At unbiased -1074 one bit is left (53 - 52), so the mantissa is rounded once, at its
        // final width.
        int keep = unbiased >= -1022 ? 53 : 53 - (-1022 - unbiased);
        int shift = top + 1 - keep;
        if (shift > 0) {
            mantissa = ShiftRoundEven(mantissa, shift);
            // Rounding may carry up to 2^53, which a double still holds exactly; a result too
            // large becomes infinity in ldexp.
            result = std::ldexp(static_cast<double>(mantissa), e - 63 + shift);
        } else {
            result = std::ldexp(static_cast<double>(mantissa), e - 63);
        }
    }
    return negative ? -result : result;
}

