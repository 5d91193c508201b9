// Automatic capture on two maps: the large map (argument 0: 100,000 contours
// of 200 vertices, bench/support/ContourMap.h, with the section line of the
// capture benchmarks, three straight segments, 2.3 km) and a volcano
// (argument 1: 161 contours of up to 6,300 vertices, bench/support/VolcanoMap.h,
// a section line of three pieces, 12.5 km, across it). The section line is
// crossed by the command's own loop through automation by member name (the
// crossing rows of each segment, apart from writing them), against the same
// crossings and rows through the drawing stand-in's C++ calls, the
// stand-in's capture as bench/cadhost times it (IndexedCapture) and the box
// scan (bench/support/BoxScan.h), in one run. The command's loop runs
// through the local socket too, the drawing served by a thread of its own as
// the viewer serves it, against the same number of bare round trips.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "bench/support/BoxScan.h"
#include "bench/support/ContourMap.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/VolcanoMap.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadIntersect.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "cad/SectionCapture.h"

using namespace benchsupport;

namespace {

constexpr int kMaps = 2;   // 0: the large contour map, 1: the volcano

const std::vector<TCadPoint>& Line(int Which) { return Which == 0 ? kSectionLine : kVolcanoSection; }

struct TMap {
    std::shared_ptr<TAcadApplication> app = TAcadApplication::Create();
    String section;
    explicit TMap(int Which)
    {
        std::unique_ptr<TCadDrawing> d;
        if (Which == 0) {
            d = MakeContourMap();
            auto line = std::make_unique<TCadPolyline>();
            for (const TCadPoint& p : kSectionLine) line->Vertices.push_back({p.x, p.y, 0});
            section = d->Add(std::move(line))->Handle;
        } else {
            d = MakeVolcanoMap(&section);
        }
        app->OpenDrawing(std::move(d), "/maps/topo.dxf");
    }
    TCadDrawing& Drawing() const { return app->ActiveDocument()->Drawing(); }
};

TMap& Map(int Which)
{
    static std::unique_ptr<TMap> maps[kMaps];
    if (!maps[Which]) maps[Which] = std::make_unique<TMap>(Which);
    return *maps[Which];
}

std::vector<TSectionInfo> Segments(int Which)
{
    const std::vector<TCadPoint>& line = Line(Which);
    std::vector<TSectionInfo> segments;
    double dist = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        TSectionInfo s;
        s.StartX = line[i].x;
        s.StartY = line[i].y;
        s.EndX = line[i + 1].x;
        s.EndY = line[i + 1].y;
        s.SectionAngle = PointAzimuth(s.StartX, s.StartY, s.EndX, s.EndY);
        s.Angle = AzimuthToBearing(s.SectionAngle, TPointPrecision{});
        s.StartDist = dist;
        dist += std::hypot(s.EndX - s.StartX, s.EndY - s.StartY);
        s.EndDist = dist;
        segments.push_back(s);
    }
    return segments;
}

// The main window whose capture command the benchmarks run, over a map's line.
TfrmMain* CaptureWindow(int Which)
{
    static TfrmMain* windows[kMaps] = {};
    if (!windows[Which]) {
        static const bool started = (StartControls(), true);
        (void)started;
        auto* m = new TfrmMain(nullptr);
        m->Capture->SectionSegments = Segments(Which);
        m->labHandle = Map(Which).section;
        windows[Which] = m;
    }
    return windows[Which];
}

