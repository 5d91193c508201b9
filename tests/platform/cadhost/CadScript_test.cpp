// Command scripts run in the drawing stand-in: scripts written the way the
// program writes them (GBK text, CR LF, Chinese layer, style and pattern
// names), damaged and hostile scripts refused with the file and line and
// nothing changed, and the saved drawing read back by ezdxf.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadHatch.h"
#include "platform/cadhost/CadScript.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;

void AddLine(TCadDrawing& D, const char* Layer, double x0, double y0, double x1, double y1)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {x0, y0, 0};
    l->End = {x1, y1, 0};
    l->Layer = Layer;
    D.Add(std::move(l));
}

// A log sheet as the borehole-log templates hold it: the layers, styles and
// blocks the scripts name; the frame's column lines (on 柱状图框) and the
// helper lines that close the hatch areas beside the hole (on 辅助线).
void WriteLogTemplate(const std::string& Path)
{
    TCadDrawing d;
    for (const char* l : {"文字", "结构线", "分层线", "充填", "辅助线", "岩芯采取率", "取样试验", "柱状图框"})
        d.AddLayer(l);
    for (const char* s : {"黑体", "仿宋"}) d.AddTextStyle({s, "simhei.ttf", "", 0, 1});
    for (const char* b : {"Water", "BG", "SY", "YY", "TY"}) {
        TCadBlock& block = d.AddBlock(b, {0, 0, 0});
        auto l = std::make_unique<TCadLine>();
        l->End = {2, 0, 0};
        d.AddToBlock(block, std::move(l));
    }
    AddLine(d, "柱状图框", 0, 0, 277, 0);
    AddLine(d, "柱状图框", 0, -330, 277, -330);
    AddLine(d, "柱状图框", 0, 0, 0, -330);
    AddLine(d, "柱状图框", 277, 0, 277, -330);
    for (double x : {80.5, 100.5, 120.5}) AddLine(d, "柱状图框", x, 0, x, -300);
    AddLine(d, "辅助线", 45.5, 0, 85.5, 0);
    for (double x : {50.5, 80.5}) AddLine(d, "辅助线", x, 0, x, -300);
    SaveDxf(d, Path);
}

// The script text in the program's code page with its line ends.
void WriteScript(const std::string& Path, const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& l : Lines) text += l + "\r\n";
    testsupport::WriteFileBytes(Path, Utf8ToGbk(text));
}

// What a script may change in a drawing: its entities as written to a file,
// its layers' visibility, the current layer and text style.
std::string State(const TCadDrawing& D)
{
    const std::string image = DxfImage(D);
    const size_t from = image.find("ENTITIES");
    std::string s = image.substr(from, image.find("OBJECTS") - from);
    for (const TCadLayer& l : D.Layers()) s += l.Name + (l.Off ? " off\n" : " on\n");
    return s + D.ActiveLayer + "|" + D.ActiveTextStyle;
}

TCadPatternTable Patterns()
{
    TCadPatternTable t;
    t.Add({"杂填土", {{45, 0, 0, 0, 2, {}}}});
    t.Add({"砂岩", {{0, 0, 0, 0, 3, {2, -1}}}});
    t.Add({"PLAST", {{0, 0, 0, 0, 6.35, {}}, {0, 0, 0.8, 0, 6.35, {}}}});
    return t;
}

class CadScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = StartCadHost();
        patterns = Patterns();
        options.Patterns = &patterns;
        WriteLogTemplate(dir.File("SDZHU_A4.dwt"));
    }
    void TearDown() override { app->Revoke(); }

    std::vector<String> Run(const std::vector<std::string>& Lines)
    {
        WriteScript(script, Lines);
        return RunCadScript(*app, script, options);
    }
    TCadDrawing& Drawing() { return app->ActiveDocument()->Drawing(); }

    std::map<String, int> CountByLayer()
    {
        std::map<String, int> n;
        for (const auto& e : Drawing().ModelSpace()) ++n[e->Layer];
        return n;
    }

    template <typename T>
    std::vector<const T*> All(TCadEntityKind Kind)
    {
        std::vector<const T*> r;
        for (const auto& e : Drawing().ModelSpace())
            if (e->Kind() == Kind) r.push_back(static_cast<const T*>(e.get()));
        return r;
    }

    TempDir dir;
    std::string script = dir.File("钻孔柱状图脚本文件（Histogram）.scr");
    std::shared_ptr<TAcadApplication> app;
    TCadPatternTable patterns;
    TCadScriptOptions options;
};

