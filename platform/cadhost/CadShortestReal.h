#pragma once
// Reals written as std::to_chars(At, End, V) writes them: the fewest digits
// that read back as V, the nearest such when there are two, fixed or with an
// exponent, whichever is shorter. A map's coordinates are written this way
// in a save millions of times, so the magnitudes they have are done here
// with a few multiplications; the rest is left to std::to_chars.

#include <charconv>
#include <cstdint>
#include <cstring>

namespace dxfnumber {

namespace shortest {

using u128 = unsigned __int128;

// 10^0 to 10^19, as far as 64 bits reach.
inline constexpr auto kPowerOfTen = [] {
    struct {
        uint64_t P[20];
    } t{};
    t.P[0] = 1;
    for (int i = 1; i < 20; ++i) t.P[i] = t.P[i - 1] * 10;
    return t;
}();

// "00", "01", ... "99": digits are written two at a time.
inline constexpr auto kPairs = [] {
    struct {
        char C[100][2];
    } t{};
    for (int i = 0; i < 100; ++i) {
        t.C[i][0] = static_cast<char>('0' + i / 10);
        t.C[i][1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// What the digits of V = M / 2^Shift (Shift 0 to 62) are found with. K:
// the fewest fraction digits whose last is worth no more than a unit of M,
// the span of the reals that read back as V. The span is then 1 to 10
// units of that digit: it holds V's digits cut there or one more, and at
// most one multiple of ten of them. Scale: 10^K * 2^(60 - Shift), so that
// M * Scale is V * 10^K with 60 bits after the point. It is whole, as 10^K
// holds at least Shift - 60 twos, and below 2^64, as 10^K < 2^Shift * 10.
// Digits: those of V's whole part M >> Shift (Shift up to 52) when below
// Ten, one more from there on; known from Shift, they need not wait for
// the whole part.
inline constexpr auto kScales = [] {
    struct {
        uint64_t Scale[63];   // by Shift
        unsigned char K[63];
        unsigned char Digits[63];
        uint64_t Ten[63];
    } t{};
    for (int shift = 0; shift < 63; ++shift) {
        int k = 0;
        while (kPowerOfTen.P[k] < (uint64_t(1) << shift)) ++k;
        t.Scale[shift] = static_cast<uint64_t>((static_cast<u128>(kPowerOfTen.P[k]) << 60) >> shift);
        t.K[shift] = static_cast<unsigned char>(k);
        int digits = 0;
        while (shift <= 52 && kPowerOfTen.P[digits] <= (uint64_t(1) << (52 - shift))) ++digits;
        t.Digits[shift] = static_cast<unsigned char>(digits);
        t.Ten[shift] = kPowerOfTen.P[digits];
    }
    return t;
}();

// C without its trailing zeros, K less by their number (C not zero). Times
// the inverse of 5 modulo 2^64, a multiple 10t of ten becomes 2t and any
// other number an odd one or one above 2^64 / 5: turned right by a bit, t
// itself or a number above 2^64 / 10. No division, and none to wait for.
inline void DropTrailingZeros(uint64_t& C, int& K)
{
    constexpr uint64_t kInverseOfFive = [] {
        uint64_t inverse = 5;   // right in its lowest 3 bits; each step doubles that
        for (int i = 0; i < 5; ++i) inverse *= 2 - 5 * inverse;
        return inverse;
    }();
    static_assert(kInverseOfFive * 5 == 1);
    for (;;) {
        const uint64_t q = C * kInverseOfFive, turned = (q >> 1) | (q << 63);
        if (turned > UINT64_MAX / 10) return;
        C = turned;
        --K;
    }
}

// The number of digits of X, not zero: from its bits, log10(2) being about 1233 / 4096.
inline int DigitCount(uint64_t X)
{
    const int estimate = ((64 - __builtin_clzll(X)) * 1233) >> 12;
    return estimate + (X >= kPowerOfTen.P[estimate]);
}

// The four digits of X (below 10^4), led by zeros, at P.
inline void PutFourDigits(char* P, uint32_t X)
{
    const uint32_t high = X / 100;
    std::memcpy(P, kPairs.C[high], 2);
    std::memcpy(P + 2, kPairs.C[X - 100 * high], 2);
}

// The eight digits of X (below 10^8), led by zeros, at P: its halves are
// made side by side.
inline void PutEightDigits(char* P, uint32_t X)
{
    const uint32_t high = X / 10000;
    PutFourDigits(P, high);
    PutFourDigits(P + 4, X - 10000 * high);
}

// The Width (1 to 16) digits of X, led by zeros, at P; zeros follow them up
// to the 8th, 12th or 16th byte: the fewest runs of four that hold them.
inline void PutDigits(char* P, uint64_t X, int Width)
{
    if (Width <= 8) {
        PutEightDigits(P, static_cast<uint32_t>(X * kPowerOfTen.P[8 - Width]));
    } else if (Width <= 12) {
        const uint64_t y = X * kPowerOfTen.P[12 - Width], high = y / 10000;
        PutEightDigits(P, static_cast<uint32_t>(high));
        PutFourDigits(P + 8, static_cast<uint32_t>(y - 10000 * high));
    } else {
        const uint64_t y = X * kPowerOfTen.P[16 - Width], high = y / 100000000;
        PutEightDigits(P, static_cast<uint32_t>(high));
        PutEightDigits(P + 8, static_cast<uint32_t>(y - 100000000 * high));
    }
}

// The N (1 to 17) digits of C at P.
inline void PutSignificant(char* P, uint64_t C, int N)
{
    if (N <= 16) {
        PutDigits(P, C, N);
        return;
    }
    *P = static_cast<char>('0' + C / kPowerOfTen.P[16]);
    PutDigits(P + 1, C % kPowerOfTen.P[16], 16);
}

// C's N digits with an exponent of two digits: "1e+05", "1.25e+07".
inline char* PutScientific(char* P, uint64_t C, int N, int Exponent)
{
    PutSignificant(P + 1, C, N);
    P[0] = P[1];
    P[1] = '.';
    char* e = P + N + (N > 1);
    e[0] = 'e';
    e[1] = Exponent < 0 ? '-' : '+';
    std::memcpy(e + 2, kPairs.C[Exponent < 0 ? -Exponent : Exponent], 2);
    return e + 4;
}

}  // namespace shortest

// The room ShortestReal needs from where it writes to the end it is given
// to write quickly; with less it leaves the work to std::to_chars.
constexpr long kRealRoom = 64;

// The characters std::to_chars(At, End, V) writes. Returns their end; with
// kRealRoom bytes before End it may write more than it returns.
//
// For 2^-10 <= |V| < 2^53, V = M / 2^Shift with Shift at most 62, and the
// reals that read back as V lie within half a unit of M of it. With K
// digits after the point (kScales), cut to whole units S and S + 1 around
// V, at most one multiple of ten lies within: that one, its trailing zeros
// dropped, else the nearer of S and S + 1 (the even one if both are as
// near) are the fewest digits. Other magnitudes, infinities and NaN are
// left to std::to_chars.
//
// Two things that matter elsewhere do not here. An end of the span,
// (2M +- 1) / 2^(Shift + 1), has Shift + 1 digits after the point, more than
// K: it is never the digits tried, so whether from_chars would take it (it
// rounds halfway to even) changes nothing. And the lower neighbour of a
// power of two lies half as far, but a power of two here has at most K
// digits after the point: they are V's own, and what comes out.
inline char* ShortestReal(char* At, char* End, double V)
{
    using namespace shortest;
    if (End - At < kRealRoom) return std::to_chars(At, End, V).ptr;
    uint64_t bits;
    std::memcpy(&bits, &V, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    const uint64_t stored = bits & ((uint64_t(1) << 52) - 1);
    const int shift = 1075 - biased;
    if (shift < 0 || shift > 62) {
        if ((bits << 1) != 0) return std::to_chars(At, End, V).ptr;
        // Zero, and a minus zero keeps its sign.
        char* p = At;
        if (bits >> 63) *p++ = '-';
        *p++ = '0';
        return p;
    }
    const uint64_t m = stored | (uint64_t(1) << 52);
    const uint64_t scale = kScales.Scale[shift];
    int k = kScales.K[shift];

    // V * 10^K in fixed point with 60 bits after the point, its whole part
    // below 2^57; what lies less than half a unit of M (half the scale in
    // those units) from it lies within the span.
    constexpr uint64_t kOne = uint64_t(1) << 60;
    const u128 scaled = static_cast<u128>(m) * scale;
    const uint64_t s = static_cast<uint64_t>(scaled >> 60), fraction = static_cast<uint64_t>(scaled) & (kOne - 1);
    const uint64_t reach = scale >> 1;
    // The multiple of ten nearest V, when within: the one at or below S or
    // the next (the span, under 10 units wide, holds at most one of them).
    const uint64_t tens = s / 10, fromTens = (s - 10 * tens) * kOne + fraction;
    const bool coarse = (fromTens < reach) | (10 * kOne - fromTens < reach);
    // Else the nearer of S and S + 1, the even one when both are as near:
    // the span reaches more than half a unit each side (or V is whole), so
    // that one lies within. Chosen without branches, as which way goes is
    // as good as random.
    const uint64_t fine = s + (fraction + (s & 1) > kOne / 2), nearestTens = tens + (fromTens > 5 * kOne);
    uint64_t c = fine ^ ((nearestTens ^ fine) & (0 - static_cast<uint64_t>(coarse)));
    k -= coarse;
    DropTrailingZeros(c, k);

    // Digits are written in runs of 4 to 16 bytes, past the end as well:
    // End leaves room for them.
    char* p = At;
    *p = '-';
    p += bits >> 63;
    const uint64_t whole = m >> shift;
    if (k > 0 && whole != 0) {
        // Rounded to a fraction, V keeps its whole part: a whole number
        // within reach would have been the shorter. So the digits split there
        // without a division.
        const int n = kScales.Digits[shift] + (whole >= kScales.Ten[shift]);
        PutDigits(p, whole, n);
        p[n] = '.';
        PutDigits(p + n + 1, c - whole * kPowerOfTen.P[k], k);
        return p + n + 1 + k;
    }
    const int n = DigitCount(c);
    if (k > 0) {
        // From 2^-10 on at most three zeros lead, and with three more than
        // one digit follow (0.0009 lies below): the exponent form is never
        // the shorter.
        std::memcpy(p, "0.000", 5);
        PutSignificant(p + 2 + k - n, c, n);
        return p + 2 + k;
    }
    // A whole number: its zeros written out unless the exponent form is shorter.
    if (-k > 4 + (n > 1)) return PutScientific(p, c, n, n - k - 1);
    PutDigits(p, c * kPowerOfTen.P[-k], n - k);
    return p + n - k;
}

}  // namespace dxfnumber
