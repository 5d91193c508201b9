#pragma once
// A number's whole part as a 32- or 64-bit integer, defined for every double.

#include <cstdint>

// The whole part (towards zero) of D. A value outside the integer's range, an
// infinity or NaN gives the lowest value, as the processor's own conversion
// does: a file with a number too large for its column (written by another
// program) reads as it always has, and the conversion is no longer undefined.
// A narrower integer takes the low bits of the 32-bit result, as compiled
// code always took them.
constexpr int32_t TruncToInt32(double D)
{
    if (!(D > -2147483649.0 && D < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(D);
}

constexpr int64_t TruncToInt64(double D)
{
    if (!(D >= -9223372036854775808.0 && D < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(D);
}
