#pragma once
// A number's whole part as a 32-bit integer, defined for every double.

#include <cstdint>

// The whole part (towards zero) of D. A value outside the 32-bit range, an
// infinity or NaN gives the lowest value, as the processor's own conversion
// does: a file with a number too large for its column (written by another
// program) reads as it always has, and the conversion is no longer undefined.
constexpr int32_t TruncToInt32(double D)
{
    if (!(D > -2147483649.0 && D < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(D);
}
