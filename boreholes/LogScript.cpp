/*
 * Turns a borehole log into the lines of an AutoCAD script. BuildLogScript runs the drawing steps
 * of TBuilder in a fixed order, each appending to one shared list, and Tail then adds the closing
 * commands and puts the opening ones in front. Depths are multiplied by the scale factor and drawn
 * downwards as negative y. Structure rewrites the caller's Pairs and Strata reads the result, so
 * those two cannot change places. An exception in a step discards the script and returns that
 * step's message. SaveScriptFile writes the finished lines as GBK text.
 */
#include "boreholes/LogScript.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WriteAside.h"

namespace {

// The positions that differ between the two layouts.
struct TLayout {
    // Both template paths are appended directly to AppPath, which must therefore end in a
    // separator.
    const char* TemplateA3;
    const char* TemplateA4;
    const char* StretchFrom;
    const char* StretchTo;
    // Subtracted from the requested Stretch to get the distance the frame moves: with 312, a
    // Stretch of 400 moves it down by 88.
    int StretchShift;
    double Axis;                 // hole axis
    // Zero lines of the curves. A ratio of 1 is drawn 20 units to the right of them.
    double CoreX, RqdX;          // where the two curves start
    // Pick points for hatching, slightly to the right of the zero lines so that they fall between
    // line and curve.
    double CoreHatchX, RqdHatchX;
    double WeatherLeft, WeatherRight, WeatherLabel;
    double DepthX, ElevationX;
    double DepthLineRight;       // the short lines at the depth and elevation columns
    // The first two bound the zoom window around a stratum. The other two are pick points on
    // either side of the axis, because the hole's walls split a stratum into two areas.
    double HatchLeft, HatchRight, PickLeft, PickRight;
    double HydroX;
    double SptX;
};

// The values are positional, so a field added to or moved in TLayout needs the same change in both
// tables.
const TLayout SL{"dwt/SDZHU_A3.dwt", "dwt/SDZHU_A4.dwt", "287,-342", "-20,-317", 312, 65.5, 80.5, 100.5, 81, 101,
                 120.5, 130.5, 125.5, 35.75, 23.25, 40.5, 45.5, 85.5, 54.5, 76.5, 237, 268.5};
const TLayout DL{"dwt/DL5127-2001_A3.dwt", "dwt/DL5127-2001_A4.dwt", "287,-352", "-20,-327", 322, 80, 120, 140, 121, 141,
                 95, 105, 100, 20, 32.5, 40, 55.5, 95.5, 67.5, 92.5, 160, 253.5};

// Throws on infinity or NaN, so that a division by zero fails the step instead of putting an
// unusable coordinate into the script.
String G(double v)
{
    if (!std::isfinite(v)) throw EInvalidOp("Invalid floating point operation");
    return FloatToStr(v);
}
String F2(double v)
{
    if (!std::isfinite(v)) throw EInvalidOp("Invalid floating point operation");
    return FormatFloat("0.00", v);
}
String Date(TDateTime d) { return FormatDateTime("yyyy-mm-dd", d); }

// Blanks around the number are allowed. Other text throws, which BuildLogScript reports as the
// failure of the running step.
double Number(const String& s)
{
    double v;
    if (!TryStrToFloat(Trim(s), v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

// Holds references to the log, the pairs and the output list, so all three must outlive it. Its
// methods share no other changing state.
class TBuilder {
public:
    TBuilder(TLogLayout Kind, const TBoreholeLog& Log, std::vector<String>& Pairs, std::vector<String>& Out)
        : K(Kind), L(Kind == TLogLayout::SL ? SL : DL), D(Log), H(Log.Header), P(Pairs), Out(Out), f(Log.ScaleFactor)
    {
    }

    void Header()
    {
        // A space in a script acts as Enter, as a line end does. The trailing space gives the
        // LAYER command the empty answer that closes its prompts, and trimming it would make the
        // next line an answer to LAYER.
        Add("Layer S 文字 ");
        if (K == TLogLayout::SL) {
            Add("text S 黑体 J MC 148.5,64 5 0 " + H.ZKNumber + " 工程地质柱状图");
            Add("text S 仿宋 J MC 65.5,2 2 0 绘图比例" + H.Scale);
        } else {
            Add("text S 仿宋 J MC 80,2 2 0 绘图比例" + H.Scale);
        }
        String coordinate = Trim(H.Coordinate);
        if (!coordinate.empty()) {
            // Only the first separator splits the text: "1000/2000/30" gives "1000" on the upper
            // line and "2000/30" on the lower. Without a separator the lower text is empty.
            size_t cut = coordinate.find_first_of(",/;");
            String before = cut == String::npos ? coordinate : coordinate.substr(0, cut);
            String after = cut == String::npos ? String() : coordinate.substr(cut + 1);
            String x = K == TLogLayout::SL ? "45" : "159.5";
            Add("text J ML " + x + ",42.44 2.5 0 " + Trim(before));
            Add("text J ML " + x + ",37.44 2.5 0 " + Trim(after));
        }
        const String date = Date(H.ObservationDate);
        const bool sl = K == TLogLayout::SL;
        // A numeric level is drawn at its depth, and any other text is written at the top of the
        // column. With depth 3.5, factor 10 and altitude 100 the line lies at -35; the SL layout
        // labels it with the depth, 3.50m, and the other with the elevation, 96.50m.
        if (D.IsNumberText && D.IsNumberText(H.Groundwater)) {
            double depth = Number(H.Groundwater);
            String w = G(depth * f);
            Add(sl ? "Line 252,-" + w + " 267,-" + w + " " : "Line 50,-" + w + " 65,-" + w + " ");
            Add(String("Insert Water ") + (sl ? "254" : "52") + ",-" + w + " 1 1 0");
            Add(String("text J BL ") + (sl ? "256" : "54") + ",-" + w + " 2 0 " +
                FormatFloat("0.00", sl ? depth : H.Altitude - depth) + "m");
            Add(String("text J TR ") + (sl ? "267" : "65") + ",-" + G(depth * f + 1) + " 2 0 " + date);
        } else {
            Add(String("text J TL ") + (sl ? "254" : "52") + ",-1 2 0 " + H.Groundwater);
            Add(String("text J TR ") + (sl ? "267" : "65") + ",-4 2 0 " + date);
        }
        auto text = [&](const String& at, const String& value) { Add("text J MC " + at + " 3 0 " + value); };
        if (sl) {
            text("153.37,39.68", F2(H.Altitude));
            text("240.67,39.68", H.Location);
            text("66.07,29.68", H.Angle);
            text("153.37,29.68", H.Kinds);
            text("245.50,32.44", Date(H.BeginDate));
            text("245.50,27.44", Date(H.FinishDate));
            Add("text S 仿宋 J MC 66.07,49.68 3 0 " + D.WorkInfo.ProjectName);
            text("153.37,49.68", D.WorkInfo.HeaderText2);
            text("245.67,49.68", D.WorkInfo.HeaderText3);
        } else {
            text("111.07,39.68", F2(H.Altitude));
            text("261.67,39.68", H.Location);
            text("265.50,32.44", Date(H.BeginDate));
            text("265.50,27.44", Date(H.FinishDate));
            text("57.67,29.68", D.WorkInfo.ProjectName);
            text("118.25,29.68", D.WorkInfo.HeaderText2);
            text("187.17,29.68", D.WorkInfo.HeaderText3);
            text("46.5,40", H.ZKNumber);
        }
    }

    // Pairs alternates a diameter with the depth it reaches. Each diameter is replaced by the half
    // width to draw, a twentieth of it, so every build needs freshly filled pairs. An empty list
    // or a diameter without a depth makes at() throw and fails the step.
    void Structure()
    {
        Add("Layer S 结构线 ");
        const int last = static_cast<int>(P.size()) - 1;
        const double a = L.Axis;
        // Copied before the entry is overwritten, because the label shows the diameter itself.
        String label0 = P.at(0);
        double r = Number(P[0]) / 20;
        P[0] = G(r);
        double e = Number(P.at(1)) * f;
        String left = "Pline " + G(a - r) + ",0 w 0.35 0.35 " + G(a - r) + ",-" + G(e);
        String right = "Pline " + G(a + r) + ",0 w 0.35 0.35 " + G(a + r) + ",-" + G(e);
        String labels = "text J MC " + G(a) + ",-" + G(e / 2) + " 2 90 Φ=" + label0;
        // Each further section starts at the depth where the last one ended, which draws the step
        // in the wall. With pairs 130, 5, 110, 20 and factor 5, the half width is 6.5 down to -25
        // and 5.5 from there to -100, and the second label sits at -62.5.
        for (int i = 2; i <= last; i += 2) {
            double e0 = e;
            String label = P[i];
            r = Number(P[i]) / 20;
            P[i] = G(r);
            e = Number(P.at(i + 1)) * f;
            left += " " + G(a - r) + ",-" + G(e0) + " " + G(a - r) + ",-" + G(e);
            right += " " + G(a + r) + ",-" + G(e0) + " " + G(a + r) + ",-" + G(e);
            // Several labels travel as one line, joined by a carriage return.
            labels += "\r" + ("text J MC " + G(a) + ",-" + G(e0 + (e - e0) / 2) + " 2 90 Φ=" + label);
        }
        Add(left + " ");
        Add(right + " ");
        Add(labels);
    }

    void Strata()
    {
        if (D.Strata.empty()) return;
        Add("Layer S 分层线 ");
        const int last = static_cast<int>(P.size()) - 1;
        const double a = L.Axis;
        const bool sl = K == TLogLayout::SL;
        double z0 = 0;
        String y;
        for (const TStratumRow& s : D.Strata) {
            double z = s.FCdepth;
            double yv = z * f;
            y = G(yv);
            // Finds the first section that reaches the stratum's bottom; depths stand at odd
            // indexes, with the half width just before. For 6.5, 5, 5.5, 20 a bottom at 8 takes
            // 5.5, while one at exactly 5 still takes 6.5. Below the last depth the last section
            // is used.
            int j = 1;
            while (j < last && Number(P.at(j)) < z) j += 2;
            double r = Number(P.at(j - 1));
            // The boundary is drawn in pieces that stop at the hole's walls and leave out the
            // columns of the core and RQD curves and of the weathering zones.
            if (sl) {
                Add("line 15,-" + y + " " + G(a - r) + ",-" + y + " ");
                Add("line " + G(a + r) + ",-" + y + " 80.5,-" + y + " ");
                Add("line 130.5,-" + y + " 237,-" + y + " ");
            } else {
                Add("line 15,-" + y + " 50,-" + y + " ");
                Add("line 65,-" + y + " " + G(a - r) + ",-" + y + " ");
                Add("line " + G(a + r) + ",-" + y + " 95,-" + y + " ");
                Add("line 175,-" + y + " 252,-" + y + " ");
            }
            // Middle of the stratum on the drawing, for its thickness and name: from 2 to 6 at
            // factor 5 gives 20.
            String m = G(z0 * f + f * (z - z0) / 2);
            Add("text J MC " + G(L.ElevationX) + ",-" + G(yv - 2) + " 2.5 0 " + F2(D.Header.Altitude - z));
            Add("text J MC " + G(L.DepthX) + ",-" + G(yv - 2) + " 2.5 0 " + F2(z));
            Add("text J MC 45.75,-" + m + " 2.5 0 " + F2(z - z0));
            Add(String(sl ? "text J ML 135.5,-" : "text J ML 180.0,-") + m + " 2.5 0 " + s.FCName);
            z0 = z;
        }
        // After the loop y still holds the last stratum's bottom, which is closed across the full
        // width. The early return for an empty list keeps y from being blank here.
        Add("line 0,-" + y + " 277,-" + y + " ");
    }

    void Hatch()
    {
        if (D.Strata.empty()) return;
        Add("Layer S 充填 ");
        // BHATCH searches the visible objects for a boundary. The helper lines are therefore shown
        // and the text and frame hidden while hatching, and the last two lines of this method
        // reverse that.
        Add("Layer On 辅助线 ");
        Add("layer off 0,文字,柱状图框 ");
        double y0 = 0;
        for (const TStratumRow& s : D.Strata) {
            double y = -s.FCdepth * f;
            // Brings the stratum into view with a margin of 2 units, so that the pick points lie
            // on the screen. Here y is already negative, so no minus sign is added.
            Add("Zoom W " + G(L.HatchLeft) + "," + F2(y0 + 2) + " " + G(L.HatchRight) + "," + F2(y - 2));
            // A stratum whose name is not in RockSoilNames stays blank, but y0 still moves on
            // below it, so the next one starts at the right depth.
            if (std::find(D.RockSoilNames.begin(), D.RockSoilNames.end(), s.FCName) != D.RockSoilNames.end()) {
                const char* scale = s.FCName == "杂填土" ? "20" : s.FCName == "砂土" ? "2" : "13";
                const char* angle = s.FCName == "杂填土" ? "45" : "0";
                String c = F2((y0 + y) / 2) + " ";
                Add("BHATCH P " + s.FCName + " " + scale + " " + angle + " " + G(L.PickLeft) + "," + c);
                Add("BHATCH P " + s.FCName + " " + scale + " " + angle + " " + G(L.PickRight) + "," + c);
            }
            y0 = y;
        }
        Add("layer off 辅助线 ");
        Add("layer ON 0,文字,柱状图框 ");
    }

    void CoreRqd()
    {
        const auto& runs = D.CoreRuns;
        if (runs.empty()) return;
        Add("Layer S 岩芯采取率 ");
        // Share of core recovered in a run, scaled to 20 units. A run from 2 to 4 with 1.5 of core
        // gives 0.75, or 15 units right of CoreX. Two runs ending at one depth divide by zero, and
        // G then throws.
        auto x = [&](size_t j) {
            double from = j == 0 ? 0 : runs[j - 1].Depth;
            return runs[j].DrillCoreLength / (runs[j].Depth - from) * 20 + L.CoreX;
        };
        auto Y = [&](double z) { return G(z * f); };
        String line = "Pline " + G(x(0)) + ",0 w 0.35 0.35 " + G(x(0)) + ",-" + Y(runs[0].Depth);
        for (size_t j = 1; j < runs.size(); ++j) {
            // Moves sideways at the old depth first, then down to the new one, so the curve has
            // steps and no slopes.
            line += " " + G(x(j - 1)) + ",-" + Y(runs[j - 1].Depth) + " " + G(x(j)) + ",-" + Y(runs[j - 1].Depth);
            line += " " + G(x(j)) + ",-" + Y(runs[j - 1].Depth) + " " + G(x(j)) + ",-" + Y(runs[j].Depth);
        }
        Add(line + " ");
        // Hatch left the view on the last stratum; the pick points below need the whole drawing
        // visible.
        Add("Zoom E");
        // One unit above the end of the last run, just inside the area to be hatched.
        const String bottom = F2(runs.back().Depth * f - 1) + " ";
        Add("BHATCH P PLAST 10 45 " + G(L.CoreHatchX) + ",-" + bottom);
        if (!H.HaveRock) return;
        double b = H.Bedrock;
        String rqd = "Pline " + G(L.RqdX) + ",-" + Y(b) + " w 0.35 0.35";
        // The first run that passes the bedrock counts only from the bedrock down. With bedrock at
        // 3 and runs ending at 2, 5 and 8, the first is skipped and the others are divided by 2
        // and 3.
        double s = b;
        for (const TCoreRunRow& run : runs) {
            if (!(run.Depth > b)) continue;
            String xv = G(run.RQDLength / (run.Depth - s) * 20 + L.RqdX);
            rqd += " " + xv + ",-" + Y(s) + " " + xv + ",-" + Y(run.Depth);
            s = run.Depth;
        }
        Add(rqd + " ");
        Add("BHATCH P PLAST 10 45 0 " + G(L.RqdHatchX) + ",-" + bottom);
    }

    void Weathering()
    {
        if (!H.HaveRock) return;
        Add("Layer S 分层线 ");
        const double depthEnd = D.LogDepth * f;
        const String wl = G(L.WeatherLeft), wr = G(L.WeatherRight), lx = G(L.WeatherLabel);
        auto label = [&](double at, const String& text) { Add("text J MC " + lx + ",-" + G(at) + " 2.5 0 " + text); };
        // Drawn depth of the current zone's top; the negative start means that no boundary has
        // been drawn yet.
        double p = -1;
        // Draws a zone's lower boundary, labels the zone between p and that boundary, then makes
        // the boundary the next zone's top. Calls must therefore run from top to bottom.
        auto limit = [&](double value, const String& text) {
            double y = value * f;
            Add("Line " + wl + ",-" + G(y) + " " + wr + ",-" + G(y) + " ");
            Add("Line 15,-" + G(y) + " " + G(L.DepthLineRight) + ",-" + G(y) + " ");
            Add("text J BC " + G(L.DepthX) + ",-" + G(y) + " 2.5 0 " + F2(value));
            Add("text J BC " + G(L.ElevationX) + ",-" + G(y) + " 2.5 0 " + F2(D.Header.Altitude - value));
            label((p + y) / 2, text);
            p = y;
        };
        // Only this zone draws the bedrock line and starts at it. With bedrock at 4, a limit of 10
        // and factor 5, the zone runs from 20 to 50 and its label sits at 35.
        if (H.XXX > 0) {
            String yb = G(H.Bedrock * f);
            Add("Line " + wl + ",-" + yb + " " + wr + ",-" + yb + " ");
            p = H.Bedrock * f;
            limit(H.XXX, "强");
        }
        if (H.XX > 0) {
            limit(H.XX, "弱");
        } else if (p >= 0) {
            // Without a lower limit the zone reaches the end of the log, so nothing deeper is
            // drawn. From 50 with the log ending at 150, the label sits at 100.
            label((p + depthEnd) / 2, "弱");
            return;
        }
        if (H.X > 0) {
            limit(H.X, "微");
            if (H.X < D.LogDepth) {
                // The two characters are spread over what remains below the limit: with y at 100
                // and the end at 150 they sit at 116.5 and 133.5.
                double y = H.X * f, rest = depthEnd - y;
                label(y + 0.33 * rest, "新");
                label(y + 0.67 * rest, "鲜");
            }
        } else if (p >= 0) {
            label((p + depthEnd) / 2, "微");
        }
    }

    void Samples()
    {
        if (D.Samples.empty()) return;
        Add("Layer S 取样试验 ");
        // Each kind is numbered on its own from 1, in the order of the rows. A row of another kind
        // is skipped and uses up no number.
        int water = 1, rock = 1, soil = 1;
        for (const TSampleRow& s : D.Samples) {
            const char* block;
            int* counter;
            if (s.Kinds == "水样") block = "SY", counter = &water;
            else if (s.Kinds == "岩样") block = "YY", counter = &rock;
            else if (s.Kinds == "土样") block = "TY", counter = &soil;
            else continue;
            double y = s.Depth * f;
            Add(String("Insert ") + block + " 272,-" + G(y) + " 1 1 0");
            Add("text S 黑体 J MC 275,-" + G(y - 1.5) + " 2 0 " + std::to_string((*counter)++));
            Add("text S 黑体 J MC 272,-" + G(y + 1.5) + " 2 0 " + F2(s.Depth));
        }
    }

    void Spt()
    {
        if (D.Spt.empty()) return;
        Add("Layer S 取样试验 ");
        for (const TSptRow& t : D.Spt) {
            String y = G(t.Depth * f);
            Add("Insert BG " + G(L.SptX) + ",-" + y + " 1 1 0");
            Add("text S 黑体 " + G(L.SptX + 1) + ",-" + y + " 2 0 N=" + std::to_string(t.N635));
        }
    }

    // No layer is chosen here, so the lines land on whichever layer the earlier steps left
    // current.
    void HydroTests()
    {
        const String x0 = G(L.HydroX), x1 = G(L.HydroX + 15);
        for (size_t i = 0; i < D.Hydrology.size(); ++i) {
            const THydrologyRow& t = D.Hydrology[i];
            // Neighbouring tests place their dimension lines at different parts of the 15 unit
            // column, at 4.95 and 10.05 from its left edge, which keeps their texts apart.
            double k = i % 2 == 0 ? 0.33 : 0.67;
            String yb = G(t.BeginDepth * f), ye = G(t.FinishDepth * f);
            Add("line " + x0 + ",-" + yb + " " + x1 + ",-" + yb + " ");
            Add("line " + x0 + ",-" + ye + " " + x1 + ",-" + ye + " ");
            // The T option replaces the measured length with the test's result. The command then
            // still waits for the position of the dimension line, which the next line supplies, so
            // nothing may come between the two.
            Add("_dimaligned " + x0 + ",-" + yb + " " + x0 + ",-" + ye + " T " + t.K + " ");
            Add(G(L.HydroX + 15 * k) + ",-" + ye);
        }
    }

    void Tail(int Stretch)
    {
        // Chooses the sheet by drawn depth: 20 at factor 5 gives 100 and the A4 template, 30 gives
        // 150 and the A3 one.
        const bool a3 = D.LogDepth * f > 112;
        String y = Stretch > 0 ? G(-double(Stretch) - 15) : String(a3 ? "-327.316" : "-117.316");
        Add("text J MC 37.62," + y + " 3 0 " + D.WorkInfo.TitleText1);
        Add("text J MC 93.02," + y + " 3 0 " + D.WorkInfo.TitleText2);
        Add("text J MC 203.82," + y + " 3 0 " + D.WorkInfo.TitleText3);
        Add("text J MC 259.3," + y + " 3 0 " + H.PlotNumber);
        Add("Layer S 文字 ");
        Add("OSNAP _int,_MID,_END,_NOD,_CEN");
        // The quotes keep a space in the path from acting as Enter and ending the file name early.
        Add("SAVEAS  \"" + D.WorkDir + "/" + H.ZKNumber + "工程地质柱状图.dwg\"");
        Add("Zoom E");
        // Collected last but inserted at the front, because the new drawing must be open, and its
        // frame stretched, before anything is drawn.
        std::vector<String> head{"New", "\"" + D.AppPath + (a3 ? L.TemplateA3 : L.TemplateA4) + "\""};
        if (Stretch > 0) {
            // A crossing-window stretch of the frame's lower part downwards.
            for (String s : {"Layer On 辅助线 ", "Zoom 0.5", "OSNAP _None", "stretch", "C"}) head.push_back(s);
            head.push_back(L.StretchFrom);
            head.push_back(L.StretchTo);
            // An empty line is a bare Enter, which ends the selection before the base point and
            // the displacement are given.
            head.push_back("");
            head.push_back("0,0");
            head.push_back("0,-" + std::to_string(Stretch - L.StretchShift));
            head.push_back("Zoom E");
        }
        Out.insert(Out.begin(), head.begin(), head.end());
    }

    void Add(String s) { Out.push_back(std::move(s)); }

private:
    TLogLayout K;
    const TLayout& L;
    const TBoreholeLog& D;
    const TBoreholeHeader& H;
    std::vector<String>& P;
    std::vector<String>& Out;
    double f;
};

}  // namespace

// Returns an empty text on success and the failed step's message otherwise, with Lines then left
// empty. Pairs may already have been changed in either case.
String BuildLogScript(TLogLayout Layout, const TBoreholeLog& Log, int Stretch, std::vector<String>& Pairs,
                      std::vector<String>& Lines)
{
    std::vector<String> lines{"OSNAP _None"};
    TBuilder b(Layout, Log, Pairs, lines);
    struct TStep {
        void (TBuilder::*Run)();
        const char* Failure;
    };
    // The order matters beyond Structure and Strata: Hatch needs the walls and boundaries already
    // drawn to have areas to fill.
    static const TStep steps[] = {
        {&TBuilder::Header, "绘制工程信息及其它基本数据数据错误，请检查数据！"},
        {&TBuilder::Structure, "绘制钻孔结构数据错误，请检查数据！"},
        {&TBuilder::Strata, "绘制钻孔分层数据错误，请检查数据！"},
        {&TBuilder::Hatch, "填充岩土符号错误，请检查数据！"},
        {&TBuilder::CoreRqd, "绘制钻孔采取率曲线或RQD曲线错误，请检查数据！"},
        {&TBuilder::Weathering, "绘制风化程度错误，请检查数据！"},
        {&TBuilder::Samples, "绘制钻孔取样数据错误，请检查数据！"},
        {&TBuilder::Spt, "绘制标准贯入试验数据错误，请检查数据！"},
        {&TBuilder::HydroTests, "绘制钻孔水文试验数据错误，请检查数据！"},
    };
    for (const TStep& s : steps) {
        try {
            (b.*s.Run)();
        } catch (const std::exception&) {
            Lines.clear();
            return s.Failure;
        }
    }
    b.Tail(Stretch);
    Lines = std::move(lines);
    return String();
}

// Line ends are CR LF, and an empty entry still yields a line, which the script needs as Enter.
// All text is converted before the file is written, so an exception during conversion comes before
// the file is touched.
void SaveScriptFile(const std::vector<String>& Lines, const String& FileName)
{
    std::string bytes;
    for (const String& l : Lines) bytes += Utf8ToGbk(l) + "\r\n";
    aside::write_file(FileName, bytes);
}
