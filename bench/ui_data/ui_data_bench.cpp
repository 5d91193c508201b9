// LIKE matching and filter evaluation against baselines measured in the same
// run: std::string::find for the same LIKE '%abc%' test, and std::copy_if
// with the same test for a filter over 1,000,000 records. LIKE with many run
// wildcards is measured at 10,000 and 100,000 characters to show its growth.
// Then the controller's sorting, grouping and filtering, over its storage and
// over a data source in provider mode, against std::stable_sort and
// std::copy_if of the same keys and tests; and paths that must stay n log n
// at 10,000 and 100,000 records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/ole/VariantPeek.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxLike.h"
#include "ui/data/cxVariants.h"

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

// A condition over the table. With Direct it reads a record's number or
// text where the table keeps it, as a data controller's conditions read its
// storage; without, every record's value is made (the general path).
class TItem : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    void ReadRecordValue(intptr_t AData, Variant& AValue) override
    {
        const TTable& t = Table();
        AValue = Text ? t.TextValues[static_cast<size_t>(AData)] : t.IntValues[static_cast<size_t>(AData)];
    }
    bool ReadRecordNumber(intptr_t AData, double& ANumber) override
    {
        if (Text || !Direct) return false;
        ANumber = Rows.Ints[static_cast<size_t>(AData)];
        return true;
    }
    const String* ReadRecordText(intptr_t AData) override
    {
        return Text && Direct ? &Rows.Texts[static_cast<size_t>(AData)] : nullptr;
    }
    const TTable& Rows = Table();
    void GetFieldCaption(String& AText) override { AText = "F"; }
    void GetFieldName(String& AText) override { AText = "F"; }
    bool Text = false;
    bool Direct = false;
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
        item->Direct = Direct;
        return item;
    }
    TField Field;
    bool Direct = false;
};

Variant HundredValues()
{
    std::vector<Variant> values;
    for (int i = 0; i < 100; ++i) values.push_back(Variant(i * 10));
    return VarArrayOf(values);
}

void RunCriteria(benchmark::State& State, TcxFilterConditionKind Kind, const Variant& Value, bool Direct = true)
{
    TCriteria criteria;
    criteria.Direct = Direct;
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
void BM_FilterGreaterValues(benchmark::State& State) { RunCriteria(State, ckGreater, Variant(499), false); }
void BM_FilterLikeValues(benchmark::State& State) { RunCriteria(State, ckLike, Variant("%abc%"), false); }
void BM_FilterInValues(benchmark::State& State) { RunCriteria(State, ckInList, HundredValues(), false); }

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
BENCHMARK(BM_FilterGreaterValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLikeValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterInValues)->Unit(benchmark::kMillisecond);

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

// ---- the data controller ----------------------------------------------------------

struct TItem0 : TObject {};

// An unbound controller over Count records of the given columns.
template <typename TController>
struct TBenchControllerOf {
    TBenchControllerOf(int Count, const std::vector<TcxValueTypeClass>& Types,
                     const std::function<Variant(int, int)>& Value)
    {
        for (size_t c = 0; c < Types.size(); ++c) {
            Items.push_back(std::make_unique<TItem0>());
            DC.AddItem(Items.back().get());
            DC.ChangeValueTypeClass(static_cast<int>(c), Types[c]);
        }
        DC.BeginUpdate();
        DC.SetRecordCount(Count);
        for (int r = 0; r < Count; ++r)
            for (size_t c = 0; c < Types.size(); ++c) DC.SetValue(r, static_cast<int>(c), Value(r, static_cast<int>(c)));
        DC.EndUpdate();
    }
    std::vector<std::unique_ptr<TItem0>> Items;
    TController DC{nullptr};
};
using TBenchController = TBenchControllerOf<TcxDataController>;

// A controller that hands the filter no stored numbers: every record takes
// the general path of made values, as every record did before numbers were
// read straight from the storage.
class TValueFilterController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    bool GetFilterDataNumber(int, TcxCustomDataField*, double&) override { return false; }
    void GetFilterDataNumbers(TcxCustomDataField*, const intptr_t*, size_t ACount, double*, bool* AHave) override
    {
        std::fill(AHave, AHave + ACount, false);
    }
};

int Key(int I)
{
    uint32_t x = static_cast<uint32_t>(I) * 2654435761u;
    return static_cast<int>(x >> 12);
}

// Each timed step sorts an item ascending from no order.
void TimeSortAscending(benchmark::State& State, TcxCustomDataController& ADC, int AItem = 0)
{
    for (auto _ : State) {
        State.PauseTiming();
        ADC.ChangeSorting(AItem, soNone);
        State.ResumeTiming();
        ADC.ChangeSorting(AItem, soAscending);
    }
}

// Each timed step groups by two items from no grouping.
void TimeGroupTwoLevels(benchmark::State& State, TcxCustomDataController& ADC, int AFirst, int ASecond)
{
    for (auto _ : State) {
        State.PauseTiming();
        ADC.GetGroups()->ClearGrouping();
        State.ResumeTiming();
        ADC.BeginUpdate();
        ADC.GetGroups()->ChangeGrouping(AFirst, 0);
        ADC.GetGroups()->ChangeGrouping(ASecond, 1);
        ADC.EndUpdate();
    }
}

