#include "ui/foundation/cxEdit.h"

#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/EditFixture.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxGraphics.h"

namespace editviewinfo_test {

class EditViewInfoTest : public FoundationTest {
protected:
    // A classic editor view info over (0, 0, 60, 20) with one button of the
    // given kind at its right.
    static void OneButton(TcxCustomEditViewInfo& V, TcxEditButtonKind Kind, const TRect& Bounds)
    {
        V.ControlBounds = TRect{0, 0, 60, 20};
        V.FrameInnerRect = TRect{1, 1, 59, 19};
        V.InnerControlRect = V.FrameInnerRect;
        V.FillColor = clWindow;
        V.ResizeButtonList(1);
        TcxEditButtonViewInfo* B = V.GetButton(0);
        B->Kind = Kind;
        B->Bounds = B->VisibleBounds = Bounds;
        B->ButtonStyle = btsSimple;
        B->State = ebsNormal;
    }
};

// The paint asks for its fill brush first; a custom background then asks for
// 128 new colours, which pushes that brush out of the cache. The fill must
// still be made with it, in its colour.
TEST_F(EditViewInfoTest, TheFillBrushOutlivesACustomBackgroundThatAsksForManyColours)
{
    // A full cache of colours used twice: the fill's new brush (used once)
    // is the first to go.
    for (int i = 0; i < 128; ++i)
        for (int k = 0; k < 2; ++k) GetSolidBrush(static_cast<TColor>(0x400000 + i));
    TcxCustomEditViewInfo V;
    V.InPlace = true;
    V.ControlBounds = V.FrameInnerRect = V.InnerControlRect = TRect{0, 0, 20, 10};
    V.FillColor = static_cast<TColor>(0x123456);
    V.SetOnDrawBackground([](TcxCustomEditViewInfo*, TcxCanvas*, bool& Done) {
        for (int i = 0; i < 128; ++i) GetSolidBrush(static_cast<TColor>(0x030000 + i));
        Done = false;
    });
    Surface S(20, 10);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    DrawEditBackground(&Canvas, &V, true, 0);
    EXPECT_EQ(S.At(5, 5), ColorToRGB(static_cast<TColor>(0x123456)));
    EXPECT_EQ(S.CountNot(ColorToRGB(static_cast<TColor>(0x123456))), 0);
    EXPECT_EQ(SolidBrushCache()->GetRetiredCount(), 0) << "the retired brushes go when the paint ends";
}

TEST_F(EditViewInfoTest, ButtonWidths)
{
    const int S = GetSystemMetrics(SM_CYHSCROLL);
    TBitmap Glyph;
    Glyph.SetSize(11, 7);
    TcxCanvas* Canvas = GetScreenCanvas();
    Canvas->SetFont(GetScreenCanvas()->GetFont());
    struct Case {
        const char* Name;
        TcxEditButtonKind Kind;
        int Width;
        TBitmap* Glyph;
        String Caption;
        int Expected;
    } Cases[] = {
        {"explicit", bkDown, 30, nullptr, "", 30},
        {"explicit below the border", bkDown, 2, nullptr, "", 4},
        {"arrow", bkDown, 0, nullptr, "", S},
        {"ellipsis", bkEllipsis, 0, nullptr, "", S},
        {"glyph", bkGlyph, 0, &Glyph, "", 11 + 4},
        {"glyph without one", bkGlyph, 0, nullptr, "", S},
        {"short caption", bkText, 0, nullptr, "a", std::max(S, Canvas->TextWidth("a") + 7)},
        {"long caption", bkText, 0, nullptr, "a long caption", std::max(S, Canvas->TextWidth("a long caption") + 7)},
    };
    for (const Case& C : Cases) {
        TcxEditButtonViewInfo B;
        B.Kind = C.Kind;
        B.Width = C.Width;
        B.Glyph = C.Glyph;
        B.VisibleCaption = C.Caption;
        EXPECT_EQ(CalculateEditButtonWidth(Canvas, &B), C.Expected) << C.Name;
    }
}

// Ellipsis dots: 2 x 2 pixels in a content rectangle wider than 11 pixels,
// one pixel otherwise; three of them.
TEST_F(EditViewInfoTest, EllipsisDots)
{
    struct Case {
        int Width, Dot;
    } Cases[] = {{12, 2}, {11, 1}};
    for (const Case& C : Cases) {
        TcxCustomEditViewInfo V;
        OneButton(V, bkEllipsis, TRect{0, 0, C.Width, 10});
        Surface Sf(C.Width, 10);
        TcxCanvas Canvas(Sf.Bitmap.GetCanvas());
        DrawEditButtonContent(&Canvas, &V, 0, TRect{0, 0, C.Width, 10}, TRect{0, 0, C.Width, 10}, clBlack, clWhite);
        int Black = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < C.Width; ++x) Black += Sf.At(x, y) == 0;
        EXPECT_EQ(Black, 3 * C.Dot * C.Dot) << C.Width;
    }
    // Disabled: a highlight copy one pixel down-right under a shadow copy.
    TcxCustomEditViewInfo V;
    OneButton(V, bkEllipsis, TRect{0, 0, 12, 10});
    V.GetButton(0)->State = ebsDisabled;
    Surface Sf(12, 10);
    TcxCanvas Canvas(Sf.Bitmap.GetCanvas());
    DrawEditButtonContent(&Canvas, &V, 0, TRect{0, 0, 12, 10}, TRect{0, 0, 12, 10}, clBlack, clBtnFace);
    int Shadow = 0, Highlight = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            Shadow += Sf.At(x, y) == Sys(clBtnShadow);
            Highlight += Sf.At(x, y) == Sys(clBtnHighlight);
        }
    EXPECT_EQ(Shadow, 12);
    EXPECT_EQ(Highlight, 3 * (4 - 1)) << "each highlight dot shows only its lower right L";
}

