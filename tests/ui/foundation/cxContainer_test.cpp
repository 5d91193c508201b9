/*
 * Tests container styles and the container control, from the lookup of a single value to painted
 * pixels. The style tests need no control: they check which state holds a value, what a controller
 * supplies when a style sets nothing, and when a change is told. The control tests work on a shown
 * form; many process pending messages or recalculate the view info before reading it, so that the
 * change made just before has taken effect. Regions and pixels are compared with small rectangles
 * worked out by hand. The default style controller is global, so the style fixture resets it after
 * each test.
 */
#include "ui/foundation/cxContainer.h"

#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysMetrics.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/classes/TypInfo.h"
#include "tests/ui/foundation/ContainerFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/dxOffice11.h"

namespace {

// The pixels a window's region covers, as canonical rectangles.
RectRegion WindowRegionOf(HWND Wnd)
{
    // GetWindowRgn copies into a region that must already exist, hence the empty one. For a window
    // without a region it returns RGN_ERROR, and the result stays empty.
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    RectRegion R;
    if (GetWindowRgn(Wnd, Rgn) != RGN_ERROR) R = *RegionOf(Rgn);
    DeleteObject(Rgn);
    return R;
}

RectRegion UpdateRegionOf(HWND Wnd)
{
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    // Passing false only asks for the region, without having the background erased.
    GetUpdateRgn(Wnd, Rgn, false);
    RectRegion R = *RegionOf(Rgn);
    DeleteObject(Rgn);
    return R;
}

// ---- container styles without a container -------------------------------------------------------

class ContainerStyleTest : public FoundationControlTest {
protected:
    void TearDown() override
    {
        // Tests install controllers from their own stack as the default, so the global must not
        // keep such a pointer for the next test.
        SetDefaultStyleController(nullptr);
        FoundationControlTest::TearDown();
    }
};

TEST_F(ContainerStyleTest, AFreshContainerTakesTheDefaults)
{
    TForm* Form = new TForm(Application);
    auto* C = new TestContainer(Form);
    TcxContainerStyle* S = C->GetStyle();
    EXPECT_EQ(S->GetBorderColor(), clWindowFrame);
    EXPECT_EQ(S->GetEdges(), cxBordersAll);
    EXPECT_TRUE(S->GetHotTrack());
    EXPECT_FALSE(S->GetShadow());
    EXPECT_TRUE(S->GetTransparentBorder());
    // The disabled style has defaults of its own, whereas the focused style below takes its text
    // colour from the normal one.
    EXPECT_EQ(C->GetStyleDisabled()->GetBorderColor(), clBtnShadow);
    EXPECT_EQ(C->GetStyleDisabled()->GetTextColor(), clBtnShadow);
    EXPECT_EQ(C->GetStyleFocused()->GetTextColor(), S->GetTextColor());
    EXPECT_EQ(S->GetColor(), clWindow);   // not a parent-coloured kind
    EXPECT_FALSE(C->GetParentColor());

    struct {
        TcxLookAndFeelKind Kind;
        TcxContainerBorderStyle Border;
    } Kinds[] = {{lfFlat, cbsFlat}, {lfStandard, cbs3D}, {lfUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11}};
    for (const auto& K : Kinds) {
        SCOPED_TRACE(K.Kind);
        // No border style is set here, so it follows the kind of look and feel.
        S->GetLookAndFeel()->SetKind(K.Kind);
        EXPECT_EQ(S->GetBorderStyle(), K.Border);
    }
    // What nobody sets is not assigned anywhere.
    for (int V = 0; V < S->GetValueCount(); ++V)
        EXPECT_FALSE(S->HasAssignedValue(static_cast<TcxContainerStyleValue>(V))) << V;
}

TEST_F(ContainerStyleTest, StateStylesFollowTheHotTrackRowOfTheBorderTable)
{
    // Works without a container: the owner is null, and the function passed in makes the style for
    // each state.
    TcxContainerStyles Styles(nullptr, &NewContainerStyleOf<TcxContainerStyle>);
    TcxContainerStyle* N = Styles.NormalStateStyle();
    // The expected border with hot tracking on. None, single and flat step up to flat, thick and
    // 3D; the other styles stay as they are. The disabled state keeps the normal border
    // throughout.
    struct {
        TcxContainerBorderStyle Normal;
        TcxContainerBorderStyle HotOrFocused;
    } Row[] = {{cbsNone, cbsFlat},           {cbsSingle, cbsThick}, {cbsThick, cbsThick},      {cbsFlat, cbs3D},
               {cbs3D, cbs3D},               {cbsUltraFlat, cbsUltraFlat}, {cbsOffice11, cbsOffice11}};
    for (const auto& R : Row) {
        SCOPED_TRACE(R.Normal);
        N->SetBorderStyle(R.Normal);
        N->SetHotTrack(true);
        EXPECT_EQ(Styles.FocusedStateStyle()->GetBorderStyle(), R.HotOrFocused);
        EXPECT_EQ(Styles.HotStateStyle()->GetBorderStyle(), R.HotOrFocused);
        EXPECT_EQ(Styles.DisabledStateStyle()->GetBorderStyle(), R.Normal);
        // Without hot tracking no state departs from the normal border.
        N->SetHotTrack(false);
        for (int S = cssFocused; S <= cssHot; ++S)
            EXPECT_EQ(Styles.StyleOfState(static_cast<TcxContainerStyleState>(S))->GetBorderStyle(), R.Normal);
    }
}

TEST_F(ContainerStyleTest, NormalOnlyValuesSetOnAStateStyleGoToTheNormalStyle)
{
    TcxContainerStyles Styles(nullptr, &NewContainerStyleOf<TcxContainerStyle>);
    TcxContainerStyle* Focused = Styles.FocusedStateStyle();
    // Edges and shadow exist once for all states: setting them here writes to the normal style and
    // leaves nothing assigned on the focused one.
    Focused->SetEdges(TcxBorders{bLeft, bTop});
    Focused->SetShadow(true);
    EXPECT_EQ(Styles.NormalStateStyle()->GetEdges(), (TcxBorders{bLeft, bTop}));
    EXPECT_TRUE(Styles.NormalStateStyle()->GetAssignedValues().Contains(csvEdges));
    EXPECT_TRUE(Styles.NormalStateStyle()->GetAssignedValues().Contains(csvShadow));
    EXPECT_TRUE(Focused->GetAssignedValues().Empty());
    // The hot style reads the same shared value, though it was set through the focused style.
    EXPECT_TRUE(Styles.HotStateStyle()->GetShadow());
    EXPECT_EQ(Focused->GetNormalStyleOnlyValues().ToInt(), 0x278u);
}

TEST_F(ContainerStyleTest, ChangesAreToldOnceAndOncePerUpdateBracket)
{
    TcxContainerStyles Styles(nullptr, &NewContainerStyleOf<TcxContainerStyle>);
    int Told = 0;
    Styles.SetOnChanged([&](TObject*) { ++Told; });
    TcxContainerStyle* N = Styles.NormalStateStyle();
    N->SetBorderColor(clRed);
    // Setting the value already in force is not a change, so the count stays at 1.
    N->SetBorderColor(clRed);
    EXPECT_EQ(Told, 1);
    // Three changes inside two nested brackets: the inner end tells nothing, the outer one tells
    // once and takes the count from 1 to 2.
    N->BeginUpdate();
    N->BeginUpdate();
    N->SetBorderColor(clBlue);
    N->SetColor(clYellow);
    N->SetTextColor(clGreen);
    N->EndUpdate();
    EXPECT_EQ(Told, 1);
    N->EndUpdate();
    EXPECT_EQ(Told, 2);
    N->EndUpdate();   // an unmatched end changes nothing
    EXPECT_EQ(Told, 2);

    // Colour and text colour compare with what is in force.
    N->SetTextColor(clGreen);
    EXPECT_EQ(Told, 2);
    // A font change counts as setting the font.
    N->GetFont()->SetSize(15);
    EXPECT_TRUE(N->GetAssignedValues().Contains(csvFont));
    EXPECT_EQ(Told, 3);
}

TEST_F(ContainerStyleTest, ControllersGiveWhatStylesDoNotSetAndRefuseCycles)
{
    TcxStyleController Default(nullptr);
    SetDefaultStyleController(&Default);
    TcxStyleController First(nullptr), Second(nullptr);
    TcxContainerStyles Styles(nullptr, &NewContainerStyleOf<TcxContainerStyle>);
    TcxContainerStyle* N = Styles.NormalStateStyle();
    EXPECT_EQ(N->GetActiveStyleController(), &Default);
    EXPECT_EQ(N->GetStyleController(), nullptr);   // the default is never written out

    // Set two steps away from the style under test, which goes through First to Second. First sets
    // nothing itself and has to pass the request on.
    Second.Style()->SetBorderColor(clMaroon);
    Second.Style()->SetTransparentBorder(false);
    // States are matched along the chain: the hot style asks for the hot style of the controller.
    Second.GetStyle(cssHot)->SetTextColor(clPurple);
    First.Style()->SetStyleController(&Second);
    N->SetStyleController(&First);
    EXPECT_EQ(N->GetBorderColor(), clMaroon);
    EXPECT_FALSE(N->GetTransparentBorder());
    // HasAssignedValue counts what a controller supplies, whereas GetAssignedValues holds only
    // what was set on the style itself.
    EXPECT_TRUE(N->HasAssignedValue(csvTransparentBorder));
    EXPECT_EQ(Styles.HotStateStyle()->GetTextColor(), clPurple);

    // Second -> First -> Second would loop.
    Second.Style()->SetStyleController(&First);
    // The assignment is refused, so Second stays with the default controller.
    EXPECT_EQ(Second.Style()->GetActiveStyleController(), &Default);

    int Told = 0;
    // Attached only now, so the changes made while building the chain are not counted.
    Styles.SetOnChanged([&](TObject*) { ++Told; });
    Second.Style()->SetBorderColor(clOlive);
    EXPECT_EQ(N->GetBorderColor(), clOlive);

    // Null means going back to the default controller, which sets no border colour, so the
    // built-in clWindowFrame applies again.
    N->SetStyleController(nullptr);
    EXPECT_EQ(N->GetActiveStyleController(), &Default);
    EXPECT_EQ(N->GetStyleController(), nullptr);
    EXPECT_EQ(N->GetBorderColor(), clWindowFrame);
    // Only a lower bound: how many times the two changes above are told is left open.
    EXPECT_GE(Told, 1);
}

TEST_F(ContainerStyleTest, AFreedControllerLeavesItsStylesOnTheDefault)
{
    TcxStyleController Default(nullptr);
    SetDefaultStyleController(&Default);
    // Has to outlive the controller made in the inner block, whose destruction is what is tested.
    TcxContainerStyles Styles(nullptr, &NewContainerStyleOf<TcxContainerStyle>);
    {
        TcxStyleController Gone(nullptr);
        Gone.Style()->SetColor(clAqua);
        Styles.NormalStateStyle()->SetStyleController(&Gone);
        EXPECT_EQ(Styles.NormalStateStyle()->GetColor(), clAqua);
    }
    EXPECT_EQ(Styles.NormalStateStyle()->GetActiveStyleController(), &Default);
    EXPECT_EQ(Styles.NormalStateStyle()->GetColor(), clBtnFace);
}

TEST_F(ContainerStyleTest, ASharedFontIsScaledOnceInTheControllersLife)
{
    TcxStyleController Base(nullptr), Shared(nullptr);
    Base.Style()->GetFont()->SetSize(10);
    Shared.Style()->SetStyleController(&Base);
    // Shared does not set the font: the request goes on to Base.
    Shared.ScaleSharedFont(2, 1);
    // A second request does nothing: 10 times 2/1 is 20, and scaling again would give 40.
    Shared.ScaleSharedFont(2, 1);
    EXPECT_EQ(Base.Style()->GetFont()->GetSize(), 20);
    EXPECT_EQ(Shared.Style()->GetFont()->GetSize(), 20);   // taken from its controller
}

TEST_F(ContainerStyleTest, ValueNamesAndCopies)
{
    TcxContainerStyle S(nullptr, false);
    String Name;
    EXPECT_TRUE(S.GetValueName(9, Name));
    EXPECT_EQ(Name, "TransparentBorder");
    // Names run from 0 to 9. Past the end the call fails and empties the string instead of leaving
    // the previous name in it.
    EXPECT_FALSE(S.GetValueName(10, Name));
    EXPECT_EQ(Name, "");
    EXPECT_EQ(S.ValueIndexOfName("textcolor"), csvTextColor);
    EXPECT_EQ(S.ValueIndexOfName("Nothing"), -1);

    S.SetColor(clRed);
    S.SetShadow(true);
    S.GetFont()->SetName("Arial");
    TcxContainerStyle Copy(nullptr, false);
    // Copies which values are assigned along with the values, so the copy does not start to assign
    // what the source left open.
    Copy.Assign(&S);
    EXPECT_EQ(Copy.GetAssignedValues(), S.GetAssignedValues());
    EXPECT_EQ(Copy.GetColor(), clRed);
    EXPECT_TRUE(Copy.GetShadow());
    EXPECT_EQ(Copy.GetFont()->GetName(), "Arial");

    // A value holder keeps plain values and never notifies.
    TcxContainerStyle Holder(nullptr, true);
    EXPECT_EQ(Holder.GetAssignedValues().ToInt(), 0x194u);
    int Told = 0;
    Holder.OnChanged = [&](TObject*) { ++Told; };
    Holder.SetColor(clLime);
    EXPECT_EQ(Holder.GetColor(), clLime);
    EXPECT_EQ(Told, 0);

    // Drops the assignments along with the values; the font goes back to that of a newly made
    // TFont.
    Copy.ResetToDefaults();
    EXPECT_TRUE(Copy.GetAssignedValues().Empty());
    EXPECT_FALSE(Copy.GetShadow());
    EXPECT_EQ(Copy.GetFont()->GetName(), TFont().GetName());
}

// ---- the container ----------------------------------------------------------------------------

TEST_F(ContainerTest, TheStateFollowsFocusEnablingAndTheMouse)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form);
    // A second control that can take the focus, so that the container can lose it.
    auto* Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 100, 80, 20);
    // A colour for each state makes the fill colour below tell which style was used.
    C->GetStyleHot()->SetColor(clYellow);
    C->GetStyleFocused()->SetColor(clAqua);
    C->GetStyleDisabled()->SetColor(clSilver);
    Other->SetFocus();
    ProcessPendingMessages();
    // Mouse positions, not client coordinates: 160, 140 has to fall on the container and 350, 250
    // outside it.
    const TPoint Inside{100 + 10 + 50, 100 + 20 + 20};
    const TPoint Outside{100 + 250, 100 + 150};

    // The flags add up, so hot can stand beside active or disabled, but only one style applies:
    // disabled or focused goes before hot.
    struct Case {
        const char* Name;
        bool Enabled, Focused, Over, Shift;
        TcxContainerStateFlags State;
        TcxContainerStyle* Style;
    } Cases[] = {
        {"normal", true, false, false, false, {csfNormal}, C->GetStyle()},
        {"hot", true, false, true, false, {csfNormal, csfHot}, C->GetStyleHot()},
        {"no hot while a key is held", true, false, true, true, {csfNormal}, C->GetStyle()},
        {"focused wins over hot", true, true, true, false, {csfActive, csfHot}, C->GetStyleFocused()},
        {"disabled wins over hot", false, false, true, false, {csfDisabled, csfHot}, C->GetStyleDisabled()},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        // Enabling comes before focusing, because a disabled control cannot take the focus.
        C->SetEnabled(K.Enabled);
        if (K.Focused)
            C->SetFocus();
        else
            Other->SetFocus();
        // The key has to be down during both the mouse move and the refresh, as the state is
        // worked out there.
        if (K.Shift) Input::KeyDown(VK_SHIFT);
        MoveMouse((K.Over ? Inside : Outside).x, (K.Over ? Inside : Outside).y);
        C->RefreshStateAtCursor(true);
        if (K.Shift) Input::KeyUp(VK_SHIFT);
        ProcessPendingMessages();
        EXPECT_EQ(C->GetViewInfo()->State, K.State);
        EXPECT_EQ(C->GetActiveStyle(), K.Style);
        EXPECT_EQ(C->GetViewInfo()->FillColor, K.Style->GetColor());
    }
}

