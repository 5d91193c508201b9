#pragma once
// What the grid benchmarks stand on: the controls and the user interface
// started, a borderless form of the size asked for, and a scratch database
// filled through sqlite3 and connected. Kept objects live from their first
// use until the program frees them in order before it ends.

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchDatabase.h"
#include "bench/support/BenchEnvironment.h"
#include "bench/support/RatioReporter.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "platform/win/MessageQueue.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridTableOptions.h"
#include "platform/rtl/SysUtils.h"
#include "ui/startup/UserInterface.h"

namespace gridbench {

struct TWorld : benchsupport::TBenchScratch {
    TDaoDatabase* Db = nullptr;
    TForm* Form = nullptr;
    // The database file, for a benchmark that fills a table again between runs.
    std::string Path;

    TWorld(const std::string& AName, int AWidth, int AHeight, const std::string& ASchema,
           const std::function<void(sqlite3*)>& AFill)
    {
        benchsupport::StartControlsWith({[] { SetProgramFolder(LORVANE_PROGRAM_DIR); }, StartUserInterface});
        Form = benchsupport::MakeForm(AWidth, AHeight);
        Form->Show();
        Path = benchsupport::MakeBenchDatabase(AName, ASchema, AFill, Folder);
        Owner = std::make_unique<TComponent>(nullptr);
        Db = new TDaoDatabase(Owner.get());
        Db->SetDatabase(Path);
        Db->SetDatabasePassword("pw");
        Db->Connect();
    }
    // The form and the grids on it go before the database they show.
    ~TWorld() { delete Form; }
    TDaoTable* OpenTable(const std::string& ATable)
    {
        auto* t = new TDaoTable(Owner.get());
        t->SetDatabase(Db);
        t->SetTableName(ATable);
        t->Open();
        return t;
    }
};

// A dataset table view over a table of the world's database, filling the
// form, with one column per field in order, AColumnWidth wide and captioned
// with the field's name. The caller sets what it measures, then Bind links
// the data.
struct TTableGrid {
    TDaoTable* Table = nullptr;
    TDataSource* Source = nullptr;
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;

    TTableGrid(TWorld& AWorld, const std::string& ATable, const std::vector<const char*>& AFields, int AColumnWidth)
    {
        Table = AWorld.OpenTable(ATable);
        Source = new TDataSource(AWorld.Owner.get());
        Source->SetDataSet(Table);
        Grid = new TcxGrid(AWorld.Form);
        Grid->SetParent(AWorld.Form);
        Grid->SetBounds(0, 0, AWorld.Form->GetClientWidth(), AWorld.Form->GetClientHeight());
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TcxGridDBTableView*>(Grid->CreateView(ClassOf<TcxGridDBTableView>()));
        level->SetGridView(View);
        for (const char* field : AFields) {
            auto* column = static_cast<TcxGridDBColumn*>(View->CreateColumn());
            column->GetDataBinding()->SetFieldName(field);
            column->SetCaption(field);
            column->SetWidth(AColumnWidth);
        }
        View->GetOptionsView()->SetIndicator(true);
    }
    TTableGrid(const TTableGrid&) = delete;
    TTableGrid& operator=(const TTableGrid&) = delete;
    ~TTableGrid()
    {
        delete Grid;
        delete Source;
        delete Table;
    }
    void Bind() { View->GetDataController()->SetDataSource(Source); }
    // The queue run paints every window left invalid.
    void Paint()
    {
        ProcessPendingMessages();
        Grid->Update();
        View->GetSite()->Update();
    }
};

template <typename T>
std::unique_ptr<T>& Kept()
{
    static std::unique_ptr<T> kept;
    return kept;
}

// The program's world, made on first use with its tables filled, and kept.
inline TWorld& KeptWorld(const std::string& AName, int AWidth, int AHeight, const std::function<std::string()>& ASchema,
                         const std::function<void(sqlite3*)>& AFill)
{
    if (!Kept<TWorld>()) Kept<TWorld>() = std::make_unique<TWorld>(AName, AWidth, AHeight, ASchema(), AFill);
    return *Kept<TWorld>();
}

// Everything made goes in order: what the benchmark kept (its grids first,
// then the world), then the user interface's shared objects. Left to the
// exit handlers, the shared editor repository was freed under grids still
// alive, which laid themselves out again over registries already gone.
inline void StopAll(const std::function<void()>& AFreeKept)
{
    AFreeKept();
    StopUserInterface();
    StopControls();
}

// A grid benchmark program: its world made, its benchmarks registered and
// run through the ratio reporter, then the kept grid (TGrid) and the world
// freed before the user interface stops.
template <typename TGrid>
int RunGridBenchmarks(int argc, char** argv, TWorld& (*AWorld)(), void (*ARegister)(),
                      benchsupport::TRatioReporter::TClock AClock, std::function<void(benchsupport::TTimes&)> APrint)
{
    AWorld();
    ARegister();
    benchsupport::TRatioReporter reporter(AClock, std::move(APrint));
    benchsupport::RunBenchmarks(argc, argv, reporter);
    StopAll([] {
        Kept<TGrid>().reset();
        Kept<TWorld>().reset();
    });
    return 0;
}

}  // namespace gridbench
