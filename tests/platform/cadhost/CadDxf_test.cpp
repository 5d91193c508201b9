// DXF drawings checked with a reader and a writer nobody here wrote:
// python3-ezdxf reads what the stand-in writes, and the stand-in reads what
// ezdxf writes; Chinese names and texts survive both ways.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/cadhost/CadDxfWrite.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/DxfGroups.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/platform/cadhost/PolylineFields.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dxflib/DxflibRead.h"

using ::testing::Contains;

namespace {

using cadtest::Fields;
using cadtest::TVertexFields;
using dxftest::RunPython;

std::string Fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
    return buf;
}

std::string Pt(const TCadPoint& p) { return Fmt(p.x) + "," + Fmt(p.y) + "," + Fmt(p.z); }

// What a section drawing holds, one entity of each kind, with Chinese names.
std::unique_ptr<TCadDrawing> SampleDrawing()
{
    auto d = std::make_unique<TCadDrawing>();
    d->AddLayer("地形线").Color = 3;
    d->AddLayer("钻孔").Color = 1;
    d->AddLinetype({"DASHDOT", "Dash dot __ . __ .", {12.7, -6.35, 0, -6.35}});
    d->AddTextStyle({"仿宋", "simfang.ttf", "", 0, 0.8});
    d->AddDimStyle("ISO-Test");

    TCadBlock& zk = d->AddBlock("ZK", {0, 0, 0});
    auto c = std::make_unique<TCadCircle>();
    c->Radius = 1.5;
    d->AddToBlock(zk, std::move(c));

    auto line = std::make_unique<TCadLine>();
    line->Start = {1, 2, 3};
    line->End = {4, 5, 6};
    line->Layer = "地形线";
    line->Linetype = "DASHDOT";
    line->LinetypeScale = 10;
    d->Add(std::move(line));

    auto lw = std::make_unique<TCadPolyline>();
    lw->AddVertex({0, 0, 0.5}, 0.45, 0.45);
    lw->AddVertex({10, 0, 0});
    lw->AddVertex({10, 10, -0.25});
    lw->Elevation = 125.5;
    lw->Layer = "地形线";
    d->Add(std::move(lw));

    auto p2 = std::make_unique<TCadPolyline>(true);
    p2->Vertices = {{0, 0, 0}, {5, 5, 1}, {10, 0, 0}};
    p2->Elevation = 120;
    d->Add(std::move(p2));

    auto p3 = std::make_unique<TCadPolyline3d>();
    p3->Vertices = {{0, 0, 100}, {3, 4, 101}, {6, 0, 102}};
    d->Add(std::move(p3));

    auto s = std::make_unique<TCadSpline>();
    s->Curve.Degree = 2;
    s->Curve.ControlPoints = {{0, 0, 130}, {5, 10, 130}, {10, 0, 130}, {15, 5, 130}};
    s->Curve.Knots = {0, 0, 0, 0.5, 1, 1, 1};
    d->Add(std::move(s));

    auto arc = std::make_unique<TCadArc>();
    arc->Center = {2, 3, 0};
    arc->Radius = 4;
    arc->StartAngle = M_PI / 6;
    arc->EndAngle = M_PI;
    d->Add(std::move(arc));

    auto text = std::make_unique<TCadText>();
    text->Text = "剖面线 A–A′";   // the dash and the prime are not all in GBK
    text->Height = 2.5;
    text->StyleName = "仿宋";
    text->Layer = "钻孔";
    text->SetAlignment(cadtext::taMiddleCenter);
    text->SetAnchorPoint({50, 60, 0});
    text->Rotation = M_PI / 2;
    d->Add(std::move(text));

    auto pt = std::make_unique<TCadPointEntity>();
    pt->Position = {7, 8, 9};
    d->Add(std::move(pt));

    auto ins = std::make_unique<TCadBlockReference>();
    ins->Name = "ZK";
    ins->InsertionPoint = {20, 30, 0};
    d->Add(std::move(ins));

    auto dim = std::make_unique<TCadAlignedDimension>();
    dim->ExtLine1Point = {0, -3.5, 0};
    dim->ExtLine2Point = {25, -3.5, 0};
    dim->TextPosition = {12.5, -3.5, 0};
    dim->TextOverride = "25.00";
    dim->StyleName = "ISO-Test";
    d->Add(std::move(dim));
    return d;
}

const char* kDescribe = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def f(v): return "%.6f" % (0.0 if abs(v) < 5e-7 else v)
def p(v): return ",".join(f(c) for c in (v[0], v[1], v[2] if len(v) > 2 else 0.0))
print("CODEPAGE", doc.header.get("$DWGCODEPAGE"))
for l in doc.layers: print("LAYER", l.dxf.name, l.dxf.color)
for b in doc.blocks:
    if not b.name.startswith("*"): print("BLOCK", b.name, " ".join(e.dxftype() for e in b))