TEST_F(EditViewInfoTest, ClassicFrameAndFill)
{
    TcxCustomEditViewInfo V;
    V.ControlBounds = TRect{0, 0, 30, 12};
    V.FrameInnerRect = V.InnerControlRect = TRect{1, 1, 29, 11};
    V.BorderStyle = ebsSingle;
    V.FrameColor = clRed;
    V.FillColor = clYellow;
    Surface S(30, 12);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    DrawEditBackground(&Canvas, &V, true, 0);
    EXPECT_EQ(S.At(0, 0), ColorToRGB(clRed));
    EXPECT_EQ(S.At(29, 11), ColorToRGB(clRed));
    EXPECT_EQ(S.At(1, 1), ColorToRGB(clYellow));
    EXPECT_EQ(S.At(28, 10), ColorToRGB(clYellow));
    EXPECT_EQ(S.CountNot(ColorToRGB(clYellow)), 2 * 30 + 2 * 10);

    // Transparent: no background, and no frame around a normal simple button.
    TcxCustomEditViewInfo T;
    OneButton(T, bkEllipsis, TRect{40, 1, 59, 19});
    T.Transparent = true;
    T.BorderStyle = ebsNone;
    T.GetButton(0)->Transparent = true;
    T.GetButton(0)->BackgroundColor = clRed;
    Surface Sf(60, 20);
    TcxCanvas C2(Sf.Bitmap.GetCanvas());
    DrawEditBackground(&C2, &T, true, 0);
    EXPECT_EQ(Sf.At(5, 5), ColorToRGB(clWhite));
    EXPECT_EQ(Sf.At(40, 1), ColorToRGB(clWhite)) << "no button frame";
}

TEST_F(EditViewInfoTest, UltraFlatHotButtonsLineOnlyTheSidesAwayFromTheFrame)
{
    // A stand-alone editor: the hot right button touches the frame on its
    // right, so only its left side gets the highlight line.
    TcxCustomEditViewInfo V;
    OneButton(V, bkEllipsis, TRect{40, 1, 59, 19});
    TcxEditButtonViewInfo* B = V.GetButton(0);
    B->ButtonStyle = btsUltraFlat;
    B->State = ebsHot;
    B->RightEdge = true;
    Surface S(60, 20);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    DrawEditButton(&Canvas, &V, 0, btsUltraFlat, B->Bounds);
    const COLORREF H = ColorToRGB(clHighlight);
    EXPECT_EQ(S.At(40, 10), H);
    EXPECT_NE(S.At(58, 10), H);
    EXPECT_NE(S.At(50, 1), H) << "no line on top";

    // In place without content margins: a full highlight frame.
    V.InPlace = true;
    Surface S2(60, 20);
    TcxCanvas C2(S2.Bitmap.GetCanvas());
    DrawEditButton(&C2, &V, 0, btsUltraFlat, B->Bounds);
    EXPECT_EQ(S2.At(40, 10), H);
    EXPECT_EQ(S2.At(58, 10), H);
    EXPECT_EQ(S2.At(50, 1), H);
    EXPECT_EQ(S2.At(50, 18), H);
}

