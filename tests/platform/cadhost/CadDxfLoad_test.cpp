// The reader against dxflib's: every drawing the tests read, drawings of
// every release ezdxf writes, hand-made records that lean on defaults, and
// mutated copies come out the same from both, entity for entity and field
// for field, or are refused by both with the same message.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <random>
#include <thread>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/DxfDump.h"
#include "tests/platform/cadhost/DxfGroups.h"
#include "tests/platform/cadhost/DxfPython.h"
#include "tests/support/TestSupport.h"
#include "tests/support/dxflib/DxflibRead.h"

namespace {

using dxftest::Dump;

using TLoad = std::unique_ptr<TCadDrawing> (*)(const String&, std::vector<String>*);

// LoadDxf is also called below with one argument and with three, the third being a progress
// callback. This wrapper gives it the two-argument shape of TLoad, so that Outcome can run it and
// LoadDxfWithDxflib in the same way.
std::unique_ptr<TCadDrawing> Load(const String& File, std::vector<String>* Notes) { return LoadDxf(File, Notes); }

// What a reader makes of a file, with notes kept or not.
std::string Outcome(TLoad Load, const std::string& File, bool Notes)
{
    // A refusal is turned into text here, so two readers that both refuse are compared as two
    // strings, just as two drawings are. Only what derives from Exception is caught; anything else
    // leaves Outcome and fails the test that called it.
    try {
        std::vector<String> notes;
        // The null pointer is not just a matter of dropping the notes: it changes what a reader
        // does with a bad record. The spline of no points further down is skipped with a note when
        // there is a vector to take it, and refused with EReadError when there is none.
        auto d = Load(File, Notes ? &notes : nullptr);
        std::string s = Dump(*d);
        // Notes are added in the order the reader gave them, so two readers that make the same
        // drawing but note different things, or the same things in another order, still come out
        // different.
        for (const String& n : notes) s += "note " + n + "\n";
        return s;
    } catch (const Exception& e) {
        // The class name goes in beside the message: the same words thrown as another exception
        // class count as a difference. Notes gathered before the throw are not part of the
        // outcome.
        return "refused " + e.ClassName() + ": " + e.Message;
    }
}

// Both readers make the same of File, and the file read in pieces too (cut
// at each line in turn when of CutEachLine bytes or fewer); returns how
// many pieces it was read in (0: read whole).
int ExpectSame(const std::string& File, size_t CutEachLine = 4096)
{
    // Both ways are needed, as a record that is noted in one is a refusal in the other; a reader
    // could agree with dxflib in one and differ in the other.
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "with notes" : "without notes");
        // EXPECT rather than ASSERT: after a difference here the other mode and the read in pieces
        // still run, and the function can still return its count, which an ASSERT in a function
        // returning int would not allow.
        EXPECT_EQ(Outcome(&Load, File, notes), Outcome(&LoadDxfWithDxflib, File, notes));
    }
    return dxftest::ExpectSameInPieces(File, CutEachLine);
}

using dxftest::Entities;
using dxftest::G;

