// LIKE matching and filter evaluation against baselines measured in the same
// run: std::string::find for the same LIKE '%abc%' test, and std::copy_if
// with the same test for a filter over 1,000,000 records. LIKE with many run
// wildcards is measured at 10,000 and 100,000 characters to show its growth.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxLike.h"

namespace {

constexpr int Records = 1000000;

struct TTable {
    std::vector<int> Ints;
    std::vector<String> Texts;
    std::vector<Variant> IntValues;
    std::vector<Variant> TextValues;
    TTable()
    {
        uint32_t seed = 12345;
        for (int i = 0; i < Records; ++i) {
            seed = seed * 1103515245u + 12345u;
            int v = static_cast<int>(seed >> 8) % 1000;
            Ints.push_back(v);
            String t = "row" + std::to_string(v) + (v % 7 == 0 ? "abc" : "xyz") + std::to_string(i);
            Texts.push_back(t);
            IntValues.push_back(Variant(v));
            TextValues.push_back(Variant(t));
        }
    }
};

const TTable& Table()
{
    static const TTable table;
    return table;
}

struct TField : TObject {};

class TItem : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    void ReadRecordValue(intptr_t AData, Variant& AValue) override
    {
        const TTable& t = Table();
        AValue = Text ? t.TextValues[static_cast<size_t>(AData)] : t.IntValues[static_cast<size_t>(AData)];
    }
    void GetFieldCaption(String& AText) override { AText = "F"; }
    void GetFieldName(String& AText) override { AText = "F"; }
    bool Text = false;
};

class TCriteria : public TcxFilterCriteria {
public:
    int GetIDByItemLink(TObject*) override { return 0; }
    TObject* GetItemLinkByID(int) override { return &Field; }
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* P, TObject* L, TcxFilterConditionKind K,
                                      const Variant& V, const String& D) override
    {
        auto* item = new TItem(P, L, K, V, D);
        item->Text = VarIsStr(V);
        return item;
    }
    TField Field;
};

Variant HundredValues()
{
    std::vector<Variant> values;
    for (int i = 0; i < 100; ++i) values.push_back(Variant(i * 10));
    return VarArrayOf(values);
}

void RunCriteria(benchmark::State& State, TcxFilterConditionKind Kind, const Variant& Value)
{
    TCriteria criteria;
    criteria.GetRoot()->AddItem(&criteria.Field, Kind, Value, "");
    for (auto _ : State) {
        int n = 0;
        for (int i = 0; i < Records; ++i) n += criteria.MatchesData(i);
        benchmark::DoNotOptimize(n);
    }
}

void BM_FilterGreater(benchmark::State& State) { RunCriteria(State, ckGreater, Variant(499)); }
void BM_FilterLike(benchmark::State& State) { RunCriteria(State, ckLike, Variant("%abc%")); }
void BM_FilterIn(benchmark::State& State) { RunCriteria(State, ckInList, HundredValues()); }

void BM_CopyIfGreater(benchmark::State& State)
{
    const TTable& t = Table();
    std::vector<int> out;
    out.reserve(Records);
    for (auto _ : State) {
        out.clear();
        std::copy_if(t.Ints.begin(), t.Ints.end(), std::back_inserter(out), [](int v) { return v > 499; });
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_CopyIfContains(benchmark::State& State)
{
    const TTable& t = Table();
    std::vector<String> out;
    for (auto _ : State) {
        out.clear();
        std::copy_if(t.Texts.begin(), t.Texts.end(), std::back_inserter(out),
                     [](const String& s) { return s.find("abc") != String::npos; });
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_CopyIfIn(benchmark::State& State)
{
    const TTable& t = Table();
    std::unordered_set<int> set;
    for (int i = 0; i < 100; ++i) set.insert(i * 10);
    std::vector<int> out;
    for (auto _ : State) {
        out.clear();
        std::copy_if(t.Ints.begin(), t.Ints.end(), std::back_inserter(out), [&](int v) { return set.count(v) != 0; });
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_FilterGreater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfGreater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfIn)->Unit(benchmark::kMillisecond);

// Ten run wildcards against a text that never ends in the last letter.
void BM_LikeManyWildcards(benchmark::State& State)
{
    String text(static_cast<size_t>(State.range(0)), 'a');
    for (auto _ : State) benchmark::DoNotOptimize(TextMatchesLike(text, "%a%a%a%a%a%a%a%a%a%a%b", U'%', U'_'));
}
BENCHMARK(BM_LikeManyWildcards)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LikeContains(benchmark::State& State)
{
    String text = String(static_cast<size_t>(State.range(0)), 'x') + "abc";
    for (auto _ : State) benchmark::DoNotOptimize(TextMatchesLike(text, "%abc%", U'%', U'_'));
}
void BM_FindContains(benchmark::State& State)
{
    String text = String(static_cast<size_t>(State.range(0)), 'x') + "abc";
    for (auto _ : State) benchmark::DoNotOptimize(text.find("abc"));
}
BENCHMARK(BM_LikeContains)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindContains)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PrintRatios(benchsupport::TTimes& T)
{
    auto ratio = [&](const char* A, const char* B) {
        if (T[B] > 0) std::cout << A << " / " << B << ": " << T[A] / T[B] << "\n";
    };
    ratio("BM_FilterGreater", "BM_CopyIfGreater");
    ratio("BM_FilterLike", "BM_CopyIfContains");
    ratio("BM_FilterIn", "BM_CopyIfIn");
    ratio("BM_LikeManyWildcards/100000", "BM_LikeManyWildcards/10000");
    ratio("BM_LikeContains/10000", "BM_FindContains/10000");
}

}  // namespace

int main(int argc, char** argv)
{
    Table();   // made before any benchmark is timed
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
