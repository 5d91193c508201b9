// Writes the section template: the layers, text styles, linetype,
// dimension style and blocks that the section drawing uses, each block drawn
// as an engineering drawing shows it, at the size and insertion point the
// drawing places it (drawing units are millimetres of the plot).

#include <cmath>
#include <cstdio>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"

namespace {

TCadDrawing drawing;
TCadBlock* block = nullptr;

void Add(std::unique_ptr<TCadEntity> E) { drawing.AddToBlock(*block, std::move(E)); }

void Line(double x0, double y0, double x1, double y1)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {x0, y0, 0};
    l->End = {x1, y1, 0};
    Add(std::move(l));
}

// A vertex of the template's polylines: where it lies, the bulge and the
// widths of the segment it starts.
struct TTemplateVertex {
    double x = 0, y = 0, Bulge = 0, StartWidth = 0, EndWidth = 0;
};

// A polyline; a width gives solid fills (ruler bars, arrow heads).
void Poly(const std::vector<TTemplateVertex>& V, bool Closed = false)
{
    auto p = std::make_unique<TCadPolyline>();
    for (const TTemplateVertex& v : V) p->AddVertex({v.x, v.y, v.Bulge}, v.StartWidth, v.EndWidth);
    p->Closed = Closed;
    Add(std::move(p));
}

void Circle(double x, double y, double r)
{
    auto c = std::make_unique<TCadCircle>();
    c->Center = {x, y, 0};
    c->Radius = r;
    Add(std::move(c));
}

// A solid disc: a closed polyline of two half circles as wide as the radius.
void Disc(double x, double y, double r)
{
    Poly({{x - r / 2, y, 1, r, r}, {x + r / 2, y, 1, r, r}}, true);
}

void Begin(const char* Name) { block = &drawing.AddBlock(Name, {0, 0, 0}); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template file>\n", argv[0]);
        return 2;
    }
    struct {
        const char* name;
        int color;
    } layers[] = {{"剖面", 1}, {"特殊点", 6}, {"钻孔", 1}, {"标尺", 7}, {"辅助", 8}, {"栏目", 7}, {"分层", 3}, {"试验", 5}};
    for (const auto& l : layers) drawing.AddLayer(l.name).Color = l.color;
    drawing.AddLinetype({"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ .", {12.7, -6.35, 0, -6.35}});
    drawing.AddTextStyle({"EngHT", "simplex.shx", "gbcbig.shx", 0, 0.8});
    drawing.AddTextStyle({"仿宋", "simfang.ttf", "", 0, 0.7});
    drawing.AddTextStyle({"ISO-Test", "isocp.shx", "gbcbig.shx", 0, 0.8});
    // Dimensions of test results take their look from a style of that name.
    drawing.AddDimStyle("ISO-Test");

    // One black bar of an elevation ruler: 1 wide, 10 high, from its lower left corner.
    Begin("Ruler");
    Poly({{0.5, 0, 0, 1, 1}, {0.5, 10, 0, 1, 1}});

    // Direction arrows stand on the section's ends, pointing outwards, with
    // the bearing written above their shafts.
    Begin("LeftArrow");
    Poly({{0, 0, 0, 0, 1.2}, {4, 0}});
    Line(4, 0, 15, 0);
    Begin("RightArrow");
    Poly({{0, 0, 0, 0, 1.2}, {-4, 0}});
    Line(-4, 0, -15, 0);

    // The standard's direction mark above the profile: a post and an arrow to the right.
    Begin("RightArrow-CECS");
    Line(0, 0, 0, 5);
    Line(0, 5, 16, 5);
    Poly({{20, 5, 0, 0, 1.2}, {16, 5}});

    // A crossing section, 10 above the terrain: a short post with a cap, the
    // section's name written above the cap and its elevation below the post.
    Begin("CrossLine");
    Line(0, -2, 0, 2.5);
    Line(-2.5, 2.5, 2.5, 2.5);

    // Exploration points in the bottom table: a borehole is a circle with a
    // solid centre, a test pit a square.
    Begin("ZK");
    Circle(0, 0, 1.5);
    Disc(0, 0, 0.75);
    Begin("TK");
    Poly({{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}}, true);
    Line(-1.5, -1.5, 1.5, 1.5);

    // Crossing sections in the bottom table and their marks above the profile.
    Begin("InsertSection");
    Line(0, -2.5, 0, 2.5);
    Poly({{0, 2.5, 0, 0, 1}, {0, 0.5}});
    Begin("InsertSectionTop");
    Line(0, 0, 0, 9);
    Line(-3, 9, 3, 9);

    // The groundwater level: an open triangle standing on its tip, over two lines.
    Begin("water");
    Poly({{0, 0}, {-1.5, 2.2}, {1.5, 2.2}}, true);
    Line(-2.5, 0, 2.5, 0);
    Line(-1.5, -0.6, 1.5, -0.6);

    drawing.ActiveLayer = "0";
    try {
        SaveDxf(drawing, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