for e in doc.modelspace():
    t = e.dxftype()
    h = "%s %s %s" % (t, e.dxf.handle, e.dxf.layer)
    if t == "LINE": print(h, p(e.dxf.start), p(e.dxf.end), e.dxf.linetype, f(e.dxf.ltscale))
    elif t == "LWPOLYLINE":
        print(h, f(e.dxf.elevation), " ".join("%s/%s/%s/%s/%s" % (f(x), f(y), f(s), f(w), f(b)) for x, y, s, w, b in e.get_points("xyseb")))
    elif t == "POLYLINE":
        print(h, e.get_mode(), f(e.dxf.elevation[2]), " ".join(p(v.dxf.location) + "/" + f(v.dxf.bulge) for v in e.vertices))
    elif t == "SPLINE": print(h, e.dxf.degree, " ".join(f(k) for k in e.knots), " ".join(p(c) for c in e.control_points))
    elif t == "ARC": print(h, p(e.dxf.center), f(e.dxf.radius), f(e.dxf.start_angle), f(e.dxf.end_angle))
    elif t == "TEXT": print(h, e.dxf.text, e.dxf.style, e.dxf.halign, e.dxf.valign, p(e.dxf.align_point), f(e.dxf.rotation))
    elif t == "POINT": print(h, p(e.dxf.location))
    elif t == "INSERT": print(h, e.dxf.name, p(e.dxf.insert))
    elif t == "DIMENSION": print(h, e.dimtype, e.dxf.text, e.dxf.dimstyle, p(e.dxf.defpoint2), p(e.dxf.defpoint3))
    else: print(h)
)PY";

TEST(CadDxf, EzdxfReadsWhatTheStandInWrites)
{
    testsupport::TempDir dir;
    auto d = SampleDrawing();
    const std::string file = dir.File("剖面.dxf");
    SaveDxf(*d, file);
    // Chinese texts are GBK bytes in the file.
    const std::string bytes = testsupport::ReadFileBytes(file);
    EXPECT_NE(bytes.find(Utf8ToGbk("地形线")), std::string::npos);
    EXPECT_EQ(bytes.find("地形线"), std::string::npos);

    const std::vector<std::string> out = RunPython(dir, kDescribe, file);
    const auto ms = d->ModelSpace();
    const auto h = [&](int i) { return ms[i]->Handle; };
    EXPECT_THAT(out, Contains("CODEPAGE ANSI_936"));
    EXPECT_THAT(out, Contains("LAYER 地形线 3"));
    EXPECT_THAT(out, Contains("LAYER 钻孔 1"));
    EXPECT_THAT(out, Contains("BLOCK ZK CIRCLE"));
    EXPECT_THAT(out, Contains("LINE " + h(0) + " 地形线 1.000000,2.000000,3.000000 4.000000,5.000000,6.000000 DASHDOT 10.000000"));
    EXPECT_THAT(out, Contains("LWPOLYLINE " + h(1) + " 地形线 125.500000 "
                              "0.000000/0.000000/0.450000/0.450000/0.500000 "
                              "10.000000/0.000000/0.000000/0.000000/0.000000 "
                              "10.000000/10.000000/0.000000/0.000000/-0.250000"));
    EXPECT_THAT(out, Contains("POLYLINE " + h(2) + " 0 AcDb2dPolyline 120.000000 "
                              "0.000000,0.000000,120.000000/0.000000 5.000000,5.000000,120.000000/1.000000 "
                              "10.000000,0.000000,120.000000/0.000000"));
    EXPECT_THAT(out, Contains("POLYLINE " + h(3) + " 0 AcDb3dPolyline 0.000000 "
                              "0.000000,0.000000,100.000000/0.000000 3.000000,4.000000,101.000000/0.000000 "
                              "6.000000,0.000000,102.000000/0.000000"));
    EXPECT_THAT(out, Contains("SPLINE " + h(4) + " 0 2 0.000000 0.000000 0.000000 0.500000 1.000000 1.000000 1.000000 "
                              "0.000000,0.000000,130.000000 5.000000,10.000000,130.000000 "
                              "10.000000,0.000000,130.000000 15.000000,5.000000,130.000000"));
    EXPECT_THAT(out, Contains("ARC " + h(5) + " 0 2.000000,3.000000,0.000000 4.000000 30.000000 180.000000"));
    EXPECT_THAT(out, Contains("TEXT " + h(6) + " 钻孔 剖面线 A–A′ 仿宋 1 2 50.000000,60.000000,0.000000 90.000000"));
    EXPECT_THAT(out, Contains("POINT " + h(7) + " 0 7.000000,8.000000,9.000000"));
    EXPECT_THAT(out, Contains("INSERT " + h(8) + " 0 ZK 20.000000,30.000000,0.000000"));
    EXPECT_THAT(out, Contains("DIMENSION " + h(9) + " 0 1 25.00 ISO-Test 0.000000,-3.500000,0.000000 "
                              "25.000000,-3.500000,0.000000"));
}

