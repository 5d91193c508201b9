// Automatic capture on the large map (100,000 contours of 200 vertices): a
// section line of three straight segments, 2.3 km long, crossed by the
// command's own loop through automation by member name (the crossing rows of
// each segment, apart from writing them), against the same crossings through
// the drawing stand-in's C++ calls and against the box scan
// (bench/support/BoxScan.h), in one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "bench/support/BoxScan.h"
#include "bench/support/ContourMap.h"
#include "bench/support/RatioReporter.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadIntersect.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"

using namespace benchsupport;

namespace {

const std::vector<TCadPoint> kLine{kFrom, {900, 3300, 0}, {1600, 3950, 0}, kTo};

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

// The command's loop, each segment's crossings through the members by name.
void BM_CaptureByName(benchmark::State& State)
{
    TMap& map = Map();
    static TfrmMain* main = [] {
        StartControls();
        return new TfrmMain(nullptr);
    }();
    main->SectionSegments = Segments();
    main->labHandle = map.section;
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

// The box scan (bench/support/BoxScan.h) over each segment of the line.
void BM_CaptureBoxScan(benchmark::State& State)
{
    TMap& map = Map();
    const TBoxScan scan(map.Drawing(), map.section);
    std::vector<TCadPiece> line;
    for (size_t i = 0; i + 1 < kLine.size(); ++i)
        line.push_back(TCadPiece::Segment(kLine[i].x, kLine[i].y, kLine[i + 1].x, kLine[i + 1].y));
    TCadPolyline whole;
    for (const TCadPoint& p : kLine) whole.Vertices.push_back({p.x, p.y, 0, 0, 0});
    scan.Time(State, line, MergeTolerance(whole.Bounds()));
}
BENCHMARK(BM_CaptureBoxScan)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double byName = Times["BM_CaptureByName"], cpp = Times["BM_CaptureCpp"];
    const double scan = Times["BM_CaptureBoxScan"];
    if (byName > 0 && cpp > 0) std::cout << "BM_CaptureByName: " << byName << " ms, " << byName / cpp << " x the C++ calls\n";
    for (const auto& [name, t] : {std::pair{"BM_CaptureByName", byName}, std::pair{"BM_CaptureCpp", cpp}})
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
