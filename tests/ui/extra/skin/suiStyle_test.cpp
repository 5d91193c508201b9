// The built-in element table and the routines the skinned controls share.
#include <gtest/gtest.h>

#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiStyle.h"

namespace {

class SkinElements : public SkinTest {};

TEST_F(SkinElements, BuiltinLookupsAnswerByKindAndStyle)
{
    struct Case {
        const char* what;
        int got, want;
    };
    // Kinds are not converted into each other: asking a colour element for an integer gives -1, an
    // integer element for a colour gives 0, and a colour element for a boolean gives false. A
    // number past the table, 49 here, also gives -1.
    const Case cases[] = {
        {"integer of an integer element", GetBuiltinInt(BlueGlass, 13), 270},
        {"colour of an integer element", static_cast<int>(GetBuiltinColor(BlueGlass, 13)), 0},
        {"negative offset, BlueGlass", GetBuiltinInt(BlueGlass, 8), -3},
        {"negative offset, WinXP", GetBuiltinInt(WinXP, 8), -2},
        {"integer of a colour element", GetBuiltinInt(WinXP, 16), -1},
        {"colour", static_cast<int>(GetBuiltinColor(WinXP, 16)), 0xC82C00},
        {"colour, BlueGlass menu selection", static_cast<int>(GetBuiltinColor(BlueGlass, 19)), 0xEC5E5E},
        {"boolean", GetBuiltinBool(Protein, 6), 1},
        {"boolean of a colour element", GetBuiltinBool(MacOS, 15), 0},
        {"last element", static_cast<int>(GetBuiltinColor(Protein, 48)), 0xFBFBFB},
        {"outside the table", GetBuiltinInt(DeepBlue, 49), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    for (int n = 1; n <= suiElementCount; ++n) {
        EXPECT_EQ(GetBuiltinInt(FromThemeFile, n), -1) << n;
        EXPECT_EQ(GetBuiltinColor(FromThemeFile, n), 0) << n;
        EXPECT_FALSE(GetBuiltinBool(FromThemeFile, n)) << n;
        EXPECT_EQ(GetBuiltinElement(FromThemeFile, n).Value, -1) << n;
    }
}

TEST_F(SkinElements, PictureNamesKeepTheirSpellingAndTheSharedScrollButton)
{
    EXPECT_EQ(GetBuiltinImageName(BlueGlass, 42), "BLUEGLASS_SIDECHENNEL_BAR");
    EXPECT_EQ(GetBuiltinImageName(MacOS, 38), "MACOS_SCROLLBUTTON");
    for (TsuiUIStyle s : {DeepBlue, Protein, BlueGlass}) EXPECT_EQ(GetBuiltinImageName(s, 38), "MORE_SCROLLBUTTON");
    EXPECT_EQ(GetBuiltinImageName(WinXP, 43), "");   // no minimized picture in any style
    // Keys match without regard to case. An unknown key gives 0, which is no element number
    // because numbering starts at 1.
    EXPECT_EQ(SkinElementByKey("sidechannelbarimage"), 42);
    EXPECT_EQ(SkinElementByKey("NoSuchKey"), 0);
    // Loading an element without a picture leaves the bitmap as it was.
    TBitmap b;
    // The 3 x 2 size is the marker: element 43 has an empty picture name and element 13 is an
    // integer, and neither load may resize the bitmap.
    b.SetSize(3, 2);
    LoadBuiltinBitmap(WinXP, 43, &b);
    LoadBuiltinBitmap(WinXP, 13, &b);
    EXPECT_EQ(b.GetWidth(), 3);
    LoadBuiltinBitmap(BlueGlass, 42, nullptr);
}

TEST_F(SkinElements, CutSubImageTakesTheFrameAndTheStripsHaveTheirSizes)
{
    TBitmap strip;
    LoadBitmapFromResourceName(&strip, "PANEL_BUTTON");
    ASSERT_EQ(strip.GetWidth(), 52);
    ASSERT_EQ(strip.GetHeight(), 12);
    // Mark column 26, the first of frame 3, and column 25, the last of frame 2.
    strip.GetCanvas()->SetPixel(26, 5, clRed);
    strip.GetCanvas()->SetPixel(25, 5, clLime);
    TBitmap frame;
    // Four frames across 52 columns are 13 wide and are counted from 1, so frame 3 starts at (3 -
    // 1) * 13 = 26.
    CutSubImage(&strip, &frame, 4, 3);
    EXPECT_EQ(frame.GetWidth(), 13);
    EXPECT_EQ(frame.GetHeight(), 12);
    EXPECT_EQ(frame.PixelAt(0, 5), static_cast<COLORREF>(clRed));
    // Strip column 25 is column 12 of frame 2, so lime here would mean the neighbouring frame was
    // cut.
    EXPECT_NE(frame.PixelAt(12, 5), static_cast<COLORREF>(clLime));
    // In place: source and destination one bitmap.
    CutSubImage(&strip, &strip, 4, 3);
    EXPECT_EQ(strip.GetWidth(), 13);
    EXPECT_EQ(strip.PixelAt(0, 5), static_cast<COLORREF>(clRed));

    struct Size {
        TsuiUIStyle style;
        int height;
    };
    for (Size s : {Size{MacOS, 21}, Size{WinXP, 21}, Size{DeepBlue, 20}, Size{Protein, 21}, Size{BlueGlass, 21}}) {
        TBitmap bar;
        GetBuiltinBitmap(s.style, 42, &bar);
        EXPECT_EQ(bar.GetWidth(), 1) << s.style;
        EXPECT_EQ(bar.GetHeight(), s.height) << s.style;
    }
}

TEST_F(SkinElements, InRectRotationAndBounds)
{
    const TRect r = Rect(10, 20, 30, 40);
    struct Case {
        TPoint p;
        bool in;
    };
    // All four edges belong to the rectangle, so (30, 40) is inside, unlike the usual Windows rule
    // that leaves out right and bottom.
    for (Case c : {Case{Point(10, 20), true}, Case{Point(30, 40), true}, Case{Point(31, 40), false},
                   Case{Point(30, 41), false}, Case{Point(9, 25), false}})
        EXPECT_EQ(InRect(c.p, r), c.in) << c.p.x << "," << c.p.y;

    TBitmap b;
    b.SetSize(3, 2);
    b.GetCanvas()->GetBrush()->SetColor(clWhite);
    b.GetCanvas()->FillRect(Rect(0, 0, 3, 2));
    b.GetCanvas()->SetPixel(0, 0, clRed);
    b.GetCanvas()->SetPixel(1, 0, clBlue);
    // A half turn sends (x, y) to (2 - x, 1 - y): red goes from (0, 0) to (2, 1) and blue from (1,
    // 0) to (1, 1). A plain flip would fail one of these checks.
    RotateBitmap180(&b);
    EXPECT_EQ(b.PixelAt(2, 1), static_cast<COLORREF>(clRed));
    EXPECT_EQ(b.PixelAt(1, 1), static_cast<COLORREF>(clBlue));
    EXPECT_EQ(b.PixelAt(0, 0), static_cast<COLORREF>(clWhite));
}

// A control that stands for a skinned form frame of a given style.
class TFrameStandIn : public TCustomControl, public IsuiFormFrame {
public:
    TFrameStandIn(TComponent* AOwner, TsuiUIStyle Style) : TCustomControl(AOwner), style_(Style) {}
    TsuiUIStyle GetUIStyle() const override { return style_; }

private:
    TsuiUIStyle style_;
};

class SkinOwnerStyle : public SkinTest {};

TEST_F(SkinOwnerStyle, TheFirstFrameInControlOrderDecides)
{
    EXPECT_EQ(GetOwnerFrameStyle(nullptr), DeepBlue);
    TForm* form = new TForm(Application);
    TComponent plain(nullptr);
    EXPECT_EQ(GetOwnerFrameStyle(&plain), DeepBlue);
    EXPECT_EQ(GetOwnerFrameStyle(form), DeepBlue);
    // The panel comes first among the controls but is no frame, so the search has to pass over it
    // and take the WinXP frame placed next.
    auto* other = new TPanel(form);
    other->SetParent(form);
    auto* first = new TFrameStandIn(form, WinXP);
    first->SetParent(form);
    auto* second = new TFrameStandIn(form, MacOS);
    second->SetParent(form);
    EXPECT_EQ(GetOwnerFrameStyle(form), WinXP);
    EXPECT_EQ(GetOwnerFrameStyle(other), DeepBlue);   // a control is no form
    // The form owns the panel and both frames and frees them with itself.
    delete form;
}

TEST_F(SkinOwnerStyle, IsFormActiveTakesNilAndFollowsTheApplication)
{
    EXPECT_TRUE(IsFormActive(nullptr));
    TForm* form = new TForm(Application);
    EXPECT_EQ(IsFormActive(form), form->GetActive());
    delete form;
}

}  // namespace