TEST(CadDxf, RoundTripKeepsEverything)
{
    testsupport::TempDir dir;
    auto d = SampleDrawing();
    d->ActiveLayer = "钻孔";
    SaveDxf(*d, dir.File("a.dxf"));
    auto back = LoadDxf(dir.File("a.dxf"));

    EXPECT_EQ(back->ActiveLayer, "钻孔");
    ASSERT_NE(back->FindLayer("地形线"), nullptr);
    EXPECT_EQ(back->FindLayer("地形线")->Color, 3);
    ASSERT_NE(back->FindLinetype("DASHDOT"), nullptr);
    EXPECT_EQ(back->FindLinetype("DASHDOT")->Pattern, (std::vector<double>{12.7, -6.35, 0, -6.35}));
    ASSERT_NE(back->FindTextStyle("仿宋"), nullptr);
    EXPECT_DOUBLE_EQ(back->FindTextStyle("仿宋")->WidthFactor, 0.8);
    EXPECT_TRUE(back->HasDimStyle("ISO-Test"));
    ASSERT_NE(back->FindBlock("ZK"), nullptr);
    EXPECT_EQ(back->FindBlock("ZK")->Entities.size(), 1u);

    const auto a = d->ModelSpace(), b = back->ModelSpace();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->ObjectName());
        EXPECT_EQ(b[i]->Kind(), a[i]->Kind());
        EXPECT_EQ(b[i]->Handle, a[i]->Handle);
        EXPECT_EQ(b[i]->Layer, a[i]->Layer);
        EXPECT_EQ(Pt({b[i]->Bounds().minx, b[i]->Bounds().miny, b[i]->Bounds().minz}),
                  Pt({a[i]->Bounds().minx, a[i]->Bounds().miny, a[i]->Bounds().minz}));
        EXPECT_EQ(Pt({b[i]->Bounds().maxx, b[i]->Bounds().maxy, b[i]->Bounds().maxz}),
                  Pt({a[i]->Bounds().maxx, a[i]->Bounds().maxy, a[i]->Bounds().maxz}));
    }
    const auto& lw = static_cast<const TCadPolyline&>(*b[1]);
    EXPECT_EQ(lw.StartWidth(0), 0.45);
    EXPECT_EQ(lw.Vertices[2].Bulge, -0.25);
    EXPECT_EQ(lw.Elevation, 125.5);
    const auto& text = static_cast<const TCadText&>(*b[6]);
    EXPECT_EQ(text.Text, "剖面线 A–A′");
    EXPECT_EQ(text.Alignment, cadtext::taMiddleCenter);
    EXPECT_EQ(Pt(text.AlignmentPoint), "50.000000,60.000000,0.000000");
    EXPECT_NEAR(text.Rotation, M_PI / 2, 1e-12);
    const auto& dim = static_cast<const TCadAlignedDimension&>(*b[9]);
    EXPECT_EQ(dim.TextOverride, "25.00");
    EXPECT_EQ(dim.StyleName, "ISO-Test");
    EXPECT_EQ(b[0]->Linetype, "DASHDOT");
    EXPECT_EQ(b[0]->LinetypeScale, 10);
    // New handles go on above the ones read.
    auto more = back->Add(std::make_unique<TCadPointEntity>());
    for (const auto& e : a) EXPECT_NE(more->Handle, e->Handle);
}

// Widths and bulges given on some vertices only come back on those, from
// either reader, and only those vertices are written with widths; a width
// set after a read on a polyline that had none is saved too.
TEST(CadDxf, WidthsAndBulgesOfSomeVerticesSurviveASave)
{
    const std::vector<TVertexFields> want = {
        {0, 0, 0, 0, 0}, {10, 0, 0.5, 0.25, 0.75}, {10, 10, 0, 0, 0}, {0, 10, -0.125, 0, 0}, {-5, 5, 0, 0, 1.5}};
    const auto add = [&](TCadDrawing& D, bool Heavy) {
        auto p = std::make_unique<TCadPolyline>(Heavy);
        for (const TVertexFields& v : want) p->AddVertex({v.x, v.y, v.Bulge}, v.StartWidth, v.EndWidth);
        p->Elevation = 12.5;
        D.Add(std::move(p));
        auto plain = std::make_unique<TCadPolyline>(Heavy);
        plain->Vertices = {{1, 1, 0}, {2, 2, 1}, {3, 1, 0}};
        D.Add(std::move(plain));
    };
    // How many vertices of the entities are written with widths.
    const auto widthGroups = [](const std::string& Image) {
        std::istringstream in(Image.substr(Image.find("\nENTITIES\n") + 10));
        std::string code, value;
        int n = 0;
        while (std::getline(in, code) && std::getline(in, value) && value != "ENDSEC") n += std::stoi(code) == 40;
        return n;
    };
    testsupport::TempDir dir;
    TCadDrawing d;
    add(d, false);
    add(d, true);
    EXPECT_EQ(widthGroups(DxfImage(d)), 2 * 2);
    SaveDxf(d, dir.File("w.dxf"));
    const struct {
        const char* Name;
        std::unique_ptr<TCadDrawing> (*Load)(const String&, std::vector<String>*);
    } readers[] = {{"read", [](const String& F, std::vector<String>* N) { return LoadDxf(F, N); }},
                   {"read through dxflib", &LoadDxfWithDxflib}};
    for (const auto& r : readers) {
        SCOPED_TRACE(r.Name);
        auto back = r.Load(dir.File("w.dxf"), nullptr);
        const auto all = back->ModelSpace();
        ASSERT_EQ(all.size(), 4u);
        for (int i : {0, 2}) EXPECT_EQ(Fields(static_cast<const TCadPolyline&>(*all[i])), want) << i;
        for (int i : {1, 3}) {
            auto& plain = static_cast<TCadPolyline&>(*all[i]);
            EXPECT_FALSE(plain.HasWidths()) << i;
            plain.SetWidths(1, 0.3, 0);
        }
        EXPECT_EQ(widthGroups(DxfImage(*back)), 2 * 2 + 2);
        SaveDxf(*back, dir.File("w2.dxf"));
        auto again = LoadDxf(dir.File("w2.dxf"));
        for (int i : {1, 3})
            EXPECT_EQ(Fields(static_cast<const TCadPolyline&>(*again->ModelSpace()[i])),
                      (std::vector<TVertexFields>{{1, 1, 0, 0, 0}, {2, 2, 1, 0.3, 0}, {3, 1, 0, 0, 0}}))
                << i;
    }
}

const char* kWrite = R"PY(
import sys, ezdxf
ver, path = sys.argv[1].split("|")
doc = ezdxf.new(ver)
if ver == "R2000": doc.header["$DWGCODEPAGE"] = "ANSI_936"
doc.layers.add("等高线", color=5)
blk = doc.blocks.new("钻孔符号")
blk.add_line((0, 0), (1, 1))
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, 0)], format="xyseb",
                   dxfattribs={"layer": "等高线", "elevation": 105.0})