// A drawing of every kind the stand-in holds, with blocks, tables and odd values.
TCadDrawing& EveryKind()
{
    // Built on the first call and shared by the tests that follow in the same process; a nonzero
    // Count marks it as built. The reference is not const, so a test that changed the drawing
    // would change what later tests save.
    static TCadDrawing d;
    if (d.Count()) return d;
    d.AddLayer("等高线").Color = 3;
    d.AddLayer("关").Off = true;
    d.AddLayer("冻").Frozen = true;
    d.AddLayer("锁").Locked = true;
    // A dash of 5, a gap of 2.5, a dot (length 0) and a gap of 1: a positive length draws, a
    // negative one skips.
    d.AddLinetype({"DASHED", "虚线 __ __", {5, -2.5, 0, -1}});
    d.AddTextStyle({"仿宋", "simfang.ttf", "gbcbig.shx", 0, 0.8});
    TCadBlock& block = d.AddBlock("钻孔", {1, 2, 0});
    auto c = std::make_unique<TCadCircle>();
    c->Radius = 0.5;
    d.AddToBlock(block, std::move(c));
    auto lw = std::make_unique<TCadPolyline>();
    lw->Layer = "等高线";
    lw->Elevation = 105.25;
    lw->Closed = true;
    lw->AddVertex({0, 0, 0.3}, 0.1, 0.2);
    lw->AddVertex({10, 2, -1});
    lw->AddVertex({20, -1, 0}, 0.5, 0.5);
    d.Add(std::move(lw));
    auto p2 = std::make_unique<TCadPolyline>(true);
    p2->Elevation = 7;
    p2->AddVertex({0, 0, 0}, 1, 2);
    p2->AddVertex({5, 5, 1});
    p2->AddVertex({10, 0, 0});
    d.Add(std::move(p2));
    auto p3 = std::make_unique<TCadPolyline3d>();
    p3->Closed = true;
    p3->Vertices = {{0, 0, 80}, {10, 0, 120}, {10, 10, 160}};
    d.Add(std::move(p3));
    auto s = std::make_unique<TCadSpline>();
    s->Curve.Degree = 2;
    s->Curve.ControlPoints = {{0, 0, 130}, {5, 10, 130}, {10, 0, 130}, {15, 5, 130}};
    // The counts must fit together: 4 control points and degree 2 need 4 + 2 + 1 = 7 knots, and
    // there is one weight for each control point. Change one of these lists and the others have to
    // follow.
    s->Curve.Knots = {0, 0, 0, 0.5, 1, 1, 1};
    s->Curve.Weights = {1, 2, 0.5, 1};
    d.Add(std::move(s));
    auto line = std::make_unique<TCadLine>();
    // Magnitudes far apart, to try how numbers are written and read back: 1e-300 is nearly nothing
    // yet not zero, and the 18 digits of 123456789.123456789 are more than a double keeps, so what
    // is saved is the nearest double.
    line->Start = {1e-300, -0.1, 3};
    line->End = {123456789.123456789, 1e15, -4};
    line->Linetype = "DASHED";
    line->LinetypeScale = 2.5;
    line->Color = 1;
    d.Add(std::move(line));
    auto arc = std::make_unique<TCadArc>();
    arc->Center = {5, 5, 1};
    arc->Radius = 3;
    arc->StartAngle = 0.3;
    arc->EndAngle = 5.9;
    d.Add(std::move(arc));
    auto pt = std::make_unique<TCadPointEntity>();
    pt->Position = {1, 2, 3};
    d.Add(std::move(pt));
    // The alignment's own number goes into the wording, the insertion point and the rotation, so
    // that no two of these texts are alike and a mix-up between them shows in the dump.
    for (int a : {cadtext::taLeft, cadtext::taCenter, cadtext::taFit, cadtext::taMiddleCenter, cadtext::taBottomRight}) {
        auto t = std::make_unique<TCadText>();
        // The doubled backslash leaves the characters \U+00B0 themselves in the text, the way DXF
        // spells a character by its code, and the braces are ordinary characters here though they
        // group formatting in multiline text. Both readers have to treat them alike.
        t->Text = "高程 " + std::to_string(a) + " \\U+00B0 {x}";
        t->InsertionPoint = {double(a), 1, 0};
        t->SetAlignment(a);
        t->Rotation = 0.25 * a;
        t->WidthFactor = 0.7;
        t->StyleName = "仿宋";
        d.Add(std::move(t));
    }
    auto ins = std::make_unique<TCadBlockReference>();
    ins->Name = "钻孔";
    ins->InsertionPoint = {3, 4, 0};
    ins->XScale = 2;
    ins->Rotation = 1;
    d.Add(std::move(ins));
    auto dim = std::make_unique<TCadAlignedDimension>();
    dim->ExtLine1Point = {0, 0, 0};
    dim->ExtLine2Point = {10, 0, 0};
    dim->TextPosition = {5, 2, 0};
    dim->TextOverride = "<> m";
    d.Add(std::move(dim));
    auto h = std::make_unique<TCadHatch>();
    h->PatternName = "页岩";
    h->PatternAngle = 0.5;
    h->Boundary = {{0, 0, 0}, {8, 0, 0}, {4, 6, 0}};
    h->PatternLines = {{30, 0.5, 0, -2, 4, {3, -1, 0, -1}}};
    h->Seed = {4, 2, 0};
    d.Add(std::move(h));
    d.ActiveLayer = "等高线";
    d.ActiveTextStyle = "仿宋";
    return d;
}

// Every kind ezdxf writes that a map may hold, in the release given.
const char* kEveryRelease = R"PY(
import sys, ezdxf
version, path = sys.argv[1].split("|")
# The same bytes every run: no fresh GUIDs, dates or stamps of the writing.
ezdxf.options.write_fixed_meta_data_for_testing = True
doc = ezdxf.new(version)
doc.header["$DWGCODEPAGE"] = "ANSI_936"
doc.layers.add("等高线", color=5)
off = doc.layers.add("关", color=2); off.off()
doc.layers.add("冻结", color=4).freeze()
doc.layers.add("锁定").lock()
doc.layers.add("虚", linetype="DASHED")
doc.styles.new("仿宋", dxfattribs={"font": "simfang.ttf", "width": 0.8})
doc.header["$CLAYER"] = "等高线"
blk = doc.blocks.new("钻孔符号", base_point=(1, 2))
blk.add_line((0, 0), (1, 1))
blk.add_circle((0, 0), 0.5)
msp = doc.modelspace()
a = {"layer": "等高线"}
msp.add_line((1, 1, 5), (2, 3, 7), dxfattribs={"linetype": "DASHED", "ltscale": 2.0, "color": 1})
msp.add_circle((4, 4), 2)
msp.add_arc((5, 5), 3, 10, 350)
msp.add_point((1, 2, 3))
msp.add_text("高程点 105.3", dxfattribs={"layer": "等高线", "height": 2.0, "rotation": 30, "style": "仿宋"}).set_pos((3, 4), align="MIDDLE_CENTER")
msp.add_text("左", dxfattribs={"height": 1.5})
msp.add_text("对齐", dxfattribs={"height": 1.5}).set_pos((0, 0), (10, 0), align="ALIGNED")
msp.add_text("右上", dxfattribs={"height": 1.5}).set_pos((3, 3), align="TOP_RIGHT")
msp.add_polyline2d([(0, 0), (5, 5), (10, 0)], dxfattribs={"elevation": (0, 0, 240.0)})
msp.add_polyline3d([(0, 0, 80), (10, 0, 120), (10, 10, 160)]).close()
msp.add_blockref("钻孔符号", (7, 8), dxfattribs={"xscale": 2, "rotation": 45})
if version != "R12":
    msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -0.3)], format="xyseb",
                       dxfattribs={"layer": "等高线", "elevation": 105.0, "const_width": 0.0})
    msp.add_lwpolyline([(0, 0), (3, 4), (6, 0)], dxfattribs={"const_width": 0.25, "closed": True})
    msp.add_spline_control_frame([(0, 0), (5, 5), (10, 0), (15, 5)])
    msp.add_spline([(0, 0), (10, 6), (20, -3), (35, 4), (50, 0)])
    msp.add_rational_spline([(0, 0), (5, 5), (10, 0), (15, 5)], [1, 2, 0.5, 1])
    msp.add_mtext("{\\fSimSun|b0;测试}\\P第二行", dxfattribs={"insert": (10, 20), "char_height": 2, "attachment_point": 5, "rotation": 30})
    msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5)
    h = msp.add_hatch(color=2)
    h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    h.set_pattern_fill("ANSI31", scale=2)
    h2 = msp.add_hatch()
    e = h2.paths.add_edge_path()
    e.add_line((0, 0), (4, 0)); e.add_line((4, 0), (0, 3)); e.add_line((0, 3), (0, 0))
    msp.add_aligned_dim(p1=(0, 0), p2=(10, 5), distance=2).render()
    msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(5, 0)).render()
    ins = msp.add_blockref("钻孔符号", (1, 1))
    ins.add_attrib("ZK", "ZK1", (1, 1))