TEST_F(ContainerTest, FrameColoursOfTheFlatBorders)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form);
    struct Case {
        TcxContainerBorderStyle Border;
        bool Hot;
        TColor Frame;
    } Cases[] = {
        {cbsUltraFlat, false, clBtnShadow}, {cbsUltraFlat, true, clHighlight},
        {cbsOffice11, false, clBtnShadow},  {cbsOffice11, true, Office11HighlightBorderColor},
        {cbsSingle, true, clWindowFrame},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Border);
        C->GetStyle()->SetBorderStyle(K.Border);
        // The mouse position is passed in, so the real cursor need not move; -100, -100 lies
        // outside the control.
        C->CalculateViewInfo(K.Hot ? TPoint{50, 20} : TPoint{-100, -100}, true);
        EXPECT_EQ(C->GetViewInfo()->FrameColor, K.Frame);
        // The single border is tested hot, and hot tracking turns single into thick. The others
        // are drawn as a single line in the colour given.
        EXPECT_EQ(C->GetViewInfo()->FrameStyle, K.Border == cbsSingle ? cbsThick : cbsSingle) << "drawn as single";
    }
}

TEST_F(ContainerTest, TheWindowRegionLeavesOutTheTransparentRingAndAddsTheShadow)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form, 120, 40);
    C->GetStyle()->SetBorderStyle(cbsSingle);
    // Keeps the single border from turning thick if the mouse happens to be over the control.
    C->GetStyle()->SetHotTrack(false);
    ProcessPendingMessages();
    // Single border, transparent border on: a 2-pixel extent of which the
    // outermost ring lies outside the window.
    EXPECT_EQ(WindowRegionOf(C->GetHandle()), RectRegion(Rect(1, 1, 119, 39)));
    EXPECT_EQ(C->GetViewInfo()->FrameInnerRect, Rect(2, 2, 118, 38));

    C->GetStyle()->SetShadow(true);
    ProcessPendingMessages();
    // The shadow takes 3 pixels from the right and the bottom: 118 - 3 = 115 and 38 - 3 = 35.
    // Below, the shape ends at 116, 36, and its shadow is the same rectangle moved by 3.
    EXPECT_EQ(C->GetViewInfo()->FrameInnerRect, Rect(2, 2, 115, 35));
    EXPECT_EQ(WindowRegionOf(C->GetHandle()),
              RectRegion::FromRects({Rect(1, 1, 116, 36), Rect(4, 4, 119, 39)}));

    C->GetStyle()->SetShadow(false);
    C->GetStyle()->SetTransparentBorder(false);
    C->GetStyle()->SetEdges(TcxBorders{bLeft, bTop});
    ProcessPendingMessages();
    // Only the left and top edges take their one pixel; on the sides without an edge the inner
    // rectangle reaches the window's border at 120 and 40.
    EXPECT_EQ(C->GetViewInfo()->FrameInnerRect, Rect(1, 1, 120, 40));
    EXPECT_EQ(WindowRegionOf(C->GetHandle()), RectRegion(Rect(0, 0, 120, 40)));

    // A native frame keeps the whole window and draws no shadow.
    C->GetStyle()->SetShadow(true);
    C->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
    ProcessPendingMessages();
    ASSERT_TRUE(C->GetViewInfo()->UseTheme);
    EXPECT_FALSE(C->GetViewInfo()->ShowShadow);
    // Empty stands for a window without a region of its own, as WindowRegionOf reports it, and not
    // for one that shows nothing.
    EXPECT_TRUE(WindowRegionOf(C->GetHandle()).Empty());
}

