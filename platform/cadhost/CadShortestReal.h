#pragma once
// Reals written as std::to_chars(At, End, V) writes them: the fewest digits
// that read back as V, the nearest such when there are two, fixed or with an
// exponent, whichever is shorter. A map's coordinates are written this way
// in a save millions of times, so the magnitudes they have are done here
// with a few multiplications; the rest is left to std::to_chars. A save
// writes them with a point where they would have none (ShortestRealWithPoint),
// known here without looking at the characters again.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace dxfnumber {

// The room ShortestReal needs from where it writes to the end it is given
// to write quickly; with less it leaves the work to std::to_chars.
constexpr long kRealRoom = 64;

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

// Whether C is a multiple of 10^N; if it is, C becomes C / 10^N, without a
// branch. Times the inverse of 5^N modulo 2^64, a multiple 10^N t becomes
// 2^N t, turned right by N bits t itself, at most 2^64 / 10^N; any other
// number leaves a bit among the lowest N, turned to the top, or becomes a
// number above 2^64 / 5^N: turned, above 2^64 / 10^N either way.
template <int N>
inline int DropZeros(uint64_t& C)
{
    constexpr uint64_t kFives = [] {
        uint64_t f = 1;
        for (int i = 0; i < N; ++i) f *= 5;
        return f;
    }();
    constexpr uint64_t kInverse = [] {
        uint64_t inverse = kFives;   // right in its lowest 3 bits; each step doubles that
        for (int i = 0; i < 5; ++i) inverse *= 2 - kFives * inverse;
        return inverse;
    }();
    static_assert(kInverse * kFives == 1);
    const uint64_t turned = std::rotr(C * kInverse, N);
    const bool multiple = turned <= UINT64_MAX / (kFives << N);
    C = multiple ? turned : C;
    return multiple;
}

// C without its trailing zeros, K less by their number (C not zero, ending
// in at most 15 zeros). The digits of a real to its last bit seldom end in a
// zero: one test, and a branch seldom taken. Those of a value of a few
// decimals end in many, as many as the decimals it lacks: taken by eights,
// fours, twos and ones, the same steps for every count.
inline void DropTrailingZeros(uint64_t& C, int& K)
{
    if (!DropZeros<1>(C)) return;
    K -= 1 + 8 * DropZeros<8>(C);
    K -= 4 * DropZeros<4>(C);
    K -= 2 * DropZeros<2>(C);
    K -= DropZeros<1>(C);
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

// The Width (1 to 16) digits of X, led by zeros, at P, and zeros after them
// up to the 8th byte, or for more than eight digits up to the 12th or the
// 16th, whichever holds Most (Width at most Most). Above eight digits the
// way is chosen by Most, not by Width: a map's coordinates written to the
// last bit need a changing number of the digits their magnitude gives
// (Most), and a choice by that number would be guessed wrong as often; a
// coordinate of a few decimals needs eight or fewer every time. Inline
// whatever the compiler judges: a save calls it twice for every coordinate.
[[gnu::always_inline]] inline void PutDigits(char* P, uint64_t X, int Width, int Most)
{
    if (Width <= 8) {
        PutEightDigits(P, static_cast<uint32_t>(X * kPowerOfTen.P[8 - Width]));
    } else if (Most <= 12) {
        const uint64_t y = X * kPowerOfTen.P[12 - Width], high = y / 10000;
        PutEightDigits(P, static_cast<uint32_t>(high));
        PutFourDigits(P + 8, static_cast<uint32_t>(y - 10000 * high));
    } else {
        const uint64_t y = X * kPowerOfTen.P[16 - Width], high = y / 100000000;
        PutEightDigits(P, static_cast<uint32_t>(high));
        PutEightDigits(P + 8, static_cast<uint32_t>(y - 100000000 * high));
    }
}
inline void PutDigits(char* P, uint64_t X, int Width) { PutDigits(P, X, Width, Width); }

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

// ".0" at P, after the digits of a whole number: a reader then takes it
// as a real. Answers its end.
inline char* MarkWhole(char* P)
{
    P[0] = '.';
    P[1] = '0';
    return P + 2;
}

// std::to_chars, and with Point ".0" after a number it wrote without a
// point or an exponent ("inf" and "nan" are left as they are).
template <bool Point>
inline char* Library(char* At, char* End, double V)
{
    char* end = std::to_chars(At, End, V).ptr;
    if (Point && std::none_of(At, end, [](char C) { return C == '.' || C == 'e' || C == 'n'; })) end = MarkWhole(end);
    return end;
}

// The characters std::to_chars(At, End, V) writes, with Point ".0" after
// those of a whole number written without an exponent. Returns their end;
// with kRealRoom bytes before End it may write more than it returns (and
// with Point two more past End).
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
template <bool Point>
inline char* Write(char* At, char* End, double V)
{
    if (End - At < kRealRoom) return Library<Point>(At, End, V);
    uint64_t bits;
    std::memcpy(&bits, &V, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    const uint64_t stored = bits & ((uint64_t(1) << 52) - 1);
    const int shift = 1075 - biased;
    if (shift < 0 || shift > 62) {
        if ((bits << 1) != 0) return Library<Point>(At, End, V);
        // Zero, and a minus zero keeps its sign.
        char* p = At;
        if (bits >> 63) *p++ = '-';
        *p++ = '0';
        return Point ? MarkWhole(p) : p;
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

    // Digits are written in words of 8 or 16 bytes, past the end as well:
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
        PutDigits(p, whole, n, kScales.Digits[shift] + 1);
        p[n] = '.';
        PutDigits(p + n + 1, c - whole * kPowerOfTen.P[k], k, kScales.K[shift]);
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
    return Point ? MarkWhole(p + n - k) : p + n - k;
}

}  // namespace shortest

// The characters std::to_chars(At, End, V) writes. Returns their end; with
// kRealRoom bytes before End it may write more than it returns.
inline char* ShortestReal(char* At, char* End, double V) { return shortest::Write<false>(At, End, V); }

// The room ShortestRealWithPoint may write to.
constexpr long kRealWithPointRoom = kRealRoom + 2;

// What ShortestReal writes, with ".0" after a whole number written without
// an exponent (zero among them), as a real is written where a reader must
// take it as one: "12.0", "-0.0", "1e+16". Writes within kRealWithPointRoom
// bytes at At; returns the end of the characters.
inline char* ShortestRealWithPoint(char* At, double V) { return shortest::Write<true>(At, At + kRealRoom, V); }

}  // namespace dxfnumber
