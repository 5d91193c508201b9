/*
 * Looks for contradictions in a borehole's entered data before a log is drawn from it, and turns
 * the scale text into a drawing factor. CheckBorehole splits the structure text into diameters and
 * depths in turn, passes the core runs to CheckRuns, then looks at the strata and the scale. The
 * result is filled along the way, so after a failure some fields may still hold their defaults.
 * Nothing is shown or stored here: the caller displays Message.
 */
#include "boreholes/BoreholeChecks.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

double NumberOrZero(const String& s)
{
    double v;
    return TryStrToFloat(Trim(s), v) ? v : 0;
}

}  // namespace

std::vector<String> SplitOnBlanks(const String& s)
{
    std::vector<String> items;
    size_t start = 0;
    // Blanks at the start, at the end or in a row yield no empty items: "130  10 " gives 130 and
    // 10.
    for (size_t blank; (blank = s.find(' ', start)) != String::npos; start = blank + 1)
        if (blank > start) items.push_back(s.substr(start, blank - start));
    if (start < s.size()) items.push_back(s.substr(start));
    return items;
}

namespace {

String CheckRuns(const TBoreholeLog& Log)
{
    if (Log.CoreRuns.empty()) return String();
    double previous = 0;
    for (const TCoreRunRow& r : Log.CoreRuns) {
        // Depths are run ends, so runs ending at 2 and 5 m are 2 and 3 m long. The 1e-8 below
        // absorbs rounding in this subtraction.
        const double run = r.Depth - previous;
        const String head = "深度：" + FloatToStr(r.Depth) + "m ";
        if (r.DrillCoreLength - run > 1e-8) return head + "岩芯长度数据错误：\r\r岩芯长度 不应大于 回次进尺！";
        if (r.RQDLength - run > 1e-8)
            return head + "RQD岩石质量指标数据错误：\r\rRQD岩石质量指标长度 不应大于 岩芯长度！";
        if (r.RQDLength - r.DrillCoreLength > 1e-8)
            return head + "RQD岩石质量指标数据错误：\r\rRQD岩石质量指标长度 不应大于 岩芯采取率！";
        previous = r.Depth;
    }
    if (std::fabs(Log.CoreRuns.back().Depth - Log.Header.Depth) > 0.01) return "钻孔深度 与 岩芯采取率中的最终孔深 不一致";
    return String();
}

}  // namespace

bool LogScaleFactorOf(const String& Scale, double& Factor)
{
    static const struct {
        const char* Scale;
        double Factor;
    } scales[] = {{"1:50", 20}, {"1:100", 10}, {"1:200", 5}, {"1:500", 2}, {"1:1000", 1}};
    for (const auto& s : scales)
        if (Scale == s.Scale) {
            Factor = s.Factor;
            return true;
        }
    return false;
}

TBoreholeCheck CheckBorehole(const TBoreholeLog& Log)
{
    TBoreholeCheck c;
    const TBoreholeHeader& h = Log.Header;
    const String structure = Trim(h.Structure);
    if (structure.empty()) {
        c.Message = "钻孔结构数据错误：钻孔施工结构不能为空！";
        return c;
    }
    c.Pairs = SplitOnBlanks(structure);
    const auto& p = c.Pairs;
    const int last = static_cast<int>(p.size()) - 1;
    // Compares each pair with the next. "130 10 110 30" has last = 3, so only i = 0 runs: 110 <
    // 130 and 30 > 10 pass. A single pair skips the loop.
    for (int i = 0; i < last - 2; i += 2) {
        if (NumberOrZero(p[i + 2]) >= NumberOrZero(p[i])) {
            c.Message = "钻孔结构数据错误：" + p[i + 1] + "\r\r钻孔孔径数据应该从上到下逐渐变小！";
            return c;
        }
        if (NumberOrZero(p[i + 3]) <= NumberOrZero(p[i + 1])) {
            c.Message = "钻孔结构数据错误：" + p[i + 1] + "\r\r钻孔施工深度数据应该从上到下逐渐增大！";
            return c;
        }
    }
    // The trimmed structure was not empty, so there is at least one item.
    if (std::fabs(NumberOrZero(p[last]) - h.Depth) > 0.01) {
        c.Message = "钻孔深度 与 钻孔结构中的最终深度 不一致";
        return c;
    }
    c.LogDepth = h.Depth;
    c.Message = CheckRuns(Log);
    if (!c.Message.empty()) return c;
    if (Log.Strata.empty()) {
        c.Message = "当前钻孔还没有输入 钻孔分层 信息";
        return c;
    }
    if (std::fabs(Log.Strata.back().FCdepth - h.Depth) > 0.01) {
        c.Message = "钻孔深度 与 钻孔分层中的最终孔深 不一致";
        return c;
    }
    // A scale outside the five would draw with a factor of another log.
    if (!LogScaleFactorOf(h.Scale, c.ScaleFactor)) c.Message = "错误：无法识别的绘图比例 " + h.Scale + " ！";
    return c;
}