doc.saveas(path)
)PY";

// Two sources feed the comparison: the drawing built by EveryKind and saved by SaveDxf, and the
// one the Python script writes for each of four releases. The script leaves out lightweight
// polylines, splines, multiline texts, hatches and dimensions for R12, so that run leans on the
// older records.
TEST(CadDxfLoad, DrawingsOfEveryKindReadAsDxflibReadsThem)
{
    testsupport::TempDir dir;
    {
        SCOPED_TRACE("saved by the stand-in");
        const std::string file = dir.File("every.dxf");
        SaveDxf(EveryKind(), file);
        // ExpectSame returns 0 for a file read whole, so this bound also proves that the read in
        // pieces took place. Without it a reader that never cut the file would pass unnoticed.
        EXPECT_GT(ExpectSame(file), 10);
    }
    for (const char* version : {"R12", "R2000", "R2013", "R2018"}) {
        SCOPED_TRACE(version);
        const std::string file = dir.File(std::string(version) + ".dxf");
        // The script gets release and path as one argument and splits it at the bar into exactly
        // two names, so a path holding a bar of its own would make the script fail.
        dxftest::RunPython(dir, kEveryRelease, std::string(version) + "|" + file);
        EXPECT_GT(ExpectSame(file), 10);
    }
}

// Records that leave out what they may, or give it twice, or give odd texts.
TEST(CadDxfLoad, RecordsLeaningOnDefaultsReadAsDxflibReadsThem)
{
    // The header names a current layer A and a current text style S, both defined in the tables
    // below. A case that leaves out its layer or style thus shows whether a reader falls back on
    // these or on something else.
    const std::string header = G(0, "SECTION") + G(2, "HEADER") + G(9, "$DWGCODEPAGE") + G(3, "ANSI_936") +
                               G(9, "$CLAYER") + G(8, "A") + G(9, "$TEXTSTYLE") + G(7, "S") + G(0, "ENDSEC");
    // Tables with oddities of their own: a layer and a style with empty names, a layer of colour
    // 0, a text style of width 0 and a dimension style named twice. Layer C has a negative colour,
    // which in DXF means off, and flags 5, which is 1 (frozen) plus 4 (locked).
    const std::string tables =
        G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") + G(2, "A") +
        G(0, "LAYER") + G(2, "B") + G(62, "0") + G(6, "BYBLOCK") + G(0, "LAYER") + G(2, "") + G(62, "3") +
        G(0, "LAYER") + G(2, "C") + G(62, "-256") + G(70, "5") + G(0, "ENDTAB") + G(0, "TABLE") + G(2, "LTYPE") +
        G(0, "LTYPE") + G(2, "L") + G(3, "x") + G(73, "2") +
        G(49, "1") + G(49, "-0.5") + G(0, "ENDTAB") + G(0, "TABLE") + G(2, "STYLE") + G(0, "STYLE") + G(2, "S") +
        G(41, "0") + G(0, "STYLE") + G(2, "") + G(3, "shape.shx") + G(0, "ENDTAB") + G(0, "TABLE") + G(2, "DIMSTYLE") +
        G(0, "DIMSTYLE") + G(2, "D1") + G(2, "D2") + G(0, "ENDTAB") + G(0, "ENDSEC");
    // Each case is the body of an ENTITIES section, and its name labels a failure. Some flags are
    // sums: 129 on a lightweight polyline is 128 plus 1 (closed), and 33 on a dimension is 32 plus
    // 1 (aligned). A vertex flagged 16 is a control point of a spline frame, not a point on the
    // line.
    struct TCase {
        const char* Name;
        std::string Body;
    } const cases[] = {
        {"bare entities", G(0, "LINE") + G(0, "CIRCLE") + G(0, "ARC") + G(0, "POINT") + G(0, "TEXT") + G(0, "MTEXT") +
                              G(0, "INSERT") + G(0, "LWPOLYLINE")},
        {"values given twice", G(0, "LINE") + G(8, "A") + G(8, "B") + G(10, "1") + G(10, "2") + G(62, "3") + G(62, "-4") +
                                   G(5, "1F") + G(5, "2A")},
        {"odd attributes", G(0, "LINE") + G(8, "") + G(6, "") + G(48, "-2") + G(62, "0") + G(0, "LINE") + G(6, "bylayer") +
                               G(48, "0.5") + G(0, "LINE") + G(6, "ByBlock")},
        {"spaces around values", G(0, "LINE") + G(8, " A ") + G(10, " 1.5") + G(20, "+2") + G(62, " 7") +
                                     G(0, "TEXT") + G(1, "  two  spaces  ") + G(7, "") + G(72, "2") + G(73, "1")},
        {"carriage returns", "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n1.25\r\n 20\r\n-3\r\n"},
        // Each entity's names as its own record gives them, whatever the one before it named.
        {"names repeated and changed", G(0, "LINE") + G(8, "A") + G(6, "L") + G(0, "LINE") + G(8, "A") + G(6, "L") +
                                           G(0, "LINE") + G(8, "B") + G(6, "BYLAYER") + G(0, "TEXT") + G(8, "A") +
                                           G(7, "S") + G(6, "ByBlock") + G(0, "TEXT") + G(8, "A\r") + G(7, "S") +
                                           G(0, "LINE") + G(8, "") + G(6, "L") + G(0, "TEXT") + G(8, "A") + G(7, "") +
                                           G(0, "LINE") + G(8, "C") + G(6, "bylayer") + G(0, "LINE") + G(8, "A") +
                                           G(6, "L")},
        {"text defaults", G(0, "TEXT") + G(1, "a") + G(10, "1") + G(20, "2") + G(72, "4") + G(0, "TEXT") + G(1, "b") +
                              G(11, "5") + G(72, "1") + G(73, "3") + G(41, "-1") + G(50, "400")},
        {"a polyline and its vertices", G(0, "POLYLINE") + G(66, "1") + G(70, "1") + G(30, "5") + G(40, "0.5") +
                                            G(0, "VERTEX") + G(10, "1") + G(20, "2") + G(42, "0.5") + G(41, "1") +
                                            G(0, "VERTEX") + G(70, "16") + G(10, "9") + G(0, "VERTEX") + G(10, "3") +
                                            G(0, "SEQEND")},
        {"a lightweight polyline's widths", G(0, "LWPOLYLINE") + G(90, "3") + G(70, "129") + G(38, "2") + G(43, "0.5") +
                                                G(10, "1") + G(20, "1") + G(43, "2") + G(10, "2") + G(40, "3") +
                                                G(42, "1") + G(10, "3") + G(20, "3") + G(41, "4")},
        {"a lightweight polyline flagged 3D", G(0, "LWPOLYLINE") + G(90, "2") + G(70, "8") + G(10, "1") + G(20, "2") +
                                                  G(30, "3") + G(10, "4") + G(20, "5")},
        {"splines without flags or degree", G(0, "SPLINE") + G(72, "8") + G(73, "4") + G(40, "0") + G(40, "0") +
                                                G(40, "0") + G(40, "0") + G(40, "1") + G(40, "1") + G(40, "1") +
                                                G(40, "1") + G(41, "2") + G(10, "0") + G(20, "0") + G(10, "1") +
                                                G(20, "1") + G(10, "2") + G(20, "0") + G(10, "3") + G(20, "1") +
                                                G(0, "SPLINE") + G(70, "8") + G(71, "3") + G(72, "8") + G(73, "4") +
                                                G(40, "0") + G(40, "0") + G(40, "0") + G(40, "0") + G(40, "1") +
                                                G(40, "1") + G(40, "1") + G(40, "1") + G(10, "0") + G(20, "0") +
                                                G(10, "1") + G(20, "1") + G(10, "2") + G(20, "0") + G(10, "3") +
                                                G(20, "1") + G(30, "9") + G(12, "1") + G(13, "1")},
        {"multiline texts in chunks", G(0, "MTEXT") + G(3, "a\\P") + G(1, "c") + G(3, "b") + G(71, "12") + G(44, "2") +
                                          G(50, "90") + G(0, "MTEXT") + G(1, "\\P\\P") + G(11, "0") + G(21, "1")},
        {"dimensions", G(0, "DIMENSION") + G(70, "33") + G(13, "1") + G(14, "5") + G(1, "<>") + G(3, "") +
                           G(0, "DIMENSION") + G(70, "1") + G(1, "x") + G(3, "D1") + G(0, "DIMENSION") + G(70, "0")},
        {"inserts", G(0, "INSERT") + G(2, "") + G(41, "0") + G(50, "-90") + G(0, "INSERT") + G(66, "1") + G(2, "B") +
                        G(0, "ATTRIB") + G(1, "x") + G(0, "SEQEND")},
        {"hatches", G(0, "HATCH") + G(8, "A") + G(8, "B") + G(62, "4") + G(91, "1") + G(92, "2") + G(72, "0") +
                        G(93, "3") + G(10, "0") + G(20, "0") + G(10, "1") + G(20, "0") + G(10, "1") + G(20, "1") +
                        G(97, "0") + G(78, "1") + G(53, "45") + G(43, "0") + G(44, "0") + G(45, "1") + G(46, "1") +
                        G(79, "2") + G(49, "1") + G(49, "-1") + G(98, "1") + G(10, "0.5") + G(20, "0.2")},
    };
    testsupport::TempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File("case.dxf");
        // The same file is written over for each case, with the same header and tables before each
        // body, so a difference between two cases comes from the body alone.
        testsupport::WriteFileBytes(file, header + tables + Entities(c.Body));
        ExpectSame(file);
    }
}

