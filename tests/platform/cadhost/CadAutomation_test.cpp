// The stand-in driven the way the program drives the drawing program: found
// in the running-object table, every member reached by name (in the letter
// case the program happens to use), picks answered from a script.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/AutomationPoints.h"
#include "tests/platform/cadhost/PolylineFields.h"
#include "tests/support/TestSupport.h"

namespace {

using cadtest::Fields;
using cadtest::Pt;
using cadtest::TVertexFields;

// Walks the array by its own bounds, so an empty one, whose upper bound of -1 lies below its lower
// bound, gives an empty vector.
std::vector<double> Doubles(const Variant& A)
{
    std::vector<double> d;
    for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i) d.push_back(A[i].AsDouble());
    return d;
}

// Packs plain numbers into one array of doubles, the form in which the members take a run of
// points: {-20, 1, 0, 20, 1, 0} is the two points (-20, 1, 0) and (20, 1, 0).
Variant Flat(std::vector<double> Values)
{
    std::vector<Variant> v(Values.begin(), Values.end());
    return VarArrayOf(v, varDouble);
}

// Passes only when Call throws an EOleException; another exception type or a normal return fails
// the test, with What naming the step.
template <typename F>
void ExpectOleError(F Call, const char* What)
{
    EXPECT_THROW(Call(), EOleException) << What;
}

class CadHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host has to be started before the lookup, which finds it in the running-object table
        // under this name.
        app = StartCadHost();
        acad = GetActiveOleObject("AutoCAD.Application");
        doc = acad.Get("ActiveDocument");
    }
    // Some tests have already revoked the application themselves, so Revoke has to bear a second
    // call.
    void TearDown() override { app->Revoke(); }

    // The drawing behind the active document, for building fixtures directly.
    TCadDrawing& Drawing() { return app->ActiveDocument()->Drawing(); }

    // Every entity of the model space, each as its kind, handle and box.
    std::string DumpModelSpace()
    {
        // Serves as a before-and-after snapshot: two equal strings mean that no entity was added,
        // lost, reordered or visibly moved. std::to_string prints six decimals, so smaller shifts
        // do not show.
        std::string s;
        for (const auto& e : Drawing().ModelSpace()) {
            const TCadBox b = e->Bounds();
            s += std::string(e->ObjectName()) + " " + String(e->Handle) + " " + std::to_string(b.minx) + "," +
                 std::to_string(b.miny) + "," + std::to_string(b.minz) + " " + std::to_string(b.maxx) + "," +
                 std::to_string(b.maxy) + "," + std::to_string(b.maxz) + " lts=" + std::to_string(e->LinetypeScale) +
                 "\n";
            // The kind is tested before the cast, since only a TCadPolyline has this Elevation
            // field.
            if (e->Kind() == TCadEntityKind::Polyline2d)
                s += " elev=" + std::to_string(static_cast<const TCadPolyline&>(*e).Elevation) + "\n";
        }
        return s;
    }

    // app reaches the host directly, to arrange and inspect it; acad and doc go through automation
    // as the program does. Declared first, app is destroyed after the two variants.
    std::shared_ptr<TAcadApplication> app;
    Variant acad, doc;
};

TEST_F(CadHost, LinkSeesTheActiveDrawingAndItsLayers)
{
    EXPECT_TRUE(acad.Call("GetAcadState").Get("IsQuiescent").AsBoolean());
    app->SetQuiescent(false);   // a command is running in the drawing program
    EXPECT_FALSE(acad.Call("GetAcadState").Get("IsQuiescent").AsBoolean());

    EXPECT_EQ(doc.Get("FullName").AsString(), "");   // an unnamed drawing
    // Texts of its own: the program shows the version and finds the window by the caption.
    EXPECT_EQ(acad.Get("Version").AsString(), "lorvane-cad 1.0");
    EXPECT_EQ(acad.Get("Caption").AsString(), "lorvane-cad - Drawing1.dwg");
    // A new drawing already has layer "0", so this one makes the count 2 and gets index 1. Indexes
    // start at 0, which puts 2 just past the end.
    Drawing().AddLayer("等高线");
    Variant layers = doc.Get("layers");
    ASSERT_EQ(layers.Get("Count").AsInteger(), 2);
    EXPECT_EQ(layers.Call("item", {0}).Get("name").AsString(), "0");
    EXPECT_EQ(layers.Call("item", {1}).Get("name").AsString(), "等高线");
    EXPECT_THROW(layers.Call("item", {2}), EOleException);
    // These two calls are checked only for being answered without an exception.
    doc.Call("Disconnect");
    doc.Call("Activate");
}

TEST_F(CadHost, AbsentEmptyAndGoneDrawingProgramsFail)
{
    app->CloseAll();   // running, no drawing open
    ExpectOleError([&] { acad.Get("ActiveDocument"); }, "no drawing");

    // CloseAll left no drawing, so a new one is opened to have a document variant in hand when the
    // application goes away.
    app->NewDrawing();
    Variant d = acad.Get("ActiveDocument");
    app->SetGone(true);   // closed under the program: every call fails
    ExpectOleError([&] { acad.Get("Version"); }, "application gone");
    ExpectOleError([&] { d.Get("FullName"); }, "drawing of a gone application");
    ExpectOleError([&] { acad.Call("GetAcadState"); }, "state of a gone application");

    // Once revoked, the lookup itself fails, before there is an object to call. The code is
    // checked because it tells "not running" apart from a failed call.
    app->Revoke();   // not running at all
    try {
        GetActiveOleObject("AutoCAD.Application");
        ADD_FAILURE() << "found a drawing program that is not running";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, MK_E_UNAVAILABLE);
    }
}