// A two-stratum borehole at 1:100 (f = 10) on the SL sheet, line by line as
// the log builder writes it: new drawing from the template, header, hole
// structure 91 3.5 75 10.2, strata, hatching, core recovery, a sample, a
// standard penetration test, a hydrological test, title block, save.
std::vector<std::string> LogScript(const std::string& Template, const std::string& Saved)
{
    return {
        "New",
        "\"" + Template + "\"",
        "OSNAP _None",
        "Layer S 文字 ",
        "text S 黑体 J MC 148.5,64 5 0 ZK1 工程地质柱状图",
        "text S 仿宋 J MC 65.5,2 2 0 绘图比例1:100",
        "Line 252,-35 267,-35 ",
        "Insert Water 254,-35 1 1 0",
        "text J BL 256,-35 2 0 3.50m",
        "Layer S 结构线 ",
        "Pline 60.95,0 w 0.35 0.35 60.95,-35 61.75,-35 61.75,-102 ",
        "Pline 70.05,0 w 0.35 0.35 70.05,-35 69.25,-35 69.25,-102 ",
        "text J MC 65.5,-17.5 2 90 Φ=91\rtext J MC 65.5,-68.5 2 90 Φ=75",
        "Layer S 分层线 ",
        "line 15,-35 60.95,-35 ",
        "line 70.05,-35 80.5,-35 ",
        "line 130.5,-35 237,-35 ",
        "text J MC 23.25,-33 2.5 0 296.50",
        "text J ML 135.5,-17.5 2.5 0 杂填土",
        "line 15,-102 61.75,-102 ",
        "line 69.25,-102 80.5,-102 ",
        "line 130.5,-102 237,-102 ",
        "text J ML 135.5,-68.5 2.5 0 砂岩",
        "line 0,-102 277,-102 ",
        "Layer S 充填 ",
        "Layer On 辅助线 ",
        "layer off 0,文字,柱状图框 ",
        "Zoom W 45.5,2.00 85.5,-37.00",
        "BHATCH P 杂填土 20 45 54.5,-17.50 ",
        "BHATCH P 杂填土 20 45 76.5,-17.50 ",
        "Zoom W 45.5,-33.00 85.5,-104.00",
        "BHATCH P 砂岩 13 0 54.5,-68.50 ",
        "BHATCH P 砂岩 13 0 76.5,-68.50 ",
        "layer off 辅助线 ",
        "layer ON 0,文字,柱状图框 ",
        "Layer S 岩芯采取率 ",
        "Pline 100.5,0 w 0.35 0.35 100.5,-35 100.5,-35 90.5,-35 90.5,-35 90.5,-102 ",
        "Zoom E",
        "BHATCH P PLAST 10 45 81,-101.00 ",
        "Layer S 取样试验 ",
        "Insert SY 272,-50 1 1 0",
        "text S 黑体 J MC 275,-48.5 2 0 1",
        "Insert BG 268.5,-80 1 1 0",
        "text S 黑体 269.5,-80 2 0 N=12",
        "line 237,-40 252,-40 ",
        "line 237,-60 252,-60 ",
        "_dimaligned 237,-40 237,-60 T 1.2E-3 ",
        "241.95,-60",
        "text J MC 37.62,-117.316 3 0 ",
        "text J MC 259.3,-117.316 3 0 图1",
        "Layer S 文字 ",
        "OSNAP _int,_MID,_END,_NOD,_CEN",
        "SAVEAS  \"" + Saved + "\"",
        "Zoom E",
    };
}