// With the theme provider active, a stand-alone editor's frame is the
// theme's edit background and the content inside it is filled; classic, the
// same view info draws its own frame.
TEST_F(EditViewInfoTest, ThemedAndClassicFrames)
{
    HTHEME Theme = OpenThemeClass(thcEdit);
    ASSERT_NE(Theme, nullptr);
    TcxCustomEditViewInfo V;
    V.ControlBounds = TRect{0, 0, 40, 16};
    V.FrameInnerRect = V.InnerControlRect = TRect{2, 2, 38, 14};
    V.BorderStyle = ebsSingle;
    V.FrameColor = clRed;
    V.FillColor = clYellow;
    V.UseTheme = true;
    V.ThemeState = 1;
    Surface Themed(40, 16), Expected(40, 16);
    TcxCanvas C1(Themed.Bitmap.GetCanvas());
    DrawEditBackground(&C1, &V, true, 0);
    TRect Content = V.ControlBounds;
    GetThemeBackgroundContentRect(Theme, Expected.dc(), 1, 1, V.ControlBounds, Content);
    DrawThemeBackground(Theme, Expected.dc(), 1, 1, V.ControlBounds, nullptr);
    TcxCanvas C2(Expected.Bitmap.GetCanvas());
    FillSolidRect(&C2, Content, clYellow);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(Themed.At(x, y), Expected.At(x, y)) << x << "," << y;
    EXPECT_NE(Themed.At(0, 0), ColorToRGB(clRed)) << "the theme's frame, not the classic one";

    V.UseTheme = false;
    Surface Classic(40, 16);
    TcxCanvas C3(Classic.Bitmap.GetCanvas());
    DrawEditBackground(&C3, &V, true, 0);
    EXPECT_EQ(Classic.At(1, 1), ColorToRGB(clRed)) << "a single frame around the inner rectangle";
    EXPECT_EQ(Classic.At(2, 2), ColorToRGB(clYellow));
    EXPECT_EQ(Classic.At(0, 0), ColorToRGB(clWhite)) << "the transparent ring stays";
}

class EditRepaintTest : public EditTest {};

// Moving the mouse from one button to the next repaints those two buttons,
// nothing else of the editor.
TEST_F(EditRepaintTest, AHotButtonChangeRepaintsOnlyTheButtons)
{
    TForm* Form = ShowForm();
    TestEdit* E = NewEdit(Form);
    E->GetProperties()->GetButtons()->Add()->SetWidth(16);
    E->GetProperties()->GetButtons()->Add()->SetWidth(16);
    ProcessPendingMessages();
    TcxCustomEditViewInfo* V = E->GetViewInfo();
    ASSERT_EQ(V->GetButtonCount(), 2);
    const TRect B0 = V->GetButton(0)->Bounds, B1 = V->GetButton(1)->Bounds;
    auto Centre = [&](const TRect& R) { return E->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}); };
    TPoint P0 = Centre(B0);
    MoveMouse(P0.x, P0.y);
    ASSERT_EQ(V->GetButton(0)->State, ebsHot);
    ValidateRect(E->GetHandle(), nullptr);
    const TPoint P1 = Centre(B1);
    Input::MouseMove(P1);
    // Before the paint: what is marked for repainting.
    MSG Msg;
    while (PeekMessage(&Msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) DispatchMessage(&Msg);
    EXPECT_EQ(V->GetButton(1)->State, ebsHot);
    RECT Update{};
    ASSERT_TRUE(GetUpdateRect(E->GetHandle(), &Update, false));
    EXPECT_EQ(Update, TRect(B0.left, B0.top, B1.right, B1.bottom));
}

}  // namespace editviewinfo_test