TEST_F(CadHost, TemplateDrawingAndMissingNames)
{
    const String tpl = testsupport::ProgramDir() + "/dwt/Lorvane.dwt";
    // Kept to show that an Add with a missing template opens nothing and leaves the active drawing
    // as it was.
    Variant before = acad.Get("ActiveDocument");
    ExpectOleError([&] { acad.Get("Documents").Call("Add", {"/no/such/Lorvane.dwt"}); }, "missing template");
    EXPECT_EQ(acad.Get("ActiveDocument").Get("Name").AsString(), before.Get("Name").AsString());

    Variant d = acad.Get("Documents").Call("Add", {tpl});
    EXPECT_EQ(acad.Get("ActiveDocument").Get("Name").AsString(), d.Get("Name").AsString());
    EXPECT_EQ(d.Get("FullName").AsString(), "");
    // The fixture's own drawing and the one made from the template.
    EXPECT_EQ(acad.Get("Documents").Get("Count").AsInteger(), 2);

    Variant ms = d.Get("ModelSpace");
    // The block ZK comes with the template. The arguments after the name are the three scales and
    // the rotation.
    Variant zk = ms.Call("InsertBlock", {Pt(10, 20), "ZK", 1, 1, 1, 0});
    EXPECT_EQ(zk.Get("ObjectName").AsString(), "AcDbBlockReference");
    ExpectOleError([&] { ms.Call("InsertBlock", {Pt(10, 20), "NoSuchBlock", 1, 1, 1, 0}); }, "absent block");
    ExpectOleError([&] { d.Get("Layers").Call("Item", {"NoSuchLayer"}); }, "absent layer");
    ExpectOleError([&] { d.Get("TextStyles").Call("Item", {"NoSuchStyle"}); }, "absent text style");
    EXPECT_EQ(ms.Get("Count").AsInteger(), 1);   // the failed insert left nothing behind

    // The active layer and text style are set as objects, not by name, and the text added next
    // takes both without being told.
    d.Put("ActiveLayer", d.Get("Layers").Call("Item", {"剖面"}));
    d.Put("ActiveTextStyle", d.Get("TextStyles").Call("Item", {"仿宋"}));
    Variant t = ms.Call("AddText", {"工 程 地 质 剖 面 图", Pt(50, 80), 4});
    EXPECT_EQ(t.Get("Layer").AsString(), "剖面");
    EXPECT_EQ(t.Get("StyleName").AsString(), "仿宋");
    // Names that are not in the drawing's tables are refused on assignment, so an entity cannot
    // end up referring to a missing layer or style.
    ExpectOleError([&] { t.Put("Layer", "NoSuchLayer"); }, "moving to an absent layer");
    ExpectOleError([&] { t.Put("StyleName", "NoSuchStyle"); }, "absent text style by name");

    // The two measured points lie 10 apart, so the text "2.5" read back can only come from the
    // override.
    Variant dim = ms.Call("AddDimAligned", {Pt(0.5, -10), Pt(0.5, -20), Pt(2.5, -15)});
    dim.Put("TextOverride", "2.5");
    dim.Put("StyleName", "ISO-Test");
    EXPECT_EQ(dim.Get("TextOverride").AsString(), "2.5");
    EXPECT_EQ(dim.Get("ObjectName").AsString(), "AcDbAlignedDimension");
    Variant dash = ms.Call("AddLine", {Pt(0, 3.5), Pt(100, 3.5)});
    dash.Put("Linetype", "DASHDOT");
    dash.Put("LinetypeScale", 10);
    EXPECT_EQ(dash.Get("Linetype").AsString(), "DASHDOT");
    ExpectOleError([&] { dash.Put("Linetype", "NoSuchLinetype"); }, "absent linetype");
}

TEST_F(CadHost, ScriptedPicksRecordTheirPrompts)
{
    // The line keeps its default geometry: the script refers to it by handle alone, and the picked
    // point is given separately.
    auto line = Drawing().Add(std::make_unique<TCadLine>());
    // Answers are used up in the order they were added, one for each prompt: entity, ESC, point,
    // number. The fifth prompt finds the script empty and fails like an ESC.
    app->AddPick({TPickAnswer::Entity, line->Handle, {3, 4, 0}, 0});
    app->AddPick({TPickAnswer::Cancel, "", {}, 0});
    app->AddPick({TPickAnswer::Point, "", {12.5, 7, 0}, 0});
    app->AddPick({TPickAnswer::Number, "", {}, 102.5});

    Variant util = doc.Get("Utility");
    // GetEntity returns its results through its arguments, so both are passed by reference and
    // filled by the call.
    Variant ent, at;
    util.Call("GetEntity", {VarByRef(ent), VarByRef(at), "请选择一条剖面线 [ESC 退出]"});
    EXPECT_EQ(ent.Get("Handle").AsString(), line->Handle);
    EXPECT_EQ(Doubles(at), (std::vector<double>{3, 4, 0}));
    ExpectOleError([&] { util.Call("GetEntity", {VarByRef(ent), VarByRef(at), "again"}); }, "ESC");
    Variant p = util.Call("GetPoint", {Pt(0, 0), "请在屏幕上指定点的位置 [ESC退出]"});
    EXPECT_EQ(Doubles(p), (std::vector<double>{12.5, 7, 0}));
    EXPECT_EQ(util.Call("GetReal", {"高程"}).AsDouble(), 102.5);
    ExpectOleError([&] { util.Call("GetReal", {"nothing left"}); }, "no answer left is ESC");
    // A prompt is recorded even when the pick is cancelled or has no answer, hence five prompts
    // for four scripted answers.
    EXPECT_EQ(app->Prompts(), (std::vector<String>{"请选择一条剖面线 [ESC 退出]", "again",
                                                   "请在屏幕上指定点的位置 [ESC退出]", "高程", "nothing left"}));
}

