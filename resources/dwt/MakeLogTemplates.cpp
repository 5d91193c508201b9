// Writes the frame templates of the borehole logs (SL73.2-95 and
// DL/T 5127-2001, each in an A4 and an A3 height) and of the penetration-test
// curve: the layers, text styles and blocks their scripts name, and frames
// drawn as the sheets show them, at the coordinates the scripts write to
// (drawing units are millimetres of the sheet; depth runs down from y = 0,
// the curve's depth axis down from y = 246).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadEntity.h"

namespace {

class TSheet {
public:
    TCadDrawing D;

    void Line(const char* Layer, double x0, double y0, double x1, double y1)
    {
        auto l = std::make_unique<TCadLine>();
        l->Start = {x0, y0, 0};
        l->End = {x1, y1, 0};
        l->Layer = Layer;
        Put(std::move(l));
    }
    void Box(const char* Layer, double x0, double y0, double x1, double y1)
    {
        auto p = std::make_unique<TCadPolyline>();
        p->Vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        p->Closed = true;
        p->Layer = Layer;
        Put(std::move(p));
    }
    void Text(const char* Layer, const char* Style, double x, double y, double h, const std::string& s)
    {
        auto t = std::make_unique<TCadText>();
        t->Layer = Layer;
        t->StyleName = Style;
        t->Text = s;
        t->Height = h;
        t->InsertionPoint = {x, y, 0};
        t->SetAlignment(cadtext::taMiddleCenter);
        t->SetAnchorPoint({x, y, 0});
        Put(std::move(t));
    }
    void Circle(double x, double y, double r)
    {
        auto c = std::make_unique<TCadCircle>();
        c->Center = {x, y, 0};
        c->Radius = r;
        Put(std::move(c));
    }
    // Blocks draw into their own definition until EndBlock.
    void Block(const char* Name) { FBlock = &D.AddBlock(Name, {0, 0, 0}); }
    void EndBlock() { FBlock = nullptr; }

private:
    void Put(std::unique_ptr<TCadEntity> E)
    {
        if (FBlock)
            D.AddToBlock(*FBlock, std::move(E));
        else
            D.Add(std::move(E));
    }
    TCadBlock* FBlock = nullptr;
};

// The water-level mark: an open triangle standing on its tip.
void WaterBlock(TSheet& s)
{
    s.Block("Water");
    s.Line("0", 0, 0, -1.5, 2.2);
    s.Line("0", -1.5, 2.2, 1.5, 2.2);
    s.Line("0", 1.5, 2.2, 0, 0);
    s.EndBlock();
}

struct TLogFrame {
    const char* File;
    std::vector<double> Columns;      // column boundaries, left to right
    std::vector<std::pair<double, const char*>> Headings;   // centre and text of each column
    double Bottom;                    // where the column ends
    double HoleLeft, HoleRight;       // the hole-structure column
};

void LogTemplate(const TLogFrame& F, const std::string& Folder)
{
    TSheet s;
    struct {
        const char* Name;
        int Color;
    } const layers[] = {{"文字", 7}, {"结构线", 1}, {"分层线", 7}, {"充填", 8}, {"辅助线", 8},
                        {"岩芯采取率", 5}, {"取样试验", 6}, {"柱状图框", 7}};
    for (const auto& l : layers) s.D.AddLayer(l.Name).Color = l.Color;
    s.D.AddTextStyle({"黑体", "simhei.ttf", "", 0, 1});
    s.D.AddTextStyle({"仿宋", "simfang.ttf", "", 0, 0.7});
    WaterBlock(s);
    // A standard penetration test: a small solid triangle.
    s.Block("BG");
    s.Line("0", -1, 0, 1, 0);
    s.Line("0", 1, 0, 0, 1.7);
    s.Line("0", 0, 1.7, -1, 0);
    s.EndBlock();
    // Samples: water a circle, rock a square, soil a circle with a cross.
    s.Block("SY");
    s.Circle(0, 0, 1);
    s.EndBlock();
    s.Block("YY");
    s.Line("0", -1, -1, 1, -1);
    s.Line("0", 1, -1, 1, 1);
    s.Line("0", 1, 1, -1, 1);
    s.Line("0", -1, 1, -1, -1);
    s.EndBlock();
    s.Block("TY");
    s.Circle(0, 0, 1);
    s.Line("0", -1, 0, 1, 0);
    s.Line("0", 0, -1, 0, 1);
    s.EndBlock();

    const double left = F.Columns.front(), right = F.Columns.back();
    // The sheet: title row, header rows, column headings, the columns and the title block.
    s.Box("柱状图框", left, 70, right, F.Bottom - 10.6);
    for (double y : {59.0, 44.68, 34.68, 24.68, 0.0}) s.Line("柱状图框", left, y, right, y);
    for (double x : F.Columns) s.Line("柱状图框", x, 24.68, x, F.Bottom);
    for (const auto& [x, text] : F.Headings) s.Text("柱状图框", "仿宋", x, 12, 2.5, text);
    s.Line("柱状图框", left, F.Bottom, right, F.Bottom);
    for (double x : {65.0, 120.0, 230.0}) s.Line("柱状图框", x, F.Bottom, x, F.Bottom - 10.6);
    // The lower edge that a stretch of the frame moves.
    s.Line("辅助线", left, F.Bottom + 5, right, F.Bottom + 5);
    // The hole-structure column's top and sides once more on the helper
    // layer: the log hatches each stratum beside the hole with the frame's
    // own layer turned off, and these lines close those areas.
    s.Line("辅助线", F.HoleLeft, 0, F.HoleRight, 0);
    for (double x : {F.HoleLeft, F.HoleRight}) s.Line("辅助线", x, 0, x, F.Bottom);
    s.D.ActiveLayer = "0";
    SaveDxf(s.D, Folder + "/" + F.File);
}

void CurveTemplate(const std::string& Folder)
{
    TSheet s;
    for (const char* l : {"动探曲线", "A-图框", "柱状图", "填充"}) s.D.AddLayer(l);
    s.D.AddTextStyle({"FS", "simfang.ttf", "", 0, 0.7});
    s.D.AddTextStyle({"HT", "simhei.ttf", "", 0, 1});
    WaterBlock(s);
    s.Box("A-图框", 20, 20, 200, 275);
    s.Line("A-图框", 20, 262, 200, 262);
    s.Line("A-图框", 20, 250, 200, 250);
    for (double x : {26.0, 56.0, 71.0}) s.Line("A-图框", x, 250, x, 26);
    s.Line("A-图框", 26, 26, 200, 26);
    // The blow-count axis: a tick every 5 blows, 2 units each.
    for (int n = 0; n <= 60; n += 5) {
        s.Line("A-图框", 71 + 2 * n, 246, 71 + 2 * n, 248);
        s.Text("A-图框", "FS", 71 + 2 * n, 252, 2.5, std::to_string(n));
    }
    s.Text("柱状图", "FS", 41, 256, 3, "地层");
    s.D.ActiveLayer = "0";
    SaveDxf(s.D, Folder + "/DongTan.dwt");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <dwt folder>\n", argv[0]);
        return 2;
    }
    const std::vector<std::pair<double, const char*>> sl{
        {7.5, "地层"},      {23.25, "层底高程"}, {35.75, "层底深度"}, {45.75, "分层厚度"}, {65.5, "钻孔结构"},
        {90.5, "岩芯采取率"}, {110.5, "RQD"},    {125.5, "风化"},    {183.75, "工程地质说明"},
        {244.5, "水文试验"},  {259.5, "地下水位"}, {272, "取样标贯"}};
    const std::vector<double> slColumns{0, 15, 31.5, 40.5, 50.5, 80.5, 100.5, 120.5, 130.5, 237, 252, 267, 277};
    const std::vector<std::pair<double, const char*>> dl{
        {7.5, "地层"},   {20, "层底深度"},    {32.5, "层底高程"}, {45.75, "分层厚度"}, {57.5, "地下水位"},
        {80, "钻孔结构"}, {100, "风化"},      {130, "岩芯采取率"}, {150, "RQD"},      {167.5, "水文试验"},
        {213.5, "工程地质说明"}, {264.5, "取样标贯"}};
    // The core-recovery column runs from 0 % at x = 120 to 100 % at x = 140.
    const std::vector<double> dlColumns{0, 15, 25, 40, 51.5, 65, 95, 105, 120, 140, 160, 175, 252, 277};
    try {
        LogTemplate({"SDZHU_A4.dwt", slColumns, sl, -112, 50.5, 80.5}, argv[1]);
        LogTemplate({"SDZHU_A3.dwt", slColumns, sl, -322, 50.5, 80.5}, argv[1]);
        LogTemplate({"DL5127-2001_A4.dwt", dlColumns, dl, -112, 65, 95}, argv[1]);
        LogTemplate({"DL5127-2001_A3.dwt", dlColumns, dl, -322, 65, 95}, argv[1]);
        CurveTemplate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