TEST_F(CadScript, ABoreholeLogIsDrawnOnItsTemplateAndSaved)
{
    const std::string saved = dir.File("ZK1工程地质柱状图.dwg");
    const auto notes = Run(LogScript(dir.File("SDZHU_A4.dwt"), saved));
    EXPECT_TRUE(notes.empty()) << notes.front();

    // The script's drawing is a new one, named by its save; a .dwg name gets a DXF file.
    ASSERT_EQ(app->Documents().size(), 2u);
    EXPECT_EQ(app->ActiveDocument()->FullName(), dir.File("ZK1工程地质柱状图.dxf"));
    EXPECT_EQ(app->ActiveDocument()->Name(), "ZK1工程地质柱状图.dxf");
    EXPECT_EQ(app->Documents().front()->Drawing().Count(), 0);   // the open drawing is untouched
    EXPECT_EQ(Drawing().ActiveLayer, "文字");
    EXPECT_EQ(Drawing().ActiveTextStyle, "黑体");

    const std::map<String, int> expected = {
        {"柱状图框", 7},   {"辅助线", 3},   {"文字", 5},     {"结构线", 4},   {"分层线", 10},
        {"充填", 4},      {"岩芯采取率", 2}, {"取样试验", 8},
    };
    EXPECT_EQ(CountByLayer(), expected);

    // Texts: style, justification, height, angle; a lone CR inside a line started another text.
    std::map<String, const TCadText*> texts;
    for (const TCadText* t : All<TCadText>(TCadEntityKind::Text)) texts[t->Text] = t;
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts["ZK1 工程地质柱状图"]->StyleName, "黑体");
    EXPECT_EQ(texts["ZK1 工程地质柱状图"]->Alignment, cadtext::taMiddleCenter);
    EXPECT_DOUBLE_EQ(texts["ZK1 工程地质柱状图"]->AlignmentPoint.x, 148.5);
    EXPECT_DOUBLE_EQ(texts["ZK1 工程地质柱状图"]->Height, 5);
    EXPECT_EQ(texts["Φ=75"]->StyleName, "仿宋");   // the style chosen last stays
    EXPECT_DOUBLE_EQ(texts["Φ=75"]->AlignmentPoint.y, -68.5);
    EXPECT_NEAR(texts["Φ=75"]->Rotation, M_PI / 2, 1e-12);
    EXPECT_EQ(texts["N=12"]->Alignment, cadtext::taLeft);
    EXPECT_DOUBLE_EQ(texts["N=12"]->InsertionPoint.x, 269.5);
    EXPECT_EQ(texts["N=12"]->StyleName, "黑体");
    EXPECT_EQ(texts["3.50m"]->Alignment, cadtext::taBottomLeft);
    EXPECT_EQ(texts.count(""), 0u);   // an empty title text draws nothing

    // The hole walls: width 0.35, a step where the diameter changes.
    const auto plines = All<TCadPolyline>(TCadEntityKind::Polyline);
    ASSERT_EQ(plines.size(), 3u);
    ASSERT_EQ(plines[0]->Vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(plines[0]->StartWidth(0), 0.35);
    EXPECT_DOUBLE_EQ(plines[0]->EndWidth(2), 0.35);
    EXPECT_DOUBLE_EQ(plines[0]->Vertices[3].x, 61.75);
    EXPECT_DOUBLE_EQ(plines[0]->Vertices[3].y, -102);

    // Hatches: beside the hole in each stratum, and under the core curve.
    const auto hatches = All<TCadHatch>(TCadEntityKind::Hatch);
    ASSERT_EQ(hatches.size(), 5u);
    const auto box = [](const TCadHatch* h) {
        TCadBox b;
        for (const TCadPoint& p : h->Boundary) b.Add(p.x, p.y);
        return b;
    };
    struct {
        const char* Pattern;
        double minx, maxx, miny, maxy;
    } const areas[] = {
        {"杂填土", 50.5, 60.95, -35, 0}, {"杂填土", 70.05, 80.5, -35, 0}, {"砂岩", 50.5, 61.75, -102, -35},
        {"砂岩", 69.25, 80.5, -102, -35}, {"PLAST", 80.5, 100.5, -102, 0},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hatches[i]->PatternName, areas[i].Pattern);
        const TCadBox b = box(hatches[i]);
        EXPECT_NEAR(b.minx, areas[i].minx, 1e-9);
        EXPECT_NEAR(b.maxx, areas[i].maxx, 1e-9);
        EXPECT_NEAR(b.miny, areas[i].miny, 1e-9);
        EXPECT_NEAR(b.maxy, areas[i].maxy, 1e-9);
    }
    EXPECT_EQ(hatches[0]->Boundary.size(), 4u);
    EXPECT_EQ(hatches[2]->Boundary.size(), 4u);   // the wall's step lies along the stratum line
    EXPECT_EQ(hatches[4]->Boundary.size(), 6u);   // the core curve steps in at 3.5 m
    EXPECT_DOUBLE_EQ(hatches[0]->PatternScale, 20);
    EXPECT_NEAR(hatches[0]->PatternAngle, M_PI / 4, 1e-12);
    EXPECT_NEAR(hatches[0]->PatternLines[0].Angle, 90, 1e-9);   // 45 in the pattern, turned by 45
    EXPECT_NEAR(std::hypot(hatches[0]->PatternLines[0].DX, hatches[0]->PatternLines[0].DY), 40, 1e-9);

    const auto dims = All<TCadAlignedDimension>(TCadEntityKind::AlignedDimension);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->TextOverride, "1.2E-3");
    EXPECT_DOUBLE_EQ(dims[0]->TextPosition.x, 241.95);

    // The layers turned off for the hatching are on again; the helper lines are off.
    for (const TCadLayer& l : Drawing().Layers()) EXPECT_EQ(l.Off, l.Name == "辅助线") << l.Name;
    ASSERT_FALSE(app->Views().empty());
    EXPECT_EQ(app->Views().back(), "ZoomExtents");

    // A reader nobody here wrote: counts per layer, Chinese texts, blocks, hatches, a clean audit.
    const auto out = dxftest::RunPython(dir, R"(
import sys, ezdxf
from collections import Counter
doc = ezdxf.readfile(sys.argv[1])
print("codepage", doc.header.get("$DWGCODEPAGE"))
msp = doc.modelspace()
for layer, n in sorted(Counter(e.dxf.layer for e in msp).items()):
    print("layer", layer, n)
for t in msp.query("TEXT"):
    if t.dxf.text in ("ZK1 工程地质柱状图", "砂岩", "Φ=91"):
        print("text", t.dxf.text, t.dxf.style, round(t.dxf.align_point[0], 3), round(t.dxf.align_point[1], 3))
print("inserts", sorted(i.dxf.name for i in msp.query("INSERT")))
for h in msp.query("HATCH"):
    p = h.paths[0]
    print("hatch", h.dxf.pattern_name, len(h.paths), p.is_closed, len(p.vertices), len(h.pattern.lines))
auditor = doc.audit()
print("audit", len(auditor.errors))
)",
                                        dir.File("ZK1工程地质柱状图.dxf"));
    const std::vector<std::string> wanted = {
        "codepage ANSI_936",
        "layer 充填 4",
        "layer 分层线 10",
        "layer 取样试验 8",
        "layer 岩芯采取率 2",
        "layer 文字 5",
        "layer 柱状图框 7",
        "layer 结构线 4",
        "layer 辅助线 3",
        "text ZK1 工程地质柱状图 黑体 148.5 64.0",
        "text Φ=91 仿宋 65.5 -17.5",
        "text 砂岩 仿宋 135.5 -68.5",
        "inserts ['BG', 'SY', 'Water']",
        "hatch 杂填土 1 1 4 1",
        "hatch 杂填土 1 1 4 1",
        "hatch 砂岩 1 1 4 1",
        "hatch 砂岩 1 1 4 1",
        "hatch PLAST 1 1 6 2",
        "audit 0",
    };
    EXPECT_EQ(out, wanted);
}