TEST_F(CadHost, CaptureThroughFenceAndCrossings)
{
    // Two contours around the origin and a spline, crossed by a section along y = 1.
    for (double r : {5.0, 10.0}) {
        auto c = std::make_unique<TCadPolyline>();
        // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. Two such
        // segments, out from -r to r and back through Closed, make the circle.
        c->Vertices = {{-r, 0, 1}, {r, 0, 1}};   // a full circle of radius r
        c->Closed = true;
        // The heights 105 and 110 carry the radius, which the loop below gets back as z - 100.
        c->Elevation = 100 + r;
        Drawing().Add(std::move(c));
    }
    // Lies well away from the fence and must stay out of the selection.
    auto far = std::make_unique<TCadLine>();
    far->Start = {50, 50, 0};
    far->End = {60, 60, 0};
    Drawing().Add(std::move(far));

    Variant ms = doc.Get("ModelSpace");
    // Runs along the same points as the selection fence, so the selection finds it too and the
    // loop has to skip it by its handle.
    Variant temp = ms.Call("AddPolyline", {Flat({-20, 1, 0, 20, 1, 0})});
    EXPECT_EQ(temp.Get("ObjectName").AsString(), "AcDb2dPolyline");
    Variant set = doc.Get("SelectionSets").Call("Add", {"Tarnwick_AutoSelect"});
    ExpectOleError([&] { doc.Get("SelectionSets").Call("Add", {"Tarnwick_AutoSelect"}); }, "duplicate set name");
    // Mode 2 selects by fence: what the line through these points crosses or touches.
    set.Call("SelectByPolygon", {2, Flat({-20, 1, 0, 20, 1, 0})});
    ASSERT_EQ(set.Get("Count").AsInteger(), 3);   // both contours and the fence's own polyline
    int crossings = 0;
    for (int j = 0; j < set.Get("Count").AsInteger(); ++j) {
        Variant e = set.Call("Item", {j});
        if (e.Get("Handle").AsString() == temp.Get("handle").AsString()) continue;
        EXPECT_EQ(e.Get("ObjectName").AsString(), "AcDbPolyline");
        const double z = e.Get("Elevation").AsDouble();
        // The crossings carry the elevation of the polyline that is asked, so moving it to the
        // contour's height makes d[2] equal z.
        temp.Put("Elevation", z);
        Variant pts = temp.Call("IntersectWith", {e, 0});
        const std::vector<double> d = Doubles(pts);
        // Two points of x, y and z each. ASSERT stops here on another size, before d is indexed.
        ASSERT_EQ(d.size(), 6u);   // crossed twice
        const double r = z - 100;
        // On a circle of radius r the line y = 1 is met at x = ±sqrt(r² - 1): about 4.899 for r =
        // 5 and 9.950 for r = 10. The sign is dropped because the check does not depend on which
        // crossing comes first.
        EXPECT_NEAR(std::fabs(d[0]), std::sqrt(r * r - 1), 1e-9);
        EXPECT_EQ(d[2], z);
        crossings += 2;
    }
    EXPECT_EQ(crossings, 4);

    // No crossing: an empty array whose upper bound is -1.
    Variant farLine = ms.Call("AddLine", {Pt(50, 0), Pt(60, 0)});
    // The fence ends at x = 20 on y = 1, while this line runs from x = 50 on y = 0. No crossing is
    // an ordinary answer, not an error.
    Variant none = temp.Call("IntersectWith", {farLine, 0});
    EXPECT_EQ(VarArrayHighBound(none, 1), -1);

    // A bulged fence segment: its exact box.
    temp.Call("SetBulge", {0, 1.0});
    Variant lo, hi;
    temp.Call("GetBoundingBox", {VarByRef(lo), VarByRef(hi)});
    // The chord from (-20, 1) to (20, 1) is 40 long and centred on (0, 1). A positive bulge turns
    // counter-clockwise, which from left to right runs below the chord, so the lowest y is 1 - 20
    // = -19.
    EXPECT_NEAR(Doubles(lo)[1], -19, 1e-9);   // the half circle below the chord, radius 20
    EXPECT_NEAR(Doubles(hi)[1], 1, 1e-9);

    // The set is looked up afresh and deleted through that reference; the variant held in set
    // since its creation must go dead with it.
    doc.Get("SelectionSets").Call("Item", {"Tarnwick_AutoSelect"}).Call("Delete");
    ExpectOleError([&] { doc.Get("SelectionSets").Call("Item", {"Tarnwick_AutoSelect"}); }, "deleted set");
    ExpectOleError([&] { set.Get("Count"); }, "using a deleted set");
    // Read before the delete, because an erased entity no longer answers even for its handle.
    const String handle = temp.Get("Handle").AsString();
    temp.Call("delete");
    ExpectOleError([&] { doc.Call("HandleToObject", {handle}); }, "deleted entity by handle");
    ExpectOleError([&] { temp.Get("Handle"); }, "using a deleted entity");
}