// Each timed step applies a filter of one condition that was off.
void TimeFilter(benchmark::State& State, TcxCustomDataController& ADC, TObject* AItem, TcxFilterConditionKind AKind,
                const Variant& AValue)
{
    TcxDataFilterCriteria* filter = ADC.GetFilter();
    filter->AddItem(filter->GetRoot(), AItem, AKind, AValue, "");
    for (auto _ : State) {
        State.PauseTiming();
        filter->SetActive(false);
        State.ResumeTiming();
        filter->SetActive(true);
    }
}

void BM_ControllerSortInt(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>()}, [](int r, int) { return Variant(Key(r)); });
    TimeSortAscending(State, b.DC);
}

// The same keys handed out by a data source in provider mode.
class TIntSource : public TcxCustomDataSource {
public:
    explicit TIntSource(int ACount) : Count(ACount) {}
    Variant GetValue(THandle AHandle, int) override { return Variant(Key(static_cast<int>(AHandle))); }
    int GetRecordCount() override { return Count; }
    int Count;
};

// A controller of one item over a data source.
struct TOneItemProvider {
    explicit TOneItemProvider(TcxCustomDataSource* ASource)
    {
        DC.AddItem(&Item);
        DC.SetCustomDataSource(ASource);
    }
    ~TOneItemProvider() { DC.SetCustomDataSource(nullptr); }
    TItem0 Item;
    TcxDataController DC{nullptr};
};

void BM_ProviderSortInt(benchmark::State& State)
{
    TIntSource source(static_cast<int>(State.range(0)));
    TOneItemProvider p(&source);
    TimeSortAscending(State, p.DC);
}

String Word(int I);
double FloatKey(int I);

// The values of the storage benchmarks, handed out by a data source: each
// value made when asked, as an application's source would read its own rows
// (the texts from the table's own, which the baseline reads). The last
// column hands out copies of variants the table keeps made, a source of
// another kind, measured beside it.
enum TSourceColumn {
    scInt, scWord, scFloat, scGroup100, scGroup10000, scThousand, scText, scKeptTextValue, scColumnCount
};

class TRowSource : public TcxCustomDataSource {
public:
    explicit TRowSource(int ACount) : Count(ACount) {}
    Variant GetValue(THandle AHandle, int AItem) override
    {
        const int r = static_cast<int>(AHandle);
        switch (AItem) {
        case scInt: return Variant(Key(r));
        case scWord: return Variant(Word(r));
        case scFloat: return Variant(FloatKey(r));
        case scGroup100: return Variant(Key(r) % 100);
        case scGroup10000: return Variant(Key(r + 7) % 10000);
        case scThousand: return Variant(Key(r) % 1000);
        case scText: return Variant(Table().Texts[static_cast<size_t>(r)]);
        default: return Table().TextValues[static_cast<size_t>(r)];
        }
    }
    int GetRecordCount() override { return Count; }
    int Count;
};

// AColumns items over a data source, each of the value type ATypeOf gives
// it (none without ATypeOf).
void BindItems(TcxDataController& ADC, std::vector<std::unique_ptr<TItem0>>& AItems, int AColumns,
               TcxCustomDataSource* ASource, TcxValueTypeClass (*ATypeOf)(int) = nullptr)
{
    for (int i = 0; i < AColumns; ++i) {
        AItems.push_back(std::make_unique<TItem0>());
        ADC.AddItem(AItems.back().get());
        if (ATypeOf) ADC.ChangeValueTypeClass(i, ATypeOf(i));
    }
    ADC.SetCustomDataSource(ASource);
}

template <typename TController = TcxDataController>
struct TProviderBench {
    explicit TProviderBench(int ACount) : Source(ACount) { BindItems(DC, Items, scColumnCount, &Source); }
    ~TProviderBench() { DC.SetCustomDataSource(nullptr); }
    TRowSource Source;
    std::vector<std::unique_ptr<TItem0>> Items;
    TController DC{nullptr};
};

void BM_ProviderSortTextCaseless(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    b.DC.SetOptions(b.DC.GetOptions() + dcoCaseInsensitive);
    TimeSortAscending(State, b.DC, scWord);
}

void BM_ProviderGroupTwoLevels(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    TimeGroupTwoLevels(State, b.DC, scGroup100, scGroup10000);
}

void BM_ProviderFilterGreater(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    TimeFilter(State, b.DC, b.Items[scThousand].get(), ckGreater, Variant(499));
}

void BM_ProviderFilterLike(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    TimeFilter(State, b.DC, b.Items[scText].get(), ckLike, Variant("%abc%"));
}

void BM_ProviderFilterLikeKeptValues(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    TimeFilter(State, b.DC, b.Items[scKeptTextValue].get(), ckLike, Variant("%abc%"));
}

void BM_ProviderFilterIn(benchmark::State& State)
{
    TProviderBench<> b(static_cast<int>(State.range(0)));
    TimeFilter(State, b.DC, b.Items[scThousand].get(), ckInList, HundredValues());
}