msp.add_text("高程点 105.3", dxfattribs={"layer": "等高线", "height": 2.0}).set_pos((3, 4), align="MIDDLE_CENTER")
msp.add_blockref("钻孔符号", (7, 8))
msp.add_line((1, 1, 0), (2, 3, 0))
msp.add_spline_control_frame([(0, 0), (5, 5), (10, 0), (15, 5)])
msp.add_circle((4, 4), 2)
doc.saveas(path)
)PY";

TEST(CadDxf, ReadsWhatEzdxfWrites)
{
    for (const char* version : {"R2000", "R2013"}) {
        SCOPED_TRACE(version);
        testsupport::TempDir dir;
        const std::string file = dir.File("map.dxf");
        RunPython(dir, kWrite, std::string(version) + "|" + file);
        auto d = LoadDxf(file);
        ASSERT_NE(d->FindLayer("等高线"), nullptr);
        EXPECT_EQ(d->FindLayer("等高线")->Color, 5);
        ASSERT_NE(d->FindBlock("钻孔符号"), nullptr);
        const auto ms = d->ModelSpace();
        ASSERT_EQ(ms.size(), 6u);
        EXPECT_STREQ(ms[0]->ObjectName(), "AcDbPolyline");
        const auto& lw = static_cast<const TCadPolyline&>(*ms[0]);
        EXPECT_EQ(lw.Layer, "等高线");
        EXPECT_EQ(lw.Elevation, 105.0);
        ASSERT_EQ(lw.Vertices.size(), 3u);
        EXPECT_EQ(lw.Vertices[0].Bulge, 0.5);
        EXPECT_EQ(lw.Vertices[1].x, 10);
        const auto& text = static_cast<const TCadText&>(*ms[1]);
        EXPECT_EQ(text.Text, "高程点 105.3");
        EXPECT_EQ(text.Alignment, cadtext::taMiddleCenter);
        EXPECT_EQ(Pt(text.AlignmentPoint), "3.000000,4.000000,0.000000");
        EXPECT_EQ(static_cast<const TCadBlockReference&>(*ms[2]).Name, "钻孔符号");
        EXPECT_STREQ(ms[3]->ObjectName(), "AcDbLine");
        EXPECT_STREQ(ms[4]->ObjectName(), "AcDbSpline");
        EXPECT_TRUE(static_cast<const TCadSpline&>(*ms[4]).Curve.Valid());
        EXPECT_STREQ(ms[5]->ObjectName(), "AcDbCircle");
        EXPECT_FALSE(ms[0]->Handle.empty());
        EXPECT_EQ(d->HandleToObject(ms[0]->Handle), ms[0]);
    }
}

const char* kSmoothed = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
pl = doc.modelspace().add_polyline2d([], dxfattribs={"elevation": (0, 0, 240.0)})
pl.dxf.flags = 4   # spline-fit, as survey programs draw contours
for x, y, f in [(0, 0, 16), (5, 9, 16), (10, 0, 16), (0, 0, 8), (5, 4, 8), (10, 0, 8)]:
    pl.append_vertex((x, y), dxfattribs={"flags": f})
doc.saveas(sys.argv[1])
)PY";

TEST(CadDxf, SmoothedPolylinesKeepOnlyTheirCurve)
{
    testsupport::TempDir dir;
    RunPython(dir, kSmoothed, dir.File("contour.dxf"));
    auto d = LoadDxf(dir.File("contour.dxf"));
    ASSERT_EQ(d->Count(), 1);
    const auto& p = static_cast<const TCadPolyline&>(*d->ModelSpace()[0]);
    EXPECT_STREQ(p.ObjectName(), "AcDb2dPolyline");
    EXPECT_EQ(p.Elevation, 240);
    ASSERT_EQ(p.Vertices.size(), 3u);   // the frame's vertices are not part of the curve
    EXPECT_EQ(p.Vertices[1].y, 4);
}

