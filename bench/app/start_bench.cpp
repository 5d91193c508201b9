// The program's start as a person waits for it: the libraries started, the
// main window with its menus, navigation bar and section view made, the
// correction-table windows, the splash painted, the dialogs made, the window
// shown, a project opened through the project command and everything
// painted; against the same process making an empty form, showing it and
// painting it. Both run headless on the same window system; the display's
// own round trips are not in either.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ProgramBlock.h"
#include "app/ProgramStart.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "bench/app/BenchUser.h"
#include "bench/support/RatioReporter.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {

using benchapp::TBenchDialogs;
using benchapp::TBenchUser;

// One project made by the program's own rules.
TBenchUser& User()
{
    static TBenchUser user("start");
    static const String project = TBenchUser::MakeProject("基准工程");
    return user;
}

std::unique_ptr<TWindowDialogs> Dialogs;

// The program block's start, up to the main window painted with the project open.
void StartProgram()
{
    Dialogs = benchapp::StartBenchProgram(ProjectsFolder() + "基准工程");
    benchapp::ShowWithProjectOpen();
}

void StopProgram() { benchapp::StopBenchProgram(Dialogs); }

void BM_ProgramStart(benchmark::State& State)
{
    User();
    for (auto _ : State) {
        StartProgram();
        State.PauseTiming();
        StopProgram();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: an empty form made, shown and painted, in the same process
// with the same libraries started.
void BM_EmptyForm(benchmark::State& State)
{
    User();
    StartProgramLibrary();
    for (auto _ : State) {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 1024, 768);
        form->Show();
        ProcessPendingMessages();
        State.PauseTiming();
        delete form;
        ProcessPendingMessages();
        State.ResumeTiming();
    }
    StopProgramLibrary();
    ResetWindowSystem();
}
BENCHMARK(BM_EmptyForm)->Unit(benchmark::kMillisecond)->Iterations(50);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double start = Times["BM_ProgramStart/iterations:5"], empty = Times["BM_EmptyForm/iterations:50"];
    if (start <= 0 || empty <= 0) return;
    std::printf("\nstart to the main window painted with a project open: %.1f ms\n", start);
    std::printf("an empty form made and painted:                       %.2f ms\n", empty);
    std::printf("ratio: %.1fx (a person's goal: the start under 1000 ms)\n", start / empty);
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
