// The penetration-test curve script and the result workbook, the workbook
// read back by openpyxl.
#include "boreholes/DptScript.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/excel/ExcelApplication.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"
#include "platform/cadhost/CadDxf.h"
#include "tests/boreholes/BoreholeTestSupport.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/support/TestSupport.h"

using testsupport::ProgramDir;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::Thrown;
using testsupport::WhatThrew;
using testsupport::WriteFileBytes;

namespace {

// The hole shared by the script, workbook and drawing tests. Depth and Altitude are not filled
// here, so no expected text may rest on them.
TDptHole Hole()
{
    TDptHole h;
    h.DTNumber = "DT1";
    h.Scale = "1:100";
    h.TestDate = EncodeDate(2006, 4, 7);
    // At 1:100 a metre takes 10 units and depth 0 lies at y 246, so this level puts the water
    // symbol at 246 - 1.5 * 10 = 231.
    h.Groundwater = 1.5;
    h.TestType = "重型重力触探（N63.5）";
    h.FcInfo = "1 3";
    return h;
}

// Compares the whole script line by line, so the order counts as much as the text: a Layer line
// governs what is drawn after it.
TEST(DptScript, TheCurveStepsThroughTheCorrectedCounts)
{
    // A row holds rod length, depth, blows, factor and corrected count. The curve uses the depth
    // and the last value, x = 71 + 2 * count and y = 246 - 10 * depth, so the second row, 9 at 1.0
    // m, gives the corner 89,236.
    const std::vector<TDptRow> readings{{1.2, 0.5, 6, 1, 6}, {1.2, 1.0, 10, 0.9, 9}, {2.2, 3.0, 14, 0.893, 12.5}};
    // A script takes a blank or a line end as Enter, so the trailing blanks belong to the commands
    // and the empty line is what ends Pline. Object snaps are off between the two OSNAP lines, so
    // that points are not pulled to nearby geometry. The curve starts one unit above the first
    // reading, at 242, holds each count from its own depth down to the next, and returns to the
    // axis one unit below the last, at 215.
    const std::vector<String> expected{
        "New",
        "\"/opt/lorvane/dwt/DongTan.dwt\"",
        "OSNAP _None",
        "text J MR 72,226 2.5 0 2.00 ",
        "text J MR 72,206 2.5 0 4.00 ",
        "text J MR 72,186 2.5 0 6.00 ",
        "text J MR 72,166 2.5 0 8.00 ",
        "text J MR 72,146 2.5 0 10.00 ",
        "text J MR 72,126 2.5 0 12.00 ",
        "text J MR 72,106 2.5 0 14.00 ",
        "text J MR 72,86 2.5 0 16.00 ",
        "text J MR 72,66 2.5 0 18.00 ",
        "text J MR 72,46 2.5 0 20.00 ",
        "text J MR 72,26 2.5 0 22.00 ",
        "text S FS 175,247.5 3 0 N63.5） ",
        "text S HT J BC 108.5,267 5 0 DT1重型重力触探（N63.5）曲线图 ",
        "text S HT J BL 26,257 3 0 工程名称:坝址工程 ",
        "text S HT J BR 191,257 3 0 试验日期:2006-04-07 ",
        "Layer S 动探曲线 ",
        "Pline 71,242",
        "W 0 0",
        "83,242",
        "83,241",
        "83,241",
        "83,236",
        "89,236",
        "89,216",
        "96,216",
        "96,215",
        "71,215",
        "",
        "Layer S A-图框 ",
        "text S HT J BL 105,257 3 0 动探孔深度:3.00 ",
        "Insert Water 56,231 1 1 0",
        "Layer S 柱状图 ",
        "line 26,236 56,236 ",
        "Text S FS J MR 25,236 2.5 0 1.00",
        "line 26,216 56,216 ",
        "Text S FS J MR 25,216 2.5 0 3.00",
        "OSNAP _ENDP,_INT,_NOD,_MID",
        "Layer S 填充 ",
    };
    // The program folder is passed with its closing slash, since dwt/DongTan.dwt is appended to it
    // directly. Layers are bottom depths as text: 3 gives a line at y 246 - 3 * 10 = 216.
    EXPECT_EQ(DptCurveScript(Hole(), readings, {"1", "3"}, "/opt/lorvane/", "坝址工程"), expected);

    // No water level, no layers: neither the symbol nor the layer lines.
    TDptHole dry = Hole();
    dry.Groundwater = 0;
    // FcInfo still holds 1 3 here, so the empty list shows that the layer lines follow the
    // argument and not the hole's own field.
    auto lines = DptCurveScript(dry, readings, {}, "/opt/lorvane/", "");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const String& l) { return l.starts_with("Insert Water"); }), 0);
    // Only the closing OSNAP and Layer lines may follow the depth label. It still reads 3.00
    // without any layer, so the value comes from the last reading.
    EXPECT_EQ(lines[lines.size() - 3], "text S HT J BL 105,257 3 0 动探孔深度:3.00 ");
}