// A spline or lightweight polyline that gives no count of its own holds
// none of those items: nothing is taken over from the record before it.
TEST(CadDxfLoad, ARecordWithoutCountsTakesNothingFromTheOneBefore)
{
    // A clamped cubic: 4 control points and degree 3 need 4 + 3 + 1 = 8 knots, and that is what it
    // announces and gives. Weights and points are kept apart from it, so that the same head can be
    // used again without weights.
    const std::string head = G(0, "SPLINE") + G(5, "50") + G(70, "4") + G(71, "3") + G(72, "8") + G(73, "4") +
                             G(40, "0") + G(40, "0") + G(40, "0") + G(40, "0") + G(40, "1") + G(40, "1") + G(40, "1") +
                             G(40, "1");
    // Not all ones on purpose of the check further down: had these been 1 each, weights carried
    // over to the next spline would look just like the default.
    const std::string weights = G(41, "1") + G(41, "2") + G(41, "0.5") + G(41, "1");
    const std::string points = G(10, "0") + G(20, "0") + G(10, "5") + G(20, "5") + G(10, "10") + G(20, "0") +
                               G(10, "15") + G(20, "5");
    const std::string frame = head + weights + points;   // lines 5 to 56 of the file
    // This record gives a count for its fit points (5) but none for knots or control points. Were
    // the 8 and 4 of the record before still in force, they would show up in the sizes checked
    // below.
    const std::string fit = G(0, "SPLINE") + G(5, "51") + G(70, "0") + G(71, "3") + G(74, "5") + G(11, "0") + G(21, "0") +
                            G(11, "10") + G(21, "6") + G(11, "20") + G(21, "-3") + G(11, "35") + G(21, "4") + G(11, "50") +
                            G(21, "0");
    const std::string lw = G(0, "LWPOLYLINE") + G(5, "4E") + G(90, "3") + G(10, "0") + G(20, "0") + G(42, "0.5") +
                           G(10, "10") + G(20, "0") + G(10, "10") + G(20, "10");
    testsupport::TempDir dir;
    const std::string file = dir.File("case.dxf");
    // The pointers are borrowed from the drawing, so the drawing has to be kept alive while they
    // are used; that is why each block holds its drawing in a variable of its own. The test of
    // Kind before the cast is what makes the static_cast valid.
    const auto splines = [&](const TCadDrawing& D) {
        std::vector<const TCadSpline*> s;
        for (const auto& e : D.ModelSpace())
            if (e->Kind() == TCadEntityKind::Spline) s.push_back(static_cast<const TCadSpline*>(e.get()));
        return s;
    };
    {
        SCOPED_TRACE("a spline given by its fit points after one given by its control points");
        testsupport::WriteFileBytes(file, Entities(frame + fit));
        ExpectSame(file);
        auto d = LoadDxf(file);
        const auto s = splines(*d);
        // ASSERT, since the lines after it index s[1], which must exist.
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1]->Handle, "51");
        EXPECT_EQ(s[1]->FitPoints.size(), 5u);
        // Five fit points and the two end tangents make seven control points.
        EXPECT_EQ(s[1]->Curve.ControlPoints.size(), 7u);
        // The knots follow from the control points: 7 + 3 + 1 = 11.
        EXPECT_EQ(s[1]->Curve.Knots.size(), 11u);
    }
    {
        SCOPED_TRACE("a spline of no points after one of four");
        // The second spline states a degree and nothing else. With notes it is left out and the
        // rest is kept, so one spline remains; without notes the same record refuses the whole
        // file.
        testsupport::WriteFileBytes(file, Entities(frame + G(0, "SPLINE") + G(5, "51") + G(71, "3")));
        ExpectSame(file);
        std::vector<String> notes;
        auto d = LoadDxf(file, &notes);
        EXPECT_EQ(splines(*d).size(), 1u);
        EXPECT_EQ(notes, std::vector<String>{"第 57 行的 SPLINE 不能读取：它的阶数、节点、控制点和权值构不成曲线。"});
        // EXPECT_THROW checks only the type of what is thrown. The inner try looks at the message
        // and then throws the same exception on; without that last throw nothing would reach the
        // macro and it would report a failure.
        EXPECT_THROW(
            {
                try {
                    LoadDxf(file);
                } catch (const EReadError& e) {
                    EXPECT_EQ(e.Message, "\"" + file + "\" 第 57 行：SPLINE 不能读取：它的阶数、节点、控制点和权值构不成曲线。");
                    throw;
                }
            },
            EReadError);
    }
    {
        SCOPED_TRACE("a rational spline without weights after one with them");
        // The second spline has the same head, flagged rational, but no weights. Each of its
        // control points then gets weight 1, not the 1, 2, 0.5, 1 of the first.
        testsupport::WriteFileBytes(file, Entities(frame + head + points));
        ExpectSame(file);
        auto d = LoadDxf(file);
        const auto s = splines(*d);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0]->Curve.Weights, (std::vector<double>{1, 2, 0.5, 1}));
        EXPECT_EQ(s[1]->Curve.Weights, (std::vector<double>{1, 1, 1, 1}));
    }
    {
        SCOPED_TRACE("a lightweight polyline of no vertices after one of three");
        // Unlike a spline, a polyline without vertices is no error: it stays in the drawing as an
        // empty entity, so the count is 2 and not 1.
        testsupport::WriteFileBytes(file, Entities(lw + G(0, "LWPOLYLINE") + G(5, "4F") + G(70, "1")));
        ExpectSame(file);
        auto d = LoadDxf(file);
        ASSERT_EQ(d->Count(), 2);
        EXPECT_EQ(static_cast<const TCadPolyline&>(*d->ModelSpace()[0]).Vertices.size(), 3u);
        EXPECT_TRUE(static_cast<const TCadPolyline&>(*d->ModelSpace()[1]).Vertices.empty());
    }
}

