// The borehole view and the borehole window as a person waits for them, in
// the running program over a project of its own, against the same rows read
// or written by the dataset components alone in the same run:
// - the view over 2,000 boreholes and 20,000 strata switched to (both
//   datasets opened, the grid loaded and painted) against walking both
//   tables once; one borehole's strata opened at 2,000 boreholes against
//   the same at 200;
// - the window on a borehole with 500 strata and 500 core runs opened (the
//   rows copied into the scratch tables, loaded, painted) and saved, each
//   against the same statements and table walks without the window.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/ProgramBlock.h"
#include "app/ProgramStart.h"
#include "app/dbMd.h"
#include "bench/app/BenchUser.h"
#include "bench/support/RatioReporter.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/UnitHistogramData.h"
#include "dao/DaoTable.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/db/Fields.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridRows.h"

namespace {

using benchapp::TBenchUser;

std::unique_ptr<TWindowDialogs> Dialogs;

// The program block's start on project Folder, the main window shown with it open.
void StartProgram(const String& Folder)
{
    Dialogs = benchapp::StartBenchProgram(Folder);
    benchapp::ShowWithProjectOpen();
}

void StopProgram() { benchapp::StopBenchProgram(Dialogs); }

// A project of Holes boreholes, each with Strata strata and Runs core runs,
// made once per process through the program's own database; the program
// then runs on it, its main window on the section view.
void StartOnProject(int Holes, int Strata, int Runs)
{
    static TBenchUser user("boreholes");
    const String name = "钻孔" + IntToStr(Holes) + "x" + IntToStr(Strata) + "x" + IntToStr(Runs);
    const bool made = DirectoryExists(ProjectsFolder() + name);
    const String folder = made ? ProjectsFolder() + name : TBenchUser::MakeProject(name);
    StartProgram(folder);
    if (made) return;
    InTransaction(frmMain->dbMd->DB, [&] {
        TDaoTable& q = *frmMain->dbQuery;
        for (int h = 1; h <= Holes; ++h) {
            const String n = SqlText("ZK" + IntToStr(h));
            q.ExecSQL("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater, HaveRock, Bedrock) "
                      "Values (" + n + ", 300, 50, \"1:100\", \"110 50\", \"干孔\", False, 0)");
            for (int s = 1; s <= Strata; ++s)
                q.ExecSQL("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName, DepthSpace) Values (" + n +
                          ", \"mlQ4\", " + FloatToStr(50.0 * s / Strata) + ", \"粘土\", " + FloatToStr(50.0 / Strata) + ")");
            for (int r = 1; r <= Runs; ++r)
                q.ExecSQL("Insert Into dbRQD (ZKNumber, Depth, DrillCoreLength, RQDLength) Values (" + n + ", " +
                          FloatToStr(50.0 * r / Runs) + ", 0.08, 0.06)");
        }
    });
    Reread(*frmMain->dbMd->dbBasic);
}

// Every value of every row, read as text as a grid reads it.
int WalkRows(TDataSet& Table)
{
    int rows = 0;
    for (Table.First(); !Table.GetEOF(); Table.Next(), ++rows)
        for (int f = 0; f < Table.GetFieldCount(); ++f) benchmark::DoNotOptimize(Table.Fields(f)->GetDisplayText());
    return rows;
}

// A dataset over the project database that no control shows.
std::unique_ptr<TDaoTable> PlainTable(const String& TableName, const String& Sql)
{
    auto t = std::make_unique<TDaoTable>(nullptr);
    t->SetDatabase(frmMain->dbMd->DB);
    if (!TableName.empty()) t->SetTableName(TableName);
    else t->SetSQLText(Sql);
    return t;
}

void ShowSectionView()
{
    frmMain->mnuViewSectionClick(nullptr);
    frmMain->dbMd->dbBasic->Close();
    frmMain->dbMd->QueryBedInfo->Close();
    ProcessPendingMessages();
}

// ---- the view ---------------------------------------------------------------------------------

void BM_ViewOpened(benchmark::State& State)
{
    StartOnProject(static_cast<int>(State.range(0)), 10, 0);
    ShowSectionView();
    for (auto _ : State) {
        frmMain->mnuViewHistogramClick(nullptr);
        ProcessPendingMessages();
        State.PauseTiming();
        if (frmMain->Boreholes->cxGrid2DBTableView1->GetDataController()->GetRecordCount() != State.range(0)) std::abort();
        ShowSectionView();
        State.ResumeTiming();
    }
    StopProgram();
}
BENCHMARK(BM_ViewOpened)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BothTablesWalked(benchmark::State& State)
{
    StartOnProject(static_cast<int>(State.range(0)), 10, 0);
    ShowSectionView();
    for (auto _ : State) {
        auto holes = PlainTable("Histogram", "");
        auto strata = PlainTable("", "Select * from dbBedinfo");
        holes->Open();
        strata->Open();
        if (WalkRows(*holes) + WalkRows(*strata) != State.range(0) * 11) std::abort();
    }
    StopProgram();
}
BENCHMARK(BM_BothTablesWalked)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One borehole's strata opened beneath it (and painted), a different
// borehole each time so that nothing opened before is reused.
void BM_StrataOpened(benchmark::State& State)
{
    StartOnProject(static_cast<int>(State.range(0)), 10, 0);
    frmMain->mnuViewHistogramClick(nullptr);
    ProcessPendingMessages();
    TcxGridViewData* rows = frmMain->Boreholes->cxGrid2DBTableView1->GetViewData();
    int next = 0;
    for (auto _ : State) {
        TcxCustomGridRecord* row = rows->GetRecordAt(next);
        row->SetExpanded(true);
        ProcessPendingMessages();
        State.PauseTiming();
        if (!row->GetExpanded()) std::abort();
        row->SetExpanded(false);
        ProcessPendingMessages();
        next = (next + 1) % 100;
        State.ResumeTiming();
    }
    StopProgram();
}
BENCHMARK(BM_StrataOpened)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(40);

// ---- the window -------------------------------------------------------------------------------

constexpr int WindowRows = 500;

// The edit command on the one borehole: the hook sees the window once it
// has taken the focus (its tables open) and painted, and then Work runs in it.
void EditBorehole(const std::function<void(TfrmHistogramData&)>& Work)
{
    SetModalHook([&](const TModalLoopInfo& info) {
        auto* w = dynamic_cast<TfrmHistogramData*>(TWinControl::FindControl(info.Window));
        if (!w) return int(IDNO);
        ProcessPendingMessages();
        Work(*w);
        return int(mrCancel);
    });
    frmMain->mnuHistogramEditClick(nullptr);
    SetModalHook(nullptr);
}

void StartOnBigBorehole()
{
    StartOnProject(1, WindowRows, WindowRows);
    frmMain->mnuViewHistogramClick(nullptr);
    ProcessPendingMessages();
}

void BM_WindowOpened(benchmark::State& State)
{
    StartOnBigBorehole();
    for (auto _ : State) {
        // The close (tables closed, the strata query opened again) is not the opening's.
        EditBorehole([&](TfrmHistogramData& w) {
            State.PauseTiming();
            if (w.cxGridBedInfoView->GetDataController()->GetRecordCount() != WindowRows) std::abort();
        });
        State.ResumeTiming();
    }
    StopProgram();
}
BENCHMARK(BM_WindowOpened)->Unit(benchmark::kMillisecond)->Iterations(5);

const char* const ScratchTables[] = {"dbBedInfoEdit", "dbHydrologyEdit", "dbRQDEdit", "dbSampleEdit", "dbSPTEdit"};

// What the command and the window do to the database for the opening:
// the scratch tables emptied and filled, then each opened and read.
void BM_OpeningStatementsAlone(benchmark::State& State)
{
    StartOnBigBorehole();
    for (auto _ : State) {
        CopyBoreholeToScratch(*frmMain->dbQuery, "ZK1");
        int rows = 0;
        for (const char* table : ScratchTables) {
            auto t = PlainTable(table, "");
            t->Open();
            rows += WalkRows(*t);
        }
        if (rows != 2 * WindowRows) std::abort();
    }
    StopProgram();
}
BENCHMARK(BM_OpeningStatementsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// The save button pressed on a changed borehole, inside the open window.
void BM_WindowSaved(benchmark::State& State)
{
    StartOnBigBorehole();
    for (auto _ : State) {
        State.PauseTiming();
        EditBorehole([&](TfrmHistogramData& w) {
            w.SetSaveEnabled(true);
            State.ResumeTiming();
            w.tbutSave->Click();
            State.PauseTiming();
            if (w.tbutSave->GetEnabled()) std::abort();   // the save failed
        });
        State.ResumeTiming();
    }
    StopProgram();
}
BENCHMARK(BM_WindowSaved)->Unit(benchmark::kMillisecond)->Iterations(5);

// The save's work without the window: the header row written, each scratch
// stratum given its thickness, and the detail rows replaced by the scratch
// rows, in one transaction.
void BM_SavingStatementsAlone(benchmark::State& State)
{
    StartOnBigBorehole();
    // The scratch rows the window would hold.
    EditBorehole([](TfrmHistogramData&) {});
    for (auto _ : State) {
        InTransaction(frmMain->dbMd->DB, [&] {
            TDaoTable& b = *frmMain->dbMd->dbBasic;
            b.First();
            b.Edit();
            b.FieldByName("Altitude")->SetAsFloat(300);
            b.Post();
            SetScratchThicknesses(frmMain->dbMd->DB);
            StoreScratchRows(*frmMain->dbQuery, "ZK1");
        });
    }
    if (RowCount(frmMain->dbMd->DB, "Select * From dbBedInfo") != WindowRows) std::abort();
    StopProgram();
}
BENCHMARK(BM_SavingStatementsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintRatio(const char* What, double Measured, double Baseline, double Goal)
{
    if (Measured <= 0 || Baseline <= 0) return;
    std::printf("%-58s %8.2f ms against %8.2f ms: %.2fx (goal %.1fx)\n", What, Measured, Baseline, Measured / Baseline,
                Goal);
}

void PrintRatios(benchsupport::TTimes& T)
{
    std::printf("\n");
    PrintRatio("view opened against both tables walked (2,000 boreholes)", T["BM_ViewOpened/2000/iterations:5"],
               T["BM_BothTablesWalked/2000/iterations:5"], 1.5);
    PrintRatio("strata opened at 2,000 boreholes against at 200", T["BM_StrataOpened/2000/iterations:40"],
               T["BM_StrataOpened/200/iterations:40"], 1.2);
    PrintRatio("window opened against its statements alone", T["BM_WindowOpened/iterations:5"],
               T["BM_OpeningStatementsAlone/iterations:5"], 2);
    PrintRatio("window saved against its statements alone", T["BM_WindowSaved/iterations:5"],
               T["BM_SavingStatementsAlone/iterations:5"], 2);
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
