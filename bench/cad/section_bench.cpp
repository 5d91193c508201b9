// The section drawing of a 5,000-point section with stakes and a borehole:
// from the plot copy of the points to the finished drawing, made from the
// section template through automation by member name and saved as DXF by
// the drawing stand-in, against the plainest fast writer of the same
// entities (and the blocks they insert), in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string_view>

#include "bench/support/RatioReporter.h"
#include "cad/SectionSheet.h"
#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Times a large section drawing against the cost of merely writing its entities out. Data() builds
// the plot data once; BM_SectionDrawing makes a drawing from the template, has DrawSection fill it
// and saves it, all inside the timing. BM_PlainWriter runs DrawSection once beforehand and then
// times only TPlainDxf and WriteEntity turning the finished entities into DXF text and a file.
// PrintRatios compares the two and removes both files.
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
        // Agrees with the two scales above: 1000 / 200 = 5, so heights are drawn five times as
        // large as distances.
        d.FactorV = 5;
        d.Base = 90;
        double highest = 0;
        for (int i = 0; i < kPoints; ++i) {
            // A turning point takes the angle of the segment it opens: row 1999 has 60 and row
            // 2000 has 95. The limits 2000 and 3500 come back in the point types and in Segments
            // below, and have to change together.
            const double angle = i < 2000 ? 60 : i < 3500 ? 95 : 130;
            TSectionPoint r;
            r.ID = i + 1;
            r.PointType = i == 0 ? "起点" : i == kPoints - 1 ? "终点" : (i == 2000 || i == 3500) ? "转点" : "地形点";
            r.X = 1000 + i;
            r.Y = 2000 + 0.3 * i;
            r.H = 120 + 15 * std::sin(i / 300.0) + 3 * std::sin(i / 17.0);
            r.Dist = i;
            r.SectionAngle = angle;
            r.Angle = AzimuthToBearing(angle, d.Precision);
            highest = std::max(highest, r.H);
            d.Rows.push_back(r);
        }
        // This row lies in the second segment, away from both turns. Its Memo carries the same
        // name as the hole's ZKNumber and its key in Boreholes, so a renamed hole has to be
        // renamed in all three places.
        d.Rows[2500].PointType = "钻孔位置";
        d.Rows[2500].Memo = "ZK1";
        // The highest point is just under 138, which rounds to 138 and leaves a Range of 48 above
        // the Base of 90.
        d.Range = int(std::nearbyint(highest)) - d.Base;
        d.Total = kPoints - 1;
        // Dist equals the row index, so the segments meet at 2000 and 3500 and the last ends at
        // Total, 4999.
        d.Segments = {{AzimuthToBearing(60, d.Precision), 60, 0, 0, 0, 0, 0, 0, 2000},
                      {AzimuthToBearing(95, d.Precision), 95, 0, 0, 0, 0, 2000, 0, 3500},
                      {AzimuthToBearing(130, d.Precision), 130, 0, 0, 0, 0, 3500, 0, kPoints - 1}};
        TBoreholeLog hole;
        hole.Header.ZKNumber = "ZK1";
        hole.Header.Depth = 30;   // no collar elevation: it stands on its profile point
        hole.Header.Groundwater = "3.5";
        hole.Header.Bedrock = 8;
        hole.Header.XXX = 6;
        hole.Header.XX = 9;
        hole.Header.X = 14;
        // The six depths run from 5 to 30, so the last one matches Header.Depth.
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
        // A new application for each iteration, so that drawings don't pile up from one to the
        // next and each iteration pays for opening the template.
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
// written as plainly and fast as DXF can be written: each group appended to
// one buffer (numbers by std::to_chars), the buffer written to the file at
// once; the entities in the forms the stand-in writes them, their texts in
// the drawing's code page (each converted once, before the timing: only the
// writing is measured).
std::string Gbk(const String& Text)
{
    static std::map<String, std::string> converted;
    // A text is converted the first time it is met and looked up from then on. The lookup and the
    // copy returned stay in the timed writing; only the conversion is kept out of it.
    auto it = converted.find(Text);
    if (it == converted.end()) it = converted.emplace(Text, Utf8ToGbk(Text)).first;
    return it->second;
}