// The table's own ints and texts, which the baselines read, handed out by
// a source that keeps them in place and offers them so, the items' value
// types set to theirs: a filter reads them where they lie.
class TInPlaceTableSource : public TcxCustomDataSource {
public:
    enum { tcInt, tcText };
    Variant GetValue(THandle AHandle, int AItem) override
    {
        const auto r = static_cast<size_t>(AHandle);
        return AItem == tcInt ? Variant(Rows.Ints[r]) : Variant(Rows.Texts[r]);
    }
    bool SupportsCompareInfo() override { return true; }
    bool GetInfoForCompare(THandle AHandle, int AItem, const uint8_t*& AData) override
    {
        const auto r = static_cast<size_t>(AHandle);
        AData = AItem == tcInt ? reinterpret_cast<const uint8_t*>(&Rows.Ints[r])
                               : reinterpret_cast<const uint8_t*>(&Rows.Texts[r]);
        return true;
    }
    // A run of records in one call, as a source that keeps its values in
    // arrays answers it.
    size_t GetInfosForCompare(const THandle* AHandles, size_t ACount, int AItem, const uint8_t** AData,
                              bool* AHas) override
    {
        for (size_t i = 0; i < ACount; ++i) {
            const auto r = static_cast<size_t>(AHandles[i]);
            AData[i] = AItem == tcInt ? reinterpret_cast<const uint8_t*>(&Rows.Ints[r])
                                      : reinterpret_cast<const uint8_t*>(&Rows.Texts[r]);
            AHas[i] = true;
        }
        return ACount;
    }
    int GetRecordCount() override { return Records; }
    const TTable& Rows = Table();
};

struct TInPlaceBench {
    TInPlaceBench()
    {
        DC.AddItem(&Int);
        DC.AddItem(&Text);
        DC.ChangeValueTypeClass(TInPlaceTableSource::tcInt, cxValueTypeClass<TcxIntegerValueType>());
        DC.ChangeValueTypeClass(TInPlaceTableSource::tcText, cxValueTypeClass<TcxStringValueType>());
        DC.SetCustomDataSource(&Source);
    }
    ~TInPlaceBench() { DC.SetCustomDataSource(nullptr); }
    TInPlaceTableSource Source;
    TItem0 Int, Text;
    TcxDataController DC{nullptr};
};

void BM_ProviderInPlaceFilterGreater(benchmark::State& State)
{
    TInPlaceBench b;
    TimeFilter(State, b.DC, &b.Int, ckGreater, Variant(499));
}

void BM_ProviderInPlaceFilterLike(benchmark::State& State)
{
    TInPlaceBench b;
    TimeFilter(State, b.DC, &b.Text, ckLike, Variant("%abc%"));
}

void BM_ProviderInPlaceFilterIn(benchmark::State& State)
{
    TInPlaceBench b;
    TimeFilter(State, b.DC, &b.Int, ckInList, HundredValues());
}

// The data source alone: each record's value of one column asked once and
// dropped, nothing tested. A provider-mode filter over that column cannot
// take less; printed beside the filters to show what their part is. The
// source is known by its interface only, as the floor below knows it.
void BM_ProviderFilterSourceOnly(benchmark::State& State)
{
    TRowSource rows(Records);
    TcxCustomDataSource* opaque = &rows;
    benchmark::DoNotOptimize(opaque);
    TcxCustomDataSource& source = *opaque;
    const int column = static_cast<int>(State.range(0));
    for (auto _ : State)
        for (int r = 0; r < Records; ++r) {
            Variant value = source.GetValue(r, column);
            benchmark::DoNotOptimize(value);
        }
}

// The floor of a provider-mode filter: the source handing out the values
// of the filtered column, each tested as the baseline tests it, the
// matching records kept. Fair both ways: the source is known by its
// interface only, as a filter knows it (a compiler that sees the source's
// own class calls its GetValue inline and makes no variant at all, which
// no filter over a data source can do); and each value is read where the
// variant keeps it, with no copy or conversion call, in a loop of its own
// test, as a hand-written filter would read it.
enum TFloorTest { ftGreater, ftContains, ftContainsKept, ftIn };

