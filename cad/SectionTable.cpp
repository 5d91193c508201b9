// The bottom table of the section drawing: the rows of the drawing standard
// with their contents, the stake rows, the user's own rows and the bold
// frame around them.
#include "cad/SectionSheet.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The rows drawn so far: each adds its left edge, its header and its bottom line.
class TTableRows {
public:
    TTableRows(TSectionSheet& Sheet, double A, double Top, double Width) : S(Sheet), a(A), y(Top), W(Width) {}

    // Adds a row of height H; answers its bottom.
    double Add(double H, const String& Header)
    {
        // The y member is the running top of the next row and a the left edge of the contents. The
        // header column takes the 30 units left of a, with its text centred at a - 15.
        S.Line(a, y, a, y - H);
        S.Text(Header, a - 15, y - H / 2, 2.5, txMiddleCenter);
        // Kept so that DrawSectionTable can delete the last row's line once the frame replaces it.
        Bottom = S.Line(a - 30, y - H, W - a, y - H);
        y -= H;
        ++Count;
        return y;
    }

    TSectionSheet& S;
    double a, y, W;
    Variant Bottom;
    int Count = 0;
};

const char* const ExplorationRow = "勘探点及投影距离m";

// Callers pass exploration rows only, so whatever is not a test pit here is a borehole.
String Block(const TSectionPoint& Row) { return Row.PointType == "探坑位置" ? "TK" : "ZK"; }

void ExplorationContents(TSectionSheet& S, const TPlotData& D, double a, double b)
{
    const double W = D.Width();
    // Needs at least one row, since front and back of an empty vector are undefined.
    const TSectionPoint& first = D.Rows.front();
    const TSectionPoint& last = D.Rows.back();
    S.Text("Y:" + FormatFloat("0.00", first.Y), a + 1, b, 2, txBottomLeft);
    S.Text("X:" + FormatFloat("0.00", first.X), a + 1, b + 3.5, 2, txBottomLeft);
    S.Text("Y:" + FormatFloat("0.00", last.Y), W - a - 1, b, 2, txBottomRight);
    S.Text("X:" + FormatFloat("0.00", last.X), W - a - 1, b + 3.5, 2, txBottomRight);
    const double yTurn = D.Settings.PlotStyle == 1 ? b + 2.3 : b + 3;
    for (const TSectionPoint& r : D.Rows) {
        if (r.PointType != "转点") continue;
        S.Text("Y:" + FormatFloat("0.00", r.Y), D.X(r.Dist), yTurn, 2, txTopCenter);
        S.Text("X:" + FormatFloat("0.00", r.X), D.X(r.Dist), b + 3.5, 2, txBottomCenter);
    }
    // The row is 7 high and b is its bottom, so b + 3.5 is its middle line, on which the point
    // symbols sit.
    Variant axis = S.Line(a, b + 3.5, W - a, b + 3.5);
    axis.Put("Linetype", "DASHDOT");
    axis.Put("LinetypeScale", 10.0);
    for (const TSectionPoint& r : D.Rows)
        if (D.IsExploration(r)) S.Block(Block(r), D.X(r.Dist), b + 3.5);
}

// The distance row of the third standard: crossing sections and the
// exploration points with the distances between them.
void ProjectedDistances(TSectionSheet& S, const TPlotData& D)
{
    // The middle of the first row, which in style 2 runs from y = 0 down to -7.
    const double m = -3.5, W = D.Width();
    int n = 0;
    for (const TSectionPoint& r : D.Rows) {
        if (r.PointType != "剖面交点") continue;
        // Counts named crossings too, so an unnamed one after two named ones is labelled 剖3.
        ++n;
        const double x = D.X(r.Dist), y = D.Y(r.H);
        const String label = r.Memo.empty() ? "剖" + IntToStr(n) : r.Memo;
        S.Block("InsertSection", x, m);
        S.Text(label, x + 1.5, m - 1.25, 2.5);
        S.Line(x, y, x, 0).Put("Layer", "辅助");
        S.Block("InsertSectionTop", x, y + 5);
        S.Text(label, x, y + 16, 2);
    }
    const TSectionPoint* previous = nullptr;
    int points = 0;
    for (const TSectionPoint& r : D.Rows) {
        if (!D.IsExploration(r)) continue;
        const double x = D.X(r.Dist);
        if (!previous) {
            S.Line(0, m, x - 2, m);
        } else {
            const double x0 = D.X(previous->Dist);
            // The dimension stops 2 units short of each symbol, so its measured length is not the
            // distance. The text is overridden with the chainage difference in metres: points at
            // 20 and 50 with 2 units per metre are measured from 42 to 98 but read 30.00.
            Variant dim = S.ModelSpace.Call("AddDimAligned", {TSectionSheet::Point(x0 + 2, m),
                                                              TSectionSheet::Point(x - 2, m),
                                                              TSectionSheet::Point((x0 + x) / 2, m)});
            dim.Put("TextOverride", FormatFloat("0.00", r.Dist - previous->Dist));
        }
        S.Block(Block(r), x, m);
        previous = &r;
        ++points;
    }
    if (points > 1) S.Line(D.X(previous->Dist) + 2, m, W, m);
}