TEST_F(ContainerTest, WithAnInnerControlOnlyTheFrameRingIsRepainted)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form, 100, 30);
    C->GetStyle()->SetBorderStyle(cbsSingle);
    auto* Inner = new TEdit(C);
    Inner->SetParent(C);
    C->SetInnerControl(Inner);
    C->RefreshStateAtCursor(false);
    // The inner control fills what the 2-pixel border extent leaves of 100 by 30.
    EXPECT_EQ(Inner->GetBoundsRect(), Rect(2, 2, 98, 28));
    ProcessPendingMessages();
    // Has to be empty beforehand, or areas still waiting to be painted would mix with the ring
    // expected below.
    ASSERT_TRUE(UpdateRegionOf(C->GetHandle()).Empty());

    C->GetStyle()->SetBorderColor(clRed);
    // The whole client area less the inner control: a border 2 pixels wide. Repainting more would
    // make the inner control flicker.
    RectRegion Ring = RectRegion(Rect(0, 0, 100, 30)).Subtract(RectRegion(Rect(2, 2, 98, 28)));
    EXPECT_EQ(UpdateRegionOf(C->GetHandle()), Ring);
    EXPECT_EQ(Inner->GetColor(), C->GetViewInfo()->FillColor);
}

// The kind of drag a stream gives the container reaches its inner control,
// which starts the drags a user makes in it.
TEST_F(ContainerTest, TheDragKindReadFromAStreamReachesTheInnerControl)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form, 100, 30);
    auto* Inner = new TEdit(C);
    Inner->SetParent(C);
    C->SetInnerControl(Inner);
    const TPropInfo* Kind = GetPropInfo(C, "DragKind");
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Kind->OrdType, TOrdType::Enumeration);
    // The property still has its default, so it would not be written to a stream.
    EXPECT_FALSE(IsStoredProp(C, *Kind));
    // Goes through the property's type information instead of assigning the member, so the setter
    // that passes the value to the inner control has to run.
    Kind->SetOrd(*C, dkDock);
    EXPECT_EQ(C->DragKind, dkDock);
    EXPECT_EQ(Inner->DragKind, dkDock);
    EXPECT_TRUE(IsStoredProp(C, *Kind));
}