template <typename TKeep>
void SourceFloor(benchmark::State& State, int AColumn, TKeep AKeep)
{
    TRowSource rows(Records);
    TcxCustomDataSource* source = &rows;
    benchmark::DoNotOptimize(source);
    std::vector<int> out;
    out.reserve(Records);
    for (auto _ : State) {
        out.clear();
        for (int r = 0; r < Records; ++r) {
            const Variant value = source->GetValue(r, AColumn);
            if (AKeep(value)) out.push_back(r);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

int FloorInteger(const Variant& AValue)
{
    double number;
    return VarPeekPlainNumber(AValue, number) ? static_cast<int>(number) : AValue.AsInteger();
}

bool FloorContains(const Variant& AValue)
{
    const String* text = VarPeekString(AValue);
    return (text ? text->find("abc") : AValue.AsString().find("abc")) != String::npos;
}

void BM_SourceFloor(benchmark::State& State)
{
    std::unordered_set<int> set;
    for (int i = 0; i < 100; ++i) set.insert(i * 10);
    switch (static_cast<TFloorTest>(State.range(0))) {
    case ftGreater:
        SourceFloor(State, scThousand, [](const Variant& V) { return FloorInteger(V) > 499; });
        break;
    case ftIn:
        SourceFloor(State, scThousand, [&](const Variant& V) { return set.count(FloorInteger(V)) != 0; });
        break;
    case ftContains: SourceFloor(State, scText, FloorContains); break;
    case ftContainsKept: SourceFloor(State, scKeptTextValue, FloorContains); break;
    }
}

// Floats sorted by their display texts: the texts are made in the timed part.
class TDisplayTextController : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    bool IsSortByDisplayText(int, bool) const override { return true; }
};

double FloatKey(int I) { return Key(I) / 64.0; }

void BM_ControllerSortFloatText(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchControllerOf<TDisplayTextController> b(n, {cxValueTypeClass<TcxFloatValueType>()},
                                                 [](int r, int) { return Variant(FloatKey(r)); });
    TimeSortAscending(State, b.DC);
}

void BM_ProviderSortFloatText(benchmark::State& State)
{
    TProviderBench<TDisplayTextController> b(static_cast<int>(State.range(0)));
    TimeSortAscending(State, b.DC, scFloat);
}

void BM_StableSortFloatText(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<Variant> keys;
    for (int r = 0; r < n; ++r) keys.emplace_back(FloatToStr(FloatKey(r)));
    std::vector<int> order(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return CompareVariants(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_StableSortInt(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<int> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) keys[static_cast<size_t>(r)] = Key(r);
    std::vector<int> order(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
        benchmark::DoNotOptimize(order.data());
    }
}

String Word(int I) { return (I % 2 ? "Row" : "row") + std::to_string(Key(I) % 100000); }

void BM_ControllerSortTextCaseless(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxStringValueType>()}, [](int r, int) { return Variant(Word(r)); });
    b.DC.SetOptions(b.DC.GetOptions() + dcoCaseInsensitive);
    TimeSortAscending(State, b.DC);
}

// std::stable_sort of the words by ALess.
template <typename TLess>
void StableSortWords(benchmark::State& State, TLess ALess)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<String> keys;
    for (int r = 0; r < n; ++r) keys.push_back(Word(r));
    std::vector<int> order(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return ALess(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]); });
        benchmark::DoNotOptimize(order.data());
    }
}

// What a competent caseless sort does: each word upper-cased once, as
// part of the time, then the keys compared as they are.
void BM_StableSortTextCaseless(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<String> words;
    for (int r = 0; r < n; ++r) words.push_back(Word(r));
    std::vector<String> keys(static_cast<size_t>(n));
    std::vector<int> order(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) {
            keys[static_cast<size_t>(r)] = AnsiUpperCase(words[static_cast<size_t>(r)]);
            order[static_cast<size_t>(r)] = r;
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return CompareStr(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}

// Two levels: 100 values, then 10,000 values.
void BM_ControllerGroupTwoLevels(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()},
                       [](int r, int c) { return Variant(c == 0 ? Key(r) % 100 : Key(r + 7) % 10000); });
    TimeGroupTwoLevels(State, b.DC, 0, 1);
}

void BM_StableSortTwoKeys(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<std::pair<int, int>> keys;
    for (int r = 0; r < n; ++r) keys.emplace_back(Key(r) % 100, Key(r + 7) % 10000);
    std::vector<int> order(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) order[static_cast<size_t>(r)] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
        benchmark::DoNotOptimize(order.data());
    }
}

// The same keys kept by a data source as the baselines keep them, which
// shows where each lies for comparison in place: a million integers, the
// two grouping levels, and words (compared caseless, which stays a
// comparison of values asked for by GetValue).
class TSortInfoSource : public TcxCustomDataSource {
public:
    enum { siInt, siGroup100, siGroup10000, siWord, siColumnCount };
    explicit TSortInfoSource(int ACount)
    {
        for (int r = 0; r < ACount; ++r) {
            Ints.push_back(Key(r));
            Group100.push_back(Key(r) % 100);
            Group10000.push_back(Key(r + 7) % 10000);
            Words.push_back(Word(r));
        }
    }
    Variant GetValue(THandle AHandle, int AItem) override
    {
        const size_t r = static_cast<size_t>(AHandle);
        switch (AItem) {
        case siInt: return Variant(Ints[r]);
        case siGroup100: return Variant(Group100[r]);
        case siGroup10000: return Variant(Group10000[r]);
        default: return Variant(Words[r]);
        }
    }
    int GetRecordCount() override { return static_cast<int>(Ints.size()); }
    bool SupportsCompareInfo() override { return true; }
    bool GetInfoForCompare(THandle AHandle, int AItem, const uint8_t*& AData) override
    {
        const size_t r = static_cast<size_t>(AHandle);
        switch (AItem) {
        case siInt: AData = reinterpret_cast<const uint8_t*>(&Ints[r]); break;
        case siGroup100: AData = reinterpret_cast<const uint8_t*>(&Group100[r]); break;
        case siGroup10000: AData = reinterpret_cast<const uint8_t*>(&Group10000[r]); break;
        default: AData = reinterpret_cast<const uint8_t*>(&Words[r]); break;
        }
        return true;
    }
    std::vector<int> Ints, Group100, Group10000;
    std::vector<String> Words;
};

