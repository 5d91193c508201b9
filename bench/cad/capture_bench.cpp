// Automatic capture on the large map (100,000 contours of 200 vertices): a
// section line of three straight segments, 2.3 km long, crossed by the
// command's own loop through automation by member name (the crossing rows of
// each segment, apart from writing them), against the same crossings through
// the drawing stand-in's C++ calls and against brute force over every
// segment of every contour, in one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>

#include "app/Shared.h"
#include "app/UnitMain.h"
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

// Every segment of every contour against every segment of the line, each
// rejected by its box before the exact test.
void BM_CaptureBruteForce(benchmark::State& State)
{
    TMap& map = Map();
    std::vector<const TCadPolyline*> all;
    for (const auto& e : map.Drawing().ModelSpace())
        if (e->Handle != map.section) all.push_back(static_cast<const TCadPolyline*>(e.get()));
    std::vector<TCadPiece> line;
    for (size_t i = 0; i + 1 < kLine.size(); ++i)
        line.push_back(TCadPiece::Segment(kLine[i].x, kLine[i].y, kLine[i + 1].x, kLine[i + 1].y));
    TCadPolyline whole;
    for (const TCadPoint& p : kLine) whole.Vertices.push_back({p.x, p.y, 0, 0, 0});
    const double eps = MergeTolerance(whole.Bounds());
    std::vector<TCadHit> hits;
    for (auto _ : State) {
        hits.clear();
        for (const TCadPiece& piece : line) {
            const TCadBox box = piece.Box();
            for (const TCadPolyline* p : all) {
                const auto& v = p->Vertices;
                for (size_t i = 0, n = v.size(); i < n; ++i) {
                    const TCadVertex& a = v[i];
                    const TCadVertex& b = v[(i + 1) % n];
                    if (std::max(a.x, b.x) < box.minx || std::min(a.x, b.x) > box.maxx ||
                        std::max(a.y, b.y) < box.miny || std::min(a.y, b.y) > box.maxy)
                        continue;
                    IntersectPieces(piece, TCadPiece::Bulged(a.x, a.y, b.x, b.y, a.Bulge), eps, hits);
                }
            }
        }
        benchmark::DoNotOptimize(hits.data());
    }
    State.counters["crossings"] = double(hits.size());
}
BENCHMARK(BM_CaptureBruteForce)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double byName = Times["BM_CaptureByName"], cpp = Times["BM_CaptureCpp"];
    const double brute = Times["BM_CaptureBruteForce"];
    if (byName > 0 && cpp > 0) std::cout << "BM_CaptureByName: " << byName << " ms, " << byName / cpp << " x the C++ calls\n";
    if (byName > 0 && brute > 0)
        std::cout << "BM_CaptureByName: " << brute / byName << " x faster than brute force\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