TEST_F(ContainerTest, ColoursFlowBetweenTheControlAndItsStyle)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form);
    C->SetColor(clLime);
    EXPECT_EQ(C->GetStyle()->GetColor(), clLime);
    EXPECT_TRUE(C->GetStyle()->GetAssignedValues().Contains(csvColor));
    // The way back: a colour set on the style arrives at the control, as the font size does below.
    C->GetStyle()->SetColor(clTeal);
    EXPECT_EQ(C->GetColor(), clTeal);
    C->GetStyle()->GetFont()->SetSize(16);
    EXPECT_EQ(C->GetFont()->GetSize(), 16);
}

TEST_F(ContainerTest, TabMovesOnUnlessCtrlIsHeld)
{
    TForm* Form = ShowForm();
    // Before, the container and After are made in this order, which is the tab order the expected
    // places rely on.
    auto* Before = new TEdit(Form);
    Before->SetParent(Form);
    Before->SetBounds(10, 0, 50, 18);
    TestContainer* C = NewContainer(Form);
    auto* After = new TEdit(Form);
    After->SetParent(Form);
    After->SetBounds(10, 100, 50, 18);
    struct {
        const char* Name;
        int Modifier;
        TWinControl* Lands;
    } Cases[] = {{"Tab", 0, After}, {"Shift+Tab", VK_SHIFT, Before}, {"Ctrl+Tab", VK_CONTROL, C}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Name);
        // Each case starts from the container, as the one before may have moved the focus.
        C->SetFocus();
        ProcessPendingMessages();
        ASSERT_TRUE(C->Focused());
        // Held around the key press and released afterwards, so that no modifier carries over into
        // the next case.
        if (K.Modifier) Input::KeyDown(K.Modifier);
        Input::KeyPress(VK_TAB);
        if (K.Modifier) Input::KeyUp(K.Modifier);
        ProcessPendingMessages();
        EXPECT_EQ(Form->GetActiveControl(), K.Lands);
    }
}