// Mutated copies of drawings of the stand-in and of ezdxf: each is read the
// same by both readers or refused by both with the same message. The seed,
// and ezdxf writing the same bytes every time, make every run the same: a
// mutant that fails fails again.
TEST(CadDxfLoad, MutatedFilesReadOrAreRefusedAsDxflibDoes)
{
    testsupport::TempDir dir;
    const std::string saved = dir.File("saved.dxf"), written = dir.File("written.dxf"), again = dir.File("again.dxf");
    SaveDxf(EveryKind(), saved);
    dxftest::RunPython(dir, kEveryRelease, "R2000|" + written);
    dxftest::RunPython(dir, kEveryRelease, "R2000|" + again);
    // The script is run twice and the results compared byte for byte. Were they to differ, the
    // same seed would yield other mutants in each run, so the test stops here before making any.
    ASSERT_EQ(testsupport::ReadFileBytes(written), testsupport::ReadFileBytes(again));
    std::mt19937 random(20261214);
    // The sequence of mt19937 is laid down by the C++ standard, and taking a remainder keeps it
    // the same everywhere, whereas the results of the standard distributions may vary between
    // libraries. The argument must not be 0.
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Among these, 2000000000 still fits a 32-bit int but is absurd as a count, the run of nines
    // overflows 64 bits, 1e400 overflows a double, and 0x10 is a plain number only as far as its
    // 0. The last, 7, is an ordinary value that may land where it does not belong.
    const std::vector<std::string> odd = {"2000000000", "-1", "0", "99999999999999999999", "1e400", "nan", "", "0x10", "7"};
    const std::string file = dir.File("mutant.dxf");
    int inPieces = 0;
    for (const std::string& source : {saved, written}) {
        const std::string bytes = testsupport::ReadFileBytes(source);
        for (int i = 0; i < 300; ++i) {
            std::string m = bytes;
            // The four kinds take turns, so each source gives 75 mutants of each kind, 600 in all.
            switch (i % 4) {
            // The new length is below the old one, so at least one byte goes; it can be 0, which
            // tries an empty file.
            case 0: m.resize(pick(m.size())); break;
            // One bit of one byte is flipped. That may spoil a digit, split a Chinese character or
            // destroy a line end, which joins two lines and shifts every code and value after it.
            case 1: m[pick(m.size())] ^= static_cast<char>(1 << pick(8)); break;
            case 2: {   // an odd value on some line
                // The line replaced is the one after the line hit, be it a code or a value; its
                // line end stays. In "10\n5\n" with a hit at the start, at is 2 and end is 4, so
                // the single byte 5 is replaced. Near the end of the file there may be no such
                // line, and the copy then stays unchanged.
                const size_t at = m.find('\n', pick(m.size()));
                const size_t end = at == std::string::npos ? at : m.find('\n', at + 1);
                if (end != std::string::npos) m.replace(at + 1, end - at - 1, odd[pick(odd.size())]);
                break;
            }
            case 3: {   // a stretch of lines dropped
                const size_t a = m.find('\n', pick(m.size()));
                // The erase runs from just after one line end up to and including a later one, so
                // whole lines go. When their number is odd, codes and values change places from
                // there on. A hit too near the end of the file drops nothing.
                const size_t b = a == std::string::npos ? a : m.find('\n', a + 1 + pick(300));
                if (b != std::string::npos) m.erase(a + 1, b - a);
                break;
            }
            }
            testsupport::WriteFileBytes(file, m);
            SCOPED_TRACE(source + " mutant " + std::to_string(i));
            EXPECT_EQ(Outcome(&Load, file, true), Outcome(&LoadDxfWithDxflib, file, true));
            // The 0 turns off cutting at each line in turn, which would be repeated for hundreds
            // of files. A mutant adds 1 to the tally only when it was read in more than one piece.
            inPieces += dxftest::ExpectSameInPieces(file, 0) > 1;
        }
    }
    // The mutants read are cut into pieces: the pieces are read, not passed over.
    EXPECT_GT(inPieces, 150);
}