TEST(CadDxf, FailuresLeaveNothingHalfWritten)
{
    testsupport::TempDir dir;
    EXPECT_THROW(LoadDxf(dir.File("missing.dxf")), EFOpenError);
    testsupport::WriteFileBytes(dir.File("notes.dxf"), "just some words\n");
    EXPECT_THROW(LoadDxf(dir.File("notes.dxf")), EReadError);

    EXPECT_THROW(SaveDxf(*SampleDrawing(), dir.File("no/such/folder/a.dxf")), EFCreateError);
    // A save over an existing drawing replaces it whole.
    const std::string file = dir.File("keep.dxf");
    testsupport::WriteFileBytes(file, "old");
    SaveDxf(TCadDrawing(), file);
    EXPECT_NE(testsupport::ReadFileBytes(file), "old");
    EXPECT_FALSE(FileExists(file + ".saving"));
    EXPECT_NO_THROW(LoadDxf(file));

    // A name that is not a file is refused and stays what it was.
    const std::string pipe = dir.File("pipe.dxf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string& target : {std::string("/dev/null"), pipe}) {
        try {
            SaveDxf(*SampleDrawing(), target);
            ADD_FAILURE() << target << " was replaced";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message.rfind("Cannot create file \"" + target + "\". It is a ", 0), 0u) << e.Message;
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// A save goes out a buffer at a time: a drawing of several buffers' text,
// with groups across every buffer's end, is written as the text made whole
// in memory, and reads back.
TEST(CadDxf, ASaveOfManyBuffersIsTheWholeTextMadeAtOnce)
{
    testsupport::TempDir dir;
    std::unique_ptr<TCadDrawing> d = SampleDrawing();
    for (int k = 0; k < 300; ++k) {
        auto p = std::make_unique<TCadPolyline>(k % 3 == 0);
        p->Layer = k % 2 ? "地形线" : "钻孔";
        for (int i = 0; i < 250; ++i) p->Vertices.push_back({k + i / 7.0, k * 0.5 - i / 3.0, i % 9 ? 0 : 0.25});
        p->Elevation = 100 + k / 10.0;
        d->Add(std::move(p));
    }
    // Texts as long as a line may be, of odd lengths, so that texts cross
    // the buffers' ends at every kind of place.
    // (54 letters and 483 Chinese characters: 1,020 bytes in GBK.)
    const auto textOf = [](int Length) {
        String s;
        for (int i = 0; i < Length; ++i) s += i % 10 ? "剖" : "a";
        return s;
    };
    for (int k = 0; k < 3000; ++k) {
        auto text = std::make_unique<TCadText>();
        text->Text = textOf(537 - k % 13);
        d->Add(std::move(text));
    }
    const std::string file = dir.File("large.dxf");
    SaveDxf(*d, file);
    const std::string image = DxfImage(*d);
    EXPECT_GT(image.size(), 5u << 20);
    EXPECT_TRUE(testsupport::ReadFileBytes(file) == image);
    EXPECT_NE(image.find("\n  1\n" + Utf8ToGbk(textOf(537)) + "\n"), std::string::npos);
    EXPECT_NE(image.find("\n  1\n" + Utf8ToGbk(textOf(525)) + "\n"), std::string::npos);
    EXPECT_EQ(LoadDxf(file)->ModelSpace().size(), d->ModelSpace().size());
}

// A save the disk stops midway, after megabytes went out and the disk was
// set to work on them: the error names the file, the drawing that was
// there stays whole and nothing is left beside it.
TEST(CadDxf, ASaveTheDiskStopsMidwayKeepsTheDrawingThatWasThere)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    SaveDxf(*SampleDrawing(), file);
    const std::string before = testsupport::ReadFileBytes(file);
    TCadDrawing big;
    for (int k = 0; k < 700; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        for (int i = 0; i < 250; ++i) p->Vertices.push_back({500000 + k + i / 7.0, 3300000 - i / 3.0, 0});
        big.Add(std::move(p));
    }
    ASSERT_GT(DxfImage(big).size(), 6u << 20);

    // Writes beyond 3 MB fail as a full disk's do.
    const std::string message = testsupport::WithFilesUpTo(3 << 20, [&] {
        try {
            SaveDxf(big, file);
        } catch (const Exception& e) {
            return e.Message;
        }
        return std::string("(nothing thrown)");
    });
    EXPECT_EQ(message, "Cannot write file \"" + file + "\". File too large");
    EXPECT_TRUE(testsupport::ReadFileBytes(file) == before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Reals as a drawing may hold them, for the drawing below: hostile ones
// first (signed zeros, values where the shortest form turns to an
// exponent, 15 to 17 digits, halfway cases, the ends of the range,
// subnormals, infinities and NaN), then coordinates as surveys give them,
// then doubles of any bits.
std::vector<double> HostileReals()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0, -0.0, 1, -1, 0.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.30000000000000004,
                             M_PI, -M_E, 1e6, 1e5, 123000, 1234567, 100000, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
                             9007199254740992.0, 9007199254740991.0, 4503599627370496.5, 4503599627370497.0,
                             1e-3, 1e-4, 1e-5, 1.5e-5, 0.000123, 0.0009765625, 0.0009765624999999999,
                             0.00098, 5e-324, -5e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
                             1.7976931348623157e308, -1.7976931348623157e308, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN(), 5010.123456789012, 3300000.0000000005,
                             500000.00000000006, 0.9999999999999999, 9.999999999999998, 99.99999999999999,
                             1.0000000000000002, 123456789012345.6, 12345678901234.56, 0.1234567890123456,
                             2.5, 0.125, 0.0625, 1e-7, 1e-10, 1e-300, 4.35, 0.45, -0.25, 125.5, 1e-2, 1e2};
    for (int k = 0; k < 60; ++k) {
        v.push_back(std::ldexp(1.0, k - 30));   // powers of two around one
        v.push_back(std::ldexp(1.0, k - 30) * (1 + 0x1p-52));
    }
    std::mt19937_64 random(70);
    for (int k = 0; k < 600; ++k) {
        const uint64_t r = random();
        v.push_back(500000 + static_cast<double>(r % 100000000) / 1000);   // to the millimetre
        v.push_back(static_cast<double>(r % 1000000) / 100 - 5000);         // to the centimetre
        v.push_back(static_cast<double>(r % 1000003) / 7);                  // to every digit
        double bits;
        std::memcpy(&bits, &r, sizeof bits);
        v.push_back(bits);
    }
    return v;
}

// A drawing of every kind of entity whose reals are all those above.
std::unique_ptr<TCadDrawing> RealsDrawing()
{
    const std::vector<double> reals = HostileReals();
    size_t at = 0;
    const auto r = [&] { return reals[at++ % reals.size()]; };
    const auto p = [&] { return TCadPoint{r(), r(), r()}; };
    auto d = std::make_unique<TCadDrawing>();
    d->AddLinetype({"STEPS", "", {r(), -r(), 0, r()}});
    d->AddTextStyle({"Narrow", "simfang.ttf", "", r(), r()});
    TCadBlock& block = d->AddBlock("MARK", p());
    while (at < reals.size()) {
        auto line = std::make_unique<TCadLine>();
        line->Start = p();
        line->End = p();
        line->LinetypeScale = r();
        line->Linetype = "STEPS";
        d->AddToBlock(block, std::move(line));
        for (bool heavy : {false, true}) {
            auto poly = std::make_unique<TCadPolyline>(heavy);
            poly->Elevation = r();
            for (int i = 0; i < 6; ++i) poly->AddVertex({r(), r(), i % 2 ? r() : 0}, i % 3 ? 0 : r(), i % 3 ? 0 : r());
            d->Add(std::move(poly));
        }
        auto poly3d = std::make_unique<TCadPolyline3d>();
        poly3d->Vertices = {p(), p(), p()};
        d->Add(std::move(poly3d));
        auto spline = std::make_unique<TCadSpline>();
        spline->Curve.Degree = 2;
        spline->Curve.ControlPoints = {p(), p(), p()};
        spline->Curve.Weights = {r(), r(), r()};
        spline->Curve.Knots = {r(), r(), r(), r(), r(), r()};
        spline->FitPoints = {p(), p()};
        d->Add(std::move(spline));
        auto arc = std::make_unique<TCadArc>();
        arc->Center = p();
        arc->Radius = r();
        arc->StartAngle = r();
        arc->EndAngle = r();
        d->Add(std::move(arc));
        auto circle = std::make_unique<TCadCircle>();
        circle->Center = p();
        circle->Radius = r();
        d->Add(std::move(circle));
        auto text = std::make_unique<TCadText>();
        text->Text = "高程 1";
        text->InsertionPoint = p();
        text->Height = r();
        text->Rotation = r();
        text->WidthFactor = r();
        text->SetAlignment(cadtext::taMiddleCenter);
        text->SetAnchorPoint(p());
        d->Add(std::move(text));
        auto point = std::make_unique<TCadPointEntity>();
        point->Position = p();
        d->Add(std::move(point));
        auto insert = std::make_unique<TCadBlockReference>();
        insert->Name = "MARK";
        insert->InsertionPoint = p();
        insert->XScale = r();
        insert->YScale = r();
        insert->ZScale = r();
        insert->Rotation = r();
        d->Add(std::move(insert));
        auto hatch = std::make_unique<TCadHatch>();
        hatch->PatternName = "ANSI31";
        hatch->PatternAngle = r();
        hatch->PatternScale = r();
        hatch->Boundary = {p(), p(), p()};
        hatch->PatternLines = {{r(), r(), r(), r(), r(), {r(), -r()}}};
        hatch->Seed = p();
        d->Add(std::move(hatch));
    }
    // A dimension draws its own picture: plain numbers keep it the same everywhere.
    auto dim = std::make_unique<TCadAlignedDimension>();
    dim->ExtLine1Point = {0, -3.5, 0};
    dim->ExtLine2Point = {25, -3.5, 0};
    dim->TextPosition = {12.5, -1.5, 0};
    d->Add(std::move(dim));
    return d;
}

// Every real of every kind of entity is written as it always was: the
// saved file and the text made in memory are the bytes kept beside this
// test, written before the numbers were made faster.
TEST(CadDxf, RealsAreWrittenAsTheyAlwaysWere)
{
    testsupport::TempDir dir;
    const std::unique_ptr<TCadDrawing> d = RealsDrawing();
    const std::string expected = testsupport::ReadFileBytes(testsupport::SourceDir() + "/tests/fixtures/cad/reals.dxf");
    const std::string image = DxfImage(*d);
    EXPECT_TRUE(image == expected) << "the first difference is at byte "
                                   << std::mismatch(image.begin(), image.end(), expected.begin(), expected.end()).first -
                                          image.begin();
    SaveDxf(*d, dir.File("reals.dxf"));
    EXPECT_TRUE(testsupport::ReadFileBytes(dir.File("reals.dxf")) == expected);

    // The same bytes when its entities are made on threads, in buffers of
    // the smallest size, a byte more, and of many entities each.
    for (const size_t chunk : {kDxfSmallestChunk, kDxfSmallestChunk + 1, size_t(64) << 10})
        for (const int threads : {2, 4}) {
            int jobs = 0;
            const TDxfChunks chunks{.SmallestSection = 0, .Threads = threads, .ChunkBytes = chunk, .Jobs = &jobs};
            EXPECT_TRUE(DxfImageInChunks(*d, chunks) == expected) << chunk << " bytes on " << threads << " threads";
            EXPECT_GT(jobs, 1);
            SaveDxfInChunks(*d, dir.File("reals.dxf"), chunks);
            EXPECT_TRUE(testsupport::ReadFileBytes(dir.File("reals.dxf")) == expected) << chunk << " bytes on " << threads << " threads";
        }
}

}  // namespace

