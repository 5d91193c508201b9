// A combo box of 100,000 items: a five-character prefix typed through posted
// keys into the open list, found only near the end (one locate per key); the
// list reopened; the first opening of a new combo and its first key. Baseline
// in the same run: one plain case-insensitive prefix scan over the same texts
// held in a std::vector<std::string>, finding the same item.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/foundation/Foundation.h"

namespace {

constexpr int ItemCount = 100000;
// Only the item near the end starts with the typed letters, in another case.
constexpr int Target = ItemCount - 10;
const char* const Typed = "qzxyw";

std::string ItemText(int i)
{
    if (i == Target) return "Qzxyw 粉质黏土 " + std::to_string(i);
    return "第" + std::to_string(i) + "层 粉质黏土";
}

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int i = 0; i < ItemCount; ++i) t.push_back(ItemText(i));
        return t;
    }();
    return texts;
}

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation, StartTextEditors});
        Form = benchsupport::MakeForm(400, 300, false);
        Form->Show();
    }
    TForm* Form = nullptr;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

TcxComboBox* NewCombo()
{
    auto* combo = new TcxComboBox(Env().Form);
    combo->SetParent(Env().Form);
    combo->SetBounds(10, 10, 160, 21);
    TStringList* items = combo->GetProperties()->GetItems();
    items->BeginUpdate();
    for (const std::string& t : Texts()) items->Add(t);
    items->EndUpdate();
    combo->SetFocus();
    ProcessPendingMessages();
    return combo;
}

// The baseline: one case-insensitive prefix scan, ASCII letters folded.
int PlainScan(const std::vector<std::string>& Items, const std::string& Prefix)
{
    const size_t n = Prefix.size();
    for (size_t i = 0; i < Items.size(); ++i) {
        const std::string& s = Items[i];
        if (s.size() < n) continue;
        size_t k = 0;
        while (k < n) {
            unsigned char a = static_cast<unsigned char>(s[k]), b = static_cast<unsigned char>(Prefix[k]);
            if (a >= 'A' && a <= 'Z') a += 32;
            if (b >= 'A' && b <= 'Z') b += 32;
            if (a != b) break;
            ++k;
        }
        if (k == n) return static_cast<int>(i);
    }
    return -1;
}

void BM_PlainPrefixScan(benchmark::State& State)
{
    const std::vector<std::string>& items = Texts();
    for (auto _ : State) {
        const int found = PlainScan(items, Typed);
        if (found != Target) State.SkipWithError("the scan missed the item");
        benchmark::DoNotOptimize(found);
    }
}

// Five keys posted into the open list and handled: the time is per key.
void BM_ComboTypesPrefix(benchmark::State& State)
{
    TcxComboBox* combo = NewCombo();
    // The first locate folds the items once; the keys after it are timed.
    Input::Type(Typed);
    ProcessPendingMessages();
    for (auto _ : State) {
        State.PauseTiming();
        combo->SetDroppedDown(false);
        combo->SetItemIndex(-1);
        combo->SetText("");
        combo->SetDroppedDown(true);
        ProcessPendingMessages();
        if (!combo->GetDroppedDown()) State.SkipWithError("the list did not open");
        State.ResumeTiming();
        Input::Type(Typed);
        ProcessPendingMessages();
        if (combo->GetItemIndex() != Target) State.SkipWithError("typing missed the item");
    }
    State.SetItemsProcessed(State.iterations() * 5);
    delete combo;
}

void BM_ComboReopens(benchmark::State& State)
{
    TcxComboBox* combo = NewCombo();
    combo->SetDroppedDown(true);
    ProcessPendingMessages();
    combo->SetDroppedDown(false);
    ProcessPendingMessages();
    for (auto _ : State) {
        combo->SetDroppedDown(true);
        ProcessPendingMessages();
        if (!combo->GetDroppedDown()) State.SkipWithError("the list did not open");
        State.PauseTiming();
        combo->SetDroppedDown(false);
        ProcessPendingMessages();
        State.ResumeTiming();
    }
    delete combo;
}

void BM_ComboFirstOpening(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        TcxComboBox* combo = NewCombo();
        State.ResumeTiming();
        combo->SetDroppedDown(true);
        ProcessPendingMessages();
        if (!combo->GetDroppedDown()) State.SkipWithError("the list did not open");
        State.PauseTiming();
        delete combo;
        ProcessPendingMessages();
        State.ResumeTiming();
    }
}

// The first key typed into a new combo, which folds the items for locating.
void BM_ComboFirstTyping(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        TcxComboBox* combo = NewCombo();
        combo->GetProperties()->ImmediateDropDown = false;
        State.ResumeTiming();
        Input::Type(String(Typed, 1));
        ProcessPendingMessages();
        State.PauseTiming();
        delete combo;
        ProcessPendingMessages();
        State.ResumeTiming();
    }
}

BENCHMARK(BM_PlainPrefixScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComboTypesPrefix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComboReopens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComboFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComboFirstTyping)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatios(benchsupport::TTimes& T)
{
    const double scan = T["BM_PlainPrefixScan"];
    if (scan <= 0) return;
    std::cout << "per key typed / plain scan: " << T["BM_ComboTypesPrefix"] / 5 / scan << "\n";
    std::cout << "reopening / plain scan: " << T["BM_ComboReopens"] / scan << "\n";
    std::cout << "first opening: " << T["BM_ComboFirstOpening/iterations:3"] << " ms\n";
    std::cout << "first typing (folds the items): " << T["BM_ComboFirstTyping/iterations:3"] << " ms\n";
}

}  // namespace

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    Texts();
    Env();
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
