// The section drawing above its bottom table: the terrain line, special and
// exploration points with their borehole columns, the elevation rulers, the
// horizontal ruler, the direction arrows, the attitude with its apparent dip
// per segment, the titles and the marks of crossing sections.
#include <cmath>

#include "app/ProgramDialogs.h"
#include "cad/SectionSheet.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An empty title keeps the caption already shown and a negative position keeps the bar where it
// is, so a step can change one without the other. The window is repainted either way.
void Progress(const String& Title, int Position)
{
    if (!Title.empty()) ProgressWindow.labTitle = Title;
    if (Position >= 0) ProgressWindow.Position = Position;
    RepaintProgress();
}

// Whole metres of a drawing step of 10 units; at least one, so that every
// loop over the steps ends.
int StepOf(double Factor)
{
    // Factor is drawing units per metre: 2 gives a step of 5 m, 10 gives 1 m, and 25 gives 0.4,
    // which rounds to 0 and is raised to 1.
    const long step = std::lround(10 / Factor);
    return step < 1 ? 1 : int(step);
}

String MemoOr(const TSectionPoint& Row, const char* Default)
{
    const String memo = Trim(Row.Memo);
    return memo.empty() ? String(Default) : memo;
}

// Entities take the layer that is active when they are added, so each pass sets its layer before
// drawing.
void DrawPoints(TSectionSheet& S, const TPlotData& D)
{
    S.SetLayer("剖面");
    std::vector<double> terrain;
    terrain.reserve(D.Rows.size() * 2);
    for (const TSectionPoint& r : D.Rows) {
        terrain.push_back(D.X(r.Dist));
        terrain.push_back(D.Y(r.H));
    }
    S.Polyline(terrain);

    S.SetLayer("特殊点");
    for (const TSectionPoint& r : D.Rows) {
        if (r.PointType != "特殊点") continue;
        const double x = D.X(r.Dist), y = D.Y(r.H);
        S.Line(x, y, x, y + 2);
        S.Text(MemoOr(r, "特殊点"), x, y + 3, 2).Put("StyleName", "EngHT");
    }

    S.SetLayer("钻孔");
    for (const TSectionPoint& r : D.Rows) {
        if (!D.IsExploration(r)) continue;
        const double x = D.X(r.Dist), y = D.Y(r.H);
        // A point whose memo names a known borehole gets the full column; the others get a 5 unit
        // tick with a label above it.
        if (const TBoreholeLog* hole = D.Borehole(r.Memo)) {
            DrawBoreholeInSection(S, D, *hole, x, y);
            continue;
        }
        S.Line(x, y, x, y + 5);
        S.Text(MemoOr(r, "钻孔"), x, y + 6, 2).Put("StyleName", "EngHT");
    }
}

// Draws a double ruler on each side of the section. R comes in as the height in metres and is
// raised here to the ruler's end; DrawDirections and DrawTitles then place their parts above that
// end.
void DrawRulers(TSectionSheet& S, const TPlotData& D, int& R)
{
    const TRecSetPlotInfo& p = D.Settings;
    const double fv = D.FactorV, W = D.Width();
    const double L = p.PlotStyle == 0 || p.PlotStyle == 1 ? 10 : 0;
    const int T = StepOf(fv);
    S.SetLayer("标尺");
    Progress("开始绘制高程标尺...", 50);
    // The ruler ends on a half step.
    while (((R % (2 * T)) + 2 * T) % (2 * T) != T) ++R;
    const double top = R * fv;
    std::vector<int> steps;
    int v = T;
    for (; v < R; v += 2 * T) steps.push_back(v);
    // Labels stand 10 units, one step, below their mark, so the number is reduced by T to match
    // that height. With 10 units per metre, T = 1 and base 100, the mark at 3 has its text at y =
    // 20, reading 102.
    auto label = [&](int At) { return IntToStr(At + D.Base - T); };

    for (int at : steps) {
        S.Block("Ruler", -L - 1, at * fv);
        S.Text(label(at), -L - 2, at * fv - 10, 2, txRight);
    }
    // For a positive R the loop leaves v equal to R, so this label belongs to the ruler's top,
    // which gets no block.
    S.Text(label(v), -L - 2, v * fv - 10, 2, txRight);
    S.Line(-L, 0, -L, top);
    S.Line(-L - 1, 0, -L - 1, top);
    S.Line(-L - 1, top, -L, top);

    S.SetLayer("辅助");
    S.Line(0, 0, 0, top);
    S.Line(W, 0, W, top);

    S.Line(W + L, 0, W + L, top);
    S.Line(W + L + 1, 0, W + L + 1, top);
    S.Line(W + L, top, W + L + 1, top);
    for (int at : steps) {
        S.Block("Ruler", W + L, at * fv);
        S.Text(label(at), W + L + 3, at * fv - 10, 2);
    }
    S.Text(label(v), W + L + 3, v * fv - 10, 2);
    S.Line(-L - 1, 0, W + L + 1, 0);
}