TEST_F(CadScript, TheTerrainLineIsOnePolylineZoomedToExtents)
{
    // The lines the program writes for three points, in its own file name.
    script = dir.File("洛凡 - 地表线CAD脚本.scr");
    Run({"Pline", "0,100", "W 0 0", "10,101", "20,99", "", "ZOOM E"});
    const auto plines = All<TCadPolyline>(TCadEntityKind::Polyline);
    ASSERT_EQ(plines.size(), 1u);
    ASSERT_EQ(plines[0]->Vertices.size(), 3u);
    const double want[3][2] = {{0, 100}, {10, 101}, {20, 99}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(plines[0]->Vertices[i].x, want[i][0]);
        EXPECT_DOUBLE_EQ(plines[0]->Vertices[i].y, want[i][1]);
        EXPECT_EQ(plines[0]->StartWidth(i), 0);
    }
    EXPECT_EQ(app->Documents().size(), 1u);   // drawn in the open drawing
    EXPECT_EQ(app->Views().back(), "ZoomExtents");

    // One point only: the polyline has no segment and nothing is drawn.
    Run({"Pline", "5,5", "W 0 0", "", "ZOOM E"});
    EXPECT_EQ(Drawing().Count(), 1);
}

TEST_F(CadScript, PointsAnswersAndRepeats)
{
    struct Case {
        const char* Line;
        double x0, y0, x1, y1;
    } const cases[] = {
        {"line 1,2 3,4 ", 1, 2, 3, 4},
        {"line 1,2 @3,4 ", 1, 2, 4, 6},
        {"line 1,1 @2<90 ", 1, 1, 1, 3},
        {"line 0,0 2<180 ", 0, 0, -2, 0},
        {"_LINE +1.5,-2e1 1E1,0 ", 1.5, -20, 10, 0},
        {"LiNe 7,7,3 @ ", 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TCadDrawing& d = Drawing();
        const int before = d.Count();
        Run({c.Line});
        ASSERT_EQ(d.Count(), before + 1);
        const auto& l = static_cast<const TCadLine&>(*d.ModelSpace().back());
        EXPECT_NEAR(l.Start.x, c.x0, 1e-12);
        EXPECT_NEAR(l.Start.y, c.y0, 1e-12);
        EXPECT_NEAR(l.End.x, c.x1, 1e-12);
        EXPECT_NEAR(l.End.y, c.y1, 1e-12);
    }
    // An empty answer at the command prompt repeats the last command.
    const int before = Drawing().Count();
    Run({"line 0,0 1,0 ", "", "5,5 6,6 "});
    EXPECT_EQ(Drawing().Count(), before + 2);
}

TEST_F(CadScript, StretchMovesWhatLiesInTheCrossingWindow)
{
    // The frame's lower part moved down by S - 312 (S = 340) before anything is drawn.
    Run({"New", "\"" + dir.File("SDZHU_A4.dwt") + "\"", "Layer On 辅助线 ", "Zoom 0.5", "OSNAP _None", "stretch", "C",
         "287,-342", "-20,-317", "", "0,0", "0,-28", "Zoom E"});
    std::vector<std::pair<TCadPoint, TCadPoint>> lines;
    for (const TCadLine* l : All<TCadLine>(TCadEntityKind::Line)) lines.push_back({l->Start, l->End});
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_DOUBLE_EQ(lines[1].first.y, -358);   // the bottom line, wholly inside: moved
    EXPECT_DOUBLE_EQ(lines[1].second.y, -358);
    EXPECT_DOUBLE_EQ(lines[2].first.y, 0);      // a side line: its lower end stretched
    EXPECT_DOUBLE_EQ(lines[2].second.y, -358);
    EXPECT_DOUBLE_EQ(lines[4].second.y, -300);  // a column line ending above the window stays
}

// What lies on a locked, frozen or switched-off layer is not selected, and
// so stays where it was; the same line on a plain layer stretches.
TEST_F(CadScript, StretchLeavesLockedFrozenAndHiddenLayersAlone)
{
    const char* layers[] = {"PLAIN", "LOCKED", "FROZEN", "HIDDEN"};
    for (const char* name : layers) {
        Drawing().AddLayer(name);
        Run({std::string("Layer S ") + name + " ", "line 0,0 10,0 "});
    }
    Drawing().FindLayer("LOCKED")->Locked = true;
    Drawing().FindLayer("FROZEN")->Frozen = true;
    Drawing().FindLayer("HIDDEN")->Off = true;
    Run({"stretch", "C", "5,-1", "15,1", "", "0,0", "0,-3"});
    for (const TCadLine* l : All<TCadLine>(TCadEntityKind::Line)) {
        SCOPED_TRACE(l->Layer);
        const double y = l->Layer == "PLAIN" ? -3 : 0;   // only its end in the window moves
        EXPECT_DOUBLE_EQ(l->Start.y, 0);
        EXPECT_DOUBLE_EQ(l->End.y, y);
        EXPECT_DOUBLE_EQ(l->End.x, 10);
    }
    EXPECT_EQ(All<TCadLine>(TCadEntityKind::Line).size(), std::size(layers));
}

TEST_F(CadScript, SamplesAndCurvesOfThePenetrationTestSheet)
{
    TCadDrawing t;
    for (const char* l : {"动探曲线", "A-图框", "柱状图", "填充"}) t.AddLayer(l);
    t.AddTextStyle({"FS", "fs.ttf", "", 0, 1});
    t.AddTextStyle({"HT", "ht.ttf", "", 0, 1});
    TCadBlock& water = t.AddBlock("Water", {0, 0, 0});
    auto mark = std::make_unique<TCadLine>();
    mark->End = {1, 1, 0};
    t.AddToBlock(water, std::move(mark));
    SaveDxf(t, dir.File("DongTan.dwt"));
    script = dir.File("动探曲线脚本.scr");
    Run({"New", "\"" + dir.File("DongTan.dwt") + "\"", "OSNAP _None", "text J MR 72,226 2.5 0 2.00 ",
         "text S FS 175,247.5 3 0 N120） ", "text S HT J BC 108.5,267 5 0 DT1N120）曲线图 ", "Layer S 动探曲线 ",
         "Pline 71,245", "W 0 0", "91,245", "91,236", "96,236", "96,216", "71,216", "", "Layer S A-图框 ",
         "Insert Water 56,211 1 1 0", "Layer S 柱状图 ", "line 26,216 56,216 ", "Text S FS J MR 25,216 2.5 0 3.00",
         "OSNAP _ENDP,_INT,_NOD,_MID", "Layer S 填充 "});
    const auto counts = CountByLayer();
    EXPECT_EQ(counts.at("动探曲线"), 1);
    EXPECT_EQ(counts.at("A-图框"), 1);
    EXPECT_EQ(counts.at("柱状图"), 2);
    const auto texts = All<TCadText>(TCadEntityKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->Text, "2.00");   // the blank that ends the line is no part of the text
    EXPECT_EQ(texts[0]->Alignment, cadtext::taMiddleRight);
    EXPECT_EQ(texts[1]->StyleName, "FS");
    EXPECT_EQ(texts[2]->StyleName, "HT");
    EXPECT_EQ(texts[2]->Alignment, cadtext::taBottomCenter);
    const auto curve = All<TCadPolyline>(TCadEntityKind::Polyline);
    ASSERT_EQ(curve.size(), 1u);
    ASSERT_EQ(curve[0]->Vertices.size(), 6u);
    EXPECT_DOUBLE_EQ(curve[0]->Vertices[4].x, 96);   // a reading at 3.0 m with 12.5 blows
    EXPECT_DOUBLE_EQ(curve[0]->Vertices[4].y, 216);
    EXPECT_EQ(Drawing().ActiveLayer, "填充");
}

// Every refused script leaves the open drawing, its layers, its current
// layer and style, the view and the files exactly as they were.
TEST_F(CadScript, RefusedScriptsNameTheLineAndChangeNothing)
{
    TCadDrawing& d = Drawing();
    d.AddLayer("墙");
    d.AddBlock("Water", {0, 0, 0});
    d.AddTextStyle({"仿宋", "fs.ttf", "", 0, 1});
    AddLine(d, "0", 0, 0, 10, 0);
    AddLine(d, "墙", 0, -10, 10, -10);
    const std::string out = dir.File("out.dwg");
    const std::string before = State(d);
    const size_t views = app->Views().size();

    // Each starts with work that must be undone: a line, a stretch, a layer
    // turned off, another current layer and style, a save.
    const std::vector<std::string> prologue = {"line 0,5 5,5 ",          "stretch", "C", "-1,-11", "11,-9", "", "0,0",
                                               "0,-3",                   "Layer off 墙 S 墙 ",
                                               "text S 仿宋 1,1 2 0 字", "SAVEAS  \"" + out + "\""};
    const int first = static_cast<int>(prologue.size()) + 1;
    struct Case {
        std::vector<std::string> Lines;
        std::string Bytes;   // instead of Lines, when set
        int Line;
        const char* Says;
    } const cases[] = {
        {{"FOO 1,2"}, "", first, "未知命令 \"FOO\"。（FOO 1,2）"},
        {{"line 0,0 1,x "}, "", first, "LINE：\"1,x\" 不是点。"},
        {{"line 0,0 1e300,0 "}, "", first, "\"1e300,0\" 不是点。"},
        {{"Insert 钻孔 1,1 1 1 0"}, "", first, "INSERT：图形中没有块 \"钻孔\"。"},
        {{"Insert Water 1,1 0 1 0"}, "", first, "\"0\" 不是不为 0 的比例因子。"},
        {{"New", "\"" + dir.File("无此模板.dwt") + "\""}, "", first + 1, "NEW：样板文件"},
        {{"Layer S 无此层 "}, "", first, "LAYER：图层 \"无此层\" 不存在。"},
        {{"text S 黑体 1,1 2 0 x"}, "", first, "TEXT：文字样式 \"黑体\" 不存在。"},
        {{"text J A 1,1 2 0 x"}, "", first, "\"A\" 不是本程序支持的对正方式"},
        {{"text J MC 1,1 -2 0 x"}, "", first, "\"-2\" 不是大于 0 的文字高度。"},
        {{"Zoom W 1,1 2,2", "BHATCH P ANSI31 1 0 50,50 "}, "", first + 1, "BHATCH：50,50 周围没有封闭的边界。"},
        {{"Layer S 0 ", "line 0,-20 10,-20 10,-30 0,-30 0,-20 ", "BHATCH P ANSI31 0.0000001 0 5,-25 "}, "", first + 2,
         "下对它的区域过密。"},
        {{"Pline 0,0 10,10"}, "", first, "脚本在命令 PLINE 的中途结束。"},
        {{"text J MC 1,1 2 0"}, "", first, "脚本在命令 TEXT 的中途结束。"},
        {{"-LAYER M 新层 "}, "", first, "\"M\" 不是本程序支持的 LAYER 选项"},
        {{"SCRIPT other.scr"}, "", first, "未知命令 \"SCRIPT\"。"},
        {{"text S 仿宋 1,1 2 0 " + std::string(1100, 'x'), "SAVEAS  \"" + out + "\""}, "", first + 1,
         "SAVEAS：图形中的文字“xxxxxxxxxxxxxxxxxxxx…”写成 DXF 有 1100 个字节"},
        {{}, "line 0,0 1,1 \r\ntext 1,1 2 0 \xff\xff\r\n", 2, "这一行不是 GBK 文本。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        if (c.Bytes.empty()) {
            std::vector<std::string> lines = prologue;
            lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
            WriteScript(script, lines);
        } else {
            testsupport::WriteFileBytes(script, c.Bytes);
        }
        try {
            RunCadScript(*app, script, options);
            ADD_FAILURE() << "the script ran";
        } catch (const ECadScriptError& e) {
            const std::string head = "\"" + script + "\" 第 " + std::to_string(c.Line) + " 行：";
            EXPECT_EQ(e.Message.substr(0, head.size()), head) << e.Message;
            EXPECT_NE(e.Message.find(c.Says), std::string::npos) << e.Message;
        }
        EXPECT_EQ(State(d), before);
        EXPECT_EQ(d.ActiveLayer, "0");
        EXPECT_EQ(d.ActiveTextStyle, "Standard");
        EXPECT_FALSE(d.FindLayer("墙")->Off);
        EXPECT_EQ(app->Documents().size(), 1u);
        EXPECT_EQ(app->Views().size(), views);
        EXPECT_FALSE(FileExists(dir.File("out.dxf")));
    }
    // The same prologue on its own runs, and its save is written.
    WriteScript(script, prologue);
    RunCadScript(*app, script, options);
    EXPECT_TRUE(FileExists(dir.File("out.dxf")));
    EXPECT_TRUE(d.FindLayer("墙")->Off);
    EXPECT_EQ(d.ActiveLayer, "墙");
}

TEST_F(CadScript, AHatchAmongTooManyLinesIsRefused)
{
    // 300 references to a block of 200 lines: more than a boundary search looks at.
    TCadDrawing& d = Drawing();
    TCadBlock& comb = d.AddBlock("梳", {0, 0, 0});
    for (int i = 0; i < 200; ++i) {
        auto l = std::make_unique<TCadLine>();
        l->Start = {static_cast<double>(i), 0, 0};
        l->End = {static_cast<double>(i), 1, 0};
        d.AddToBlock(comb, std::move(l));
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) lines.push_back("Insert 梳 0," + std::to_string(2 * i) + " 1 1 0");
    lines.push_back("BHATCH P ANSI31 1 0 0.5,0.5 ");
    try {
        Run(lines);
        ADD_FAILURE() << "the script ran";
    } catch (const ECadScriptError& e) {
        EXPECT_NE(e.Message.find("第 301 行：BHATCH：视图中的线太多"), String::npos) << e.Message;
    }
    EXPECT_EQ(d.Count(), 0);
}

TEST_F(CadScript, OddAnswersAreTakenAsTheDrawingProgramTakesThem)
{
    TCadDrawing& d = Drawing();
    d.AddLayer("墙");
    // A lone number where a hatch point is picked is passed over with a note;
    // a pattern we do not have is drawn plainly, said once.
    const auto notes = Run({"line 0,0 10,0 10,10 0,10 0,0 ", "Layer S 墙 ", "BHATCH P 无名 1 0 0 5,5 ",
                            "BHATCH P 无名 1 0 5,5 ", "layer off 墙  "});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("第 3 行：BHATCH：\"0\" 不是点，已跳过。"), String::npos) << notes[0];
    EXPECT_NE(notes[1].find("没有填充图案 \"无名\"，改用直线填充。"), String::npos) << notes[1];
    const auto hatches = All<TCadHatch>(TCadEntityKind::Hatch);
    ASSERT_EQ(hatches.size(), 2u);
    EXPECT_EQ(hatches[0]->PatternName, "无名");
    EXPECT_NEAR(hatches[0]->PatternLines[0].Angle, 45, 1e-12);
    // Turning the current layer off asks first: the empty answer keeps it on, Y turns it off.
    EXPECT_FALSE(d.FindLayer("墙")->Off);
    // Typed by a person, in UTF-8: "墙" alone in GBK would read as UTF-8 too.
    testsupport::WriteFileBytes(script, "layer off 墙 Y \r\n");
    RunCadScript(*app, script, options);
    EXPECT_TRUE(d.FindLayer("墙")->Off);
}

