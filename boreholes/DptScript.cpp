/*
 * Turns a hole's readings and layer bottoms into two separate outputs: lines of drawing commands,
 * and the cells, merges and formulas of a spreadsheet reached through Variant calls. The script
 * maps depth to y through the scale factor and corrected count to x. The workbook gives each
 * reading a row, then walks the layers over those rows. Readings are taken in the order given, and
 * the workbook's layer ranges are right only when depths and bottoms ascend.
 */
#include "boreholes/DptScript.h"

#include <cmath>

#include "boreholes/DptCorrection.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

String ScriptNumber(double v) { return FloatToStr(v); }
String ScriptFixed2(double v) { return FormatFloat("0.00", v); }

// Bottoms are converted one at a time while output is being built, so a bad one throws midway: the
// script is then lost, but sheet cells already filled stay filled.
double Bottom(const String& s)
{
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

}  // namespace

// "1:200" loses its first two characters and gives 1000 / 200 = 5 units per metre. A text of two
// characters or fewer leaves no digits, and StrToInt raises.
double DptScaleFactor(const String& Scale)
{
    String digits = Scale.size() > 2 ? Scale.substr(2) : String();
    int n = StrToInt(digits);
    return n == 0 ? -1 : 1000.0 / n;
}

std::vector<String> DptCurveScript(const TDptHole& Hole, const std::vector<TDptRow>& Readings,
                                   const std::vector<String>& Bottoms, const String& AppPath,
                                   const String& ProjectName)
{
    if (Readings.empty()) throw EInvalidArgument("The hole has no readings");
    const double f = DptScaleFactor(Hole.Scale);
    std::vector<String> s{"New", "\"" + AppPath + "dwt/DongTan.dwt\"", "OSNAP _None"};
    // Depth 0 lies at y = 246 and a label stands every 20 units below it: at 1:100 (f = 10) they
    // run from 2.00 at y = 226 to 22.00 at y = 26.
    for (int i = 1; i <= 11; ++i) s.push_back("text J MR 72," + ScriptNumber(246 - 20.0 * i) + " 2.5 0 " + ScriptFixed2(20.0 * i / f) + " ");
    size_t n = Hole.TestType.find('N');
    s.push_back("text S FS 175,247.5 3 0 " + (n == String::npos ? Hole.TestType : Hole.TestType.substr(n)) + " ");
    s.push_back("text S HT J BC 108.5,267 5 0 " + Hole.DTNumber + Hole.TestType + "曲线图" + " ");
    s.push_back("text S HT J BL 26,257 3 0 工程名称:" + ProjectName + " ");
    s.push_back("text S HT J BR 191,257 3 0 试验日期:" + FormatDateTime("yyyy-mm-dd", Hole.TestDate) + " ");
    s.push_back("Layer S 动探曲线 ");
    // The first step starts 0.1 m above its reading's depth. With f = 10, depth 0.1 and count 5,
    // the curve leaves the axis x = 71 at y = 246 and goes across to x = 81.
    double y = 246 - (Readings.front().Depth - 0.1) * f;
    double x = 71 + 2 * Readings.front().caclN;
    s.push_back("Pline 71," + ScriptNumber(y));
    s.push_back("W 0 0");
    s.push_back(ScriptNumber(x) + "," + ScriptNumber(y));
    // A step curve: down at the previous count, across to the new one.
    for (const TDptRow& r : Readings) {
        y = 246 - r.Depth * f;
        s.push_back(ScriptNumber(x) + "," + ScriptNumber(y));
        x = 71 + 2 * r.caclN;
        s.push_back(ScriptNumber(x) + "," + ScriptNumber(y));
    }
    // The loop stops right after going across to the last count, so that step is given 0.1 m of
    // length before the curve returns to the axis.
    y -= 0.1 * f;
    s.push_back(ScriptNumber(x) + "," + ScriptNumber(y));
    s.push_back("71," + ScriptNumber(y));
    s.push_back("");
    s.push_back("Layer S A-图框 ");
    // The depth shown is that of the last reading, not Hole.Depth.
    s.push_back("text S HT J BL 105,257 3 0 动探孔深度:" + ScriptFixed2(Readings.back().Depth) + " ");
    if (Hole.Groundwater > 0.01) s.push_back("Insert Water 56," + ScriptNumber(246 - Hole.Groundwater * f) + " 1 1 0");
    if (!Bottoms.empty()) {
        s.push_back("Layer S 柱状图 ");
        for (const String& b : Bottoms) {
            double z = Bottom(b);
            String yz = ScriptNumber(246 - z * f);
            s.push_back("line 26," + yz + " 56," + yz + " ");
            s.push_back("Text S FS J MR 25," + yz + " 2.5 0 " + ScriptFixed2(z));
        }
    }
    s.push_back("OSNAP _ENDP,_INT,_NOD,_MID");
    s.push_back("Layer S 填充 ");
    return s;
}