void DrawHorizontalRuler(TSectionSheet& S, const TPlotData& D)
{
    const TRecSetPlotInfo& p = D.Settings;
    if (p.PlotStyle != 0 && p.PlotStyle != 1) return;
    const long total = std::lround(D.Total);
    const int step = StepOf(D.FactorH);
    const long ticks = total / step;
    // The bar's range is borrowed for the tick count and must go back to 100 at the end, because
    // the other steps give their positions on that scale.
    ProgressWindow.Max = int(ticks + 1);
    Progress("开始绘制水平标尺...", 0);
    for (long i = 0; i <= ticks; ++i) {
        const double x = i * step * D.FactorH;
        S.Line(x, 0, x, -1);
    }
    // At least 1, since the label loop divides by it. The spacing is in metres: 20 over a total of
    // 123 labels 0, 20 and so on up to 120.
    const int spacing = p.DimTextSpaceL < 1 ? 1 : p.DimTextSpaceL;
    Progress("开始绘制水平标尺文字...", -1);
    for (long j = 0; j <= total / spacing; ++j) {
        const double x = j * spacing * D.FactorH;
        S.Line(x, 0, x, -2);
        S.Text(IntToStr(int(j * spacing)), x, -3, 2.5, txTopCenter);
    }
    const double W = D.Width();
    // The end mark stands at the unrounded total, which usually falls between two regular ticks.
    S.Line(W, 0, W, -2);
    S.Text(FormatFloat("0.00m", D.Total), W, -3, 2.5, txTopLeft);
    ProgressWindow.Max = 100;
}

void DrawDirections(TSectionSheet& S, const TPlotData& D, int R)
{
    const int style = D.Settings.PlotStyle;
    if (style == 0 || style == 1) {
        // In style 1 the arrows fall into the table's second row, which spans y = -14 to -7; in
        // style 0 they stand above the base line. No layer is set for these two styles, so the
        // arrows land on the one DrawRulers left active.
        const double A = style == 0 ? 10 : -12;
        for (const TSectionInfo& s : D.Segments) {
            const double x0 = D.X(s.StartDist), x1 = D.X(s.EndDist);
            S.Block("LeftArrow", x0, A - 0.5);
            // The left end shows the opposite direction, kept within one turn: 250 becomes 70 and
            // 30 becomes 210.
            const double back = s.SectionAngle > 180 ? s.SectionAngle - 180 : s.SectionAngle + 180;
            S.Text(AzimuthToBearing(back, D.Precision), x0 + 2.5, A + 1, 2);
            S.Block("RightArrow", x1, A - 0.5);
            S.Text(s.Angle, x1 - 2.5, A + 1, 2, txRight);
        }
    } else if (style == 2) {
        S.SetLayer("栏目");
        Progress("开始绘制剖面方向...", -1);
        for (const TSectionInfo& s : D.Segments) {
            const double x = D.X(s.StartDist);
            S.Block("RightArrow-CECS", x, R * D.FactorV);
            S.Text(s.Angle, x + 10, R * D.FactorV + 5.5, 2, txCenter);
        }
    }
}