void ExplorationDepths(TSectionSheet& S, const TPlotData& D, double Middle)
{
    for (const TSectionPoint& r : D.Rows) {
        if (!D.IsExploration(r)) continue;
        const TBoreholeLog* hole = D.Borehole(r.Memo);
        // A point without a matching borehole log shows a depth of 0.00.
        S.Text(FormatFloat("0.00", hole ? hole->Header.Depth : 0), D.X(r.Dist), Middle, 2.5, txMiddleCenter);
    }
}

void Stakes(TSectionSheet& S, const TPlotData& D, TTableRows& Rows)
{
    Rows.Add(9, "设计高程（m）");
    Rows.Add(9, "地面高程（m）");
    const double b = Rows.Add(15, "桩      号");
    // A quarter turn in radians; each text is turned about its own anchor and so runs upwards,
    // centred on the point's x.
    const Variant upright = 1.5708;
    for (const TSectionPoint& r : D.Rows) {
        const double x = D.X(r.Dist);
        // The stake row is 15 high, so b + 15.5 starts half a unit inside the ground elevation row
        // above it.
        S.Text(FormatFloat("0.00", r.H), x, b + 15.5, 1.5, txMiddleLeft)
            .Call("Rotate", {TSectionSheet::Point(x, b + 15.5), upright});
        // The stake is the chainage plus the starting stake: 34.5 with a start of 1200 prints the
        // stake for 1234.5.
        S.Text(FormatFloat("0+000.00", r.Dist + D.Settings.LeftStartStake), x, b + 0.5, 1.5, txMiddleLeft)
            .Call("Rotate", {TSectionSheet::Point(x, b + 0.5), upright});
    }
}

}  // namespace

void DrawSectionTable(TSectionSheet& S, const TPlotData& D)
{
    const int style = D.Settings.PlotStyle;
    const double a = style == 1 ? -10 : 0;
    // Style 0 starts 7 units lower to leave room for the horizontal ruler and its numbers. Style 1
    // starts at 0 and lets its first row hold that ruler.
    const double y0 = style == 0 ? -7 : 0;
    const double W = D.Width();
    TTableRows rows(S, a, y0, W);
    if (style == 0 || style == 1) {
        if (style == 1) {
            rows.Add(7, "水平距离m");
            rows.Add(7, "剖面方向");
        }
        ExplorationContents(S, D, a, rows.Add(7, ExplorationRow));
    } else if (style == 2) {
        rows.Add(7, ExplorationRow);
        ProjectedDistances(S, D);
        // Add answers the row's bottom; half the height of 7 on top of it gives the middle, here
        // -14 + 3.5 = -10.5.
        ExplorationDepths(S, D, rows.Add(7, "勘探点深度") + 3.5);
    }
    if (D.Settings.PlotStake) Stakes(S, D, rows);
    for (const TCustomRow& c : D.CustomRows)
        if (c.flagPlot) rows.Add(c.Hight, c.Name);
    // Without rows there is no bottom line to delete and nothing to frame, as in style 3 with no
    // stakes and no custom rows chosen.
    if (rows.Count == 0) return;

    // The frame's lower edge takes this line's place.
    rows.Bottom.Call("Delete");
    const double bottom = rows.y;
    // The first corner is repeated to close the outline, so five points make four segments,
    // numbered 0 to 3 for SetWidth. With a = -10 and W = 200 it runs from x = -40 to 210.
    Variant frame = S.Polyline({a - 30, y0, W - a, y0, W - a, bottom, a - 30, bottom, a - 30, y0});
    for (int i = 0; i < 4; ++i) frame.Call("SetWidth", {i, 0.45, 0.45});
}