// What IntersectWith refuses, by the plain name and by a kept one (whose
// arguments the member reads where the caller keeps them) alike: the code,
// and the words that tell the refusal apart.
TEST_F(CadHost, IntersectWithRefusesWhatIsNoCurveToCross)
{
    Variant ms = doc.Get("ModelSpace");
    Variant fence = ms.Call("AddPolyline", {Flat({-20, 1, 0, 20, 1, 0})});
    Variant line = ms.Call("AddLine", {Pt(0, -5), Pt(0, 5)});
    Variant erased = ms.Call("AddLine", {Pt(1, -5), Pt(1, 5)});
    erased.Call("Delete");
    // An automation object, but not an entity, so it gets past the type check and has to be
    // refused as a wrong argument.
    const Variant layer = doc.Get("Layers").Call("Item", {0});

    // A second application gives a line whose drawing can be closed while the fixture's drawing
    // stays open. The variant in closedLine outlives that drawing.
    auto other = TAcadApplication::Create();
    Variant closedLine = Variant(other->NewDrawing()).Get("ModelSpace").Call("AddLine", {Pt(0, -5), Pt(0, 5)});
    other->CloseAll();

    const TDispatchName intersectWith("IntersectWith");
    // Self is the entity asked and Other the one to cross it with. Both stay in variants so that
    // one loop can pass numbers, texts, layers and entities alike.
    struct TCase {
        const char* What;
        Variant Self, Other, Option;
        int32_t Code;
        const char* Words;
    };
    const TCase cases[] = {
        {"a number", fence, 5, 0, DISP_E_TYPEMISMATCH, ""},
        {"a text", fence, "2A", 0, DISP_E_TYPEMISMATCH, ""},
        {"a layer", fence, layer, 0, E_INVALIDARG, "an entity was expected"},
        {"an erased entity", fence, erased, 0, E_FAIL, "erased"},
        {"an entity of a closed drawing", fence, closedLine, 0, E_FAIL, "closed"},
        {"crossing from an erased entity", erased, line, 0, E_FAIL, "erased"},
        {"crossings with extension", fence, line, 1, E_INVALIDARG, "option 0"},
    };
    for (const TCase& c : cases)
        for (bool kept : {false, true}) {
            try {
                if (kept)
                    c.Self.Call(intersectWith, {c.Other, c.Option});
                else
                    c.Self.Call("IntersectWith", {c.Other, c.Option});
                // Reached only when the call returned, which means that nothing was refused.
                ADD_FAILURE() << c.What << " was crossed";
            } catch (const EOleException& e) {
                EXPECT_EQ(e.ErrorCode, c.Code) << c.What << (kept ? " (kept name)" : "");
                // Erased and closed entities share the code E_FAIL, so only the words in the
                // message tell those two apart.
                EXPECT_NE(e.Message.find(c.Words), String::npos) << c.What << ": " << e.Message;
            }
        }

    // What it crosses, it crosses alike by either name; the arguments stay the caller's.
    const Variant option = 0;
    const std::vector<double> plain = Doubles(fence.Call("IntersectWith", {line, option}));
    // The upright line x = 0 runs from y = -5 to 5 and meets the fence y = 1 at one point, (0, 1,
    // 0).
    EXPECT_EQ(plain, (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(Doubles(fence.Call(intersectWith, {line, option})), plain);
    EXPECT_EQ(line.Get("ObjectName").AsString(), "AcDbLine");
}

// A fence across a zigzag of N teeth crosses it 2N times: every crossing
// comes back, x, y, z in order along the fence, however many there are.
TEST_F(CadHost, IntersectWithAnswersEveryCrossingInOrder)
{
    Variant ms = doc.Get("ModelSpace");
    // With no teeth the zigzag is a flat line at y = -1 that never reaches the fence; 40 teeth
    // give 80 crossings, or 240 numbers.
    for (int teeth : {0, 1, 4, 5, 40}) {
        SCOPED_TRACE(teeth);
        std::vector<double> zigzag{-1, -1, 0};   // from (-1, -1) up and down through y = 0
        // Each tooth adds a peak at x = 4i + 1 and a foot at 4i + 3. The first goes from (-1, -1)
        // over (1, 1) to (3, -1) and so cuts y = 0 at x = 0 and x = 2.
        for (int i = 0; i < teeth; ++i) zigzag.insert(zigzag.end(), {4.0 * i + 1, 1, 0, 4.0 * i + 3, -1, 0});
        zigzag.insert(zigzag.end(), {4.0 * teeth + 1, -1, 0});
        Variant zig = ms.Call("AddPolyline", {Flat(zigzag)});
        // The fence starts one unit before the zigzag and ends one unit past it, so no crossing
        // falls on its ends. Its height of 7 differs from the zigzag's 0 to show whose z is
        // reported.
        Variant fence = ms.Call("AddPolyline", {Flat({-2, 0, 7, 4.0 * teeth + 2, 0, 7})});
        std::vector<double> want;
        // The crossings of tooth i lie at x = 4i and 4i + 2, in the direction of the fence and at
        // the fence's height.
        for (int i = 0; i < teeth; ++i) want.insert(want.end(), {4.0 * i, 0, 7, 4.0 * i + 2, 0, 7});
        const std::vector<double> got = Doubles(fence.Call("IntersectWith", {zig, 0}));
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    }
}

TEST_F(CadHost, EntityMembersByName)
{
    Variant ms = doc.Get("ModelSpace");
    Variant layer = doc.Get("Layers").Call("Add", {"洛凡.手动取点层"});
    layer.Put("Color", 4);
    // Adding a name that exists hands back the existing layer: the colour 4 set above is still
    // there, and the count stays at 2 with layer "0".
    EXPECT_EQ(doc.Get("Layers").Call("Add", {"洛凡.手动取点层"}).Get("Color").AsInteger(), 4);   // the same layer
    EXPECT_EQ(doc.Get("Layers").Get("Count").AsInteger(), 2);
    doc.Put("ActiveLayer", layer);
    Variant p = ms.Call("AddPoint", {Pt(1, 2)});
    EXPECT_EQ(p.Get("Layer").AsString(), "洛凡.手动取点层");

    // A text aligned middle-centre stays centred on its alignment point.
    Variant t = ms.Call("AddText", {"ZK3", Pt(0, 0), 2});
    t.Put("Alignment", 10);
    // Setting the alignment point moves the text itself, so the middle of its box must come out at
    // this point.
    t.Put("TextAlignmentPoint", Pt(3508.2, 2742.3));
    Variant lo, hi;
    t.Call("GetBoundingBox", {VarByRef(lo), VarByRef(hi)});
    EXPECT_NEAR((Doubles(lo)[0] + Doubles(hi)[0]) / 2, 3508.2, 1e-9);
    EXPECT_NEAR((Doubles(lo)[1] + Doubles(hi)[1]) / 2, 2742.3, 1e-9);
    // Turning the text about its own alignment point leaves that point exactly where it was.
    t.Call("Rotate", {Pt(3508.2, 2742.3), M_PI / 2});
    EXPECT_EQ(Doubles(t.Get("TextAlignmentPoint")), (std::vector<double>{3508.2, 2742.3, 0}));

    // Polylines answer x, y pairs; bulges and widths by segment.
    Variant pl = ms.Call("AddPolyline", {Flat({0, 0, 5, 10, 0, 5, 10, 10, 5})});
    // The vertices go in as x, y, z but come back as x, y, because a flat polyline has one height;
    // the common z of 5 is read as Elevation.
    EXPECT_EQ(Doubles(pl.Get("Coordinates")), (std::vector<double>{0, 0, 10, 0, 10, 10}));
    EXPECT_EQ(pl.Get("Elevation").AsDouble(), 5);
    pl.Call("SetWidth", {1, 0.45, 0.45});
    pl.Call("SetBulge", {0, -0.5});
    EXPECT_EQ(pl.Call("getbulge", {0}).AsDouble(), -0.5);
    // The polyline has three vertices, so index 7 is far outside; the call must fail instead of
    // answering 0.
    ExpectOleError([&] { pl.Call("GetBulge", {7}); }, "segment out of range");
    // The axis through (0, 0) and (0, 10) is the y axis, so x changes sign and y stays. Mirror
    // returns a new entity with a handle of its own.
    Variant copy = pl.Call("Mirror", {Pt(0, 0), Pt(0, 10)});
    EXPECT_NE(copy.Get("Handle").AsString(), pl.Get("Handle").AsString());
    // A mirrored 0 may come out as -0, which compares equal to 0, so the exact comparison holds.
    EXPECT_EQ(Doubles(copy.Get("Coordinates")), (std::vector<double>{0, 0, -10, 0, -10, 10}));
    // Mirroring reverses the direction in which an arc turns, so the bulge goes from -0.5 to 0.5.
    EXPECT_EQ(copy.Call("GetBulge", {0}).AsDouble(), 0.5);
    EXPECT_EQ(Doubles(pl.Get("Coordinates"))[2], 10);   // the original stays

    Variant line = ms.Call("Addline", {Pt(1, 1, 7), Pt(4, 5, 7)});
    EXPECT_EQ(Doubles(line.Get("StartPoint")), (std::vector<double>{1, 1, 7}));
    EXPECT_EQ(Doubles(line.Get("EndPoint")), (std::vector<double>{4, 5, 7}));
    line.Put("layer", "0");
    EXPECT_EQ(line.Get("Layer").AsString(), "0");
    Variant circle = ms.Call("AddCircle", {Pt(3501.2, 2740.8), 1});
    EXPECT_EQ(circle.Get("ObjectName").AsString(), "AcDbCircle");
    ExpectOleError([&] { circle.Get("Coordinates"); }, "a member circles do not have");
    // Highlight has no result to check; the call only has to be accepted.
    circle.Call("Highlight", {true});

    // A quarter circle of radius 10: its length is 10 · π/2 = 5π and it ends at (0, 10), which the
    // checks below use.
    auto arc = std::make_unique<TCadArc>();
    arc->Radius = 10;
    arc->EndAngle = M_PI / 2;
    auto s = std::make_unique<TCadSpline>();
    // Degree 1 with two control points is a straight piece. The knots number points + degree + 1 =
    // 4, with the end values repeated.
    s->Curve.Degree = 1;
    s->Curve.ControlPoints = {{0, 0, 130}, {5, 5, 130}};
    s->Curve.Knots = {0, 0, 1, 1};
    // Add takes over the entity, so the handle is read from what Add returns and not from the
    // moved-from pointer.
    const String arcHandle = Drawing().Add(std::move(arc))->Handle;
    const String splineHandle = Drawing().Add(std::move(s))->Handle;
    Variant a = doc.Call("HandleToObject", {arcHandle});
    EXPECT_EQ(a.Get("ObjectName").AsString(), "AcDbArc");
    EXPECT_NEAR(a.Get("ArcLength").AsDouble(), 5 * M_PI, 1e-12);
    EXPECT_NEAR(Doubles(a.Get("EndPoint"))[1], 10, 1e-12);
    EXPECT_EQ(Doubles(doc.Call("HandleToObject", {splineHandle}).Get("ControlPoints")),
              (std::vector<double>{0, 0, 130, 5, 5, 130}));
}

// Widths and bulges set by name land on their segment alone, on a polyline
// with widths elsewhere as on one that had none, and a mirrored copy keeps
// its widths with the bulges turned round.
TEST_F(CadHost, PolylineWidthsAndBulgesByName)
{
    auto built = std::make_unique<TCadPolyline>();
    built->AddVertex({0, 0, 0});
    // The middle vertex carries a bulge and two different widths, so a later change to segment 2
    // that spilled over would be noticed.
    built->AddVertex({10, 0, 0.5}, 0.25, 0.75);
    built->AddVertex({10, 10, 0});
    const String handle = Drawing().Add(std::move(built))->Handle;
    Variant pl = doc.Call("HandleToObject", {handle});
    EXPECT_EQ(Doubles(pl.Get("Coordinates")), (std::vector<double>{0, 0, 10, 0, 10, 10}));
    EXPECT_EQ(pl.Call("GetBulge", {0}).AsDouble(), 0);
    EXPECT_EQ(pl.Call("GetBulge", {1}).AsDouble(), 0.5);
    Variant plain = doc.Get("ModelSpace").Call("AddPolyline", {Flat({0, 0, 5, 10, 0, 5, 10, 10, 5})});
    // The polyline behind an automation object.
    const auto polyline = [&](const Variant& Obj) -> const TCadPolyline& {
        // Matches by handle and casts without testing the kind, so it is meant for handles of
        // polylines only.
        const String h = Obj.Get("Handle").AsString();
        for (const auto& e : Drawing().ModelSpace())
            if (String(e->Handle) == h) return static_cast<const TCadPolyline&>(*e);
        // The lambda returns a reference and has nothing to refer to here; the exception fails the
        // test.
        throw Exception("no entity " + h);
    };

    const struct {
        const char* Name;
        Variant* Target;
        int Segment;
        double Bulge, StartWidth, EndWidth;
        // One row for each vertex: x, y, bulge, start width, end width. Only the row of the
        // changed segment differs from how the polyline was built.
        std::vector<TVertexFields> Want;
    } cases[] = {
        {"a polyline with widths", &pl, 2, -1, 1, 2, {{0, 0, 0, 0, 0}, {10, 0, 0.5, 0.25, 0.75}, {10, 10, -1, 1, 2}}},
        {"a polyline without", &plain, 1, 0.25, 0, 0.5, {{0, 0, 0, 0, 0}, {10, 0, 0.25, 0, 0.5}, {10, 10, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Target->Call("SetWidth", {c.Segment, c.StartWidth, c.EndWidth});
        c.Target->Call("SetBulge", {c.Segment, c.Bulge});
        EXPECT_EQ(c.Target->Call("GetBulge", {c.Segment}).AsDouble(), c.Bulge);
        // Refers to the entity itself, not to a copy, so the second comparison below sees what the
        // refused calls left behind.
        const TCadPolyline& p = polyline(*c.Target);
        EXPECT_EQ(Fields(p), c.Want);
        // What no file could hold back is refused and changes nothing: a
        // saved drawing would not open again.
        const double inf = HUGE_VAL, nan = std::nan("");
        // Each pair has one bad number, tried as start width and as end width: negative, not a
        // number or infinite. The good half must not be stored either.
        for (const std::vector<Variant>& bad :
             std::vector<std::vector<Variant>>{{-1, 0}, {0, -0.5}, {nan, 0}, {0, nan}, {inf, 0}, {0, inf}})
            ExpectOleError([&] { c.Target->Call("SetWidth", {c.Segment, bad[0], bad[1]}); }, "a width out of range");
        // Negative bulges are valid, they bend the other way, so only numbers that are not finite
        // are refused here.
        for (double bad : {nan, inf, -inf})
            ExpectOleError([&] { c.Target->Call("SetBulge", {c.Segment, bad}); }, "a bulge no number");
        EXPECT_EQ(Fields(p), c.Want);

        Variant copy = c.Target->Call("Mirror", {Pt(0, 0), Pt(0, 10)});
        // The expected copy is worked out from Want: x and bulge change sign, while y and both
        // widths stay with their vertex.
        std::vector<TVertexFields> mirrored = c.Want;
        for (TVertexFields& v : mirrored) {
            v.x = -v.x;
            v.Bulge = -v.Bulge;
        }
        EXPECT_EQ(Fields(polyline(copy)), mirrored);
    }
}

// A number that is not finite, given by name where it would reach the
// drawing, is refused and changes nothing: a drawing holding one would be
// saved as a file that does not open again.
TEST_F(CadHost, NumbersThatAreNotFiniteAreRefusedAndTheDrawingStillSaves)
{
    Variant ms = doc.Get("ModelSpace");
    Variant line = ms.Call("AddLine", {Pt(1, 1), Pt(4, 5)});
    Variant pl = ms.Call("AddPolyline", {Flat({0, 0, 5, 10, 0, 5, 10, 10, 5})});
    Variant text = ms.Call("AddText", {"ZK1", Pt(2, 2), 2});
    text.Put("Alignment", 10);
    Variant set = doc.Get("SelectionSets").Call("Add", {"numbers"});
    // Taken once, after the three entities are complete; each refused call below is compared with
    // it.
    const std::string before = DumpModelSpace();

    // Each case puts the bad number in one place and keeps the other arguments valid, so a refusal
    // can only be due to that number.
    const struct {
        const char* What;
        std::function<void(double)> Call;
    } cases[] = {
        {"a line's start", [&](double v) { ms.Call("AddLine", {Pt(v, 1), Pt(4, 5)}); }},
        {"a point's height", [&](double v) { ms.Call("AddPoint", {Pt(1, 2, v)}); }},
        {"a polyline's vertex", [&](double v) { ms.Call("AddPolyline", {Flat({0, 0, 5, v, 0, 5})}); }},
        {"a text's height", [&](double v) { ms.Call("AddText", {"ZK2", Pt(0, 0), v}); }},
        {"a circle's radius", [&](double v) { ms.Call("AddCircle", {Pt(0, 0), v}); }},
        {"an end point set", [&](double v) { line.Put("EndPoint", Pt(4, v)); }},
        {"an elevation set", [&](double v) { pl.Put("Elevation", v); }},
        {"a linetype scale set", [&](double v) { line.Put("LinetypeScale", v); }},
        {"an alignment point set", [&](double v) { text.Put("TextAlignmentPoint", Pt(v, 0)); }},
        {"a rotation's angle", [&](double v) { line.Call("Rotate", {Pt(0, 0), v}); }},
        {"a rotation's base", [&](double v) { line.Call("Rotate", {Pt(0, v), 1}); }},
        {"a mirror's axis", [&](double v) { pl.Call("Mirror", {Pt(0, 0), Pt(v, 10)}); }},
        {"a fence's point", [&](double v) { set.Call("SelectByPolygon", {2, Flat({0, 0, 0, v, 10, 0})}); }},
        {"a view's height", [&](double v) { acad.Call("ZoomCenter", {Pt(0, 0), v}); }},
    };
    for (const auto& c : cases)
        for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::string(c.What) + " " + std::to_string(v));
            EXPECT_THROW(c.Call(v), EOleException);
            // Checked after each call, so that an entity added before the refusal, or one half
            // changed, is pinned to the case that caused it.
            EXPECT_EQ(DumpModelSpace(), before);
        }
    // The refused fences selected nothing, and the refused ZoomCenter calls were not recorded as
    // views.
    EXPECT_EQ(set.Get("Count").AsInteger(), 0);
    EXPECT_TRUE(app->Views().empty());

    testsupport::TempDir dir;
    doc.Call("SaveAs", {dir.File("numbers.dxf")});
    // The line, the polyline and the text, with no copy left by the refused mirrors. Loading the
    // file again proves that it still opens.
    EXPECT_EQ(LoadDxf(dir.File("numbers.dxf"))->Count(), 3);
}

TEST_F(CadHost, ViewsAreRecordedAndTheDrawingSaves)
{
    // Each view change is recorded as text: the member's name, its points as x,y,z with the
    // missing z as 0, then the height for ZoomCenter.
    acad.Call("ZoomWindow", {Pt(0, 0), Pt(10, 20)});
    acad.Call("ZoomPrevious");
    acad.Call("ZoomCenter", {Pt(5, 6), 5});
    acad.Call("ZoomExtents");
    EXPECT_EQ(app->Views(), (std::vector<String>{"ZoomWindow 0,0,0 10,20,0", "ZoomPrevious", "ZoomCenter 5,6,0 5",
                                                 "ZoomExtents"}));

    testsupport::TempDir dir;
    doc.Get("ModelSpace").Call("AddText", {"中文", Pt(1, 1), 2});
    ExpectOleError([&] { doc.Call("Save"); }, "saving an unnamed drawing without a name");
    doc.Call("SaveAs", {dir.File("section.dxf")});
    // SaveAs also names the drawing, which had no name for the Save refused above.
    EXPECT_EQ(doc.Get("FullName").AsString(), dir.File("section.dxf"));
    auto back = LoadDxf(dir.File("section.dxf"));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(static_cast<const TCadText&>(*back->ModelSpace()[0]).Text, "中文");
}

}  // namespace

namespace {

// A crossing polygon takes what lies inside it and what crosses or touches
// its boundary; a fence along the same points misses what lies inside or
// leaves by the side the fence does not close.
TEST_F(CadHost, CrossingPolygonTakesWhatIsInsideOrCrossing)
{
    // byFence and byPolygon say whether the shape is expected under each of the two modes; the
    // test builds its wanted list from them.
    struct Shape {
        const char* name;
        std::vector<TCadVertex> vertices;
        bool closed;
        bool byFence, byPolygon;
    } shapes[] = {
        {"inside", {{2, 2}, {4, 2}, {4, 4}}, false, false, true},
        {"circle inside", {{3, 5, 1}, {7, 5, 1}}, true, false, true},
        {"across the open side", {{-1, 5}, {1, 5}}, false, false, true},
        {"across the bottom", {{5, -1}, {5, 1}}, false, true, true},
        {"outside", {{20, 20}, {30, 30}}, false, false, false},
        {"around it", {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, true, false, false},
    };
    std::vector<String> handles;
    for (const Shape& s : shapes) {
        auto p = std::make_unique<TCadPolyline>();
        p->Vertices = s.vertices;
        p->Closed = s.closed;
        // Kept in the order of shapes, which is also the order in the drawing, so the lists below
        // can be compared as they are, order included.
        handles.push_back(Drawing().Add(std::move(p))->Handle);
    }
    // The box (0, 0) .. (10, 10): three sides as a fence, all four as a polygon.
    const std::vector<double> corners{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    Variant sets = doc.Get("SelectionSets");
    // Mode 2 takes the corners as an open fence, leaving out the side x = 0 from the last corner
    // to the first; mode 7 closes them into a crossing polygon.
    for (int mode : {2, 7}) {
        SCOPED_TRACE(mode);
        // The mode goes into the name because a second set with the same name would be refused.
        Variant set = sets.Call("Add", {"sel" + IntToStr(mode)});
        set.Call("SelectByPolygon", {mode, Flat(corners)});
        std::vector<String> got, want;
        for (int i = 0; i < set.Get("Count").AsInteger(); ++i) got.push_back(set.Call("Item", {i}).Get("Handle").AsString());
        for (size_t i = 0; i < std::size(shapes); ++i)
            if (mode == 2 ? shapes[i].byFence : shapes[i].byPolygon) want.push_back(handles[i]);
        EXPECT_EQ(got, want);
    }
    // Mode 6 is not supported and has to fail, not select by some other rule.
    ExpectOleError([&] { sets.Call("Add", {"other"}).Call("SelectByPolygon", {6, Flat(corners)}); }, "window polygon");
}

// A set that selects again gains only what it does not hold yet, after what
// it held and in the order found, however many it holds; a cleared set
// starts afresh.
TEST_F(CadHost, ASelectionAddsOnlyWhatTheSetDoesNotHold)
{
    constexpr int kLines = 3000;   // upright lines at x = 0, 1, 2, ...
    std::vector<String> handles;
    for (int i = 0; i < kLines; ++i) {
        auto l = std::make_unique<TCadLine>();
        l->Start = {double(i), 0, 0};
        l->End = {double(i), 10, 0};
        // Line i stands at x = i, so its index in handles is also its position, and the expected
        // selections can be written as ranges of x.
        handles.push_back(Drawing().Add(std::move(l))->Handle);
    }
    // A fence along y = 5 from x = From to x = To (half-way between lines).
    const auto fence = [](double From, double To) { return Flat({From, 5, 0, To, 5, 0}); };
    const auto held = [](const Variant& Set) {
        std::vector<String> h;
        for (int i = 0; i < Set.Get("Count").AsInteger(); ++i) h.push_back(Set.Call("Item", {i}).Get("Handle").AsString());
        return h;
    };
    const auto lines = [&](std::vector<std::pair<int, int>> Ranges) {
        std::vector<String> h;
        for (auto [from, to] : Ranges)
            for (int i = from; i < to; ++i) h.push_back(handles[size_t(i)]);
        return h;
    };
    // The same set goes through all the steps without being cleared, so each step starts from what
    // the one before left.
    Variant set = doc.Get("SelectionSets").Call("Add", {"again"});
    const struct {
        double From, To;
        std::vector<std::pair<int, int>> Held;   // lines [first, last) after the selection
    } steps[] = {
        {1999.5, 2499.5, {{2000, 2500}}},
        {999.5, 2999.5, {{2000, 2500}, {1000, 2000}, {2500, 3000}}},   // around what it holds
        {-0.5, 2999.5, {{2000, 2500}, {1000, 2000}, {2500, 3000}, {0, 1000}}},
        {-0.5, 2999.5, {{2000, 2500}, {1000, 2000}, {2500, 3000}, {0, 1000}}},   // nothing new
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.From);
        set.Call("SelectByPolygon", {2, fence(s.From, s.To)});
        EXPECT_EQ(held(set), lines(s.Held));
    }
    set.Call("Clear");
    set.Call("SelectByPolygon", {2, fence(9.5, 12.5)});
    EXPECT_EQ(held(set), lines({{10, 13}}));
}

TEST_F(CadHost, ACallMadeToFailFailsOnceOrForGood)
{
    // Plans a failure for the second call from now: the first read passes, the second throws, and
    // the third passes because the failure is used up.
    app->FailCall(2, false);
    EXPECT_NO_THROW(doc.Get("FullName"));
    EXPECT_THROW(doc.Get("FullName"), EOleException);
    EXPECT_NO_THROW(doc.Get("FullName"));
    EXPECT_FALSE(app->Session().Gone);

    // With true the very next call fails and the application counts as gone from then on, so the
    // call after it fails as well.
    app->FailCall(1, true);
    EXPECT_THROW(acad.Get("Version"), EOleException);
    EXPECT_TRUE(app->Session().Gone);
    EXPECT_THROW(acad.Get("Version"), EOleException);
}

// A caller that keeps its member names counts against a planned failure and
// meets a gone program exactly as one calling by plain names.
TEST_F(CadHost, ACallByAKeptNameFailsAsOneByThePlainName)
{
    const TDispatchName fullName("FullName");
    // The same plan as with the plain name. If a call by a kept name were not counted, or were
    // counted twice, the exception would come at another read.
    app->FailCall(2, false);
    EXPECT_NO_THROW(doc.Get(fullName));
    EXPECT_THROW(doc.Get(fullName), EOleException);
    EXPECT_NO_THROW(doc.Get(fullName));

    // try is used instead of EXPECT_THROW because the message and the source are compared too.
    app->FailCall(1, true);
    try {
        doc.Get(fullName);
        ADD_FAILURE() << "the gone program answered";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message, "The RPC server is unavailable.");
        EXPECT_EQ(e.Source, "AutoCAD.Application");
    }
    EXPECT_TRUE(app->Session().Gone);
}

// Calls by kept names that have run many times, and so run the member
// straight, still count against a planned failure, meet a gone program and
// go on once it is back: a read, a method given arguments, and a call whose
// answer is not wanted, each one call by name.
TEST_F(CadHost, CallsByKeptNamesThatRanBeforeStillMeetAPlannedFailure)
{
    const Variant modelSpace = doc.Get("ModelSpace");
    // This line is what the highlight call works on, and it also gives Item(0) something to
    // return.
    const Variant line = modelSpace.Call("AddLine", {Pt(0, 0), Pt(5, 5)});
    const TDispatchName kFullName("FullName"), kItem("Item"), kHighlight("Highlight");
    // The argument lists are built once and reused by each run, as a caller that repeats a call
    // would keep them.
    static const TDispatchConstArgs kFirst{0}, kOn{true};
    // Each entry makes exactly one call by name. A second one would use up the planned failure at
    // the wrong place in the loop below.
    const struct {
        const char* Name;
        std::function<void()> Call;
    } calls[] = {
        {"a read", [&] { EXPECT_EQ(doc.Get(kFullName).AsString(), ""); }},
        {"a method", [&] { EXPECT_EQ(modelSpace.Call(kItem, kFirst).VarType(), varDispatch); }},
        {"no answer wanted", [&] { line.Perform(kHighlight, kOn); }},
    };
    // The message is compared because it tells a single rejected call from a program that is gone;
    // both throw the same exception type.
    const auto expectFailure = [](const std::function<void()>& Call, const char* Message) {
        try {
            Call();
            ADD_FAILURE() << "answered: " << Message;
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message, Message);
        }
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.Name);
        // These runs come before the failure is planned, so they do not count towards it; they
        // only make sure the name has been used before.
        for (int i = 0; i < 3; ++i) c.Call();
        app->FailCall(2, false);
        // First call of the plan, which must pass; the second is rejected and the third passes
        // again, with the program still there.
        c.Call();
        expectFailure(c.Call, "The call was rejected by the drawing program.");
        c.Call();
        app->FailCall(1, true);
        expectFailure(c.Call, "The RPC server is unavailable.");
        EXPECT_TRUE(app->Session().Gone);
        // The plan was used up by the call before; this one fails because the program is still
        // marked as gone.
        expectFailure(c.Call, "The RPC server is unavailable.");
        // Brings the program back without a new lookup: the objects and names held since the start
        // must work again.
        app->SetGone(false);
        c.Call();
    }
}

}  // namespace

