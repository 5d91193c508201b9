// The viewer's status line on a large map: a mouse move over the window
// updates the cursor's coordinates at the bottom. On the 18 MB topographic
// map it is measured against the same update on an empty drawing, in one run
// (the goal: within 2x), and the whole window painted again on the map is
// shown beside it, as what a move would cost if it walked the drawing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "bench/support/RatioReporter.h"
#include "bench/support/TopographicMap.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {

// One viewer window at a time, over an empty drawing or the map.
struct TScene {
    explicit TScene(bool Map)
    {
        ResetWindowSystem();
        app = TAcadApplication::Create();
        if (Map) app->OpenDrawing(LoadDxf(benchsupport::TopographicMapFile()), benchsupport::TopographicMapFile());
        else app->NewDrawing();
        viewer = std::make_unique<TCadViewer>(app);
        viewer->Show();
        ProcessPendingMessages();
    }
    ~TScene()
    {
        viewer.reset();
        app->Revoke();
        ResetWindowSystem();
    }
    // The cursor moves by a pixel to and fro over the middle of the drawing.
    void Move(int Step)
    {
        POINT p{400 + (Step & 1), 300};
        ClientToScreen(viewer->Window(), &p);
        Input::MouseMove(p);
        ProcessPendingMessages();
    }
    std::shared_ptr<TAcadApplication> app;
    std::unique_ptr<TCadViewer> viewer;
};

void StatusLineUpdate(benchmark::State& State, bool Map)
{
    TScene scene(Map);
    int step = 0;
    for (auto _ : State) scene.Move(++step);
    State.counters["walks"] = scene.viewer->PicturesDrawn();
}
void BM_StatusLineEmpty(benchmark::State& State) { StatusLineUpdate(State, false); }
void BM_StatusLineMap(benchmark::State& State) { StatusLineUpdate(State, true); }

void BM_WholeWindowMap(benchmark::State& State)
{
    TScene scene(true);
    for (auto _ : State) {
        // What every move cost when a paint walked the whole drawing.
        scene.viewer->DrawingChanged();
        UpdateWindow(scene.viewer->Window());
    }
}

BENCHMARK(BM_StatusLineEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusLineMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeWindowMap)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double empty = Times["BM_StatusLineEmpty"], map = Times["BM_StatusLineMap"], whole = Times["BM_WholeWindowMap"];
    std::cout << "map file: " << FileSize(benchsupport::TopographicMapFile()) / 1e6 << " MB\n";
    if (empty > 0 && map > 0) std::cout << "status line on the map: " << map / empty << " x the same on an empty drawing\n";
    if (map > 0 && whole > 0) std::cout << "whole window on the map: " << whole * 1000 / map << " x a status line update\n";
}

}  // namespace

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    StartControls();
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    StopControls();
    std::remove(benchsupport::TopographicMapFile().c_str());
    return 0;
}
