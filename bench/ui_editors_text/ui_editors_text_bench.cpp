// The mask engine checking typed texts against std::regex_match with the same
// pattern built once, in the same run: 10,000 date-time texts and 10,000
// mail-like texts, each fed one character at a time as typing feeds it, and
// the same texts judged as whole values by the regular-expression mask mode. The
// patterns whose state sets could loop or double are timed per character at
// 10, 100 and 1,000 characters to show that the cost does not grow.

#include <benchmark/benchmark.h>

#include <iostream>
#include <regex>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxMaskEditModes.h"
#include "ui/editors/text/cxRegExpr.h"

namespace {

constexpr int Texts = 10000;

struct TTexts {
    std::vector<String> Dates, Mails;
    std::vector<std::u32string> Dates32, Mails32;
    TTexts()
    {
        uint32_t seed = 2026;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
        };
        auto two = [&](int n) {
            int v = next(n);
            return String(v < 10 ? "0" : "") + std::to_string(v);
        };
        for (int i = 0; i < Texts; ++i) {
            Dates.push_back(two(28) + "-" + two(12) + "-" + std::to_string(1900 + next(200)) + " " + two(24) + ":" +
                            two(60));
            Mails.push_back("user" + std::to_string(next(100000)) + ".name@site" + std::to_string(next(100)) +
                            ".example.com");
        }
        for (const String& s : Dates) Dates32.push_back(ToCodePoints(s));
        for (const String& s : Mails) Mails32.push_back(ToCodePoints(s));
    }
};

const TTexts& Data()
{
    static const TTexts data;
    return data;
}

const char* const DateMask = "\\d\\d/\\d\\d/\\d\\d\\d\\d' '\\d\\d:\\d\\d";   // a space in a mask is quoted
const char* const DateRegex = "\\d\\d-\\d\\d-\\d\\d\\d\\d \\d\\d:\\d\\d";
const char* const MailMask = "\\w+(\\.\\w+)*@\\w+(\\.\\w+)+";
const char* const MailRegex = "\\w+(\\.\\w+)*@\\w+(\\.\\w+)+";

void Compile(TcxRegExpr& E, const char* Pattern)
{
    TStringStream s(Pattern);
    E.Compile(&s);
}

// Typing: from the start, one character at a time, then the complete-value check.
bool Typed(TcxRegExpr& E, const std::u32string& Text)
{
    E.Restart();
    for (char32_t c : Text)
        if (!E.Advance(c)) return false;
    return E.AtFinal();
}

void RunMask(benchmark::State& State, const char* Pattern, const std::vector<std::u32string>& Items)
{
    TcxRegExpr e;
    Compile(e, Pattern);
    for (auto _ : State) {
        int n = 0;
        for (const auto& t : Items) n += Typed(e, t);
        if (n != Texts) State.SkipWithError("a text was refused");
        benchmark::DoNotOptimize(n);
    }
}

void RunRegex(benchmark::State& State, const char* Pattern, const std::vector<String>& Items)
{
    const std::regex re(Pattern);
    for (auto _ : State) {
        int n = 0;
        for (const auto& t : Items) n += std::regex_match(t, re);
        if (n != Texts) State.SkipWithError("a text was refused");
        benchmark::DoNotOptimize(n);
    }
}

void BM_MaskDateTime(benchmark::State& State) { RunMask(State, DateMask, Data().Dates32); }
void BM_RegexDateTime(benchmark::State& State) { RunRegex(State, DateRegex, Data().Dates); }
void BM_MaskMail(benchmark::State& State) { RunMask(State, MailMask, Data().Mails32); }
void BM_RegexMail(benchmark::State& State) { RunRegex(State, MailRegex, Data().Mails); }
// The mode judges a value as the editor's validation does: the pattern is
// compiled when the mask is applied, not for each value.
void RunMode(benchmark::State& State, const char* Pattern, const std::vector<String>& Items)
{
    TcxMaskEditRegExprMode mode(nullptr, TcxMaskEditModeOptions{});
    mode.ApplyMask(Pattern);
    for (auto _ : State) {
        int n = 0;
        for (const auto& t : Items) n += mode.IsTextValid(t);
        if (n != Texts) State.SkipWithError("a text was refused");
        benchmark::DoNotOptimize(n);
    }
}

void BM_ModeDateTime(benchmark::State& State) { RunMode(State, DateMask, Data().Dates); }
void BM_ModeMail(benchmark::State& State) { RunMode(State, MailMask, Data().Mails); }
BENCHMARK(BM_ModeDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeMail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskMail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexMail)->Unit(benchmark::kMillisecond);

void RunPerCharacter(benchmark::State& State, const char* Pattern)
{
    TcxRegExpr e;
    Compile(e, Pattern);
    const std::u32string text(static_cast<size_t>(State.range(0)), U'a');
    for (auto _ : State) benchmark::DoNotOptimize(Typed(e, text));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_LoopOfEmptyMoves(benchmark::State& State) { RunPerCharacter(State, "(a*){1,}"); }
void BM_AmbiguousStar(benchmark::State& State) { RunPerCharacter(State, "(a|a)*"); }
BENCHMARK(BM_LoopOfEmptyMoves)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AmbiguousStar)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void PrintRatios(benchsupport::TTimes& T)
{
    auto ratio = [&](const std::string& A, const std::string& B) {
        if (T[B] > 0) std::cout << A << " / " << B << ": " << T[A] / T[B] << "\n";
    };
    ratio("BM_MaskDateTime", "BM_RegexDateTime");
    ratio("BM_MaskMail", "BM_RegexMail");
    ratio("BM_ModeDateTime", "BM_RegexDateTime");
    ratio("BM_ModeMail", "BM_RegexMail");
    for (const char* name : {"BM_LoopOfEmptyMoves", "BM_AmbiguousStar"}) {
        for (int n : {10, 100, 1000}) {
            std::string key = std::string(name) + "/" + std::to_string(n);
            if (T[key] > 0) std::cout << key << ": " << T[key] * 1000 / n << " ns per character\n";
        }
        // Per character, 1,000 characters against 10: 1 means no growth.
        std::string big = std::string(name) + "/1000", small = std::string(name) + "/10";
        if (T[small] > 0) std::cout << big << " / " << small << " per character: " << (T[big] / 1000) / (T[small] / 10) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Data();   // made before any benchmark is timed
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
