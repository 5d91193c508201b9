#pragma once
// Numbers of a DXF file as nearly every writer puts them: an optional minus,
// digits, and for a real an optional point and more digits. These are read
// at the place the scan looks at anyway, in one go; anything else written
// (blanks, a plus, an exponent, more than 19 digits) is left to
// std::from_chars, so that both ways give the same bits.
//
// Reals are written as std::to_chars writes them, a map's coordinates by a
// quicker way that gives the same characters (ShortestReal, in
// CadShortestReal.h).

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/cadhost/CadShortestReal.h"

namespace dxfnumber {

// Whether C is a decimal digit.
inline bool Digit(char C) { return static_cast<unsigned char>(C - '0') < 10; }

// Whether the eight bytes at P are all digits; if so, Value is their number.
inline bool EightDigits(const char* P, uint64_t& Value)
{
    uint64_t v;
    std::memcpy(&v, P, sizeof v);
    // A byte below '0' borrows, one above '9' carries into its top bit.
    if (((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080) return false;
    // Bytes in file order are the low bytes first: pairs, then fours, then all eight.
    v -= 0x3030303030303030;
    v = v * 10 + (v >> 8);
    constexpr uint64_t kMask = 0x000000FF000000FF, kMul1 = 100 + (1000000ULL << 32), kMul2 = 1 + (10000ULL << 32);
    Value = (((v & kMask) * kMul1) + (((v >> 16) & kMask) * kMul2)) >> 32;
    return true;
}

// M / 10^Fraction rounded as from_chars rounds it, for a mantissa M above
// 2^53 (a double cannot hold it, but the 64 bits of an x87 long double can,
// and 10^19 as well). The quotient is rounded once to 64 bits and again to
// the 53 of a double; the second rounding errs only when the first lands
// exactly halfway between two doubles, and that one case is declined.
inline bool WideQuotient(uint64_t M, long Fraction, double& Value)
{
    if constexpr (std::numeric_limits<long double>::digits != 64 || std::numeric_limits<long double>::radix != 2) {
        return false;
    } else {
        static constexpr long double kPower[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
        const long double q = static_cast<long double>(M) / kPower[Fraction];
        uint64_t mantissa;   // the 64 bits of the significand, explicit leading one first
        std::memcpy(&mantissa, &q, sizeof mantissa);
        if ((mantissa & 0x7FF) == 0x400) return false;
        Value = static_cast<double>(q);
        return true;
    }
}

// Reads a plain real at P (before End): "-12.5", "300", "0.25". Returns the
// end of what was read, or null when the text does not start so or the
// number cannot be read exactly this way; Value is then left alone.
//
// Exact: at most 19 digits make an integer mantissa M below 2^64. Up to
// 2^53 a double holds M as it is, and with at most 19 fraction digits the
// value is M / 10^k with 10^k a double too: one division of two exact
// doubles is rounded correctly, which is what std::from_chars gives. Above
// 2^53 see WideQuotient.
inline const char* ReadPlainReal(const char* P, const char* End, double& Value)
{
    static constexpr double kPower[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    constexpr int kMostDigits = 19;
    const bool negative = P < End && *P == '-';
    const char* p = P + negative;
    uint64_t m = 0;
    int digits = 0;
    for (; p < End && Digit(*p); ++p) {
        if (++digits > kMostDigits) return nullptr;
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    if (digits == 0) return nullptr;
    long fraction = 0;
    if (p < End && *p == '.') {
        const char* f = ++p;
        for (uint64_t eight; End - p >= 8 && digits + 8 <= kMostDigits && EightDigits(p, eight); p += 8) {
            m = m * 100000000 + eight;
            digits += 8;
        }
        for (; p < End && Digit(*p); ++p) {
            if (++digits > kMostDigits) return nullptr;
            m = m * 10 + static_cast<unsigned>(*p - '0');
        }
        fraction = p - f;
        if (fraction == 0) return nullptr;
    }
    double v;
    if (m <= (uint64_t(1) << 53))
        v = static_cast<double>(m) / kPower[fraction];
    else if (!WideQuotient(m, fraction, v))
        return nullptr;
    Value = negative ? -v : v;
    return p;
}

// Reads a plain whole number at P (before End): "-3", "250", of at most 18
// digits. Returns the end of what was read, or null.
inline const char* ReadPlainInteger(const char* P, const char* End, long& Value)
{
    const bool negative = P < End && *P == '-';
    const char* p = P + negative;
    const char* first = p;
    long v = 0;
    while (p < End && Digit(*p) && p - first < 18) v = v * 10 + (*p++ - '0');
    if (p == first || (p < End && Digit(*p))) return nullptr;
    Value = negative ? -v : v;
    return p;
}

}  // namespace dxfnumber