struct TSortInfoBench {
    explicit TSortInfoBench(int ACount) : Source(ACount)
    {
        BindItems(DC, Items, TSortInfoSource::siColumnCount, &Source, [](int i) {
            return i == TSortInfoSource::siWord ? cxValueTypeClass<TcxStringValueType>()
                                                : cxValueTypeClass<TcxIntegerValueType>();
        });
    }
    ~TSortInfoBench() { DC.SetCustomDataSource(nullptr); }
    TSortInfoSource Source;
    std::vector<std::unique_ptr<TItem0>> Items;
    TcxDataController DC{nullptr};
};

void BM_ProviderInfoSortInt(benchmark::State& State)
{
    TSortInfoBench b(static_cast<int>(State.range(0)));
    TimeSortAscending(State, b.DC, TSortInfoSource::siInt);
}

void BM_ProviderInfoGroupTwoLevels(benchmark::State& State)
{
    TSortInfoBench b(static_cast<int>(State.range(0)));
    TimeGroupTwoLevels(State, b.DC, TSortInfoSource::siGroup100, TSortInfoSource::siGroup10000);
}

// Words with regard to case: compared in place, as their type orders texts.
void BM_ProviderInfoSortText(benchmark::State& State)
{
    TSortInfoBench b(static_cast<int>(State.range(0)));
    TimeSortAscending(State, b.DC, TSortInfoSource::siWord);
}

void BM_StableSortText(benchmark::State& State)
{
    StableSortWords(State, [](const String& a, const String& b) { return a.compare(b) < 0; });
}

void BM_ProviderInfoSortTextCaseless(benchmark::State& State)
{
    TSortInfoBench b(static_cast<int>(State.range(0)));
    b.DC.SetOptions(b.DC.GetOptions() + dcoCaseInsensitive);
    TimeSortAscending(State, b.DC, TSortInfoSource::siWord);
}

template <typename TController>
void BM_ControllerFilterGreater(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchControllerOf<TController> b(n, {cxValueTypeClass<TcxIntegerValueType>()},
                                      [](int r, int) { return Variant(Key(r) % 1000); });
    TimeFilter(State, b.DC, b.Items[0].get(), ckGreater, Variant(499));
}

// The criteria benchmarks' table in a controller: its texts or its numbers,
// filtered by the same tests as their std::copy_if baselines.
void RunControllerFilter(benchmark::State& State, bool AText, TcxFilterConditionKind AKind, const Variant& AValue)
{
    const TTable& t = Table();
    TBenchController b(Records, {AText ? cxValueTypeClass<TcxStringValueType>() : cxValueTypeClass<TcxIntegerValueType>()},
                       [&](int r, int) { return AText ? t.TextValues[static_cast<size_t>(r)] : t.IntValues[static_cast<size_t>(r)]; });
    TcxDataFilterCriteria* filter = b.DC.GetFilter();
    filter->AddItem(filter->GetRoot(), b.Items[0].get(), AKind, AValue, "");
    for (auto _ : State) {
        State.PauseTiming();
        filter->SetActive(false);
        State.ResumeTiming();
        filter->SetActive(true);
    }
}

void BM_ControllerFilterLike(benchmark::State& State) { RunControllerFilter(State, true, ckLike, Variant("%abc%")); }
void BM_ControllerFilterIn(benchmark::State& State) { RunControllerFilter(State, false, ckInList, HundredValues()); }

// The median-of-three killer: an odd position i holds i, an even one k + i,
// and the second half holds 2, 4, 6, ... (1-based, k = n / 2).
int KillerValue(int APos, int ACount)
{
    const int k = ACount / 2, i = APos + 1;
    if (i <= k) return i % 2 ? i : k + i - 1;
    return 2 * (i - k);
}

// Growth of paths that must stay n log n or better: sorted, reversed and
// median-of-three-killer input.
void BM_SortOrdered(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    const int shape = static_cast<int>(State.range(1));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>()},
                       [&](int r, int) { return Variant(shape == 0 ? r : shape == 1 ? n - r : KillerValue(r, n)); });
    TimeSortAscending(State, b.DC);
}

// The filter keeps the first half, the last half or every other record.
void BM_FilterKeeps(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    const int shape = static_cast<int>(State.range(1));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>()}, [](int r, int) { return Variant(r); });
    for (auto _ : State) {
        b.DC.SetOnFilterRecord([&](TcxCustomDataController*, int r, bool& accept) {
            accept = shape == 0 ? r < n / 2 : shape == 1 ? r >= n / 2 : r % 2 == 0;
        });
        State.PauseTiming();
        b.DC.SetOnFilterRecord(nullptr);
        State.ResumeTiming();
    }
}

