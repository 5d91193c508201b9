// One borehole as a narrow column of the section drawing: strata with their
// bottoms and names, the head with number, collar and depth, the RQD curve,
// the hydrological tests, groundwater, weathering depths and samples. A call
// that fails ends the whole drawing: a template without a layer, block or
// style the column needs must not leave columns silently incomplete.
#include "cad/SectionSheet.h"
#include "platform/rtl/SysUtils.h"

namespace {

String ResultValue(const String& K)
{
    String value = K;
    const size_t eq = value.find('=');
    if (eq != String::npos) value = value.substr(eq + 1);
    const size_t bracket = value.find('(');
    if (bracket != String::npos) value = value.substr(0, bracket);
    value = Trim(value);
    return value.empty() ? String("？") : value;
}

}  // namespace

void DrawBoreholeInSection(TSectionSheet& S, const TPlotData& D, const TBoreholeLog& Hole, double x, double y)
{
    const TBoreholeHeader& h = Hole.Header;
    const TRecSetPlotInfo& p = D.Settings;
    // A collar elevation of 0 is unknown: the profile point stays the top.
    if (h.Altitude > 0) y = (h.Altitude - D.Base) * D.FactorV;
    auto at = [&](double Depth) { return y - Depth * D.FactorV; };

    if (!Hole.Strata.empty()) {
        const double o = p.PlotZKTest ? 4 : 1;
        double previous = 0;
        for (const TStratumRow& s : Hole.Strata) {
            const double d = s.FCdepth;
            S.Line(x - 2, at(d), x + 2, at(d)).Put("Layer", "辅助");
            S.Text(FormatFloat("0.00", d), x + o, at(d) + 1.5, 2, txMiddleLeft).Put("Layer", "钻孔");
            Variant name = S.Text(s.FCName, x - 2, (at(previous) + at(d)) / 2, 1.5, txMiddleRight);
            name.Put("StyleName", "EngHT");
            name.Put("Layer", "辅助");
            previous = d;
        }
        std::vector<double> outline{x - 0.5, y};
        for (const TStratumRow& s : Hole.Strata) outline.insert(outline.end(), {x - 0.5, at(s.FCdepth)});
        for (auto s = Hole.Strata.rbegin(); s != Hole.Strata.rend(); ++s)
            outline.insert(outline.end(), {x + 0.5, at(s->FCdepth)});
        outline.insert(outline.end(), {x + 0.5, y});
        S.Polyline(outline).Put("Layer", "钻孔");
        const double bottom = at(Hole.Strata.back().FCdepth);
        S.Line(x, bottom, x + 5, bottom).Put("Layer", "钻孔");

        S.Line(x, y + 5, x + 15, y + 5).Put("Layer", "钻孔");
        S.Text(h.ZKNumber.empty() ? String("未知编号") : h.ZKNumber, x, y + 5, 2.5, txMiddleRight).Put("Layer", "钻孔");
        S.Text(FormatFloat("0.00m", h.Altitude), x + 7.5, y + 5, 2.5, txBottomCenter).Put("Layer", "钻孔");
        S.Text(FormatFloat("0.00m", h.Depth), x + 7.5, y + 4.5, 2.5, txTopCenter).Put("Layer", "钻孔");
    }

    if (p.PlotZKRQD && h.Bedrock >= 0) {
        std::vector<double> curve{x + 0.5, at(h.Bedrock)};
        double previous = h.Bedrock;
        // The first core run gives no ratio of its own: the curve starts at the bedrock.
        for (size_t i = 1; i < Hole.CoreRuns.size(); ++i) {
            const TCoreRunRow& run = Hole.CoreRuns[i];
            if (!(run.Depth > previous)) continue;
            const double r = run.RQDLength / (run.Depth - previous);
            curve.insert(curve.end(), {x + 0.5 + 5 * r, at(previous), x + 0.5 + 5 * r, at(run.Depth)});
            previous = run.Depth;
        }
        if (curve.size() > 2) {
            const double end = Hole.Strata.empty() ? h.Depth : Hole.Strata.back().FCdepth;
            curve.insert(curve.end(), {x + 0.5, at(end)});
            Variant drawn = S.Polyline(curve);
            drawn.Put("Layer", "试验");
            // The curve stands left of the axis: its mirror image stays, the original goes.
            drawn.Call("Mirror", {TSectionSheet::Point(x, y), TSectionSheet::Point(x, y + 10)});
            drawn.Call("Delete");
        }
    }

    if (p.PlotZKTest) {
        for (const THydrologyRow& t : Hole.Hydrology) {
            const double top = at(t.BeginDepth), bottom = at(t.FinishDepth), middle = (top + bottom) / 2;
            if (t.Kinds != "压水试验") {
                if (!Trim(t.K).empty()) S.Text(t.K, x + 2.5, middle, 2.5, txBottomLeft).Put("Layer", "试验");
                continue;
            }
            Variant dim = S.ModelSpace.Call("AddDimAligned", {TSectionSheet::Point(x + 0.5, top),
                                                              TSectionSheet::Point(x + 0.5, bottom),
                                                              TSectionSheet::Point(x + 2.5, middle)});
            dim.Put("TextOverride", UpperCase(ResultValue(t.K)));
            dim.Put("StyleName", "ISO-Test");
            dim.Put("Layer", "试验");
        }
    }

    // Only a water level that is wholly a number is drawn: "干孔", "塌孔"
    // and "约3.5" have no depth to draw at.
    double water = 0;
    if (IsWholeNumber(h.Groundwater, water)) S.Block("water", x, at(water));

    const std::pair<const char*, double> zones[] = {{"XXX", h.XXX}, {"XX", h.XX}, {"X", h.X}};
    for (const auto& [name, depth] : zones) {
        if (!(depth > 0)) continue;
        S.Line(x, at(depth), x - 5, at(depth)).Put("Layer", "辅助");
        S.Text(name + FormatFloat("0.00", depth), x - 5, at(depth), 2, txMiddleRight).Put("Layer", "辅助");
    }

    for (const TSampleRow& s : Hole.Samples) {
        if (!(s.Depth > 0) || (s.Kinds != "岩样" && s.Kinds != "土样")) continue;
        S.Text(s.Kinds == "岩样" ? "■" : "●", x + 6, at(s.Depth), 2, txMiddleCenter).Put("Layer", "试验");
    }
}
