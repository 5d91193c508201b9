// The section drawing of a 5,000-point section with stakes and a borehole:
// from the plot copy of the points to the finished drawing, made from the
// section template through automation by member name and saved as DXF by
// the drawing stand-in, against writing the same entities (and the blocks
// they insert) with dxflib directly, in one run.

#include <benchmark/benchmark.h>

#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>

#include "bench/support/RatioReporter.h"
#include "cad/SectionSheet.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/rtl/SysUtils.h"

namespace {

const String kTemplate = String(LORVANE_BIN_DIR_TEXT) + "/dwt/Lorvane.dwt";
constexpr int kPoints = 5000;

// A section 5 km long at 1:1000 along and 1:200 across, a point a metre,
// turning twice, with one borehole of six strata in its middle.
const TPlotData& Data()
{
    static const TPlotData data = [] {
        TPlotData d;
        d.Settings.ScaleX = "1:1000";
        d.Settings.ScaleY = "1:200";
        d.Settings.DimTextSpaceL = 100;
        d.Settings.PlotZKRQD = d.Settings.PlotZKTest = d.Settings.PlotStake = true;
        d.Settings.DipDirection = 178;
        d.Settings.DipAngle = 20;
        d.Settings.LeftStartStake = 1000;
        d.SectionName = "工程地质剖面图";
        d.SectionNumber = "1";
        d.FactorH = 1;
        d.FactorV = 5;
        d.Base = 90;
        double highest = 0;
        for (int i = 0; i < kPoints; ++i) {
            const double angle = i < 2000 ? 60 : i < 3500 ? 95 : 130;
            TPlotRow r;
            r.ID = i + 1;
            r.PointType = i == 0 ? "起点" : i == kPoints - 1 ? "终点" : (i == 2000 || i == 3500) ? "转点" : "地形点";
            r.X = 1000 + i;
            r.Y = 2000 + 0.3 * i;
            r.H = 120 + 15 * std::sin(i / 300.0) + 3 * std::sin(i / 17.0);
            r.Dist = i;
            r.SectionAngle = angle;
            r.Angle = AzimuthToBearing(angle);
            highest = std::max(highest, r.H);
            d.Rows.push_back(r);
        }
        d.Rows[2500].PointType = "钻孔位置";
        d.Rows[2500].Memo = "ZK1";
        d.Range = int(std::nearbyint(highest)) - d.Base;
        d.Total = kPoints - 1;
        d.Segments = {{AzimuthToBearing(60), 60, 0, 0, 0, 0, 0, 0, 2000},
                      {AzimuthToBearing(95), 95, 0, 0, 0, 0, 2000, 0, 3500},
                      {AzimuthToBearing(130), 130, 0, 0, 0, 0, 3500, 0, kPoints - 1}};
        TBoreholeLog hole;
        hole.Header.ZKNumber = "ZK1";
        hole.Header.Depth = 30;   // no collar elevation: it stands on its profile point
        hole.Header.Groundwater = "3.5";
        hole.Header.Bedrock = 8;
        hole.Header.XXX = 6;
        hole.Header.XX = 9;
        hole.Header.X = 14;
        for (int k = 1; k <= 6; ++k) hole.Strata.push_back({"Q4", 5.0 * k, "粘土", 0, ""});
        for (int k = 0; k <= 10; ++k) hole.CoreRuns.push_back({8 + 2.0 * k, 2, 1.5});
        hole.Hydrology = {{10, 15, "q=2.5(Lu)", "压水试验"}, {15, 20, "1.2e-4", "注水试验"}};
        hole.Samples = {{3, "土样"}, {12, "岩样"}};
        d.Boreholes.emplace("ZK1", hole);
        d.CustomRows = {{"地层代号", 10, true}, {"岩性描述", 15, true}};
        return d;
    }();
    return data;
}

String Scratch(const char* Name) { return "/tmp/lorvane_section_bench_" + String(Name) + ".dxf"; }

// The program's way: a new drawing from the template, every step by member
// name, then saved by the drawing stand-in.
void BM_SectionDrawing(benchmark::State& State)
{
    const TPlotData& data = Data();
    size_t entities = 0;
    for (auto _ : State) {
        auto app = TAcadApplication::Create();
        Variant application(app);
        application.Get("Documents").Call("Add", {kTemplate});
        Variant doc = application.Get("ActiveDocument");
        TSectionSheet sheet(doc);
        DrawSection(sheet, data);
        app->ActiveDocument()->SaveAs(Scratch("drawn"));
        entities = app->ActiveDocument()->Drawing().Count();
    }
    State.counters["entities"] = double(entities);
}
BENCHMARK(BM_SectionDrawing)->Unit(benchmark::kMillisecond);

// The floor: the finished drawing's entities and the template's blocks
// written with dxflib, their texts in the drawing's code page (each text
// converted once, before the timing: only the writing is measured).
std::string Gbk(const String& Text)
{
    static std::map<String, std::string> converted;
    auto it = converted.find(Text);
    if (it == converted.end()) it = converted.emplace(Text, Utf8ToGbk(Text)).first;
    return it->second;
}

void WriteEntity(DL_Dxf& Dxf, DL_WriterA& W, const TCadEntity& E)
{
    const DL_Attributes a(Gbk(E.Layer), 256, 0, "BYLAYER", 1.0);
    switch (E.Kind()) {
    case TCadEntityKind::Line: {
        const auto& l = static_cast<const TCadLine&>(E);
        Dxf.writeLine(W, DL_LineData(l.Start.x, l.Start.y, 0, l.End.x, l.End.y, 0), a);
        break;
    }
    case TCadEntityKind::Polyline:
    case TCadEntityKind::Polyline2d: {
        const auto& p = static_cast<const TCadPolyline&>(E);
        Dxf.writePolyline(W, DL_PolylineData(int(p.Vertices.size()), 0, 0, p.Closed ? 1 : 0, p.Elevation), a);
        for (const TCadVertex& v : p.Vertices) Dxf.writeVertex(W, DL_VertexData(v.x, v.y, 0, v.Bulge));
        Dxf.writePolylineEnd(W);
        break;
    }
    case TCadEntityKind::Circle: {
        const auto& c = static_cast<const TCadCircle&>(E);
        Dxf.writeCircle(W, DL_CircleData(c.Center.x, c.Center.y, 0, c.Radius), a);
        break;
    }
    case TCadEntityKind::Text: {
        const auto& t = static_cast<const TCadText&>(E);
        Dxf.writeText(W, DL_TextData(t.InsertionPoint.x, t.InsertionPoint.y, 0, t.AlignmentPoint.x,
                                     t.AlignmentPoint.y, 0, t.Height, 1, 0, t.Alignment % 3, t.Alignment / 3,
                                     Gbk(t.Text), Gbk(t.StyleName), t.Rotation * 180 / M_PI),
                      a);
        break;
    }
    case TCadEntityKind::BlockReference: {
        const auto& b = static_cast<const TCadBlockReference&>(E);
        Dxf.writeInsert(W, DL_InsertData(Gbk(b.Name), b.InsertionPoint.x, b.InsertionPoint.y, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                        a);
        break;
    }
    case TCadEntityKind::AlignedDimension: {
        const auto& d = static_cast<const TCadAlignedDimension&>(E);
        Dxf.writeDimAligned(W,
                            DL_DimensionData(d.ExtLine2Point.x, d.ExtLine2Point.y, 0, d.TextPosition.x,
                                             d.TextPosition.y, 0, 1, 5, 1, 1, Gbk(d.TextOverride), "ISO-Test", 0),
                            DL_DimAlignedData(d.ExtLine1Point.x, d.ExtLine1Point.y, 0, d.ExtLine2Point.x,
                                              d.ExtLine2Point.y, 0),
                            a);
        break;
    }
    default: break;
    }
}

void BM_DxflibDirect(benchmark::State& State)
{
    // The same entities, made once outside the timing.
    auto app = TAcadApplication::Create();
    Variant application(app);
    application.Get("Documents").Call("Add", {kTemplate});
    TSectionSheet sheet(application.Get("ActiveDocument"));
    DrawSection(sheet, Data());
    const TCadDrawing& drawing = app->ActiveDocument()->Drawing();
    const auto entities = drawing.ModelSpace();
    auto write = [&] {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> w(dxf.out(Scratch("direct").c_str(), DL_Codes::AC1015));
        dxf.writeHeader(*w);
        w->sectionEnd();
        w->sectionTables();
        w->tableLayers(int(drawing.Layers().size()));
        for (const TCadLayer& l : drawing.Layers())
            dxf.writeLayer(*w, DL_LayerData(Gbk(l.Name), 0), DL_Attributes("", l.Color, -3, "CONTINUOUS", 1.0));
        w->tableEnd();
        w->sectionEnd();
        w->sectionBlocks();
        for (const auto& b : drawing.Blocks()) {
            const std::string name = Gbk(b->Name);
            dxf.writeBlock(*w, DL_BlockData(name, 0, b->Base.x, b->Base.y, 0));
            for (const auto& e : b->Entities) WriteEntity(dxf, *w, *e);
            dxf.writeEndBlock(*w, name);
        }
        w->sectionEnd();
        w->sectionEntities();
        for (const auto& e : entities) WriteEntity(dxf, *w, *e);
        w->sectionEnd();
        w->dxfEOF();
        w->close();
    };
    write();   // converts the texts
    for (auto _ : State) write();
    State.counters["entities"] = double(entities.size());
}
BENCHMARK(BM_DxflibDirect)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double direct = Times["BM_DxflibDirect"], drawn = Times["BM_SectionDrawing"];
    if (direct > 0 && drawn > 0)
        std::cout << "BM_SectionDrawing: " << drawn << " ms, " << drawn / direct << " x dxflib writing the same entities\n";
    std::remove(Scratch("drawn").c_str());
    std::remove(Scratch("direct").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