// Focusing every record by its index, sorted descending.
void BM_FocusEveryRecord(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>()}, [](int r, int) { return Variant(r); });
    b.DC.ChangeSorting(0, soDescending);
    for (auto _ : State)
        for (int r = 0; r < n; r += 10) b.DC.ChangeFocusedRecordIndex(r);
}

// Deleting a selection of every other record.
void BM_DeleteHalfSelected(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto b = std::make_unique<TBenchController>(n, std::vector<TcxValueTypeClass>{cxValueTypeClass<TcxIntegerValueType>()},
                                                    [](int r, int) { return Variant(r); });
        b->DC.SetMultiSelect(true);
        b->DC.BeginUpdate();
        for (int row = 0; row < n; row += 2) b->DC.ChangeRowSelection(row, true);
        b->DC.EndUpdate();
        State.ResumeTiming();
        b->DC.DeleteSelection();
        State.PauseTiming();
        b.reset();
        State.ResumeTiming();
    }
}

// Filling a column's filter drop-down with its distinct values, met in a
// scattered order.
void BM_FillFilterValueList(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>()}, [](int r, int) { return Variant(Key(r)); });
    std::unique_ptr<TcxFilterValueList> list(b.DC.GetFilter()->CreateValueList());
    // The list keeps its entries' and its work's room from one filling to
    // the next, as the floor keeps its keys' vector: both are timed with
    // their memory in hand, not with the fresh pages of a first use.
    static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
    for (auto _ : State) {
        static_cast<TcxDataFilterValueList*>(list.get())->Load(0);
        benchmark::DoNotOptimize(list->GetCount());
    }
}

// The floor of the same work: the same keys sorted and made distinct.
void BM_SortUniqueKeys(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    std::vector<int> keys(static_cast<size_t>(n));
    for (auto _ : State) {
        for (int r = 0; r < n; ++r) keys[static_cast<size_t>(r)] = Key(r);
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(std::unique(keys.begin(), keys.end()) - keys.begin());
    }
}

// ---- paths that must not grow faster than n log n ---------------------------------

struct TDBItem : TObject {};

// A dataset of ACount rows, ID = 10 i, bound to a controller that finds the
// dataset's current row by its key after every move.
struct TBoundWalk {
    explicit TBoundWalk(int ACount)
    {
        DataSet.GetFieldDefs()->Add("ID", ftInteger);
        DataSet.GetFieldDefs()->Add("Value", ftInteger);
        DataSet.CreateDataSet();
        for (int i = 0; i < ACount; ++i) DataSet.AppendRecord({Variant(i * 10), Variant(Key(i))});
        DataSet.First();
        for (const char* name : {"ID", "Value"}) {
            Items.push_back(std::make_unique<TDBItem>());
            DC.AddItem(Items.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, name);
        }
        Source.SetDataSet(&DataSet);
        DC.SetKeyFieldNames("ID");
        DC.SetDataSource(&Source);
    }
    ~TBoundWalk()
    {
        DC.SetDataSource(nullptr);
        Source.SetDataSet(nullptr);
    }
    TClientDataSet DataSet{nullptr};
    TDataSource Source{nullptr};
    std::vector<std::unique_ptr<TDBItem>> Items;
    TcxDBDataController DC{nullptr};
};

// (e) Every move of the dataset: the controller locates the new row by key.
void BM_KeyLocateEveryScroll(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBoundWalk w(n);
    for (auto _ : State) {
        State.PauseTiming();
        w.DataSet.First();
        State.ResumeTiming();
        while (!w.DataSet.GetEOF()) w.DataSet.Next();
    }
    if (w.DC.GetFocusedRecordIndex() != n - 1) State.SkipWithError("the focus did not follow the dataset");
}

// A data source whose records have ids, so that the controller keeps its
// view by key.
class TIdSource : public TIntSource {
public:
    using TIntSource::TIntSource;
    bool IsRecordIdSupported() override { return true; }
    Variant GetRecordId(THandle AHandle) override { return Variant(static_cast<int>(AHandle) * 3); }
};

// (e) The selection kept across a reload: every selected record's key is
// saved, then found again.
void BM_SaveRestoreSelection(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TIdSource source(n);
    TOneItemProvider p(&source);
    TcxDataController& dc = p.DC;
    dc.SetMultiSelect(true);
    dc.ChangeSorting(0, soDescending);
    dc.BeginUpdate();
    for (int row = 0; row < n; row += 2) dc.ChangeRowSelection(row, true);
    dc.EndUpdate();
    for (auto _ : State) {
        dc.BeginSaveViewState();
        dc.EndSaveViewState();
    }
    if (dc.GetSelectedCount() != (n + 1) / 2) State.SkipWithError("the selection was not kept");
}

// (e) Every record looked up by its handle, the lookup made afresh.
void BM_IndexOfEveryHandle(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TIntSource source(n);
    TOneItemProvider p(&source);
    TcxCustomDataProvider* provider = p.DC.GetProvider();
    for (auto _ : State) {
        provider->HandlesChanged();
        int found = 0;
        for (int h = n - 1; h >= 0; --h) found += provider->IndexOfHandle(h) == h;
        if (found != n) State.SkipWithError("a handle was not found");
    }
}