// ---- shared routines ----------------------------------------------------------------------------

TEST(ContainerRoutines, RectangleEdgeArithmetic)
{
    // Growing moves the edges that are present outwards; shrinking moves the missing ones inwards.
    // With left and bottom and a width of 2, growing takes left from 10 to 8 and bottom from 40 to
    // 42, while shrinking takes top from 20 to 22 and right from 30 to 28.
    struct {
        TcxBorders Edges;
        TRect Grown, Shrunk;
    } Cases[] = {
        {cxBordersAll, Rect(8, 18, 32, 42), Rect(10, 20, 30, 40)},
        {TcxBorders(), Rect(10, 20, 30, 40), Rect(12, 22, 28, 38)},
        {TcxBorders{bLeft, bBottom}, Rect(8, 20, 30, 42), Rect(10, 22, 28, 40)},
    };
    for (const auto& K : Cases) {
        TRect G = Rect(10, 20, 30, 40), S = G;
        GrowRectByEdges(G, 2, K.Edges);
        ShrinkRectByMissingEdges(S, 2, K.Edges);
        EXPECT_EQ(G, K.Grown);
        EXPECT_EQ(S, K.Shrunk);
    }
    // Indexed by border style, so the entries have to stay in the order of the enumeration, from
    // cbsNone to cbsOffice11.
    int Widths[] = {0, 1, 2, 2, 2, 1, 1};
    for (int B = cbsNone; B <= cbsOffice11; ++B)
        EXPECT_EQ(ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(B)), Widths[B]);
    EXPECT_EQ(BorderWidthOfLookAndFeelKind(lfFlat), 2);
    EXPECT_EQ(BorderWidthOfLookAndFeelKind(lfOffice11), 1);
}