namespace {

const char* kAudit = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors: print("ERROR", e.code, e.message)
for f in auditor.fixes: print("FIX", f.code, f.message)
from ezdxf.lldxf.encoding import decode_dxf_unicode
for e in doc.modelspace():
    t = e.dxf.text if e.dxftype() == "TEXT" else ""
    t = decode_dxf_unicode(t).encode("utf-16", "surrogatepass").decode("utf-16")
    print(e.dxftype(), e.dxf.handle, " ".join("U+%04X" % ord(c) if ord(c) > 0xFFFF else c for c in t))
)PY";

// What is wrong with the handles of a DXF file: one given twice, or a
// $HANDSEED not above every handle.
std::string HandleFaults(const std::string& Bytes)
{
    std::istringstream in(Bytes);
    std::set<unsigned long long> seen;
    unsigned long long seed = 0, top = 0;
    bool seedNext = false;
    std::string faults;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        const int c = std::stoi(code);
        if (c == 9) {
            seedNext = value == "$HANDSEED";
        } else if (c == 5 && seedNext) {
            seed = std::stoull(value, nullptr, 16);
            seedNext = false;
        } else if (c == 5 || c == 105) {
            const unsigned long long h = std::stoull(value, nullptr, 16);
            if (!seen.insert(h).second) faults += "handle " + value + " twice; ";
            top = std::max(top, h);
        }
    }
    if (seed <= top) faults += "$HANDSEED not above every handle";
    return faults;
}