// (h) Rows under collapsed groups: two levels, every other first-level
// group expanded; every row is read with the row count asked each time,
// and every group's children are enumerated.
void BM_RowsUnderCollapsedGroups(benchmark::State& State)
{
    const int n = static_cast<int>(State.range(0));
    TBenchController b(n, {cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxIntegerValueType>()},
                       [n](int r, int c) { return Variant(c == 0 ? Key(r) % (n / 100) : Key(r + 7) % (n / 10)); });
    TcxDataControllerGroups* groups = b.DC.GetGroups();
    b.DC.BeginUpdate();
    groups->ChangeGrouping(0, 0);
    groups->ChangeGrouping(1, 1);
    b.DC.EndUpdate();
    groups->FullCollapse();
    for (int row = b.DC.GetRowCount() - 1; row >= 0; row -= 2) groups->ChangeExpanding(row, true, false);
    for (auto _ : State) {
        long long sum = 0;
        for (int row = 0; row < b.DC.GetRowCount(); ++row) {
            sum += b.DC.GetRowInfo(row).RecordIndex;
            sum += groups->GetDataGroupIndexByRowIndex(row);
        }
        for (int i = 0; i < groups->GetChildCount(-1); ++i) {
            const int group = groups->GetChildDataGroupIndex(-1, i);
            for (int j = 0; j < groups->GetChildCount(group); ++j) sum += groups->GetChildDataGroupIndex(group, j);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_KeyLocateEveryScroll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRestoreSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOfEveryHandle)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsUnderCollapsedGroups)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ControllerSortInt)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StableSortInt)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ControllerSortTextCaseless)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StableSortTextCaseless)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ControllerGroupTwoLevels)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StableSortTwoKeys)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ControllerFilterGreater<TcxDataController>)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ControllerFilterGreater<TValueFilterController>)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ControllerFilterLike)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ControllerFilterIn)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProviderSortInt)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProviderSortTextCaseless)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProviderGroupTwoLevels)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each provider filter runs right after its baseline, measured again under
