// A borehole log of 200 strata as a command script of about 2,000 lines,
// run by the script runner, against building the same entities through the
// automation members by name (the way a program drawing directly would), in
// one run. A third run adds the hatching of each stratum, which the
// automation members cannot do, to show what the boundary search costs.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadHatch.h"
#include "platform/cadhost/CadScript.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kStrata = 200;
// With 200 strata the column is 1000 units deep. Stratum i has its lower edge at y = -5i and its
// middle 2.5 units higher, so stratum 1 spans 0 to -5 with its middle at -2.5.
constexpr double kStep = 5;   // drawing units per stratum

struct TFiles {
    std::string Dir, Template, Plain, Hatched;
};

String Num(double V) { return FloatToStr(V); }

// The static local is built on the first call, and later calls return the same paths. The
// benchmarks call this before their timing loops, so writing the template and scripts is not
// measured.
const TFiles& Files()
{
    static const TFiles files = [] {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array rather than a pointer to a literal.
        char dir[] = "/tmp/lorvane-script-bench-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        TFiles f{dir, std::string(dir) + "/log.dwt", std::string(dir) + "/plain.scr", std::string(dir) + "/hatched.scr"};
        TCadDrawing t;
        for (const char* l : {"分层线", "取样试验", "充填", "辅助线"}) t.AddLayer(l);
        TCadBlock& b = t.AddBlock("SY", {0, 0, 0});
        auto mark = std::make_unique<TCadLine>();
        mark->End = {3, 0, 0};
        t.AddToBlock(b, std::move(mark));
        // These two verticals are the sides of the cells to be hatched, at x = 50.5 and 80.5. They
        // run to -1010, 10 units past the last stratum line at -1000.
        for (double x : {50.5, 80.5}) {
            auto l = std::make_unique<TCadLine>();
            l->Start = {x, 0, 0};
            l->End = {x, -kStep * kStrata - 10, 0};
            l->Layer = "辅助线";
            t.Add(std::move(l));
        }
        // Closes the first cell from above; each later cell has the previous stratum's line as its
        // top edge.
        auto top = std::make_unique<TCadLine>();
        top->Start = {15, 0, 0};
        top->End = {237, 0, 0};
        top->Layer = "辅助线";
        t.Add(std::move(top));
        SaveDxf(t, f.Template);

        // Both scripts come from the same loop and differ only in three extra lines per stratum,
        // 2,004 lines against 2,604, so the gap between their times is the cost of zooming and
        // hatching.
        for (const bool hatched : {false, true}) {
            String s = "New\r\n\"" + f.Template + "\"\r\nOSNAP _None\r\n";
            for (int i = 1; i <= kStrata; ++i) {
                const double y = kStep * i, m = y - kStep / 2;
                s += "Layer S 分层线 \r\n";
                // By AutoCAD's script rules the space enters the second point and the line end is
                // then the empty answer that ends the command. Trimming the trailing space would
                // leave it asking for another point.
                s += "line 15,-" + Num(y) + " 80.5,-" + Num(y) + " \r\n";
                s += "line 130.5,-" + Num(y) + " 237,-" + Num(y) + " \r\n";
                // Ten units count as one in the labels: stratum 1 gets 299.5 here and 0.5 in the
                // next column, stratum 200 gets 200 and 100.
                s += "text J MC 23.25,-" + Num(y - 2) + " 2.5 0 " + Num(300 - y / 10) + "\r\n";
                s += "text J MC 35.75,-" + Num(y - 2) + " 2.5 0 " + Num(y / 10) + "\r\n";
                s += "text J MC 45.75,-" + Num(m) + " 2.5 0 0.50\r\n";
                s += "text J ML 135.5,-" + Num(m) + " 2.5 0 粘土\r\n";
                s += "line 237,-" + Num(m) + " 252,-" + Num(m) + " \r\n";
                s += "Layer S 取样试验 \r\n";
                s += "Insert SY 272,-" + Num(m) + " 1 1 0\r\n";
                if (hatched) {
                    s += "Layer S 充填 \r\n";
                    // The sign is part of the number here because the upper edge can be positive:
                    // stratum 1 gives 2 and -7, stratum 2 gives -3 and -12. The window leaves 2
                    // units above and below the cell and 5 at each side.
                    s += "Zoom W 45.5," + Num(-y + kStep + 2) + " 85.5," + Num(-y - 2) + "\r\n";
                    s += "BHATCH P 粘土 13 0 60,-" + Num(m) + " \r\n";
                }
            }
            s += "Zoom E\r\n";
            FILE* out = std::fopen((hatched ? f.Hatched : f.Plain).c_str(), "wb");
            // The length written must be that of the converted bytes, since a Chinese character
            // takes two bytes in GBK and three in UTF-8.
            const std::string bytes = Utf8ToGbk(s);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        return f;
    }();
    return files;
}

// The script options keep only a pointer to this table, so it is static and outlives every run.
// The pattern name must match the one in the BHATCH lines.
TCadPatternTable& Patterns()
{
    static TCadPatternTable t = [] {
        TCadPatternTable p;
        p.Add({"粘土", {{45, 0, 0, 0, 2.5, {}}}});
        return p;
    }();
    return t;
}

void RunScript(benchmark::State& State, const std::string& Script)
{
    TCadScriptOptions options;
    options.Patterns = &Patterns();
    int count = 0;
    // Each pass starts from a new application, so entities do not pile up, and the counter shows
    // the drawing of the last pass.
    for (auto _ : State) {
        auto app = TAcadApplication::Create();
        RunCadScript(*app, Script, options);
        count = app->ActiveDocument()->Drawing().Count();
        benchmark::DoNotOptimize(count);
    }
    State.counters["entities"] = count;
}

void BM_Script(benchmark::State& State) { RunScript(State, Files().Plain); }
BENCHMARK(BM_Script)->Unit(benchmark::kMillisecond);

void BM_ScriptWithHatches(benchmark::State& State) { RunScript(State, Files().Hatched); }
BENCHMARK(BM_ScriptWithHatches)->Unit(benchmark::kMillisecond);

// The same entities, each made by member name on a drawing opened from the template.
void BM_AutomationMembers(benchmark::State& State)
{
    const TFiles& f = Files();
    const auto pt = [](double x, double y) { return VarArrayOf({x, y, 0.0}, varDouble); };
    int count = 0;
    for (auto _ : State) {
        auto app = TAcadApplication::Create();
        Variant acad = Variant(app);
        Variant doc = acad.Get("Documents").Call("Add", {String(f.Template)});
        Variant ms = doc.Get("ModelSpace");
        Variant layers = doc.Get("Layers");
        // Alignment is set before the point because AutoCAD does not accept a TextAlignmentPoint
        // while a text is left-aligned. The values 10 and 9 are middle centre and middle left, the
        // script's MC and ML.
        const auto text = [&](const char* Body, double x, double y, int Alignment) {
            Variant t = ms.Call("AddText", {String(Body), pt(x, y), 2.5});
            t.Put("Alignment", Alignment);
            t.Put("TextAlignmentPoint", pt(x, y));
        };
        // Mirrors the plain script step for step: three lines, four texts and one insert per
        // stratum, 1,600 entities in all. A change to one side must be made to the other, or the
        // ratio compares different work.
        for (int i = 1; i <= kStrata; ++i) {
            const double y = kStep * i, m = y - kStep / 2;
            doc.Put("ActiveLayer", layers.Call("Item", {String("分层线")}));
            ms.Call("AddLine", {pt(15, -y), pt(80.5, -y)});
            ms.Call("AddLine", {pt(130.5, -y), pt(237, -y)});
            text(Num(300 - y / 10).c_str(), 23.25, -(y - 2), 10);
            text(Num(y / 10).c_str(), 35.75, -(y - 2), 10);
            text("0.50", 45.75, -m, 10);
            text("粘土", 135.5, -m, 9);
            ms.Call("AddLine", {pt(237, -m), pt(252, -m)});
            doc.Put("ActiveLayer", layers.Call("Item", {String("取样试验")}));
            ms.Call("InsertBlock", {pt(272, -m), String("SY"), 1.0, 1.0, 1.0, 0.0});
        }
        acad.Call("ZoomExtents");
        count = app->ActiveDocument()->Drawing().Count();
        benchmark::DoNotOptimize(count);
    }
    State.counters["entities"] = count;
}
BENCHMARK(BM_AutomationMembers)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    // The key must equal the registered benchmark name. The members' own row prints a ratio of 1.
    const double members = Times["BM_AutomationMembers"];
    for (const auto& [name, t] : Times)
        if (members > 0 && t > 0) std::cout << name << ": " << t << " ms, " << t / members << " x the automation members\n";
    // The files go first because rmdir removes only an empty directory.
    std::remove(Files().Plain.c_str());
    std::remove(Files().Hatched.c_str());
    std::remove(Files().Template.c_str());
    rmdir(Files().Dir.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // PrintRatios also deletes the template and scripts, so it may run only after the last
    // benchmark has finished.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
