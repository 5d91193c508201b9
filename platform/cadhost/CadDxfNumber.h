#pragma once
// Numbers of a DXF file as nearly every writer puts them: an optional minus,
// digits, and for a real an optional point and more digits. These are read
// at the place the scan looks at anyway, in one go; anything else written
// (blanks, a plus, an exponent, more than 19 digits) is left to
// std::from_chars, so that both ways give the same bits.
//
// Reals are written as std::to_chars writes them, a map's coordinates by a
// quicker way that gives the same characters (ShortestReal).

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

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

// The eight digits of X (below 10^8), led by zeros, as the eight bytes of
// a word in memory order: the halves, their pairs and the pairs' digits
// split side by side.
inline uint64_t EightDigitsOf(uint64_t X)
{
    const uint64_t halves = X / 10000 | (X % 10000) << 32;
    const uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007F;
    const uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return (tens | (pairs - tens * 10) << 8) + 0x3030303030303030;
}

// The 24 bytes of W0, W1, W2 in memory order without their first Count
// (below 24), zeros coming in behind.
inline void DropBytes(uint64_t& W0, uint64_t& W1, uint64_t& W2, int Count)
{
    if (Count >= 16) {
        W0 = W2;
        W1 = W2 = 0;
        Count -= 16;
    } else if (Count >= 8) {
        W0 = W1;
        W1 = W2;
        W2 = 0;
        Count -= 8;
    }
    // Shifted in two steps, so that a count of none shifts by 64 nowhere.
    const int b = 8 * Count;
    W0 = (W0 >> b) | ((W1 << 1) << (63 - b));
    W1 = (W1 >> b) | ((W2 << 1) << (63 - b));
    W2 >>= b;
}

// Three words at P, in memory order.
inline void PutWords(char* P, uint64_t W0, uint64_t W1, uint64_t W2)
{
    std::memcpy(P, &W0, 8);
    std::memcpy(P + 8, &W1, 8);
    std::memcpy(P + 16, &W2, 8);
}

// The room ShortestReal needs from where it writes to the end it is given
// to write quickly; with less it leaves the work to std::to_chars.
constexpr long kRealRoom = 64;