// A drawing read from a file that numbered its entities from 1, as some
// writers do: the handles of the file's own tables and objects are taken.
std::unique_ptr<TCadDrawing> SmallHandles(const testsupport::TempDir& Dir)
{
    auto d = std::make_unique<TCadDrawing>();
    const char* handles[] = {"1", "2", "C", "1F", "26", "30", "101", "FFFFFFFFFF"};
    for (const char* h : handles) {
        auto p = std::make_unique<TCadPolyline>(true);   // its vertices take handles of the file's own
        p->Vertices = {{0, 0, 0}, {1, 1, 0}};
        p->Handle = h;
        d->Add(std::move(p));
    }
    const std::string file = Dir.File("small.dxf");
    SaveDxf(*d, file);
    return LoadDxf(file);
}

TEST(CadDxf, EverySavePassesEzdxfsAuditWithNoHandleFixed)
{
    testsupport::TempDir dir;
    const std::unique_ptr<TCadDrawing> drawings[] = {SampleDrawing(), std::make_unique<TCadDrawing>(), SmallHandles(dir)};
    for (const auto& d : drawings) {
        SCOPED_TRACE(d->Count());
        const std::string file = dir.File("audit.dxf");
        SaveDxf(*d, file);
        const std::vector<std::string> out = RunPython(dir, kAudit, file);
        std::vector<std::string> found;
        for (const std::string& l : out)
            if (l.rfind("ERROR", 0) == 0 || l.rfind("FIX", 0) == 0) found.push_back(l);
        EXPECT_EQ(found, std::vector<std::string>{});
        EXPECT_EQ(HandleFaults(testsupport::ReadFileBytes(file)), "");
        // Nothing is dropped: a dimension comes with the block that shows it.
        for (const auto& e : d->ModelSpace()) {
            if (e->Kind() == TCadEntityKind::AlignedDimension) {
                EXPECT_THAT(out, Contains("DIMENSION " + e->Handle + " "));
            }
        }
    }
    // The entities keep the handles they were read with.
    const auto back = SmallHandles(dir);
    std::vector<String> handles;
    for (const auto& e : back->ModelSpace()) handles.push_back(e->Handle);
    EXPECT_EQ(handles, (std::vector<String>{"1", "2", "C", "1F", "26", "30", "101", "FFFFFFFFFF"}));
}

TEST(CadDxf, TextsBeyondTheCodePageAndLiteralEscapesSurviveASave)
{
    testsupport::TempDir dir;
    // Line breaks, a tab and a NUL would end or break the text's line of the
    // file; every group after them would be read out of step.
    const String texts[] = {"𠀀 中", "\\U+4E2D", "C:\\U+ and \\u+12", "路径 a\\b", "\\U+D840 alone",
                            "两行\n第二行", "a\r\nb\n", "\n", "tab\there", std::string("nul\0end", 7)};
    TCadDrawing d;
    for (const String& s : texts) {
        auto t = std::make_unique<TCadText>();
        t->Text = s;
        d.Add(std::move(t));
    }
    const std::string file = dir.File("texts.dxf");
    SaveDxf(d, file);
    const auto back = LoadDxf(file);
    const auto ms = back->ModelSpace();
    ASSERT_EQ(ms.size(), std::size(texts));
    for (size_t i = 0; i < ms.size(); ++i) EXPECT_EQ(static_cast<const TCadText&>(*ms[i]).Text, texts[i]);
    // Another reader sees the same texts.
    const std::vector<std::string> out = RunPython(dir, kAudit, file);
    const auto ms0 = d.ModelSpace();
    EXPECT_THAT(out, Contains("TEXT " + ms0[0]->Handle + " U+20000   中"));
    EXPECT_THAT(out, Contains("TEXT " + ms0[1]->Handle + " \\ U + 4 E 2 D"));
}

// A text longer than a line of the file may be stops the save with the
// text named, the file before it kept; one exactly as long is saved and
// read back, in single bytes and in GBK's pairs.
TEST(CadDxf, ATextLongerThanALineStopsTheSaveAndKeepsTheFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("long.dxf");
    testsupport::WriteFileBytes(file, "old");
    const struct {
        String Text;
        bool Fits;
    } cases[] = {
        {String(1022, 'a'), true},
        {String(1023, 'a'), false},
        {[] { String s; for (int i = 0; i < 511; ++i) s += "中"; return s; }(), true},
        {[] { String s; for (int i = 0; i < 511; ++i) s += "中"; return s + "a"; }(), false},
        {String(1020, 'a') + "\n", false},   // the escape takes seven bytes
    };
    for (const auto& c : cases) {
        TCadDrawing d;
        auto t = std::make_unique<TCadText>();
        t->Text = c.Text;
        d.Add(std::move(t));
        if (c.Fits) {
            SaveDxf(d, file);
            const auto back = LoadDxf(file);
            ASSERT_EQ(back->ModelSpace().size(), 1u);
            EXPECT_EQ(static_cast<const TCadText&>(*back->ModelSpace()[0]).Text, c.Text);
            testsupport::WriteFileBytes(file, "old");
            continue;
        }
        try {
            SaveDxf(d, file);
            ADD_FAILURE() << c.Text.size() << " bytes were saved";
        } catch (const EWriteError& e) {
            const String head = c.Text.substr(0, c.Text[0] == 'a' ? 20 : 60);
            EXPECT_EQ(e.Message.rfind("图形中的文字“" + head + "…”写成 DXF 有 ", 0), 0u) << e.Message;
            EXPECT_NE(e.Message.find("个字节，超过文件一行能存的 1022 个字节。图形没有保存。"), String::npos) << e.Message;
        }
        EXPECT_TRUE(testsupport::ReadFileBytes(file) == "old") << "the file before the save was replaced";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
        EXPECT_THROW(DxfImage(d), EWriteError);
    }
}

