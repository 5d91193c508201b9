/*
 * Checks how look-and-feel settings travel: from a master, or from the one root where no master is
 * set, to the objects that follow it, and from there to the painter they pick. OnChanged is hooked
 * before a change is made, and the tests compare the masks received with the resulting kind and
 * painter class. Controllers write to the shared root, so their lifetime matters: the root returns
 * to its initial values when the last one is destroyed. The tests at the end write a controller to
 * a stream and read it back, whole and damaged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "tests/support/FullRepaint.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxPainterImages.h"
#include "ui/foundation/cxScrollBar.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class LookAndFeelTest : public FoundationTest {};

// What a look-and-feel told its control.
struct Recorder {
    // The handler keeps a pointer to this object, so a Recorder must stay where it was built and
    // outlive the last change that is reported to it. It takes the place of a handler set earlier.
    // Changes made before it is built are not recorded, which the tests use to leave out their own
    // set-up.
    explicit Recorder(TcxLookAndFeel& lf)
    {
        lf.OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues v) { Masks.push_back(v); };
    }
    // One entry per notification, in order of arrival. Two values changed in one go give one entry
    // with both flags, two separate changes give two entries.
    std::vector<TcxLookAndFeelValues> Masks;
};

TClass PainterOf(const TcxLookAndFeel& lf) { return lf.GetPainter()->ClassType(); }

TEST_F(LookAndFeelTest, ANewLookAndFeelFollowsTheRootAndAssigningTheInheritedValueIsSilent)
{
    TcxLookAndFeel lf(nullptr);
    EXPECT_EQ(lf.GetKind(), lfUltraFlat);
    EXPECT_FALSE(lf.GetNativeStyle());
    EXPECT_EQ(lf.GetMasterLookAndFeel(), RootLookAndFeelObject());
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxUltraFlatLookAndFeelPainter>());

    Recorder told(lf);
    // The value is the one already inherited. From now on it counts as the object's own and would
    // be stored, but the effective kind has not changed, so no one is told.
    lf.SetKind(lfUltraFlat);
    EXPECT_TRUE(lf.IsKindStored());
    EXPECT_TRUE(told.Masks.empty());
}

TEST_F(LookAndFeelTest, AChildPassesOnOnlyWhatItDoesNotAssignItself)
{
    using Child = std::function<void(TcxLookAndFeel&)>;
    using Change = std::function<void(TcxLookAndFeel& master, TcxLookAndFeel& child)>;
    // Told is the full list expected, so an empty one demands silence. Painter is checked after
    // the change and shows the effective result of kind and native style together.
    struct Case {
        const char* Name;
        Child SetUpChild;
        Change Apply;
        std::vector<TcxLookAndFeelValues> Told;
        TClass Painter;
    };
    const TcxLookAndFeelValues kind{lfvKind}, native{lfvNativeStyle};
    const Child nothing = [](TcxLookAndFeel&) {};
    const Case cases[] = {
        {"inherited kind follows", nothing, [](auto& m, auto&) { m.SetKind(lfOffice11); }, {kind},
         ClassOf<TcxOffice11LookAndFeelPainter>()},
        {"assigned kind ignores the master", [](auto& c) { c.SetKind(lfStandard); },
         [](auto& m, auto&) { m.SetKind(lfOffice11); }, {}, ClassOf<TcxStandardLookAndFeelPainter>()},
        {"assigned kind still follows native style", [](auto& c) { c.SetKind(lfStandard); },
         [](auto& m, auto&) { m.SetNativeStyle(true); }, {native}, ClassOf<TcxWinXPLookAndFeelPainter>()},
        {"assigned native style ignores the master", [](auto& c) { c.SetNativeStyle(false); },
         [](auto& m, auto&) { m.SetNativeStyle(true); }, {}, ClassOf<TcxFlatLookAndFeelPainter>()},
        {"the master's same kind again", nothing, [](auto& m, auto&) { m.SetKind(lfFlat); }, {},
         ClassOf<TcxFlatLookAndFeelPainter>()},
        {"clearing the child's own other kind", [](auto& c) { c.SetKind(lfStandard); },
         [](auto&, auto& c) { c.SetAssignedValues({}); }, {kind}, ClassOf<TcxFlatLookAndFeelPainter>()},
        {"clearing the child's own same kind", [](auto& c) { c.SetKind(lfFlat); },
         [](auto&, auto& c) { c.SetAssignedValues({}); }, {}, ClassOf<TcxFlatLookAndFeelPainter>()},
        {"both values at once through assigned values", nothing,
         [](auto& m, auto& c) {
             // The source carries both values and the same master as the child, so Assign changes
             // kind and native style in one step and leaves the master alone. The child reports
             // one mask with both flags. The source is gone when the painter is checked, so the
             // child must hold the values itself.
             TcxLookAndFeel source(nullptr);
             source.SetKind(lfStandard);
             source.SetNativeStyle(true);
             source.SetMasterLookAndFeel(&m);
             c.Assign(&source);
         },
         {TcxLookAndFeelValues{lfvKind, lfvNativeStyle}}, ClassOf<TcxWinXPLookAndFeelPainter>()},
    };
    for (const Case& c : cases) {
        TcxLookAndFeel master(nullptr);
        // The flat kind differs from the ultra-flat root, so a child that follows its master can
        // be told from one that follows the root.
        master.SetKind(lfFlat);
        TcxLookAndFeel child(nullptr);
        child.SetMasterLookAndFeel(&master);
        c.SetUpChild(child);
        EXPECT_EQ(child.GetMasterLookAndFeel(), &master) << c.Name;
        // The recorder comes after the child's set-up, so that only what Apply causes ends up in
        // the list.
        Recorder told(child);
        c.Apply(master, child);
        EXPECT_EQ(told.Masks, c.Told) << c.Name;
        EXPECT_EQ(PainterOf(child), c.Painter) << c.Name;
    }
}

TEST_F(LookAndFeelTest, ATrackingListenerThatLeavesWhileToldDoesNotMakeTheNextOneMissed)
{
    TcxLookAndFeel master(nullptr);
    auto first = std::make_unique<TcxLookAndFeel>(nullptr);
    TcxLookAndFeel second(nullptr);
    first->SetMasterLookAndFeel(&master);
    second.SetMasterLookAndFeel(&master);
    Recorder toldSecond(second);
    // The first follower leaves the master's list while that list is being worked through. A plain
    // walk by index would then skip the second one, which moves up into the free place. The
    // expected count of exactly one also rules out telling it twice.
    first->OnChanged = [&](TcxLookAndFeel*, TcxLookAndFeelValues) { first->SetMasterLookAndFeel(nullptr); };
    master.SetKind(lfStandard);
    EXPECT_EQ(toldSecond.Masks.size(), 1u);
    EXPECT_EQ(second.GetKind(), lfStandard);
}

TEST_F(LookAndFeelTest, AFreedMasterLeavesItsChildrenFollowingTheRoot)
{
    auto master = std::make_unique<TcxLookAndFeel>(nullptr);
    master->SetKind(lfStandard);
    TcxLookAndFeel child(nullptr);
    child.SetMasterLookAndFeel(master.get());
    EXPECT_EQ(child.GetKind(), lfStandard);
    Recorder told(child);
    master.reset();
    EXPECT_EQ(child.GetMasterLookAndFeel(), RootLookAndFeelObject());
    EXPECT_EQ(child.GetKind(), lfUltraFlat);
    // The kind goes from standard back to ultra-flat, but native style is off in both the master
    // and the root. The mask must therefore name the kind alone.
    EXPECT_EQ(told.Masks, std::vector<TcxLookAndFeelValues>{TcxLookAndFeelValues{lfvKind}});
}

TEST_F(LookAndFeelTest, TheRootReturnsToItsInitialValuesWithItsLastController)
{
    TcxLookAndFeel child(nullptr);
    Recorder told(child);
    auto one = std::make_unique<TcxLookAndFeelController>(nullptr);
    auto two = std::make_unique<TcxLookAndFeelController>(nullptr);
    EXPECT_EQ(cxLookAndFeelControllerCount(), 2);
    one->SetKind(lfOffice11);
    one->SetNativeStyle(true);
    // Controllers hold no values of their own: what is set through one is read through the other,
    // because both work on the root.
    EXPECT_EQ(two->GetKind(), lfOffice11);
    EXPECT_EQ(child.GetKind(), lfOffice11);

    one.reset();
    // Losing one of two controllers changes nothing. Only when the count drops to 0 does the root
    // reset itself, and it does so in a single step: the list is cleared before that, and one mask
    // with both flags is expected.
    EXPECT_EQ(child.GetKind(), lfOffice11);
    EXPECT_TRUE(child.GetNativeStyle());
    told.Masks.clear();
    two.reset();
    EXPECT_EQ(cxLookAndFeelControllerCount(), 0);
    EXPECT_EQ(RootLookAndFeelObject()->GetKind(), lfUltraFlat);
    EXPECT_FALSE(RootLookAndFeelObject()->GetNativeStyle());
    EXPECT_EQ(told.Masks, std::vector<TcxLookAndFeelValues>{TcxLookAndFeelValues({lfvKind, lfvNativeStyle})});

    // A controller listens to the root alone.
    TcxLookAndFeelController stray(nullptr);
    TcxLookAndFeel other(nullptr);
    other.AddChangeListener(&stray);
    Recorder none(other);
    other.SetKind(lfFlat);
    EXPECT_EQ(cxLookAndFeelControllerCount(), 1);
}

TEST_F(LookAndFeelTest, ThePainterFollowsTheStyleWithoutAnyPropertyChange)
{
    TcxLookAndFeel lf(nullptr);
    lf.SetKind(lfStandard);
    lf.SetNativeStyle(true);
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxWinXPLookAndFeelPainter>());

    // No setter of the look-and-feel is called from here on, so the painter has to be worked out
    // from the theme state at each request. A painter remembered from the call above would fail
    // the next check.
    SetThemeProviderState(TThemeProviderState::Classic);
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxStandardLookAndFeelPainter>());
    SetThemeProviderState(TThemeProviderState::Silver);
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxWinXPLookAndFeelPainter>());

    // A style without the scroll-bar class: the scroll bar alone falls back.
    WithholdThemeClass("ScrollBar", true);
    BindIn(TThemeProviderState::Silver);
    EXPECT_EQ(lf.GetPainterForThemeClass(thcScrollBar)->ClassType(), ClassOf<TcxStandardLookAndFeelPainter>());
    EXPECT_EQ(lf.GetPainterForThemeClass(thcButton)->ClassType(), ClassOf<TcxWinXPLookAndFeelPainter>());
    // With several classes the themed painter is used only if the style has them all. One missing
    // class sends the whole request to the fallback, so a control does not mix the two looks.
    EXPECT_EQ(lf.GetPainterForThemeClasses({thcButton, thcScrollBar})->ClassType(),
              ClassOf<TcxStandardLookAndFeelPainter>());
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxWinXPLookAndFeelPainter>());
}

TEST_F(LookAndFeelTest, AfterAColourChangeEveryLookAndFeelRepaintsWithFreshGlyphsAndPalette)
{
    BindIn(TThemeProviderState::Classic);
    // Two follow the root directly and the third follows one of them, so both a direct and a
    // chained path are covered.
    TcxLookAndFeel a(nullptr), b(nullptr), c(nullptr);
    b.SetKind(lfStandard);
    c.SetMasterLookAndFeel(&b);
    GetRadioButtonImageList();   // built in the old colours

    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_BTNFACE] = RGB(230, 200, 180);
    scheme[COLOR_WINDOW] = RGB(250, 250, 210);
    SetSysColorScheme(scheme);

    struct Seen {
        TcxLookAndFeel* Who;
        TcxLookAndFeelValues Mask;
        COLORREF Face, RadioBody;
    };
    std::vector<Seen> seen;
    // The handler paints a radio button and reads the palette at the moment it is told. This fixes
    // the order: glyphs and palette must be renewed before the first look-and-feel passes the news
    // on, or a control repainting at once would use the old ones.
    auto record = [&](TcxLookAndFeel* who, TcxLookAndFeelValues mask) {
        Surface s(16, 16);
        TcxCanvas canvas(s.Bitmap.GetCanvas());
        PainterClassOf<TcxStandardLookAndFeelPainter>()->DrawRadioButton(&canvas, 0, 0, cxbsNormal, false, false);
        seen.push_back({who, mask, ColorToRGB(Office11FaceColor), s.At(6, 6)});
    };
    for (TcxLookAndFeel* lf : {&a, &b, &c}) lf->OnChanged = record;
    // The list is examined right after this call, so the message has to be handled before it
    // returns.
    BroadcastSystemMessage(WM_SYSCOLORCHANGE, 0, 0);

    // Each hears its own notifier and, through the chain, its master's.
    for (TcxLookAndFeel* lf : {&a, &b, &c})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.Who == lf; }));
    // The number of entries is left open, since a follower can be told by more than one path. What
    // counts is that no single call came with old colours.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.Mask, TcxLookAndFeelValues{lfvNativeStyle});
        EXPECT_EQ(s.Face, RGB(230, 200, 180));
        EXPECT_EQ(s.RadioBody, RGB(250, 250, 210));
    }
}

TEST_F(LookAndFeelTest, TheColourListenerLivesWithItsNotifiersAndHoldsThePalette)
{
    // The foundation holds notifiers of its own, so it is stopped first; the checks then start
    // from no listener and no palette reference. It is started again at the end of the test.
    StopFoundation();
    EXPECT_FALSE(SystemPaletteListenerExists());
    EXPECT_EQ(Office11PaletteReferences(), 0);
    {
        TcxSystemPaletteChangedNotifier primary(true), other(false);
        EXPECT_TRUE(SystemPaletteListenerExists());
        // There are two notifiers but one reference: it belongs to the shared listener, which goes
        // away with the last notifier and releases the palette then.
        EXPECT_EQ(Office11PaletteReferences(), 1);
        std::vector<int> order;
        primary.OnSystemPaletteChanged = [&] { order.push_back(1); };
        other.OnSystemPaletteChanged = [&] { order.push_back(2); };
        BroadcastSystemMessage(WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
    }
    EXPECT_FALSE(SystemPaletteListenerExists());
    EXPECT_EQ(Office11PaletteReferences(), 0);
    StartFoundation();
}

// ---- a controller in a form stream ----------------------------------------------------------

class LookAndFeelControllerStreamingTest : public FoundationControlTest {};

// The pixels of the rectangle R of a top-level window.
std::vector<uint32_t> PixelsIn(HWND Top, const TRect& R)
{
    const std::vector<uint32_t> all = testsupport::WindowPixels(Top);
    std::vector<uint32_t> part;
    if (all.empty()) return part;
    // The first element is the width of the window and the pixels follow row by row, hence the 1
    // in the index: with a width of 200, pixel (3, 2) is at 1 + 2 * 200 + 3 = 404. The rectangle
    // must lie inside the window; its right and bottom sides are excluded.
    const int w = static_cast<int>(all[0]);
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x) part.push_back(all[1 + static_cast<size_t>(y) * w + x]);
    return part;
}

// The root takes the controller's values once the whole form is read, not
// while the controller is read: the bar stored after it is there by then.
// A bar on the form repaints with them straight away.
TEST_F(LookAndFeelControllerStreamingTest, AReadControllerGivesTheRootItsValuesOnceTheWholeFormIsRead)
{
    TForm* form = ShowForm();
    auto* shown = new TcxScrollBar(form);
    shown->SetName("Shown");
    shown->SetParent(form);
    shown->SetBounds(0, 0, 200, 16);
    // The controller is created between the two bars and is therefore stored before the second
    // one, which the test needs in order to see when its values take effect.
    auto* looks = new TcxLookAndFeelController(form);
    looks->SetName("Looks");
    looks->SetKind(lfFlat);
    looks->SetNativeStyle(true);
    auto* later = new TcxScrollBar(form);
    later->SetName("Later");
    later->SetParent(form);
    later->SetBounds(0, 40, 200, 16);
    TMemoryStream stream;
    stream.WriteComponent(form);
    delete looks;   // the root returns to its initial values
    delete later;
    // These two guard the test: if the root still had the stored values, reading the form would
    // change nothing and prove nothing.
    ASSERT_EQ(RootLookAndFeelObject()->GetKind(), lfUltraFlat);
    ASSERT_FALSE(RootLookAndFeelObject()->GetNativeStyle());
    // Repaints still waiting are done first, so the picture taken next shows the bar in the root's
    // initial look.
    ProcessPendingMessages();
    const std::vector<uint32_t> before = PixelsIn(form->GetHandle(), shown->GetBoundsRect());

    TcxLookAndFeel follower(nullptr);
    std::vector<std::pair<TcxLookAndFeelValues, bool>> told;
    // Each notification also notes whether the bar stored after the controller exists yet. A false
    // there would mean that the root was changed in the middle of reading.
    follower.OnChanged = [&told, form](TcxLookAndFeel*, TcxLookAndFeelValues Mask) {
        told.emplace_back(Mask, form->FindComponent("Later") != nullptr);
    };
    // Writing left the position at the end of the stream, so it has to be rewound before the read.
    stream.SetPosition(0);
    stream.ReadComponent(form);

    EXPECT_EQ(RootLookAndFeelObject()->GetKind(), lfFlat);
    EXPECT_TRUE(RootLookAndFeelObject()->GetNativeStyle());
    EXPECT_EQ(cxLookAndFeelControllerCount(), 1);
    // Kind and native style arrive as two notifications in this order, both with the later bar in
    // place.
    const std::vector<std::pair<TcxLookAndFeelValues, bool>> expected = {{TcxLookAndFeelValues{lfvKind}, true},
                                                                         {TcxLookAndFeelValues{lfvNativeStyle}, true}};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(shown->GetLookAndFeel()->GetKind(), lfFlat);
    EXPECT_TRUE(shown->GetLookAndFeel()->GetNativeStyle());
    EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(form->GetHandle(), "controller read"));
    EXPECT_NE(PixelsIn(form->GetHandle(), shown->GetBoundsRect()), before);
}

// A form refused by the walk (cut after the controller) or by the read
// itself (a bar after it with a range no bar can have) leaves the root as
// it was, with or without another controller driving it, and tells no one.
TEST_F(LookAndFeelControllerStreamingTest, ARefusedFormLeavesTheRootAsItWas)
{
    String whole;
    {
        // The source form lives in a block of its own. Its controller drives the root while it
        // exists, and the root has to be back at its initial values before the cases start.
        TForm source(nullptr);
        auto* looks = new TcxLookAndFeelController(&source);
        looks->SetName("Looks");
        looks->SetKind(lfFlat);
        looks->SetNativeStyle(true);
        auto* later = new TcxScrollBar(&source);
        later->SetName("Later");
        later->SetParent(&source);
        later->SetScrollParams(10, 20, 15, 0);
        TStringStream out;
        out.WriteComponent(&source);
        whole = out.GetDataString();
    }
    const size_t bar = whole.find("TcxScrollBar");
    // The last byte, 0x14, is the maximum of 20 given to SetScrollParams above. Below it becomes
    // 5, which is less than the minimum of 10. The replacement has the same length of 6, so the
    // rest of the stream stays intact and only the range is wrong.
    const String max20 = String("\x03Max\x02\x14", 6);
    const size_t max = whole.find(max20);
    ASSERT_NE(bar, String::npos);
    ASSERT_NE(max, String::npos);
    String badRange = whole;
    badRange.replace(max, max20.size(), String("\x03Max\x02\x05", 6));
    // The cut falls four characters into the class name of the bar, so the controller before it is
    // complete and only what follows is broken.
    const String cut = whole.substr(0, bar + 4);

    struct Case {
        const char* Name;
        const String& Stream;
        bool Another;
    } cases[] = {
        {"cut after the controller", cut, false},
        {"cut after the controller, another controller", cut, true},
        {"a later bar with no range", badRange, false},
        {"a later bar with no range, another controller", badRange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TcxLookAndFeelController> another;
        if (c.Another) {
            another = std::make_unique<TcxLookAndFeelController>(nullptr);
            // The standard kind differs from the root's initial kind and from the flat kind in the
            // stream, so a wrong reset and a wrongly applied value would both be noticed. This
            // controller dies at the end of each round, which restores the root for the next.
            another->SetKind(lfStandard);
        }
        // The state to be kept is noted after the other controller has had its effect and before
        // the read starts.
        const TcxLookAndFeelKind kind = RootLookAndFeelObject()->GetKind();
        const int controllers = cxLookAndFeelControllerCount();
        TcxLookAndFeel follower(nullptr);
        Recorder told(follower);
        TForm target(nullptr);
        TStringStream in(c.Stream);
        EXPECT_THROW(in.ReadComponent(&target), EReadError);
        EXPECT_EQ(RootLookAndFeelObject()->GetKind(), kind);
        EXPECT_FALSE(RootLookAndFeelObject()->GetNativeStyle());
        EXPECT_EQ(cxLookAndFeelControllerCount(), controllers);
        EXPECT_EQ(told.Masks, std::vector<TcxLookAndFeelValues>{});
        // The form must not keep the components that were read before the failure; a controller
        // left behind would also show in the count above.
        EXPECT_EQ(target.GetComponentCount(), 0);
    }
}

// Its values are the root's: at the root's initial values a controller
// stores its class and name alone.
TEST_F(LookAndFeelControllerStreamingTest, AControllerAtItsDefaultsStoresOnlyItsClassAndName)
{
    TcxLookAndFeelController looks(nullptr);
    looks.SetName("Looks");
    TStringStream out;
    out.WriteComponent(&looks);
    // The 35 bytes are a 4-byte start, then the class name and the component name, each after its
    // length: 4 + 1 + 24 + 1 + 5. Two zero bytes close the record, and a stored property would
    // show up before them.
    EXPECT_EQ(out.GetDataString(), String("LCS1\x18TcxLookAndFeelController\x05Looks", 35) + String(2, '\0'));
    ASSERT_NE(GetClass("TcxLookAndFeelController"), nullptr);
}

}  // namespace