void DrawAttitude(TSectionSheet& S, const TPlotData& D)
{
    const TRecSetPlotInfo& p = D.Settings;
    const String attitude = AttitudeText(p.DipDirection, p.DipAngle, D.Precision);
    const double ratio = D.FactorV / D.FactorH;
    for (const TSectionInfo& s : D.Segments) {
        const double x = (s.StartDist + s.EndDist) / 2 * D.FactorH;
        const double a = ApparentDip(p.DipDirection, p.DipAngle, s.SectionAngle).Dip;
        Variant t = S.Text(attitude, x, 20, 2, txBottomCenter);
        // Dip is in radians, as Rotate takes it. Turning about the text's own alignment point
        // keeps it anchored in the middle of the segment.
        t.Call("Rotate", {TSectionSheet::Point(x, 20), a});
        t.Put("Layer", "栏目");
        S.Text("视倾角：" + FormatFloat("0.0", ratio * a * 180 / M_PI), x, 15, 2, txBottomCenter).Put("Layer", "辅助");
    }
    Progress("", 30);
}

void DrawTitles(TSectionSheet& S, const TPlotData& D, int R)
{
    const TRecSetPlotInfo& p = D.Settings;
    if (p.PlotStyle == 3) return;
    S.SetTextStyle("仿宋");
    S.SetLayer("栏目");
    // Uses the R raised by DrawRulers: 13 m at 10 units per metre puts the top at 130 and the
    // style 0 title at 142.5.
    const double W = D.Width(), top = R * D.FactorV;
    const String& number = D.SectionNumber;
    if (p.PlotStyle == 0 || p.PlotStyle == 1) {
        S.Text(D.SectionName + "（" + number + " - " + number + "'" + "）", W / 2, top + 12.5, 5, txBottomCenter);
        S.Text("比例：" + p.ScaleY, W / 2, top + 4.5, 2.5, txBottomCenter);
    } else if (p.PlotStyle == 2) {
        S.Text("工 程 地 质 剖 面 图", W / 2, top + 25.5, 4, txBottomCenter);
        S.Text(number + " － " + number + "'", W / 2, top + 18.5, 4, txBottomCenter).Put("StyleName", "仿宋");
        // The caption ends left of the centre at top + 12.5, while the two scales start right of
        // it, one standing above that height and one hanging below.
        S.Text("比例尺", W / 2 - 1, top + 12.5, 3, txMiddleRight);
        S.Text("水平" + p.ScaleX, W / 2 + 1, top + 13.5, 2.5, txBottomLeft);
        S.Text("垂直" + p.ScaleY, W / 2 + 1, top + 11.5, 2.5, txTopLeft);
    }
}

void DrawCrossings(TSectionSheet& S, const TPlotData& D)
{
    const int style = D.Settings.PlotStyle;
    // Style 2 marks its crossings in ProjectedDistances, along with the table row that names them.
    if (style != 0 && style != 1) return;
    for (const TSectionPoint& r : D.Rows) {
        if (r.PointType != "剖面交点") continue;
        const double x = D.X(r.Dist), y = D.Y(r.H);
        S.Block("CrossLine", x, y + 10);
        S.Text(MemoOr(r, "剖面交点"), x, y + 14, 2, txBottomCenter);
        S.Text("H:" + FloatToStr(r.H), x, y + 6, 1.5, txBottomCenter).Put("Layer", "辅助");
        S.Line(x, y, x, 0).Put("Layer", "辅助");
    }
}

}  // namespace

void DrawSectionProfile(TSectionSheet& Sheet, const TPlotData& Data)
{
    // A working copy, because Data is constant and DrawRulers raises the value. The rulers must
    // therefore come before the directions and titles.
    int R = Data.Range;
    DrawPoints(Sheet, Data);
    DrawRulers(Sheet, Data, R);
    DrawHorizontalRuler(Sheet, Data);
    DrawDirections(Sheet, Data, R);
    DrawAttitude(Sheet, Data);
    DrawTitles(Sheet, Data, R);
    DrawCrossings(Sheet, Data);
}