TEST(DptScript, ScaleFactorsAndBadInput)
{
    // The factor is the number of drawing units to a metre of depth, 1000 divided by the number
    // after the colon: 1:200 gives 1000 / 200 = 5. A divisor of 0 gives -1 instead of an
    // exception.
    struct Case {
        String scale;
        double factor;
    } const cases[] = {{"1:50", 20}, {"1:100", 10}, {"1:200", 5}, {"1:500", 2}, {"1:1000", 1}, {"1:0", -1}};
    for (const Case& c : cases) EXPECT_EQ(DptScaleFactor(c.scale), c.factor) << c.scale;
    // The middle character of 1O0 is the letter O, not a zero, so the conversion to a number
    // throws.
    EXPECT_EQ(WhatThrew([] { DptScaleFactor("1:1O0"); }).Class, "EConvertError");
    EXPECT_EQ(WhatThrew([] { DptCurveScript(Hole(), {}, {}, "/", ""); }),
              (Thrown{"EInvalidArgument", "The hole has no readings"}));
}

// Writes the workbook through the automation object, then has a separate Python process open the
// saved file, so the checks see what reached the disk. Formulas are compared as text, because
// openpyxl returns them uncalculated unless asked for values.
TEST(DptWorkbook, RodLengthRunsLayersFormulasAndTemplateReadByOpenpyxl)
{
    // CreateOleObject finds the class by its name, so registration comes first. The inner block
    // ends before UnregisterExcelApplication, so the Variants let go of their objects while the
    // class is still registered.
    RegisterExcelApplication();
    TempDir dir;
    {
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add", {ProgramDir() + "/DongTan.xlt"});
        // Layers of 3, 3.5 (no reading of its own) and 6 m.
        FillDptWorkbook(book.Get("ActiveSheet"), Hole(),
                        {{1.2, 1, 5, 1, 5}, {1.2, 2, 6, 1, 6}, {2.2, 3, 7, 0.9, 6.3}, {2.2, 4, 8, 0.9, 7.2},
                         {2.2, 5, 9, 0.9, 8.1}, {3.2, 6, 10, 0.8, 8}},
                        {"3", "3.5", "6"});
        book.Call("SaveAs", {dir.File("DT1.xlsx")});
    }
    UnregisterExcelApplication();
    // openpyxl reports a merged range's inner cells by the range's outline:
    // their own format and inner edges are not read back.
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print(sorted(str(m) for m in ws.merged_cells.ranges if m.min_row >= 4))\n"
        "for a in ['A1','C2','I3','C4','C5','C6','C9','D4','E9','H9','I4','J4','K4','L4','I7','L7','A12','E14','H14']:\n"
        "    c = ws[a]; print(a, c.data_type, repr(c.value), c.number_format)\n"
        "for a in ['C4','H9','B5','I8','L9','A4','M4']:\n"
        "    b = ws[a].border; print(a, b.left.style, b.right.style, b.top.style, b.bottom.style)\n";
    // Merges above row 4 belong to the heading and are not printed. Values are printed with repr,
    // so a line break inside a cell does not split the output line.
    WriteFileBytes(dir.File("read.py"), script);
    // Errors go into the same file as the output, so a failing Python run shows its traceback in
    // the assertion.
    const std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " " + dir.File("DT1.xlsx") + " > " + dir.File("out") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(dir.File("out"));
    EXPECT_EQ(ReadFileBytes(dir.File("out")),
              "['A12:L12', 'B4:B6', 'B7:B9', 'C4:C5', 'C6:C8', 'I4:I6', 'I7:I9', 'J4:J6', 'J7:J9', 'K4:K6', 'K7:K9', "
              "'L4:L6', 'L7:L9']\n"
              "A1 s 'DT1重型重力触探（N63.5）试验成果表' General\n"
              "C2 s '杆长\\n(m)' 0.0\n"
              "I3 s '平均值' 0.00\n"
              "C4 n 1.2 0.0\n"
              "C5 n None General\n"
              "C6 n 2.2 0.0\n"
              "C9 n 3.2 0.0\n"
              "D4 n 0.9 0.00\n"
              "E9 n 6 0.00\n"
              "H9 n 8 0.0\n"
              "I4 f '=ROUND(AVERAGE(H4:H6),2)' 0.00\n"
              "J4 f '=ROUND(MIN(H4:H6),2)\\n&\" ～ \"&\\nROUND(MAX(H4:H6),2)' General\n"
              "K4 f '=ROUND(STDEV(H4:H6),3)' 0.000\n"
              "L4 f '=ROUND(K4/I4,3)' 0.000\n"
              "I7 f '=ROUND(AVERAGE(H7:H9),2)' 0.00\n"
              "L7 f '=ROUND(K7/I7,3)' 0.000\n"
              "A12 s '备注：按GB50021-2001杆长计算较正系数，带*为异常值，未参加统计。' General\n"
              "E14 s '记录：' 0.00\n"
              "H14 s '审核：' 0.0\n"
              "C4 thin thin thin thin\n"
              "H9 thin thin thin thin\n"
              "B5 thin thin None None\n"
              "I8 thin thin None None\n"
              "L9 thin thin None thin\n"
              "A4 None None None None\n"
              "M4 None None None None\n");
}

