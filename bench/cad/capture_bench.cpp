// Automatic capture on the large map (100,000 contours of 200 vertices): the
// section line of the capture benchmarks (bench/support/ContourMap.h, three
// straight segments, 2.3 km) crossed by the command's own loop through
// automation by member name (the crossing rows of each segment, apart from
// writing them), against the same crossings and rows through the drawing
// stand-in's C++ calls, the stand-in's capture as bench/cadhost times it
// (IndexedCapture) and the box scan (bench/support/BoxScan.h), in one run. The command's loop runs through
// the local socket too, the drawing served by a thread of its own as the
// viewer serves it, against the same number of bare round trips.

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
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadIntersect.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"

using namespace benchsupport;

namespace {

const std::vector<TCadPoint>& kLine = kSectionLine;

struct TMap {
    std::shared_ptr<TAcadApplication> app = TAcadApplication::Create();
    String section;
    TMap()
    {
        auto d = MakeContourMap();
        auto line = std::make_unique<TCadPolyline>();
        for (const TCadPoint& p : kLine) line->Vertices.push_back({p.x, p.y, 0, 0, 0});
        section = d->Add(std::move(line))->Handle;
        app->OpenDrawing(std::move(d), "/maps/topo.dxf");
    }
    TCadDrawing& Drawing() const { return app->ActiveDocument()->Drawing(); }
};

TMap& Map()
{
    static TMap map;
    return map;
}

std::vector<TSectionInfo> Segments()
{
    std::vector<TSectionInfo> segments;
    double dist = 0;
    for (size_t i = 0; i + 1 < kLine.size(); ++i) {
        TSectionInfo s;
        s.StartX = kLine[i].x;
        s.StartY = kLine[i].y;
        s.EndX = kLine[i + 1].x;
        s.EndY = kLine[i + 1].y;
        s.SectionAngle = PointAzimuth(s.StartX, s.StartY, s.EndX, s.EndY);
        s.Angle = AzimuthToBearing(s.SectionAngle);
        s.StartDist = dist;
        dist += std::hypot(s.EndX - s.StartX, s.EndY - s.StartY);
        s.EndDist = dist;
        segments.push_back(s);
    }
    return segments;
}

// The main window whose capture command the benchmarks run, over the map's line.
TfrmMain* CaptureWindow()
{
    static TfrmMain* main = [] {
        StartControls();
        auto* m = new TfrmMain(nullptr);
        m->SectionSegments = Segments();
        m->labHandle = Map().section;
        return m;
    }();
    return main;
}

// The command's loop, each segment's crossings through the members by name.
void BM_CaptureByName(benchmark::State& State)
{
    TMap& map = Map();
    TfrmMain* main = CaptureWindow();
    const Variant doc(map.app->ActiveDocument());
    const Variant modelSpace = doc.Get("ModelSpace"), selectionSets = doc.Get("SelectionSets");
    size_t rows = 0;
    for (auto _ : State) {
        rows = 0;
        for (int i = 0; i < int(main->SectionSegments.size()); ++i)
            rows += main->CaptureSegment(i, modelSpace, selectionSets).size();
    }
    State.counters["rows"] = double(rows);
}
BENCHMARK(BM_CaptureByName)->Unit(benchmark::kMillisecond);

// The same crossings and rows through the stand-in's own calls.
void BM_CaptureCpp(benchmark::State& State)
{
    TMap& map = Map();
    const std::vector<TSectionInfo> segments = Segments();
    size_t rows = 0;
    for (auto _ : State) {
        std::vector<TSectionData> out;
        for (const TSectionInfo& s : segments) {
            TCadPolyline temp(true);
            temp.Vertices = {{s.StartX, s.StartY, 0, 0, 0}, {s.EndX, s.EndY, 0, 0, 0}};
            for (const auto& e : map.Drawing().SelectFence({{s.StartX, s.StartY, 0}, {s.EndX, s.EndY, 0}})) {
                if (e->Handle == map.section || e->Kind() != TCadEntityKind::Polyline) continue;
                const double z = static_cast<const TCadPolyline&>(*e).Elevation;
                temp.Elevation = z;
                for (const TCadPoint& p : IntersectEntities(temp, *e)) {
                    TSectionData d;
                    d.Handle = e->Handle;
                    d.Layer = e->Layer;
                    d.ObjectType = String(e->ObjectName()).substr(4);
                    d.PointType = "地形点";
                    d.X = RoundTo(p.x, -3);
                    d.Y = RoundTo(p.y, -3);
                    d.H = RoundTo(z + HightRevise, -3);
                    d.Dist = RoundTo(s.StartDist + std::hypot(d.X - s.StartX, d.Y - s.StartY) * DistRevise, -3);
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
BENCHMARK(BM_CaptureCpp)->Unit(benchmark::kMillisecond);

// The map's application object served on a socket by a thread that does
// nothing else, as the viewer's message loop serves it.
class TSocketServer {
public:
    TSocketServer()
        : FPath("/tmp/lorvane-capture-bench-" + std::to_string(getpid()) + ".sock"),
          FThread([this] {
              TRemoteServer server(Map().app, FPath);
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

TSocketServer& SocketServer()
{
    static TSocketServer server;
    return server;
}

// Calls one capture of the whole line makes through the socket.
int CaptureCalls = 0;

// The command's loop with the drawing in another thread, every call through the socket.
void BM_CaptureThroughSocket(benchmark::State& State)
{
    TfrmMain* main = CaptureWindow();
    const Variant app = RemoteConnect(SocketServer().Path(), "AutoCAD.Application");
    const Variant doc = app.Get("ActiveDocument");
    const Variant modelSpace = doc.Get("ModelSpace"), selectionSets = doc.Get("SelectionSets");
    size_t rows = 0;
    const int before = SocketServer().SettledCalls();
    for (auto _ : State) {
        rows = 0;
        for (int i = 0; i < int(main->SectionSegments.size()); ++i)
            rows += main->CaptureSegment(i, modelSpace, selectionSets).size();
    }
    CaptureCalls = static_cast<int>((SocketServer().SettledCalls() - before) / State.iterations());
    State.counters["rows"] = double(rows);
    State.counters["calls"] = double(CaptureCalls);
}
BENCHMARK(BM_CaptureThroughSocket)->Unit(benchmark::kMillisecond);

// As many calls as one capture makes, each a bare round trip of the cheapest
// property: the least the same conversation can cost when every call waits.
void BM_BareRoundTrips(benchmark::State& State)
{
    const Variant app = RemoteConnect(SocketServer().Path(), "AutoCAD.Application");
    const int calls = CaptureCalls > 0 ? CaptureCalls : 2000;
    for (auto _ : State)
        for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(app.Get("Version"));
    State.counters["calls"] = double(calls);
}
BENCHMARK(BM_BareRoundTrips)->Unit(benchmark::kMillisecond);

// The box scan (bench/support/BoxScan.h) over each segment of the line.
void BM_CaptureBoxScan(benchmark::State& State)
{
    TMap& map = Map();
    TBoxScan(map.Drawing(), map.section).Time(State, kLine);
}
BENCHMARK(BM_CaptureBoxScan)->Unit(benchmark::kMillisecond);

// The stand-in's capture as bench/cadhost/cadhost_bench.cpp times it.
void BM_CaptureIndexed(benchmark::State& State)
{
    TMap& map = Map();
    TimeIndexedCapture(State, map.Drawing(), kLine, map.section);
}
BENCHMARK(BM_CaptureIndexed)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double byName = Times["BM_CaptureByName"], cpp = Times["BM_CaptureCpp"];
    const double scan = Times["BM_CaptureBoxScan"];
    if (byName > 0 && cpp > 0) std::cout << "BM_CaptureByName: " << byName << " ms, " << byName / cpp << " x the C++ calls\n";
    const double socket = Times["BM_CaptureThroughSocket"], bare = Times["BM_BareRoundTrips"];
    if (socket > 0 && bare > 0)
        std::cout << "BM_CaptureThroughSocket: " << socket << " ms (goal: under 20), " << socket / bare
                  << " x as many bare round trips\n";
    for (const auto& [name, t] : {std::pair{"BM_CaptureByName", byName}, std::pair{"BM_CaptureCpp", cpp},
                                  std::pair{"BM_CaptureIndexed", Times["BM_CaptureIndexed"]}})
        if (t > 0 && scan > 0)
            std::cout << name << ": " << scan / t << " x faster than the box scan (goal: 10 on this map)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