// The command's loop, each segment's crossings through the members by name.
void BM_CaptureByName(benchmark::State& State)
{
    const int which = static_cast<int>(State.range(0));
    TMap& map = Map(which);
    TfrmMain* main = CaptureWindow(which);
    const Variant doc(map.app->ActiveDocument());
    const Variant modelSpace = doc.Get("ModelSpace"), selectionSets = doc.Get("SelectionSets");
    size_t rows = 0;
    for (auto _ : State) {
        rows = 0;
        for (int i = 0; i < int(main->Capture->SectionSegments.size()); ++i)
            rows += main->Capture->CaptureSegment(i, modelSpace, selectionSets).size();
    }
    State.counters["rows"] = double(rows);
}
BENCHMARK(BM_CaptureByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same crossings and rows through the stand-in's own calls.
void BM_CaptureCpp(benchmark::State& State)
{
    TMap& map = Map(static_cast<int>(State.range(0)));
    const std::vector<TSectionInfo> segments = Segments(static_cast<int>(State.range(0)));
    const TSetplotLayerValues Corrections;   // as the capture window's, which no map window has changed
    size_t rows = 0;
    for (auto _ : State) {
        std::vector<TSectionPoint> out;
        for (const TSectionInfo& s : segments) {
            TCadPolyline temp(true);
            temp.Vertices = {{s.StartX, s.StartY, 0}, {s.EndX, s.EndY, 0}};
            for (const auto& e : map.Drawing().SelectFence({{s.StartX, s.StartY, 0}, {s.EndX, s.EndY, 0}})) {
                if (e->Handle == map.section || e->Kind() != TCadEntityKind::Polyline) continue;
                const double z = static_cast<const TCadPolyline&>(*e).Elevation;
                temp.Elevation = z;
                for (const TCadPoint& p : IntersectEntities(temp, *e)) {
                    TSectionPoint d;
                    d.Handle = e->Handle;
                    d.Layer = e->Layer;
                    d.ObjectType = String(e->ObjectName()).substr(4);
                    d.PointType = "地形点";
                    d.X = RoundTo(p.x, -3);
                    d.Y = RoundTo(p.y, -3);
                    d.H = RoundTo(z + Corrections.HightRevise, -3);
                    const double along = std::hypot(d.X - s.StartX, d.Y - s.StartY);
                    d.Dist = RoundTo(s.StartDist + along * Corrections.DistRevise, -3);
                    d.SectionAngle = s.SectionAngle;
                    d.Angle = s.Angle;
                    out.push_back(d);
                }
            }
        }
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    State.counters["rows"] = double(rows);
}
BENCHMARK(BM_CaptureCpp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The map's application object served on a socket by a thread that does
// nothing else, as the viewer's message loop serves it.
class TSocketServer {
public:
    explicit TSocketServer(int Which)
        : FPath("/tmp/lorvane-capture-bench-" + std::to_string(getpid()) + "-" + std::to_string(Which) + ".sock"),
          FThread([this, Which] {
              TRemoteServer server(Map(Which).app, FPath, CadHostObjectMembers());
              FReady = true;
              while (!FStop) {
                  server.Poll(5);
                  FCalls = server.CallCount();
              }
          })
    {
        while (!FReady) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TSocketServer()
    {
        FStop = true;
        FThread.join();
    }
    const String& Path() const { return FPath; }
    // The calls answered so far, once the count has stopped moving.
    int SettledCalls() const
    {
        for (int last = -1;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (FCalls == last) return last;
            last = FCalls;
        }
    }

private:
    String FPath;
    std::atomic<bool> FReady{false}, FStop{false};
    std::atomic<int> FCalls{0};
    std::thread FThread;
};

TSocketServer& SocketServer(int Which)
{
    static std::unique_ptr<TSocketServer> servers[kMaps];
    if (!servers[Which]) servers[Which] = std::make_unique<TSocketServer>(Which);
    return *servers[Which];
}

// Calls one capture of each map's whole line makes through the socket, and
// how many times it waits for answers (a call whose answer is not read goes
// with the next one that waits).
int CaptureCalls[kMaps] = {};
int CaptureWaits[kMaps] = {};

// The command's loop with the drawing in another thread, every call through the socket.
void BM_CaptureThroughSocket(benchmark::State& State)
{
    const int which = static_cast<int>(State.range(0));
    TfrmMain* main = CaptureWindow(which);
    TSocketServer& server = SocketServer(which);
    const Variant app = RemoteConnect(server.Path(), "AutoCAD.Application");
    const Variant doc = app.Get("ActiveDocument");
    const Variant modelSpace = doc.Get("ModelSpace"), selectionSets = doc.Get("SelectionSets");
    size_t rows = 0;
    const int before = server.SettledCalls();
    const int64_t waitsBefore = RemoteWaitCount();
    for (auto _ : State) {
        rows = 0;
        for (int i = 0; i < int(main->Capture->SectionSegments.size()); ++i)
            rows += main->Capture->CaptureSegment(i, modelSpace, selectionSets).size();
    }
    CaptureWaits[which] = static_cast<int>((RemoteWaitCount() - waitsBefore) / State.iterations());
    CaptureCalls[which] = static_cast<int>((server.SettledCalls() - before) / State.iterations());
    State.counters["rows"] = double(rows);
    State.counters["calls"] = double(CaptureCalls[which]);
    State.counters["waits"] = double(CaptureWaits[which]);
}
BENCHMARK(BM_CaptureThroughSocket)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// As many bare round trips of the cheapest property as one capture makes
// calls (argument 0), and as it waits for answers (argument 1): the least
// the same conversation can cost when every call waits, and with its waits.
void BM_BareRoundTrips(benchmark::State& State)
{
    const int which = static_cast<int>(State.range(0));
    const bool waits = State.range(1) == 1;
    const Variant app = RemoteConnect(SocketServer(which).Path(), "AutoCAD.Application");
    const int* counted = waits ? CaptureWaits : CaptureCalls;
    const int calls = counted[which] > 0 ? counted[which] : 2000;
    for (auto _ : State)
        for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(app.Get("Version"));
    State.counters["calls"] = double(calls);
}
BENCHMARK(BM_BareRoundTrips)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The box scan (bench/support/BoxScan.h) over each segment of the line.
void BM_CaptureBoxScan(benchmark::State& State)
{
    const int which = static_cast<int>(State.range(0));
    TMap& map = Map(which);
    TBoxScan(map.Drawing(), map.section).Time(State, Line(which));
}
BENCHMARK(BM_CaptureBoxScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The stand-in's capture as bench/cadhost/cadhost_bench.cpp times it.
void BM_CaptureIndexed(benchmark::State& State)
{
    const int which = static_cast<int>(State.range(0));
    TMap& map = Map(which);
    TimeIndexedCapture(State, map.Drawing(), Line(which), map.section);
}
BENCHMARK(BM_CaptureIndexed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    for (int which = 0; which < kMaps; ++which) {
        const auto at = [&](const std::string& Name) { return benchsupport::RunTime(Times, Name + "/" + std::to_string(which)); };
        std::cout << (which == 0 ? "the large contour map (100,000 contours):\n" : "the volcano (161 contours):\n");
        const double byName = at("BM_CaptureByName"), cpp = at("BM_CaptureCpp"), scan = at("BM_CaptureBoxScan");
        if (byName > 0 && cpp > 0) std::cout << "  BM_CaptureByName: " << byName << " ms, " << byName / cpp << " x the C++ calls\n";
        const double socket = at("BM_CaptureThroughSocket");
        const double bare = benchsupport::RunTime(Times, "BM_BareRoundTrips/" + std::to_string(which) + "/0");
        const double bareWaits = benchsupport::RunTime(Times, "BM_BareRoundTrips/" + std::to_string(which) + "/1");
        if (socket > 0 && bare > 0)
            std::cout << "  BM_CaptureThroughSocket: " << socket << " ms (goal: under " << (which == 0 ? 20 : 10) << "), "
                      << socket / bare << " x as many bare round trips as it makes calls (" << CaptureCalls[which]
                      << ")\n";
        if (socket > 0 && bareWaits > 0)
            std::cout << "  BM_CaptureThroughSocket: " << socket / bareWaits
                      << " x as many bare round trips as it waits for answers (" << CaptureWaits[which] << ")\n";
        for (const auto& [name, t] : {std::pair{"BM_CaptureByName", byName}, std::pair{"BM_CaptureCpp", cpp},
                                      std::pair{"BM_CaptureIndexed", at("BM_CaptureIndexed")}})
            if (t > 0 && scan > 0)
                std::cout << "  " << name << ": " << scan / t << " x faster than the box scan (goal: "
                          << (which == 0 ? "10" : "1 or more") << ")\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