// The curve sheet the program writes, run in the drawing-program stand-in
// on the program's own template, saved and read back by a reader nobody here
// wrote: the step curve, the labels, the water level and the layer lines at
// the places the script's text gives them.
TEST(DptScriptRun, TheCurveSheetIsDrawnOnItsTemplate)
{
    TempDir dir;
    const std::vector<TDptRow> readings{{1.2, 0.5, 6, 1, 6}, {1.2, 1.0, 10, 0.9, 9}, {2.2, 3.0, 14, 0.893, 12.5}};
    // Same hole, rows and layers as in the text test, so the places read back can be checked
    // against its list.
    boretest::ScriptRun run(DptCurveScript(Hole(), readings, {"1", "3"}, ProgramDir() + "/", "坝址工程"),
                            dir.File("动探曲线脚本.scr"));
    EXPECT_TRUE(run.Notes.empty());
    // The script draws in the new drawing made from the template, which the stand-in then shows.
    ASSERT_EQ(run.App->Documents().size(), 2u);
    const TCadDrawing& drawing = run.App->ActiveDocument()->Drawing();
    // The script's last line sets this layer, so finding it current shows that the run got to the
    // end.
    EXPECT_EQ(drawing.ActiveLayer, "填充");
    const String saved = dir.File("动探曲线.dxf");
    SaveDxf(drawing, saved);
    // The texts picked here are all placed with a J option, so the point the script gives them is
    // read from align_point.
    const auto out = dxftest::RunPython(dir, R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for p in msp.query("LWPOLYLINE[layer=='动探曲线']"):
    print("curve", " ".join("%g,%g" % (x, y) for x, y in p.get_points("xy")))
for i in msp.query("INSERT"):
    print("insert", i.dxf.name, i.dxf.layer, "%g,%g" % (i.dxf.insert[0], i.dxf.insert[1]))
for l in msp.query("LINE[layer=='柱状图']"):
    print("layer line", "%g,%g %g,%g" % (l.dxf.start[0], l.dxf.start[1], l.dxf.end[0], l.dxf.end[1]))
for t in msp.query("TEXT"):
    if t.dxf.text.startswith(("DT1", "1.00", "动探孔深度", "22.00")):
        print("text", t.dxf.text, t.dxf.layer, t.dxf.style, "%g,%g" % (t.dxf.align_point[0], t.dxf.align_point[1]))
print("audit", len(doc.audit().errors))
)",
                                        saved);
    // The depth labels come before any Layer or style option, hence layer 0 and Standard for
    // 22.00; the title has switched to HT but is still on layer 0.
    EXPECT_EQ(out, (std::vector<std::string>{
                       "curve 71,242 83,242 83,241 83,241 83,236 89,236 89,216 96,216 96,215 71,215",
                       "insert Water A-图框 56,231",
                       "layer line 26,236 56,236",
                       "layer line 26,216 56,216",
                       "text 22.00 0 Standard 72,26",
                       "text DT1重型重力触探（N63.5）曲线图 0 HT 108.5,267",
                       "text 动探孔深度:3.00 A-图框 HT 105,257",
                       "text 1.00 柱状图 FS 25,236",
                       "audit 0",
                   }));
}

}  // namespace
