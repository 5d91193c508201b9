// Writing reals as a save writes them: ShortestReal against std::to_chars
// and against the ShortestReal saves had before (kept below, unchanged, as
// the baseline), on coordinates of a map in survey coordinates to the last
// bit (near 500000 and 3300000), on the same typed with none to three
// decimals, as surveyed points are, and on reals of random bits from 2^-10
// to 2^53, each written after the one before as lines of a file. Prints the
// time per real and the ratios of the same run. Run it pinned to one
// processor, e.g. `taskset -c 5`, with --benchmark_repetitions=5.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

#include "platform/cadhost/CadDxfNumber.h"

namespace baseline {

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

// The characters std::to_chars(At, End, V) writes: the fewest digits that
// read back as V, the nearest such when there are two, fixed or with an
// exponent, whichever is shorter. Returns their end; with dxfnumber::kRealRoom bytes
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
inline char* BaselineShortestReal(char* At, char* End, double V)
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

    if (End - At < dxfnumber::kRealRoom) return std::to_chars(At, End, V).ptr;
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

}  // namespace baseline

namespace {

constexpr int kReals = 1 << 16;
enum TReals { kMap, kRandom, kTyped };
const char* const kSetNames[] = {"map coordinates", "random reals", "typed map coordinates"};

const std::vector<double>& Reals(int Set)
{
    static const std::vector<double> sets[3] = {
        [] {
            std::mt19937_64 random(500000);
            std::uniform_real_distribution<double> east(500000, 520000), north(3300000, 3320000);
            std::vector<double> v;
            for (int i = 0; i < kReals; i += 2) {
                v.push_back(east(random));
                v.push_back(north(random));
            }
            return v;
        }(),
        [] {
            std::mt19937_64 random(3300000);
            std::vector<double> v;
            for (int i = 0; i < kReals; ++i) {
                const uint64_t r = random();
                v.push_back(std::ldexp(static_cast<double>(r >> 11 | uint64_t(1) << 52), -62 + static_cast<int>(r % 63)) *
                            (r & 1024 ? -1 : 1));
            }
            return v;
        }(),
        [] {
            std::mt19937_64 random(936);
            std::uniform_real_distribution<double> east(500000, 520000), north(3300000, 3320000);
            std::vector<double> v;
            char text[32];
            for (int i = 0; i < kReals; ++i) {
                std::snprintf(text, sizeof text, "%.*f", i % 4, i % 2 ? north(random) : east(random));
                v.push_back(std::strtod(text, nullptr));
            }
            return v;
        }(),
    };
    return sets[Set];
}

// Every real of the set written after the one before, a line each.
template <typename TWrite>
void WriteAll(benchmark::State& State, TWrite Write)
{
    const std::vector<double>& reals = Reals(static_cast<int>(State.range(0)));
    const auto bytes = std::make_unique<char[]>(reals.size() * (dxfnumber::kRealRoom + 1));
    for (auto _ : State) {
        char* at = bytes.get();
        for (double v : reals) {
            at = Write(at, v);
            *at++ = '\n';
        }
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(reals.size()));
}

void BM_ShortestReal(benchmark::State& State)
{
    WriteAll(State, [](char* At, double V) { return dxfnumber::ShortestReal(At, At + dxfnumber::kRealRoom, V); });
}
void BM_BaselineShortestReal(benchmark::State& State)
{
    WriteAll(State, [](char* At, double V) { return baseline::BaselineShortestReal(At, At + dxfnumber::kRealRoom, V); });
}
void BM_ToChars(benchmark::State& State)
{
    WriteAll(State, [](char* At, double V) { return std::to_chars(At, At + dxfnumber::kRealRoom, V).ptr; });
}
BENCHMARK(BM_ShortestReal)->Arg(kMap)->Arg(kRandom)->Arg(kTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineShortestReal)->Arg(kMap)->Arg(kRandom)->Arg(kTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToChars)->Arg(kMap)->Arg(kRandom)->Arg(kTyped)->Unit(benchmark::kMicrosecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    for (int set : {kMap, kRandom, kTyped}) {
        const std::string arg = "/" + std::to_string(set);
        const double ours = Times["BM_ShortestReal" + arg], before = Times["BM_BaselineShortestReal" + arg],
                     library = Times["BM_ToChars" + arg];
        if (ours <= 0 || before <= 0 || library <= 0) continue;
        // Times are in microseconds for all the reals of a set.
        const double perReal = 1000.0 / kReals;
        std::cout << kSetNames[set] << ": ShortestReal " << ours * perReal << " ns a real, the baseline "
                  << before * perReal << " ns (" << before / ours << " x), std::to_chars " << library * perReal
                  << " ns (" << library / ours << " x)\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