// Builds DXF text in memory, where each group is a line with its code followed by a line with its
// value. Text, Int and Real append such a pair at once and keep no reference to the value, so a
// temporary string from Gbk may be passed straight in. Nothing reaches the disk before Save.
class TPlainDxf {
public:
    void Text(int Code, std::string_view Value)
    {
        Code3(Code);
        FOut += Value;
        FOut += '\n';
    }
    void Int(int Code, long Value)
    {
        Code3(Code);
        char buf[24];
        // std::to_chars adds no terminating zero, so the returned end pointer sets the length. 24
        // characters are enough for a 64-bit number with its sign.
        FOut.append(buf, std::to_chars(buf, buf + sizeof buf, Value).ptr);
        FOut += '\n';
    }
    void Real(int Code, double Value)
    {
        Code3(Code);
        char buf[32];
        // Without a format argument, std::to_chars gives the shortest text that reads back as the
        // same double: 0.5 becomes 0.5 and 120.0 becomes 120. The locale has no influence on the
        // decimal point.
        FOut.append(buf, std::to_chars(buf, buf + sizeof buf, Value).ptr);
        FOut += '\n';
    }
    void Point(int Code, double X, double Y, double Z = 0)
    {
        // DXF spreads a point over three codes ten apart: Code 10 writes X under 10, Y under 20
        // and Z under 30, and Code 11 uses 11, 21 and 31.
        Real(Code, X);
        Real(Code + 10, Y);
        Real(Code + 20, Z);
    }
    void Entity(const char* Type, const TCadEntity& E)
    {
        Text(0, Type);
        Text(8, Gbk(E.Layer));
    }
    void Clear() { FOut.clear(); }
    void Save(const String& File) const
    {
        FILE* f = std::fopen(File.c_str(), "wb");
        std::fwrite(FOut.data(), 1, FOut.size(), f);
        std::fclose(f);
    }

private:
    void Code3(int Code)
    {
        char buf[8];
        char* end = std::to_chars(buf, buf + sizeof buf, Code).ptr;
        // Pads the code to three characters: 0 gets two spaces, 62 gets one and 100 none. The min
        // keeps the difference from going below zero, which would turn into a huge count as
        // size_t.
        FOut.append(static_cast<size_t>(3 - std::min<long>(3, end - buf)), ' ');
        FOut.append(buf, end);
        FOut += '\n';
    }
    std::string FOut;
};

// Kind() picks the class for each static_cast, so the two must agree; Polyline and Polyline2d both
// use TCadPolyline. Values equal to the DXF default, such as a zero bulge or rotation, are left
// out.
void WriteEntity(TPlainDxf& W, const TCadEntity& E)
{
    switch (E.Kind()) {
    case TCadEntityKind::Line: {
        const auto& l = static_cast<const TCadLine&>(E);
        W.Entity("LINE", E);
        W.Point(10, l.Start.x, l.Start.y, l.Start.z);
        W.Point(11, l.End.x, l.End.y, l.End.z);
        break;
    }
    case TCadEntityKind::Polyline: {
        const auto& p = static_cast<const TCadPolyline&>(E);
        W.Entity("LWPOLYLINE", E);
        // The vertices of an LWPOLYLINE are bare coordinate pairs inside the one entity, so the
        // count comes before them and the elevation is written once for them all.
        W.Int(90, static_cast<long>(p.Vertices.size()));
        W.Int(70, p.Closed ? 1 : 0);
        W.Real(38, p.Elevation);
        for (const TCadVertex& v : p.Vertices) {
            W.Real(10, v.x);
            W.Real(20, v.y);
            if (v.Bulge != 0) W.Real(42, v.Bulge);
        }
        break;
    }
    case TCadEntityKind::Polyline2d: {
        const auto& p = static_cast<const TCadPolyline&>(E);
        W.Entity("POLYLINE", E);
        // Code 66 announces that vertices follow. Here each vertex is an entity of its own
        // carrying the elevation, and SEQEND has to close the list.
        W.Int(66, 1);
        W.Int(70, p.Closed ? 1 : 0);
        for (const TCadVertex& v : p.Vertices) {
            W.Entity("VERTEX", E);
            W.Point(10, v.x, v.y, p.Elevation);
            if (v.Bulge != 0) W.Real(42, v.Bulge);
        }
        W.Entity("SEQEND", E);
        break;
    }
    case TCadEntityKind::Circle: {
        const auto& c = static_cast<const TCadCircle&>(E);
        W.Entity("CIRCLE", E);
        W.Point(10, c.Center.x, c.Center.y, c.Center.z);
        W.Real(40, c.Radius);
        break;
    }
    case TCadEntityKind::Text: {
        const auto& t = static_cast<const TCadText&>(E);
        W.Entity("TEXT", E);
        W.Point(10, t.InsertionPoint.x, t.InsertionPoint.y);
        W.Real(40, t.Height);
        W.Text(1, Gbk(t.Text));
        // Rotation is held in radians, while DXF wants degrees: pi / 2 is written as 90.
        if (t.Rotation != 0) W.Real(50, t.Rotation * 180 / M_PI);
        W.Text(7, Gbk(t.StyleName));
        // Alignment packs two DXF values into one number: the remainder by 3 is the horizontal
        // code 72, the quotient the vertical code 73. An Alignment of 4 writes 1 for both, 2
        // writes only 72, and 0 writes neither and no alignment point.
        if (t.Alignment % 3) W.Int(72, t.Alignment % 3);
        if (t.Alignment != 0) W.Point(11, t.AlignmentPoint.x, t.AlignmentPoint.y);
        if (t.Alignment / 3) W.Int(73, t.Alignment / 3);
        break;
    }
    case TCadEntityKind::BlockReference: {
        const auto& b = static_cast<const TCadBlockReference&>(E);
        W.Entity("INSERT", E);
        W.Text(2, Gbk(b.Name));
        W.Point(10, b.InsertionPoint.x, b.InsertionPoint.y);
        break;
    }
    case TCadEntityKind::AlignedDimension: {
        const auto& d = static_cast<const TCadAlignedDimension&>(E);
        W.Entity("DIMENSION", E);
        W.Point(10, d.ExtLine2Point.x, d.ExtLine2Point.y);
        W.Point(11, d.TextPosition.x, d.TextPosition.y);
        // Type 1 marks an aligned dimension, whose two measured points follow under 13 and 14.
        W.Int(70, 1);
        W.Text(1, Gbk(d.TextOverride));
        W.Point(13, d.ExtLine1Point.x, d.ExtLine1Point.y);
        W.Point(14, d.ExtLine2Point.x, d.ExtLine2Point.y);
        break;
    }
    // Other kinds write nothing, yet they still count in the entities counter of BM_PlainWriter.
    default: break;
    }
}