// a name of its own: the machine's speed drifts over a whole run. The
// filters and their floors run for the default time, tens of runs each,
// rather than twice: two runs of a few milliseconds on a shared machine
// gave a floor that moved by half from one run to the next.
BENCHMARK(BM_CopyIfGreater)->Name("BM_CopyIfGreater:ProviderFilterGreater")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceFloor)->Arg(ftGreater)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderFilterGreater)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfContains)->Name("BM_CopyIfContains:ProviderFilterLike")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceFloor)->Arg(ftContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderFilterLike)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfContains)->Name("BM_CopyIfContains:ProviderFilterLikeKeptValues")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceFloor)->Arg(ftContainsKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderFilterLikeKeptValues)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfIn)->Name("BM_CopyIfIn:ProviderFilterIn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceFloor)->Arg(ftIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderFilterIn)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIfGreater)->Name("BM_CopyIfGreater:ProviderInPlaceFilterGreater")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderInPlaceFilterGreater)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyIfContains)->Name("BM_CopyIfContains:ProviderInPlaceFilterLike")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderInPlaceFilterLike)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyIfIn)->Name("BM_CopyIfIn:ProviderInPlaceFilterIn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProviderInPlaceFilterIn)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProviderFilterSourceOnly)
    ->Arg(scThousand)->Arg(scText)->Arg(scKeptTextValue)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ControllerSortFloatText)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StableSortFloatText)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProviderSortFloatText)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProviderInfoSortInt)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ProviderInfoGroupTwoLevels)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProviderInfoSortTextCaseless)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProviderInfoSortText)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StableSortText)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortOrdered)
    ->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Args({10000, 2})->Args({100000, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeeps)->Args({100000, 0})->Args({100000, 1})->Args({100000, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FocusEveryRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteHalfSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FillFilterValueList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortUniqueKeys)->Arg(1000000)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& T)
{
    auto ratio = [&](const char* A, const char* B) {
        if (T[B] > 0) std::cout << A << " / " << B << ": " << T[A] / T[B] << "\n";
    };
    ratio("BM_FilterGreater", "BM_CopyIfGreater");
    ratio("BM_FilterLike", "BM_CopyIfContains");
    ratio("BM_FilterIn", "BM_CopyIfIn");
    ratio("BM_FilterGreaterValues", "BM_CopyIfGreater");
    ratio("BM_FilterLikeValues", "BM_CopyIfContains");
    ratio("BM_FilterInValues", "BM_CopyIfIn");
    ratio("BM_LikeManyWildcards/100000", "BM_LikeManyWildcards/10000");
    ratio("BM_LikeContains/10000", "BM_FindContains/10000");
    ratio("BM_ControllerSortInt/1000000/iterations:2", "BM_StableSortInt/1000000/iterations:2");
    // Goal: within 2 of the keys made once.
    ratio("BM_ControllerSortTextCaseless/200000/iterations:1", "BM_StableSortTextCaseless/200000/iterations:1");
    ratio("BM_ControllerGroupTwoLevels/1000000/iterations:1", "BM_StableSortTwoKeys/1000000/iterations:1");
    ratio("BM_ControllerFilterGreater<TcxDataController>/1000000/iterations:2", "BM_CopyIfGreater");
    ratio("BM_ControllerFilterGreater<TValueFilterController>/1000000/iterations:2", "BM_CopyIfGreater");
    ratio("BM_ControllerFilterLike/iterations:2", "BM_CopyIfContains");
    ratio("BM_ControllerFilterIn/iterations:2", "BM_CopyIfIn");
    ratio("BM_SortOrdered/100000/0", "BM_SortOrdered/10000/0");
    ratio("BM_SortOrdered/100000/1", "BM_SortOrdered/10000/1");
    ratio("BM_SortOrdered/100000/2", "BM_SortOrdered/10000/2");
    ratio("BM_ProviderSortInt/1000000/iterations:2", "BM_StableSortInt/1000000/iterations:2");
    ratio("BM_ProviderInfoSortInt/1000000/iterations:2", "BM_StableSortInt/1000000/iterations:2");
    ratio("BM_ProviderInfoGroupTwoLevels/1000000/iterations:1", "BM_StableSortTwoKeys/1000000/iterations:1");
    ratio("BM_ProviderInfoSortTextCaseless/200000/iterations:1", "BM_StableSortTextCaseless/200000/iterations:1");
    ratio("BM_ProviderInfoSortText/200000/iterations:1", "BM_StableSortText/200000/iterations:1");
    ratio("BM_ControllerSortFloatText/200000/iterations:1", "BM_StableSortFloatText/200000/iterations:1");
    ratio("BM_FilterKeeps/100000/1", "BM_FilterKeeps/100000/0");
    ratio("BM_FilterKeeps/100000/2", "BM_FilterKeeps/100000/0");
    ratio("BM_FocusEveryRecord/100000", "BM_FocusEveryRecord/10000");
    ratio("BM_DeleteHalfSelected/100000/iterations:2", "BM_DeleteHalfSelected/10000/iterations:2");
    ratio("BM_FillFilterValueList/100000", "BM_FillFilterValueList/10000");
    ratio("BM_FillFilterValueList/1000000", "BM_FillFilterValueList/100000");
    ratio("BM_FillFilterValueList/1000000", "BM_SortUniqueKeys/1000000");
    ratio("BM_ProviderSortTextCaseless/200000/iterations:1", "BM_StableSortTextCaseless/200000/iterations:1");
    ratio("BM_ProviderSortFloatText/200000/iterations:1", "BM_StableSortFloatText/200000/iterations:1");
    ratio("BM_ProviderGroupTwoLevels/1000000/iterations:1", "BM_StableSortTwoKeys/1000000/iterations:1");
    ratio("BM_ProviderFilterGreater/1000000", "BM_CopyIfGreater:ProviderFilterGreater");
    ratio("BM_ProviderFilterLike/1000000", "BM_CopyIfContains:ProviderFilterLike");
    ratio("BM_ProviderFilterIn/1000000", "BM_CopyIfIn:ProviderFilterIn");
    // Against what the source alone costs with the same test (goal: within 1.5).
    ratio("BM_ProviderFilterGreater/1000000", "BM_SourceFloor/0");
    ratio("BM_ProviderFilterLike/1000000", "BM_SourceFloor/1");
    ratio("BM_ProviderFilterLikeKeptValues/1000000", "BM_SourceFloor/2");
    ratio("BM_ProviderFilterIn/1000000", "BM_SourceFloor/3");
    ratio("BM_ProviderInPlaceFilterGreater/iterations:2", "BM_CopyIfGreater:ProviderInPlaceFilterGreater");
    ratio("BM_ProviderInPlaceFilterLike/iterations:2", "BM_CopyIfContains:ProviderInPlaceFilterLike");
    ratio("BM_ProviderInPlaceFilterIn/iterations:2", "BM_CopyIfIn:ProviderInPlaceFilterIn");
    ratio("BM_ProviderFilterSourceOnly/5/iterations:2", "BM_CopyIfGreater");
    ratio("BM_ProviderFilterSourceOnly/6/iterations:2", "BM_CopyIfContains");
    ratio("BM_ProviderFilterLikeKeptValues/1000000", "BM_CopyIfContains:ProviderFilterLikeKeptValues");
    ratio("BM_ProviderFilterSourceOnly/7/iterations:2", "BM_CopyIfContains");
    ratio("BM_KeyLocateEveryScroll/100000", "BM_KeyLocateEveryScroll/10000");
    ratio("BM_SaveRestoreSelection/100000", "BM_SaveRestoreSelection/10000");
    ratio("BM_IndexOfEveryHandle/100000", "BM_IndexOfEveryHandle/10000");
    ratio("BM_RowsUnderCollapsedGroups/100000", "BM_RowsUnderCollapsedGroups/10000");
}

}  // namespace

int main(int argc, char** argv)
{
    Table();   // made before any benchmark is timed
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
