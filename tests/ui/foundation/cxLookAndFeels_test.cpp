#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxPainterImages.h"
#include "ui/foundation/dxOffice11.h"

namespace {

class LookAndFeelTest : public FoundationTest {};

// What a look-and-feel told its control.
struct Recorder {
    explicit Recorder(TcxLookAndFeel& lf)
    {
        lf.OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues v) { Masks.push_back(v); };
    }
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
    lf.SetKind(lfUltraFlat);
    EXPECT_TRUE(lf.IsKindStored());
    EXPECT_TRUE(told.Masks.empty());
}

TEST_F(LookAndFeelTest, AChildPassesOnOnlyWhatItDoesNotAssignItself)
{
    using Child = std::function<void(TcxLookAndFeel&)>;
    using Change = std::function<void(TcxLookAndFeel& master, TcxLookAndFeel& child)>;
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
        master.SetKind(lfFlat);
        TcxLookAndFeel child(nullptr);
        child.SetMasterLookAndFeel(&master);
        c.SetUpChild(child);
        EXPECT_EQ(child.GetMasterLookAndFeel(), &master) << c.Name;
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
    EXPECT_EQ(two->GetKind(), lfOffice11);
    EXPECT_EQ(child.GetKind(), lfOffice11);

    one.reset();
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

    SetThemeProviderState(TThemeProviderState::Classic);
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxStandardLookAndFeelPainter>());
    SetThemeProviderState(TThemeProviderState::Silver);
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxWinXPLookAndFeelPainter>());

    // A style without the scroll-bar class: the scroll bar alone falls back.
    WithholdThemeClass("ScrollBar", true);
    BindIn(TThemeProviderState::Silver);
    EXPECT_EQ(lf.GetPainterForThemeClass(thcScrollBar)->ClassType(), ClassOf<TcxStandardLookAndFeelPainter>());
    EXPECT_EQ(lf.GetPainterForThemeClass(thcButton)->ClassType(), ClassOf<TcxWinXPLookAndFeelPainter>());
    EXPECT_EQ(lf.GetPainterForThemeClasses({thcButton, thcScrollBar})->ClassType(),
              ClassOf<TcxStandardLookAndFeelPainter>());
    EXPECT_EQ(PainterOf(lf), ClassOf<TcxWinXPLookAndFeelPainter>());
}

TEST_F(LookAndFeelTest, AfterAColourChangeEveryLookAndFeelRepaintsWithFreshGlyphsAndPalette)
{
    BindIn(TThemeProviderState::Classic);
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
    auto record = [&](TcxLookAndFeel* who, TcxLookAndFeelValues mask) {
        Surface s(16, 16);
        TcxCanvas canvas(s.Bitmap.GetCanvas());
        PainterClassOf<TcxStandardLookAndFeelPainter>()->DrawRadioButton(&canvas, 0, 0, cxbsNormal, false, false);
        seen.push_back({who, mask, ColorToRGB(Office11FaceColor), s.At(6, 6)});
    };
    for (TcxLookAndFeel* lf : {&a, &b, &c}) lf->OnChanged = record;
    BroadcastSystemMessage(WM_SYSCOLORCHANGE, 0, 0);

    // Each hears its own notifier and, through the chain, its master's.
    for (TcxLookAndFeel* lf : {&a, &b, &c})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.Who == lf; }));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.Mask, TcxLookAndFeelValues{lfvNativeStyle});
        EXPECT_EQ(s.Face, RGB(230, 200, 180));
        EXPECT_EQ(s.RadioBody, RGB(250, 250, 210));
    }
}

TEST_F(LookAndFeelTest, TheColourListenerLivesWithItsNotifiersAndHoldsThePalette)
{
    StopFoundation();
    EXPECT_FALSE(SystemPaletteListenerExists());
    EXPECT_EQ(Office11PaletteReferences(), 0);
    {
        TcxSystemPaletteChangedNotifier primary(true), other(false);
        EXPECT_TRUE(SystemPaletteListenerExists());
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

}  // namespace