TEST(ContainerRoutines, StringsCompareWithOrWithoutCase)
{
    EXPECT_TRUE(AreStringsEqual("Font", "FONT", false));
    EXPECT_FALSE(AreStringsEqual("Font", "FONT", true));
    EXPECT_TRUE(AreStringsEqual("Font", "Font", true));
    EXPECT_FALSE(AreStringsEqual("Font", "Fonts", false));
}

TEST_F(ContainerTest, FillingAroundAnInnerRectangle)
{
    Surface Pic(10, 10);
    TcxCanvas Canvas(Pic.Bitmap.GetCanvas());
    // The inner rectangle covers the outer one completely, so nothing is left to paint.
    FillRectAroundRect(&Canvas, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), clBlack);
    EXPECT_EQ(Pic.CountNot(RGB(255, 255, 255)), 0);
    // The inner rectangle is 6 by 4, so 24 of the 100 pixels stay white and 76 are filled.
    FillRectAroundRect(&Canvas, Rect(0, 0, 10, 10), Rect(2, 3, 8, 7), clBlack);
    EXPECT_EQ(Pic.CountNot(RGB(255, 255, 255)), 100 - 6 * 4);
    EXPECT_EQ(Pic.At(2, 3), RGB(255, 255, 255));
    EXPECT_EQ(Pic.At(1, 3), RGB(0, 0, 0));
    // An empty inner rectangle leaves nothing out, and the whole area is filled.
    FillRectAroundRect(&Canvas, Rect(0, 0, 10, 10), TRect{}, clBlack);
    EXPECT_EQ(Pic.CountNot(RGB(255, 255, 255)), 100);

    Surface Shadow(20, 20);
    TcxCanvas ShadowCanvas(Shadow.Bitmap.GetCanvas());
    PaintContainerShadow(&ShadowCanvas, Rect(0, 0, 10, 10));
    // The shadow is the rectangle moved by 3 both ways, less what the rectangle itself covers: 7
    // by 3 pixels below it and 3 by 10 to its right, 51 in all.
    EXPECT_EQ(Shadow.CountNot(RGB(255, 255, 255)), 7 * 3 + 3 * 10);
    EXPECT_EQ(Shadow.At(2, 10), RGB(255, 255, 255));
    EXPECT_EQ(Shadow.At(3, 10), Sys(clBtnShadow));
    EXPECT_EQ(Shadow.At(12, 12), Sys(clBtnShadow));
}