namespace {

// A text of a drawing opened from a file answers its members and takes
// every change made by name; the drawing saves what it was given, and the
// text held after the drawing closed says so.
TEST_F(CadHost, ATextOfAnOpenedDrawingTakesChangesByNameAndSavesThem)
{
    testsupport::TempDir dir;
    String handle;
    {
        // Built and saved in its own scope, so the drawing in memory is gone before the file is
        // opened and the values below can come only from the file.
        TCadDrawing d;
        // The second layer, the linetype and the text style are not used by the text yet. They are
        // put in the file because the later changes by name refuse what the drawing does not hold.
        for (const char* l : {"测点", "新层"}) d.AddLayer(l);
        d.AddLinetype({"DASHED", "- -", {1, -1}});
        d.AddTextStyle({"仿宋", "fsdb.shx", "", 0, 1});
        for (int i = 0; i < 20; ++i) {
            auto l = std::make_unique<TCadLine>();
            l->End = {1.0 * i, 1, 0};
            d.Add(std::move(l));
            // Only after the eleventh line is the text added, so it lies between other entities in
            // the file. With the 20 lines that makes the 21 entities counted at the end.
            if (i != 10) continue;
            auto t = std::make_unique<TCadText>();
            t->Layer = "测点";
            t->Text = "ZK12";
            t->InsertionPoint = {10, 20, 0};
            t->Height = 1.5;
            t->Rotation = 0.25;
            t->WidthFactor = 0.8;
            // The handle survives saving and loading, which is how the text is found again in the
            // opened drawing and in the changed file.
            handle = d.Add(std::move(t))->Handle;
        }
        SaveDxf(d, dir.File("map.dxf"));
    }
    Variant opened = acad.Get("Documents").Call("Add", {dir.File("map.dxf")});
    Variant t = opened.Call("HandleToObject", {handle});
    EXPECT_EQ(t.Get("ObjectName").AsString(), "AcDbText");
    EXPECT_EQ(t.Get("TextString").AsString(), "ZK12");
    EXPECT_EQ(t.Get("Height").AsDouble(), 1.5);
    EXPECT_EQ(t.Get("Rotation").AsDouble(), 0.25);
    EXPECT_EQ(Doubles(t.Get("InsertionPoint")), (std::vector<double>{10, 20, 0}));
    EXPECT_EQ(t.Get("Layer").AsString(), "测点");
    // The text was built without a style name, and Standard is what it reports.
    EXPECT_EQ(t.Get("StyleName").AsString(), "Standard");

    t.Put("TextString", "ZK13");
    t.Put("Layer", "新层");
    t.Put("Linetype", "DASHED");
    t.Put("LinetypeScale", 2.5);
    t.Put("Color", 5);
    t.Put("StyleName", "仿宋");
    t.Put("Alignment", 10);
    t.Put("TextAlignmentPoint", Pt(30, 40));
    opened.Call("SaveAs", {dir.File("changed.dxf")});

    auto back = LoadDxf(dir.File("changed.dxf"));
    const auto e = back->HandleToObject(handle);
    // Both ASSERTs have to hold before the cast: the handle must lead to an entity, and that
    // entity must be a text.
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Kind(), TCadEntityKind::Text);
    const auto& text = static_cast<const TCadText&>(*e);
    EXPECT_EQ(text.Text, "ZK13");
    EXPECT_EQ(text.Layer, "新层");
    EXPECT_EQ(text.Linetype, "DASHED");
    EXPECT_EQ(text.LinetypeScale, 2.5);
    EXPECT_EQ(text.Color, 5);
    EXPECT_EQ(text.StyleName, "仿宋");
    EXPECT_EQ(text.Alignment, 10);
    EXPECT_EQ(text.AlignmentPoint.x, 30);
    EXPECT_EQ(text.AlignmentPoint.y, 40);
    // Height, rotation and width factor were not touched by name and must come through both saves
    // unchanged.
    EXPECT_EQ(text.Height, 1.5);
    EXPECT_EQ(text.Rotation, 0.25);
    EXPECT_EQ(text.WidthFactor, 0.8);
    EXPECT_EQ(back->Count(), 21);

    opened.Call("Close");
    // Drops the last variant for the drawing as well, so the text is the only thing still held; it
    // must answer with an error, not with its old value.
    opened = Variant();
    ExpectOleError([&] { t.Get("TextString"); }, "a text of a closed drawing");
}

}  // namespace