// The characters std::to_chars(At, End, V) writes: the fewest digits that
// read back as V, the nearest such when there are two, fixed or with an
// exponent, whichever is shorter. Returns their end; with kRealRoom bytes
// before End it may write more than it returns.
//
// std::to_chars took nearly three quarters of the processor time of a
// large map's save, so the values a map is made of, 2^-10 <= |V| < 2^53,
// are done here exactly in fixed point. V is I + F / 2^64, with F of 64 bits; the decimals that read back
// as V lie less than half a unit of its last bit from it each side (a
// quarter below a power of two), or as far, when its last bit is even, as
// from_chars rounds halfway to even. K, the fewest fraction digits with
// 10^-K at most that unit, gives V * 10^(K-1) = C + R / 2^64 exactly in
// 128 bits, with the bounds less than half a unit of C from V. So at most
// one of C and C + 1 lies within them: then it is the answer, its trailing
// zeros dropped, as the next coarser decimals within reach are it too.
// Else one more digit, where one of the two lies within, the nearer if
// both. Whatever else (other magnitudes, zero, infinities, NaN, a form
// with an exponent) is left to std::to_chars.
inline char* ShortestReal(char* At, char* End, double V)
{
    using u128 = unsigned __int128;
    static constexpr uint64_t kPower[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};
    // For a last bit worth 2^-J: the fewest fraction digits K with 10^K >= 2^J.
    static constexpr auto kDigits = [] {
        struct {
            unsigned char K[63];
        } t{};
        for (int j = 0; j < 63; ++j) {
            int k = 0;
            while (kPower[k] < (uint64_t(1) << j)) ++k;
            t.K[j] = static_cast<unsigned char>(k);
        }
        return t;
    }();

    if (End - At < kRealRoom) return std::to_chars(At, End, V).ptr;
    uint64_t bits;
    std::memcpy(&bits, &V, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    const uint64_t stored = bits & ((uint64_t(1) << 52) - 1);
    const int exponent = biased - 1075;   // V is m * 2^exponent
    if (exponent < -62 || exponent > 0) {
        if ((bits << 1) != 0) return std::to_chars(At, End, V).ptr;
        // Zero, and a minus zero keeps its sign.
        char* p = At;
        if (bits >> 63) *p++ = '-';
        *p++ = '0';
        return p;
    }
    const uint64_t m = stored | (uint64_t(1) << 52);
    const bool inclusive = (m & 1) == 0;
    uint64_t c = m;   // the digits, C * 10^-K being the value
    int k = 0;
    bool strip = true;
    if (exponent < 0) {
        k = kDigits.K[-exponent] - 1;
        const uint64_t fraction = m << (64 + exponent);
        const u128 scaled = static_cast<u128>(fraction) * kPower[k];
        c = (m >> -exponent) * kPower[k] + static_cast<uint64_t>(scaled >> 64);
        const uint64_t r = static_cast<uint64_t>(scaled);
        // Half a unit of V's last bit, in units of 2^-64 of C's last digit:
        // below 2^63, as 10^K * 2^exponent is below 1.
        const uint64_t above = kPower[k] << (63 + exponent);
        const uint64_t below = stored == 0 && biased > 1 ? above >> 1 : above;
        const bool low = r < below || (inclusive && r == below);
        const bool high = r != 0 && (0 - r < above || (inclusive && 0 - r == above));
        if (high) ++c;
        if (!low && !high) {
            const u128 next = static_cast<u128>(r) * 10;
            c = c * 10 + static_cast<uint64_t>(next >> 64);
            ++k;
            const uint64_t r1 = static_cast<uint64_t>(next);
            const u128 above1 = static_cast<u128>(above) * 10, below1 = static_cast<u128>(below) * 10;
            const u128 up = (u128(1) << 64) - r1;
            const bool low1 = r1 < below1 || (inclusive && r1 == below1);
            const bool high1 = up < above1 || (inclusive && up == above1);
            if (!low1 && !high1) return std::to_chars(At, End, V).ptr;
            const uint64_t halfway = uint64_t(1) << 63;
            c += !low1 || (high1 && (r1 > halfway || (r1 == halfway && (c & 1) != 0)));
            strip = false;
        }
    }
    if (strip)
        while (c % 10 == 0) {
            c /= 10;
            --k;
        }

    // C's digits, 24 places led by zeros, kept in words: made in memory
    // and read back at once, they would wait for the stores to land.
    const uint64_t top = c >= 10000000000000000ULL ? EightDigitsOf(c / 10000000000000000ULL) : 0x3030303030303030;
    const uint64_t middle = EightDigitsOf(c / 100000000 % 100000000), last = EightDigitsOf(c % 100000000);
    // Its number of digits from its number of bits: log10(2) is about 1233 / 4096.
    const int estimate = ((64 - __builtin_clzll(c)) * 1233) >> 12;
    const int n = estimate + (c >= kPower[estimate]);
    // The exponent form when it is shorter: a whole number ending in zeros,
    // a small fraction led by zeros.
    if (k <= 0 || n <= k) {
        const int fixedLength = k <= 0 ? n - k : k + 2;
        if (n + (n > 1) + 4 < fixedLength) return std::to_chars(At, End, V).ptr;
    }

    // Words written whole, past the end as well: End leaves room for them.
    char* p = At;
    *p = '-';
    p += bits >> 63;
    uint64_t w0 = top, w1 = middle, w2 = last;
    if (n <= k) {
        // "0.", then the last K places.
        DropBytes(w0, w1, w2, 24 - k);
        p[0] = '0';
        p[1] = '.';
        PutWords(p + 2, w0, w1, w2);
        return p + 2 + k;
    }
    DropBytes(w0, w1, w2, 24 - n);
    PutWords(p, w0, w1, w2);
    if (k <= 0) {
        std::memset(p + n, '0', 16);
        return p + n - k;
    }
    // The fraction's digits again, one place on, behind the point.
    DropBytes(w0, w1, w2, n - k);
    PutWords(p + n - k + 1, w0, w1, w2);
    p[n - k] = '.';
    return p + n + 1;
}

}  // namespace dxfnumber
