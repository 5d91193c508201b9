// A lookup combo box over a 100,000-row client dataset (integer key, Chinese
// name). Each measure has its baseline in the same run, doing the dataset's
// share of the same work:
// - the first drop-down (rows loaded into the list's controller, the list
//   laid out and painted headless) against one walk of the dataset reading
//   both fields;
// - each key of a five-character prefix typed into the open list against one
//   case-insensitive partial Locate of the same text;
// - in grid mode, the text of a key already shown against one Locate by key.

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/foundation/Foundation.h"

namespace {

constexpr int RowCount = 100000;
// Only the row near the end starts with the typed letters, in another case.
constexpr int Target = RowCount - 10;
const char* const Typed = "qzxyw";

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation, StartTextEditors, StartValueEditors});
        Form = benchsupport::MakeForm(400, 300, false);
        Form->Show();
        Rows.GetFieldDefs()->Add("ID", ftInteger);
        Rows.GetFieldDefs()->Add("Name", ftString, 40);
        Rows.CreateDataSet();
        for (int i = 0; i < RowCount; ++i) {
            const std::string Name = i == Target ? "Qzxyw 粉质黏土 " + std::to_string(i) : "第" + std::to_string(i) + "层 粉质黏土";
            Rows.AppendRecord({Variant(int32_t(i)), Variant(String(Name))});
        }
        Rows.First();
        Source.SetDataSet(&Rows);
    }
    TForm* Form = nullptr;
    TClientDataSet Rows{nullptr};
    TDataSource Source{nullptr};
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

TcxLookupComboBox* NewCombo(bool GridMode)
{
    auto* Combo = new TcxLookupComboBox(Env().Form);
    Combo->SetParent(Env().Form);
    Combo->SetBounds(10, 10, 200, 21);
    TcxLookupComboBoxProperties* P = Combo->GetProperties();
    P->SetGridMode(GridMode);
    P->SetListSource(&Env().Source);
    P->SetKeyFieldNames("ID");
    P->SetListFieldNames("Name");
    return Combo;
}

void BM_WalkDataSet(benchmark::State& State)
{
    TClientDataSet& Rows = Env().Rows;
    // The fields are looked up once, as any walk written with care does.
    TField* Id = Rows.FieldByName("ID");
    TField* Name = Rows.FieldByName("Name");
    for (auto _ : State) {
        int64_t Sum = 0;
        size_t Length = 0;
        Rows.First();
        while (!Rows.GetEOF()) {
            Sum += Id->GetAsInteger();
            Length += Name->GetAsString().size();
            Rows.Next();
        }
        benchmark::DoNotOptimize(Sum);
        benchmark::DoNotOptimize(Length);
    }
}

// Binding the list, loading its rows, dropping it down and painting it.
void BM_LookupFirstDropDown(benchmark::State& State)
{
    for (auto _ : State) {
        auto* Combo = new TcxLookupComboBox(Env().Form);
        Combo->SetParent(Env().Form);
        Combo->SetBounds(10, 10, 200, 21);
        Combo->SetFocus();
        ProcessPendingMessages();
        TcxLookupComboBoxProperties* P = Combo->GetProperties();
        P->SetListSource(&Env().Source);
        P->SetKeyFieldNames("ID");
        P->SetListFieldNames("Name");
        Combo->SetDroppedDown(true);
        ProcessPendingMessages();
        UpdateWindow(P->GetGrid()->GetHandle());
        if (!Combo->GetDroppedDown() || P->GetGrid()->GetRowCount() != RowCount)
            State.SkipWithError("the list did not open with every row");
        State.PauseTiming();
        delete Combo;
        ProcessPendingMessages();
        State.ResumeTiming();
    }
}

void BM_LocatePrefix(benchmark::State& State)
{
    TClientDataSet& Rows = Env().Rows;
    for (auto _ : State) {
        Rows.First();
        if (!Rows.Locate("Name", Variant(String(Typed)), TLocateOptions{loCaseInsensitive, loPartialKey}))
            State.SkipWithError("the locate missed the row");
    }
}

// Five keys typed into the open list, each filtering it: the time is per key.
void BM_LookupKeystroke(benchmark::State& State)
{
    TcxLookupComboBox* Combo = NewCombo(false);
    Combo->SetFocus();
    ProcessPendingMessages();
    for (auto _ : State) {
        State.PauseTiming();
        Combo->SetDroppedDown(false);
        Combo->SetEditValue(Null());
        Combo->SetDroppedDown(true);
        ProcessPendingMessages();
        if (!Combo->GetDroppedDown()) State.SkipWithError("the list did not open");
        State.ResumeTiming();
        Input::Type(Typed);
        ProcessPendingMessages();
        if (VarToStr(Combo->LookupData()->GetCurrentKey()) != std::to_string(Target))
            State.SkipWithError("typing missed the row");
    }
    State.SetItemsProcessed(State.iterations() * 5);
    Combo->SetDroppedDown(false);
    ProcessPendingMessages();
    delete Combo;
}

void BM_LocateKey(benchmark::State& State)
{
    TClientDataSet& Rows = Env().Rows;
    for (auto _ : State) {
        Rows.First();
        if (!Rows.Locate("ID", Variant(int32_t(Target)), TLocateOptions())) State.SkipWithError("no such key");
    }
}

void BM_GridModeShownKeyText(benchmark::State& State)
{
    TcxLookupComboBox* Combo = NewCombo(true);
    TcxLookupComboBoxProperties* P = Combo->GetProperties();
    const Variant Key{int32_t(Target)};
    P->GetDisplayText(Key);
    for (auto _ : State) {
        String Text = P->GetDisplayText(Key);
        benchmark::DoNotOptimize(Text);
    }
    if (P->GetDisplayText(Key).rfind("Qzxyw", 0) != 0) State.SkipWithError("wrong text");
    delete Combo;
}

BENCHMARK(BM_WalkDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupFirstDropDown)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocatePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LocateKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridModeShownKeyText)->Unit(benchmark::kMicrosecond);

void PrintRatios(benchsupport::TTimes& T)
{
    const double Walk = T["BM_WalkDataSet"], Prefix = T["BM_LocatePrefix"], Key = T["BM_LocateKey"];
    if (Walk > 0) std::cout << "first drop-down / one walk: " << T["BM_LookupFirstDropDown/iterations:3"] / Walk << "\n";
    if (Prefix > 0)
        std::cout << "one key typed / one prefix Locate: " << T["BM_LookupKeystroke/iterations:3"] / 5 / Prefix << "\n";
    // The cached text is timed in microseconds, the Locate in milliseconds.
    if (T["BM_GridModeShownKeyText"] > 0)
        std::cout << "Locate by key / shown key's text: " << Key * 1000 / T["BM_GridModeShownKeyText"] << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    Env();
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