// A lightweight polyline's vertices are read in one go where they are
// written plainly (10, 20 and maybe 42, plain numbers each) and group by
// group where they are not. Both ways, and any mix of them in one record,
// make what dxflib makes of the same groups; a record cut anywhere among
// its vertices is refused as dxflib refuses it.
TEST(CadDxfLoad, LightweightPolylineVerticesReadAsDxflibReadsThemHoweverWritten)
{
    // The count is passed as text and apart from the vertices, so that a case can announce more or
    // fewer than it gives.
    const auto lw = [](const std::string& Count, const std::string& Vertices, const std::string& Flags = "0") {
        return Entities(G(0, "LWPOLYLINE") + G(5, "2A") + G(8, "等高线") + G(90, Count) + G(70, Flags) + G(38, "12.5") +
                        Vertices);
    };
    const auto xy = [](const std::string& X, const std::string& Y) { return G(10, X) + G(20, Y); };
    // Among the numbers that are not plain, 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, so its rounding has to agree too. Some cases also put widths, heights or repeated
    // values between the coordinates, where a quick read of the vertices has to give way to
    // reading by groups.
    struct TCase {
        const char* Name;
        std::string Bytes;
    } const cases[] = {
        {"plain, some bulged", lw("3", xy("1.5", "-2.25") + G(42, "0.5") + xy("5009.996841892833", "5000.25108935176") +
                                           xy("-10", "1234567890123.456789") + G(42, "-1"))},
        {"widths among them", lw("4", G(43, "0.5") + xy("1", "1") + xy("2", "2") + G(40, "3") + G(41, "4") + G(42, "1") +
                                          xy("3", "3") + G(43, "2") + xy("4", "4"))},
        {"widths after a bulge", lw("2", xy("1", "1") + G(42, "0.25") + G(40, "1") + xy("2", "2") + G(41, "5"))},
        {"codes as writers pad them", lw("4", "  10\n1\n 20\n2\n 42\n0.5\n10\n3\n20\n4\n        10\n5\n        20\n6\n" +
                                                  std::string("         10\n7\n         20\n8\n"))},
        {"codes written otherwise", lw("3", "010\n1\n20\n2\n10 \n3\n20\n4\n10\n5\n020\n6\n42\n1\n042\n2\n")},
        {"numbers not plain", lw("7", xy("1e2", "+3") + xy(" 4", "5.") + xy(".5", "-0") + xy("-0.0", "7") +
                                          xy("12345678901234567890.5", "0.1234567890123456789") +
                                          xy("9007199254740993", "1.00000000000000011102230246251565404") +
                                          xy("3", "4") + G(42, "1E-1"))},
        {"carriage returns", lw("2", "10\r\n1.25\r\n20\r\n-3\r\n42\r\n0.5\r\n10\r\n2\r\n20\r\n3\r\n")},
        {"a vertex without its y", lw("3", G(10, "1") + xy("2", "3") + G(10, "4") + G(42, "0.5"))},
        {"y and bulge given twice", lw("2", xy("1", "2") + G(20, "3") + G(42, "0.5") + G(42, "0.25") + xy("4", "5"))},
        {"groups before the first vertex", lw("1", G(42, "0.5") + G(20, "9") + G(40, "1") + xy("1", "2"))},
        {"flagged 3D", lw("3", xy("1", "2") + G(30, "3") + xy("4", "5") + G(42, "0.5") + xy("6", "7") + G(30, "8"), "9")},
        {"a count above the vertices", lw("4", xy("1", "2") + xy("3", "4") + xy("5", "6"))},
        {"a count below the vertices", lw("2", xy("1", "2") + xy("3", "4") + G(42, "1") + xy("5", "6"))},
        {"a value no number", lw("2", xy("1", "2") + xy("3", "x"))},
        {"a value too large", lw("2", xy("1", "2") + xy("3", "1e400"))},
    };
    testsupport::TempDir dir;
    const std::string file = dir.File("lw.dxf");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        testsupport::WriteFileBytes(file, c.Bytes);
        ExpectSame(file);
    }
    const std::string bytes = lw("3", xy("1.5", "-2.25") + G(42, "0.5") + xy("2", "3") + xy("4", "5") + G(42, "1"));
    // The cuts start just before the first vertex and move on one byte at a time, so they fall
    // inside codes, inside values and at line ends. A value cut short may still be a valid number,
    // as 1.5 cut to 1. The complete file is not among them.
    for (size_t n = bytes.find("10\n"); n < bytes.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        testsupport::WriteFileBytes(file, bytes.substr(0, n));
        ExpectSame(file, 0);
    }
}

}  // namespace