TEST_F(ContainerTest, FramesArePaintedInTheirStyleInsideTheShape)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form, 40, 20);
    C->GetStyle()->SetHotTrack(false);
    C->GetStyle()->SetColor(clYellow);
    C->GetStyle()->SetBorderColor(clRed);
    struct Case {
        TcxContainerBorderStyle Border;
        bool Transparent;
        // The pixel at the corner, one inside it, and the first filled one.
        TPoint Corner;
        // Outer is expected at Corner and Inner one pixel further in on both axes. A single line
        // is only one pixel wide, so Inner is already the fill colour there; a thick one is red at
        // both. Flat and 3D use system colours and ignore the red border colour.
        COLORREF Outer, Inner;
        TPoint Fill;
    } Cases[] = {
        {cbsSingle, true, Point(1, 1), Sys(clRed), Sys(clYellow), Point(2, 2)},
        {cbsThick, false, Point(0, 0), Sys(clRed), Sys(clRed), Point(2, 2)},
        {cbsFlat, false, Point(0, 0), Sys(clBtnShadow), Sys(clBtnFace), Point(2, 2)},
        {cbs3D, false, Point(0, 0), Sys(clBtnShadow), Sys(cl3DDkShadow), Point(2, 2)},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Border);
        C->GetStyle()->SetBorderStyle(K.Border);
        C->GetStyle()->SetTransparentBorder(K.Transparent);
        // Recalculates directly, because no messages are processed here, with a mouse position
        // outside the control.
        C->CalculateViewInfo(Point(-1, -1), false);
        Surface Pic(40, 20);
        TcxCanvas Canvas(Pic.Bitmap.GetCanvas());
        C->GetViewInfo()->Paint(&Canvas);
        EXPECT_EQ(Pic.At(K.Corner.x, K.Corner.y), K.Outer);
        EXPECT_EQ(Pic.At(K.Corner.x + 1, K.Corner.y + 1), K.Inner);
        EXPECT_EQ(Pic.At(K.Fill.x, K.Fill.y), Sys(clYellow));
        EXPECT_EQ(Pic.At(20, 10), Sys(clYellow));
        if (K.Transparent) {
            EXPECT_EQ(Pic.At(0, 0), RGB(255, 255, 255)) << "the ring outside the shape stays";
        }
    }
}

TEST_F(ContainerTest, ContainersSharingAControllersFontScaleItOnceWhileLoading)
{
    TForm* Form = ShowForm();
    auto* Shared = new TcxStyleController(Form);
    Shared->Style()->GetFont()->SetSize(10);
    TestContainer* First = NewContainer(Form);
    TestContainer* Second = NewContainer(Form);
    TestContainer* OwnFont = NewContainer(Form);
    // Setting its own size makes this container independent of the controller, so it has to scale
    // by itself: 12 times 3/2 is 18.
    OwnFont->GetStyle()->GetFont()->SetSize(12);
    for (TestContainer* C : {First, Second}) C->GetStyle()->SetStyleController(Shared);
    // The scaling happens between Loading and Loaded, as when a form is read from a stream.
    for (TestContainer* C : {First, Second, OwnFont}) C->Loading();
    Form->ScaleBy(3, 2);
    for (TestContainer* C : {First, Second, OwnFont}) C->Loaded();
    // Two containers use this font, yet it goes from 10 to 15 once; scaling it for each would
    // enlarge it a second time.
    EXPECT_EQ(Shared->Style()->GetFont()->GetSize(), 15);
    EXPECT_EQ(First->GetStyle()->GetFont()->GetSize(), 15);
    EXPECT_EQ(Second->GetFont()->GetSize(), 15);
    EXPECT_EQ(OwnFont->GetStyle()->GetFont()->GetSize(), 18);
}