void FillDptWorkbook(const Variant& Sheet, const TDptHole& Hole, const std::vector<TDptRow>& Readings,
                     const std::vector<String>& Bottoms)
{
    const Variant cells = Sheet.Get("Cells");
    auto cell = [&](int r, int c) { return cells.Call("Item", {r, c}); };
    auto range = [&](const String& a) { return Sheet.Call("Range", {a}); };
    auto C = [](char column, int row) { return String(1, column) + std::to_string(row); };
    cell(1, 1).Put("Value", Hole.DTNumber + Hole.TestType + "试验成果表");
    const int n = static_cast<int>(Readings.size());
    int q = 3;
    if (n > 0) {
        // r is the first row of the current run of equal rod lengths. For lengths 2, 2, 3 the
        // change at row 6 merges C4:C5 and writes 2 there; the last run meets no change and is
        // closed after the loop.
        int r = 4;
        double run = Readings.front().L;
        for (int i = 0; i < n; ++i) {
            q = 4 + i;
            const TDptRow& d = Readings[i];
            if (d.L != run) {
                range(C('C', r) + ":" + C('C', q - 1)).Call("Merge", {false});
                cell(r, 3).Put("Value2", run);
                r = q;
                run = d.L;
            } else {
                cell(q, 3).Call("ClearContents");
            }
            cell(q, 4).Put("Value2", d.Depth - 0.1);
            cell(q, 5).Put("Value2", d.Depth);
            cell(q, 6).Put("Value2", d.N);
            cell(q, 7).Put("Value2", d.A);
            cell(q, 8).Put("Value2", d.caclN);
            // The count stays the number stored; its format carries the mark.
            if (d.BeyondTable) cell(q, 8).Put("NumberFormat", String("0.0\"") + DptAnomalyMark + "\"");
        }
        range(C('C', r) + ":" + C('C', q)).Call("Merge", {false});
        cell(r, 3).Put("Value2", run);
        range("C4:" + C('H', q)).Get("Borders").Put("LineStyle", 1);
    }
    // q is the last reading's row, or 3 without readings. Three readings put the note on row 9 and
    // the signatures on row 11.
    q += 3;
    cell(q, 1).Put("Value", "备注：按GB50021-2001杆长计算较正系数，带*为异常值，未参加统计。");
    range(C('A', q) + ":" + C('L', q)).Call("Merge");
    q += 2;
    cell(q, 5).Put("Value", "记录：");
    cell(q, 8).Put("Value", "审核：");
    if (Bottoms.empty() || n == 0) return;
    int r = 4;
    for (const String& b : Bottoms) {
        double bottom = Bottom(b);
        // Counting the readings down to the bottom gives the layer's last row. Depths 0.1, 0.2,
        // 0.3, 0.4 with bottoms 0.2 and 0.4 give 5, then 7, so the layers take rows 4-5 and 6-7. A
        // layer skipped below leaves r alone for the next one.
        int last = 3;
        for (const TDptRow& d : Readings)
            if (d.Depth <= bottom) ++last;
        if (last < r) continue;   // no reading of its own
        for (char column : {'B', 'I', 'J', 'K', 'L'}) range(C(column, r) + ":" + C(column, last)).Call("Merge", {false});
        // The layer's counts without those beyond the table: each run of
        // counted rows is one range of the formulas' arguments.
        String h;
        // Row minus 4 is the index into Readings. For rows 4 to 8 with row 6 beyond the table, h
        // becomes "H4:H5,H7:H8".
        for (int row = r; row <= last;) {
            if (Readings[row - 4].BeyondTable) {
                ++row;
                continue;
            }
            int end = row;
            while (end < last && !Readings[end + 1 - 4].BeyondTable) ++end;
            h += (h.empty() ? "" : ",") + C('H', row) + ":" + C('H', end);
            row = end + 1;
        }
        if (!h.empty()) {
            cell(r, 9).Put("Value", "=ROUND(AVERAGE(" + h + "),2)");
            cell(r, 10).Put("Value", "=ROUND(MIN(" + h + "),2)\n&\" ～ \"&\nROUND(MAX(" + h + "),2)");
            cell(r, 11).Put("Value", "=ROUND(STDEV(" + h + "),3)");
            cell(r, 12).Put("Value", "=ROUND(K" + std::to_string(r) + "/I" + std::to_string(r) + ",3)");
        }
        r = last + 1;
    }
    for (char column : {'B', 'I', 'J', 'K', 'L'})
        range(C(column, 4) + ":" + C(column, 3 + n)).Get("Borders").Put("LineStyle", 1);
}