namespace {

// A map of a few megabytes: long contours.
std::string WriteLargeMap(const testsupport::TempDir& Dir)
{
    // 60 contours of 2000 vertices make 120000 vertices, which brings the saved file above the 3
    // MB that the progress test asks for.
    TCadDrawing d;
    for (int k = 0; k < 60; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        p->Elevation = k;
        for (int i = 0; i < 2000; ++i) p->Vertices.push_back({i * 0.5, k + std::sin(i * 0.01), 0});
        d.Add(std::move(p));
    }
    const std::string file = Dir.File("large.dxf");
    SaveDxf(d, file);
    return file;
}

// The callback is given the share of the file done, and its answer decides whether reading goes
// on: true continues, false ends the read with EAbort.
TEST(CadDxfLoad, AReadTellsHowFarItCameAndStopsWhenTold)
{
    testsupport::TempDir dir;
    const std::string file = WriteLargeMap(dir);
    // Progress is told now and then, not for each record, so the file has to be large enough for
    // the three tellings asked for below.
    ASSERT_GT(testsupport::ReadFileBytes(file).size(), 3u << 20);
    std::vector<double> told;
    auto d = LoadDxf(file, nullptr, [&](double Done) {
        told.push_back(Done);
        return true;
    });
    EXPECT_EQ(d->Count(), 60);
    // This must be an ASSERT: front and back of an empty vector are undefined.
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0);
    EXPECT_LE(told.back(), 1);