TEST_F(CadScript, SendCommandRunsAScriptInTheRunningProgram)
{
    WriteScript(script, {"line 0,0 3,4 "});
    Variant doc = GetActiveOleObject("AutoCAD.Application").Get("ActiveDocument");
    doc.Call("SendCommand", {Variant(String("_SCRIPT \"" + script + "\"\n"))});
    EXPECT_EQ(Drawing().Count(), 1);

    WriteScript(script, {"line 0,0 3,4 ", "Insert 无 0,0 1 1 0"});
    try {
        doc.Call("SendCommand", {Variant(String("_SCRIPT \"" + script + "\"\n"))});
        ADD_FAILURE() << "the script ran";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message.find("\"" + script + "\" 第 2 行：INSERT：图形中没有块 \"无\""), String::npos)
            << e.Message;
    }
    EXPECT_EQ(Drawing().Count(), 1);
}

// The texts of a DXF file as ezdxf reads them, one a line.
const char* kTextsOf = R"PY(
import sys, ezdxf
for e in ezdxf.readfile(sys.argv[1]).modelspace().query("TEXT"): print(e.dxf.text)
)PY";

// A person's scripts are UTF-8, the program's own GBK: the file's bytes
// decide, once for the whole file.
TEST_F(CadScript, ScriptsAreReadAsUtf8OrGbkDecidedOncePerFile)
{
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Texts;   // read back by ezdxf
    } const cases[] = {
        {"UTF-8", "text 1,1 2 0 测试\r\n", {"测试"}},
        {"UTF-8 with its mark", mark + "text 1,1 2 0 测试\r\ntext 1,5 2 0 第二行\r\n", {"测试", "第二行"}},
        {"a mark before ASCII only", mark + "text 1,1 2 0 abc\n", {"abc"}},
        {"GBK", Utf8ToGbk("text 1,1 2 0 测试\r\n"), {"测试"}},
        // 石 in GBK (CA AF) is a well-formed UTF-8 pair by itself; the rest of the file is not.
        {"GBK starting like UTF-8", Utf8ToGbk("text 1,1 2 0 石灰岩\r\nLayer S 0 \r\n"), {"石灰岩"}},
        {"ASCII", "text 1,1 2 0 plain\r\n", {"plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        app->NewDrawing();   // each case in a drawing of its own
        testsupport::WriteFileBytes(script, c.Bytes);
        RunCadScript(*app, script, options);
        const std::string out = dir.File("texts.dxf");
        SaveDxf(Drawing(), out);
        EXPECT_EQ(dxftest::RunPython(dir, kTextsOf, out), c.Texts);
    }

    // A file that promises UTF-8 by its mark and then is not is refused where it breaks.
    testsupport::WriteFileBytes(script, mark + "line 0,0 1,1 \r\n" + Utf8ToGbk("text 1,1 2 0 测试\r\n"));
    try {
        RunCadScript(*app, script, options);
        ADD_FAILURE() << "the script ran";
    } catch (const ECadScriptError& e) {
        EXPECT_EQ(e.Message, "\"" + script + "\" 第 2 行：这一行不是 UTF-8 文本。");
    }
}

TEST_F(CadScript, TheBatchCommandLineSavesWithoutADisplay)
{
    WriteScript(script, {"Pline", "0,100", "W 0 0", "10,101", "20,99", "", "ZOOM E"});
    const std::string out = dir.File("out.dxf");
    const std::string exe = testsupport::ProgramDir() + "/lorvane-cad";
    testsupport::EnvScope noDisplay("DISPLAY", std::nullopt);
    EXPECT_EQ(std::system(("'" + exe + "' --run-script '" + script + "' --save '" + out + "'").c_str()), 0);
    const auto d = LoadDxf(out);
    ASSERT_EQ(d->Count(), 1);
    EXPECT_EQ(static_cast<const TCadPolyline&>(*d->ModelSpace()[0]).Vertices.size(), 3u);

    // A refused script: exit status 1, nothing saved.
    WriteScript(script, {"FOO"});
    const std::string none = dir.File("none.dxf");
    EXPECT_NE(std::system(("'" + exe + "' --run-script '" + script + "' --save '" + none + "' 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(FileExists(none));
}

// What --save writes: DXF, under a name that says so, and only over a
// regular file or a new name.
TEST_F(CadScript, TheBatchSaveWritesDxfNamedSoAndOnlyOverARegularFile)
{
    WriteScript(script, {"line 0,0 3,4 "});
    const std::string exe = testsupport::ProgramDir() + "/lorvane-cad";
    testsupport::EnvScope noDisplay("DISPLAY", std::nullopt);
    const std::string said = dir.File("stderr.txt");
    const auto save = [&](const std::string& Target) {
        return std::system(("'" + exe + "' --run-script '" + script + "' --save '" + Target + "' 2>'" + said + "'").c_str());
    };
    // A DWG name is written as DXF beside it, as a script's SAVEAS does, and the person is told.
    const std::string dwg = dir.File("剖面.dwg"), dxf = dir.File("剖面.dxf");
    EXPECT_EQ(save(dwg), 0);
    EXPECT_FALSE(FileExists(dwg));
    ASSERT_TRUE(FileExists(dxf));
    EXPECT_EQ(LoadDxf(dxf)->Count(), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(said), "lorvane-cad: " + dwg + " is written as DXF: " + dxf + "\n");

    // A pipe or a folder of the name is left as it is (a device is refused the
    // same way; none is put at risk here).
    const std::string fifo = dir.File("管道.dxf"), folder = dir.File("目录.dxf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(ForceDirectories(folder));
    for (const std::string& target : {fifo, folder}) {
        SCOPED_TRACE(target);
        EXPECT_NE(save(target), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(said),
                  "lorvane-cad: cannot save to " + target + ": it is not a regular file.\n");
    }
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_FALSE(FileExists(folder + ".saving"));
}

}  // namespace