// The euro sign has a byte of its own in the system code page (0x80) but none
// in GBK: written as that byte, a strict GBK reader stops at it.
const char* kStrictGbk = R"PY(
import sys
data = open(sys.argv[1], "rb").read()
try:
    data.decode("gbk")
    print("GBK")
except UnicodeDecodeError as e:
    print("NOT GBK at", e.start)
)PY";

TEST(CadDxf, CharactersGbkLacksAreWrittenAsEscapes)
{
    testsupport::TempDir dir;
    // Alone, among GBK text (the one-pass path), and beside a backslash (the
    // character by character path).
    const String texts[] = {"€", "价格 €5 元", "a\\b €", "中€文"};
    TCadDrawing d;
    for (const String& s : texts) {
        auto t = std::make_unique<TCadText>();
        t->Text = s;
        d.Add(std::move(t));
    }
    const std::string file = dir.File("euro.dxf");
    SaveDxf(d, file);
    const std::string bytes = testsupport::ReadFileBytes(file);
    EXPECT_NE(bytes.find("\\U+20AC"), std::string::npos);
    EXPECT_NE(bytes.find(Utf8ToGbk("价格 ") + "\\U+20AC5 " + Utf8ToGbk("元")), std::string::npos);
    EXPECT_EQ(RunPython(dir, kStrictGbk, file), std::vector<std::string>{"GBK"});
    const auto back = LoadDxf(file);
    const auto ms = back->ModelSpace();
    ASSERT_EQ(ms.size(), std::size(texts));
    for (size_t i = 0; i < ms.size(); ++i) EXPECT_EQ(static_cast<const TCadText&>(*ms[i]).Text, texts[i]);
}

}  // namespace

namespace {

// Handles as files write them (capitals, small letters, leading zeros,
// texts that are no number) and layer and style names differing only in
// case: each entity reads with its own, is found by it, and is written
// back with it.
TEST(CadDxf, HandlesAndNamesAreReadAndWrittenBackAsTheFileHadThem)
{
    using dxftest::G;
    struct {
        const char* InFile;
        const char* Read;   // as the entity reads it and is written again
        const char* Layer;
        const char* Style;
    } cases[] = {
        {"1A", "1A", "Layer1", "Standard"},
        {"ff", "FF", "LAYER1", "STANDARD"},
        {"01B", "01B", "layer1", "standard"},
        {"ZK1", "ZK1", "测点", "仿宋"},
        {"100000000000000", "100000000000000", "测点", "仿宋"},
        {"8000000000000000", "8000000000000000", "Layer1", "Standard"},
    };
    std::string body;
    for (const auto& c : cases)
        body += G(0, "TEXT") + G(5, c.InFile) + G(8, c.Layer) + G(10, "1") + G(20, "2") + G(40, "2.5") + G(1, "x") +
                G(7, c.Style);
    testsupport::TempDir dir;
    const std::string file = dir.File("handles.dxf"), again = dir.File("again.dxf");
    testsupport::WriteFileBytes(file, G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, "AC1015") +
                                          G(0, "ENDSEC") + G(0, "SECTION") + G(2, "ENTITIES") + body + G(0, "ENDSEC") +
                                          G(0, "EOF"));
    auto read = LoadDxf(file);
    SaveDxf(*read, again);
    auto back = LoadDxf(again);
    for (const TCadDrawing* d : {read.get(), back.get()}) {
        const auto ms = d->ModelSpace();
        ASSERT_EQ(ms.size(), std::size(cases));
        for (size_t i = 0; i < ms.size(); ++i) {
            SCOPED_TRACE(cases[i].InFile);
            const auto& t = static_cast<const TCadText&>(*ms[i]);
            EXPECT_EQ(t.Handle, cases[i].Read);
            EXPECT_EQ(t.Layer, cases[i].Layer);
            EXPECT_EQ(t.StyleName, cases[i].Style);
            EXPECT_EQ(d->HandleToObject(cases[i].InFile), ms[i]);
        }
        EXPECT_EQ(d->HandleToObject("1B"), nullptr);
    }
    // A layer added after the read takes one entity; the others sharing
    // its old name keep it, and a save and a read show the same.
    back->AddLayer("新层");
    auto moved = back->ModelSpace()[0];
    moved->Layer = back->Name("新层");
    SaveDxf(*back, file);
    auto third = LoadDxf(file);
    const auto ms = third->ModelSpace();
    ASSERT_EQ(ms.size(), std::size(cases));
    for (size_t i = 0; i < ms.size(); ++i) EXPECT_EQ(ms[i]->Layer, i == 0 ? "新层" : cases[i].Layer) << i;
    ASSERT_NE(third->FindLayer("新层"), nullptr);
}

}  // namespace
