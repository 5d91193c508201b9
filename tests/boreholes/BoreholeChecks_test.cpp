// The checks before a borehole's log is written.
#include "boreholes/BoreholeChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A log that passes CheckBorehole, so a case can spoil one thing and know what is refused. Its
// figures agree with each other: the depth of 10.2 is also the last number of the structure, the
// depth of the last core run and the bottom of the last stratum.
TBoreholeLog Good()
{
    TBoreholeLog b;
    b.Header.Depth = 10.2;
    b.Header.Scale = "1:100";
    b.Header.Structure = "91 3.5 75 10.2";
    // The second run goes from 5 to 10.2, which is 5.2 m, and its core and sound core both fill
    // it, so a small change to either length trips a check.
    b.CoreRuns = {{5, 4.5, 3}, {10.2, 5.2, 5.2}};
    b.Strata = {{"mlQ4", 4, "粘土", 4, ""}, {"mlQ4", 10.2, "砂土", 6.2, ""}};
    return b;
}

TEST(BoreholeChecks, TheFirstFailingCheckNamesItsValue)
{
    // Each change is made to a fresh good log, and an empty message means the log passes. The
    // pairs of near cases fix the tolerances: a structure ending at 10.205 still matches 10.2
    // while 10.25 does not, and a core may exceed its 5 m run by 1e-9 but not by 1e-7.
    struct Case {
        const char* what;
        std::function<void(TBoreholeLog&)> change;
        String message;
    } const cases[] = {
        {"a good borehole", [](TBoreholeLog&) {}, ""},
        {"blank structure", [](TBoreholeLog& b) { b.Header.Structure = "   "; }, "钻孔结构数据错误：钻孔施工结构不能为空！"},
        {"widening hole", [](TBoreholeLog& b) { b.Header.Structure = "75 3.5 91 10.2"; },
         "钻孔结构数据错误：3.5\r\r钻孔孔径数据应该从上到下逐渐变小！"},
        {"shallower segment", [](TBoreholeLog& b) { b.Header.Structure = "110 4 91 3.5 75 10.2"; },
         "钻孔结构数据错误：4\r\r钻孔施工深度数据应该从上到下逐渐增大！"},
        {"structure 5 cm short", [](TBoreholeLog& b) { b.Header.Structure = "91 3.5 75 10.25"; },
         "钻孔深度 与 钻孔结构中的最终深度 不一致"},
        {"structure within 1 cm", [](TBoreholeLog& b) { b.Header.Structure = "91 3.5 75 10.205"; }, ""},
        {"one pair: only its depth", [](TBoreholeLog& b) { b.Header.Structure = "91 10.2"; }, ""},
        {"core 1e-9 over its run", [](TBoreholeLog& b) { b.CoreRuns[0].DrillCoreLength = 5 + 1e-9; }, ""},
        {"core 1e-7 over its run", [](TBoreholeLog& b) { b.CoreRuns[0].DrillCoreLength = 5 + 1e-7; },
         "深度：5m 岩芯长度数据错误：\r\r岩芯长度 不应大于 回次进尺！"},
        {"sound core over the run", [](TBoreholeLog& b) { b.CoreRuns[1].RQDLength = 5.3; },
         "深度：10.2m RQD岩石质量指标数据错误：\r\rRQD岩石质量指标长度 不应大于 岩芯长度！"},
        {"sound core over the core", [](TBoreholeLog& b) { b.CoreRuns[1].DrillCoreLength = 5; },
         "深度：10.2m RQD岩石质量指标数据错误：\r\rRQD岩石质量指标长度 不应大于 岩芯采取率！"},
        {"runs end short", [](TBoreholeLog& b) { b.CoreRuns[1] = {10, 5, 5}; },
         "钻孔深度 与 岩芯采取率中的最终孔深 不一致"},
        {"no runs: strata next", [](TBoreholeLog& b) { b.CoreRuns.clear(); b.Strata.clear(); },
         "当前钻孔还没有输入 钻孔分层 信息"},
        {"strata end short", [](TBoreholeLog& b) { b.Strata[1].FCdepth = 10; }, "钻孔深度 与 钻孔分层中的最终孔深 不一致"},
        {"unknown scale", [](TBoreholeLog& b) { b.Header.Scale = "1:250"; }, "错误：无法识别的绘图比例 1:250 ！"},
    };
    for (const Case& c : cases) {
        TBoreholeLog b = Good();
        c.change(b);
        EXPECT_EQ(CheckBorehole(b).Message, c.message) << c.what;
    }
    TBoreholeCheck ok = CheckBorehole(Good());
    // A passing check also hands back what it worked out: the depth, the scale's factor and the
    // structure split at its blanks.
    EXPECT_EQ(ok.LogDepth, 10.2);
    EXPECT_EQ(ok.ScaleFactor, 10);
    EXPECT_EQ(ok.Pairs, (std::vector<String>{"91", "3.5", "75", "10.2"}));
}

TEST(BoreholeChecks, TheFiveScales)
{
    // The factor is 1000 divided by the scale's second number, the millimetres on paper for one
    // metre of hole: 1:200 gives 5. The text must match exactly, so a leading blank makes a scale
    // unknown.
    struct Case {
        String scale;
        bool known;
        double factor;
    } const cases[] = {{"1:50", true, 20}, {"1:100", true, 10}, {"1:200", true, 5}, {"1:500", true, 2},
                       {"1:1000", true, 1}, {"1:2000", false, 0}, {"", false, 0}, {" 1:100", false, 0}};
    for (const Case& c : cases) {
        double f = 0;
        EXPECT_EQ(LogScaleFactorOf(c.scale, f), c.known) << c.scale;
        EXPECT_EQ(f, c.factor) << c.scale;
    }
}

}  // namespace