void BM_PlainWriter(benchmark::State& State)
{
    // The same entities, made once outside the timing.
    auto app = TAcadApplication::Create();
    Variant application(app);
    application.Get("Documents").Call("Add", {kTemplate});
    TSectionSheet sheet(application.Get("ActiveDocument"));
    DrawSection(sheet, Data());
    // A reference into the drawing that app holds, so app has to live until the last write.
    const TCadDrawing& drawing = app->ActiveDocument()->Drawing();
    const auto entities = drawing.ModelSpace();
    TPlainDxf w;
    auto write = [&] {
        // Each pass starts from an empty buffer; otherwise the file would hold the drawing once
        // more with every iteration.
        w.Clear();
        w.Text(0, "SECTION");
        w.Text(2, "HEADER");
        w.Text(9, "$ACADVER");
        w.Text(1, "AC1015");
        w.Text(9, "$DWGCODEPAGE");
        // Names the code page of the bytes that Gbk produces, so a reader decodes the texts
        // correctly. The two have to change together.
        w.Text(3, "ANSI_936");
        w.Text(0, "ENDSEC");
        w.Text(0, "SECTION");
        w.Text(2, "TABLES");
        w.Text(0, "TABLE");
        w.Text(2, "LAYER");
        w.Int(70, static_cast<long>(drawing.Layers().size()));
        for (const TCadLayer& l : drawing.Layers()) {
            w.Text(0, "LAYER");
            w.Text(2, Gbk(l.Name));
            w.Int(70, 0);
            w.Int(62, l.Color);
            w.Text(6, "CONTINUOUS");
        }
        w.Text(0, "ENDTAB");
        w.Text(0, "ENDSEC");
        w.Text(0, "SECTION");
        w.Text(2, "BLOCKS");
        // Blocks come before the entities because an INSERT refers to its block by name. Their
        // contents go through the same WriteEntity as the model space.
        for (const auto& b : drawing.Blocks()) {
            w.Text(0, "BLOCK");
            w.Text(8, "0");
            w.Text(2, Gbk(b->Name));
            w.Int(70, 0);
            w.Point(10, b->Base.x, b->Base.y);
            for (const auto& e : b->Entities) WriteEntity(w, *e);
            w.Text(0, "ENDBLK");
            w.Text(8, "0");
        }
        w.Text(0, "ENDSEC");
        w.Text(0, "SECTION");
        w.Text(2, "ENTITIES");
        for (const auto& e : entities) WriteEntity(w, *e);
        w.Text(0, "ENDSEC");
        w.Text(0, "EOF");
        w.Save(Scratch("direct"));
    };
    // This pass also grows the buffer to its full size, so the timed passes mostly append to
    // storage that is already there.
    write();   // converts the texts
    for (auto _ : State) write();
    State.counters["entities"] = double(entities.size());
}
BENCHMARK(BM_PlainWriter)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double direct = Times["BM_PlainWriter"], drawn = Times["BM_SectionDrawing"];
    if (direct > 0 && drawn > 0)
        std::cout << "BM_SectionDrawing: " << drawn << " ms, " << drawn / direct
                  << " x a plain writer of the same entities\n";
    // Removed whether or not a ratio was printed; if a benchmark was filtered out, removing its
    // absent file simply fails.
    std::remove(Scratch("drawn").c_str());
    std::remove(Scratch("direct").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // Elapsed time, unlike CPU time, also includes any waiting on the files both benchmarks write.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