    int calls = 0;
    // The callback answers true the first time and false the second. That calls is still 2
    // afterwards shows the reader did not ask again once it had been told to stop.
    EXPECT_THROW(LoadDxf(file, nullptr, [&](double) { return ++calls < 2; }), EAbort);
    EXPECT_EQ(calls, 2);
}

// Read in pieces on several threads, the read tells how far it came from
// the loading thread alone, stops when told, and leaves no thread behind,
// however it ends.
TEST(CadDxfLoad, AReadInPiecesTellsHowFarItCameAndLeavesNoThreadBehind)
{
    testsupport::TempDir dir;
    const std::string file = WriteLargeMap(dir);
    TDxfPieces pieces;
    // A limit of 0 lets a file of any size be cut. With pieces of 64 KB, a file above 3 MB gives
    // about 48, which leaves room for the bound of 30 further down.
    pieces.SmallestFile = 0;
    pieces.Threads = 4;
    pieces.PieceBytes = 64u << 10;
    int joined = 0;
    // Only the address is handed over, so joined has to outlive every read that is given pieces,
    // those in the loop and the refused one included.
    pieces.Joined = &joined;
    // Taken before the first read in pieces, as the number each later count is compared with.
    // Taken after one, it would already include a thread that read had left behind.
    const size_t threads = testsupport::ThreadsRunning();
    const std::thread::id loading = std::this_thread::get_id();
    std::vector<double> told;
    auto d = LoadDxfInPieces(file, nullptr, [&](double Done) {
        // As the callback runs on this thread alone, told needs no lock.
        EXPECT_EQ(std::this_thread::get_id(), loading);
        told.push_back(Done);
        return true;
    }, pieces);
    EXPECT_EQ(d->Count(), 60);
    EXPECT_GT(joined, 30);
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_LE(told.back(), 1);
    EXPECT_EQ(testsupport::ThreadsRunning(), threads);

    // What is told does not hang on how fast the other threads run: a stop
    // asked at the second telling stops the read there, every time.
    for (int run = 0; run < 10; ++run) {
        int calls = 0;
        EXPECT_THROW(LoadDxfInPieces(file, nullptr, [&](double) { return ++calls < 2; }, pieces), EAbort);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(testsupport::ThreadsRunning(), threads);
    }

    // A refusal in the last piece: every piece before it was read, and its
    // threads are gone too.
    std::string bytes = testsupport::ReadFileBytes(file);
    // The last group 10 before the ENDSEC that closes ENTITIES is the x of the last vertex. Adding
    // 4 skips the code and its line end, so the first character of the value becomes x, as in
    // 999.5 to x99.5. The length stays the same, and so do the line numbers.
    bytes.replace(bytes.rfind(" 10\n", bytes.find("ENDSEC", bytes.find("ENTITIES"))) + 4, 1, "x");
    testsupport::WriteFileBytes(file, bytes);
    // Notes are asked for, and the file is refused all the same: a value that is no number is not
    // passed over with a note as the bad spline above is.
    const std::string refusal = dxftest::ReadOutcome(file, true, pieces);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins. The line number after it is left to the comparison with the file read whole.
    EXPECT_EQ(refusal.rfind("refused EReadError: \"" + file + "\" 第 ", 0), 0u) << refusal;
    TDxfPieces whole;
    // No file reaches this size, so the second read is not cut. Equal refusals then mean that a
    // piece counts its lines from the start of the file, not from its own start.
    whole.SmallestFile = SIZE_MAX;
    EXPECT_EQ(refusal, dxftest::ReadOutcome(file, true, whole));
    EXPECT_EQ(testsupport::ThreadsRunning(), threads);
}

}  // namespace