TEST_F(ContainerTest, BetweenTheFrameAndTheInnerControlTheCursorIsTheArrow)
{
    TForm* Form = ShowForm();
    TestContainer* C = NewContainer(Form, 100, 30);
    auto* Inner = new TEdit(C);
    Inner->SetParent(C);
    C->SetInnerControl(Inner);
    C->GetStyle()->SetBorderStyle(cbsSingle);
    C->SetCursor(crHandPoint);
    C->RefreshStateAtCursor(false);
    struct {
        TPoint At;   // client coordinates of the container
        // The first two points lie in the 2-pixel border around the inner control, the last over
        // the area the inner control occupies.
        bool Arrow;
    } Cases[] = {{Point(1, 15), true}, {Point(50, 1), true}, {Point(50, 15), false}};
    for (const auto& K : Cases) {
        TPoint Screen = C->ClientToScreen(K.At);
        SetCursorPos(Screen.x, Screen.y);
        // Takes the cursor away, so that an arrow left by the previous case cannot pass for the
        // answer to this one.
        SetCursor(nullptr);
        // Sent directly with the hit-test code and mouse message that Windows would pass, so the
        // answer is there when the call returns.
        SendMessage(C->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(C->GetHandle()),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor() == LoadCursor(nullptr, IDC_ARROW), K.Arrow) << K.At.x << "," << K.At.y;
    }
    // The cursor set on the container is handed on to the inner control, even though the border
    // shows the arrow.
    EXPECT_EQ(Inner->GetCursor(), crHandPoint);
}

// A container that lays its own scroll bars over its inner control's.
class ScrolledContainer : public TestContainer {
public:
    using TestContainer::TestContainer;
    // Opts in to the container's own scroll bars.
    bool HasScrollBars() const override { return true; }
};

TEST_F(ContainerTest, TheOwnScrollBarLiesOverTheNativeOneWithItsRangeAndPage)
{
    TForm* Form = ShowForm();
    auto* C = new ScrolledContainer(Form);
    // Leaves the native look aside, so that the frame takes its own 2 pixels and the inner control
    // gets 2, 2 to 118, 58.
    C->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    C->SetParent(Form);
    C->SetBounds(10, 20, 120, 60);
    auto* Inner = new TPanel(C);
    Inner->SetParent(C);
    C->SetInnerControl(Inner);
    C->RefreshStateAtCursor(false);
    ASSERT_EQ(Inner->GetBoundsRect(), Rect(2, 2, 118, 58));

    SCROLLINFO S;
    S.fMask = SIF_ALL;
    S.nMax = 99;
    S.nPage = 20;
    S.nPos = 30;
    // Gives the panel a native vertical bar, from which the container's own bar has to take its
    // range, page and position.
    SetScrollInfo(Inner->GetHandle(), SB_VERT, &S, true);
    C->UpdateInnerScrollBars(false);
    TcxScrollBar* Bar = C->GetVScrollBar();
    const int V = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_TRUE(Bar->GetVisible());
    // Lies along the right edge of the inner control, as wide as the system's vertical bars and
    // over the full height from 2 to 58.
    EXPECT_EQ(Bar->GetBoundsRect(), Rect(118 - V, 2, 118, 58));
    EXPECT_EQ(Bar->GetMax(), 99);
    EXPECT_EQ(Bar->GetPageSize(), 20);
    EXPECT_EQ(Bar->GetPosition(), 30);
    // The panel has no native horizontal bar, so the container shows none either.
    EXPECT_FALSE(C->GetHScrollBar()->GetVisible());

    // Without the platform's query the bars are never laid over.
    StopFoundation();
    // The function is withheld while the foundation is stopped, so that it is found missing at the
    // next start.
    WithholdProc("user32.dll", "GetScrollBarInfo", true);
    StartFoundation();
    EXPECT_FALSE(IsScrollBarInfoAvailable());
    // Hides the native bar. Without the query the update cannot notice this, so the container's
    // own bar stays visible.
    ShowScrollBar(Inner->GetHandle(), SB_VERT, false);
    C->UpdateInnerScrollBars(false);
    EXPECT_TRUE(Bar->GetVisible()) << "left as it was";
}

}  // namespace
