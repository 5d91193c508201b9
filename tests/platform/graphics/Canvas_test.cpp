/*
 * Draws on small white bitmaps through a canvas and reads the pixels back from the bitmap, which
 * shows what pens, brushes, fonts and copy operations really painted. The first group changes the
 * system colour scheme, which is shared by the whole process, and so must put the classic one
 * back. The font tests follow when a handle is kept and when it is made anew, and the canvas tests
 * pin down edges, pen position, events, transparency and clipping.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/Graphics.h"
#include "tests/platform/win/GdiTestSupport.h"
#include "platform/win/SysColors.h"

namespace {

// A white bitmap to draw on; pixels are read straight from the bitmap.
struct Paper {
    // The canvas belongs to the bitmap, so both show the same pixels; at() reads them without
    // going through the canvas, its pen or its brush.
    TBitmap bmp;
    explicit Paper(int w = 20, int h = 20) { bmp.SetSize(w, h); }
    TCanvas* c() { return bmp.GetCanvas(); }
    COLORREF at(int x, int y) { return bmp.PixelAt(x, y); }
};

using gditest::White;

TEST(Colors, SystemColorsFollowTheScheme)
{
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    // A changed copy replaces the scheme as a whole, so entries not touched here keep their
    // classic values.
    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_BTNFACE] = RGB(1, 2, 3);
    SetSysColorScheme(scheme);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    SetSysColorScheme(ClassicSysColorScheme());
}

// The scheme a test switched to goes back to the classic one however the test ends.
struct ClassicSchemeAfterwards {
    // As a local object it also runs when a failed ASSERT leaves the test early, which a plain
    // call at the end would not.
    ~ClassicSchemeAfterwards() { SetSysColorScheme(ClassicSysColorScheme()); }
};

// A pen, brush or font set to a system colour once and drawn with again after
// the colour scheme changed draws in the colour's new value, although nobody
// touched it in between: its handle was made with the old value.
TEST(Colors, PensBrushesAndTextOfASystemColourFollowASchemeChange)
{
    struct Case {
        const char* what;
        // The setter and the drawing are kept apart so that the second drawing runs without
        // anything having set the colour again. The probe must lie on painted ground; for the
        // hatched brush that means on a line of the cross pattern and not in a gap.
        std::function<void(TCanvas*)> set;    // once, before the change
        std::function<void(TCanvas*)> draw;   // before and after
        int index;                            // the system colour that changes
        TPoint probe;
    };
    const Case cases[] = {
        {"pen", [](TCanvas* c) { c->GetPen()->SetColor(clBtnShadow); },
         [](TCanvas* c) { c->MoveTo(0, 5); c->LineTo(20, 5); }, COLOR_BTNSHADOW, Point(10, 5)},
        {"brush", [](TCanvas* c) { c->GetBrush()->SetColor(clBtnFace); },
         [](TCanvas* c) { c->FillRect(Rect(2, 2, 8, 8)); }, COLOR_BTNFACE, Point(4, 4)},
        {"hatched brush", [](TCanvas* c) { c->GetBrush()->SetColor(clHighlight); c->GetBrush()->SetStyle(bsCross); },
         [](TCanvas* c) { c->FillRect(Rect(0, 0, 20, 20)); }, COLOR_HIGHLIGHT, Point(7, 3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ClassicSchemeAfterwards restore;
        Paper p;
        k.set(p.c());
        k.draw(p.c());
        // Drawing once with the old colour makes sure the handle already exists before the scheme
        // changes; without it the later check would pass even if handles were never renewed.
        ASSERT_EQ(p.at(k.probe.x, k.probe.y), GetSysColor(k.index));
        SysColorScheme scheme = ClassicSysColorScheme();
        scheme[k.index] = RGB(200, 30, 60);
        SetSysColorScheme(scheme);
        k.draw(p.c());
        EXPECT_EQ(p.at(k.probe.x, k.probe.y), RGB(200, 30, 60));
    }
}

TEST(Colors, TextOfASystemColourFollowsASchemeChange)
{
    ClassicSchemeAfterwards restore;
    Paper p(60, 40);
    p.c()->GetFont()->SetColor(clWindowText);
    p.c()->GetFont()->SetSize(24);
    p.c()->GetFont()->SetStyle(TFontStyles{fsBold});
    p.c()->GetBrush()->SetStyle(bsClear);
    // Counts exact matches, so edge pixels blended with the background are left out. The large
    // bold letter gives strokes thick enough to contain the pure colour.
    const auto count = [&](COLORREF c) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) n += p.at(x, y) == c;
        return n;
    };
    p.c()->TextOut(2, 2, "W");
    ASSERT_GT(count(RGB(0, 0, 0)), 0);
    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_WINDOWTEXT] = RGB(200, 30, 60);
    SetSysColorScheme(scheme);
    // The first letter is painted over in white, so any black found afterwards can only come from
    // the second one. The brush is then cleared again to draw the text without a background.
    p.c()->GetBrush()->SetColor(clWhite);
    p.c()->FillRect(Rect(0, 0, 60, 40));
    p.c()->GetBrush()->SetStyle(bsClear);
    p.c()->TextOut(2, 2, "W");
    EXPECT_GT(count(RGB(200, 30, 60)), 0);
    EXPECT_EQ(count(RGB(0, 0, 0)), 0);
}

// A brush a control keeps for its background, used by its handle alone
// (no canvas in between), is made afresh too; one of a fixed colour is kept.
TEST(Colors, ABrushHandleOutsideACanvasFollowsASchemeChange)
{
    ClassicSchemeAfterwards restore;
    TBrush face, red;
    face.SetColor(clBtnFace);
    red.SetColor(clRed);
    const HBRUSH redBefore = red.GetHandle();
    // Called for its effect: the handle is made now, with the old colour, so the later call has
    // something outdated to replace.
    face.GetHandle();
    SysColorScheme scheme = ClassicSysColorScheme();
    scheme[COLOR_BTNFACE] = RGB(10, 20, 30);
    SetSysColorScheme(scheme);
    Paper p;
    RECT r{0, 0, 4, 4};
    FillRect(p.c()->GetHandle(), &r, face.GetHandle());
    EXPECT_EQ(p.at(1, 1), RGB(10, 20, 30));
    // A fixed colour does not depend on the scheme, so remaking its handle would be needless, and
    // code holding the old one would lose it.
    EXPECT_EQ(red.GetHandle(), redBefore);
}

TEST(Font, SizeAndHeightAt96Dpi)
{
    struct Case { int size, height; };
    // The height is -size * 96 / 72, rounded: size 8 gives 10.67 and so -11, size 10 gives 13.33
    // and so -13. A negative height means the character height without internal leading. Going
    // back, 11 * 72 / 96 = 8.25 rounds to 8 again.
    for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{72, -96}}) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.GetHeight(), c.height) << c.size;
        EXPECT_EQ(f.GetSize(), c.size) << c.size;
    }
}

TEST(Font, ChangesRemakeTheHandleAndTellTheOwner)
{
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetName("宋体");
    f.SetStyle({fsBold, fsUnderline});
    f.SetSize(12);
    f.SetSize(12);   // no change, no event
    EXPECT_EQ(changes, 3);
    LOGFONT lf;
    // Reads the description back from the handle itself, which shows that the handle was made
    // after the last change and carries all of them.
    ASSERT_GT(GetObject(f.GetHandle(), sizeof(lf), &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_FALSE(lf.lfItalic);

    TFont g;
    g.Assign(&f);
    EXPECT_EQ(g.GetName(), "宋体");
    EXPECT_EQ(g.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    TFont h;
    // The other direction: given a bare handle, the font takes its height and style from that
    // handle's description.
    h.SetHandle(f.GetHandle());
    EXPECT_EQ(h.GetHeight(), -16);
    EXPECT_TRUE(h.GetStyle().Contains(fsBold));
}

// A font assigned a description keeps its handle while the handle still
// describes it (the colour is no part of it), and is made afresh for any
// other; either way the owner hears of the change.
TEST(Font, AssigningKeepsTheHandleOnlyWhileItDescribesTheFont)
{
    struct Case {
        // kept tells whether the handle from before the assignment must still be in use after it.
        const char* name;
        std::function<void(TFont&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](TFont&) {}, true},
        {"colour", [](TFont& f) { f.SetColor(clRed); }, true},
        {"name", [](TFont& f) { f.SetName("宋体"); }, false},
        {"height", [](TFont& f) { f.SetHeight(f.GetHeight() - 1); }, false},
        {"style", [](TFont& f) { f.SetStyle({fsItalic}); }, false},
        {"charset", [](TFont& f) { f.SetCharset(GB2312_CHARSET); }, false},
        {"pitch", [](TFont& f) { f.SetPitch(fpFixed); }, false},
        {"orientation", [](TFont& f) { f.SetOrientation(900); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFont shown, wanted;
        // Both fonts start out alike, so the one thing that can separate them is what the case
        // changes.
        shown.SetSize(10);
        wanted.SetSize(10);
        c.change(wanted);
        // The handle is made before the assignment, so that there is one to keep or replace, and
        // the event is hooked up afterwards so that the setup is not counted.
        const HFONT before = shown.GetHandle();
        int changes = 0;
        shown.OnChange = [&](TObject*) { ++changes; };
        shown.Assign(&wanted);
        // One event even in the case that changes nothing, and one, not several, when a property
        // differs.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(shown.GetColor(), wanted.GetColor());
        const HFONT after = shown.GetHandle();
        // Comparing handles alone would not notice a handle kept wrongly, so the fields below are
        // compared with those of a font built directly.
        EXPECT_EQ(after == before, c.kept);
        LOGFONT have, want;
        ASSERT_GT(GetObject(after, sizeof(have), &have), 0);
        ASSERT_GT(GetObject(wanted.GetHandle(), sizeof(want), &want), 0);
        EXPECT_STREQ(have.lfFaceName, want.lfFaceName);
        EXPECT_EQ(have.lfHeight, want.lfHeight);
        EXPECT_EQ(have.lfWeight, want.lfWeight);
        EXPECT_EQ(have.lfItalic, want.lfItalic);
        EXPECT_EQ(have.lfCharSet, want.lfCharSet);
        EXPECT_EQ(have.lfPitchAndFamily, want.lfPitchAndFamily);
        EXPECT_EQ(have.lfEscapement, want.lfEscapement);
    }
}

// A canvas given its font again in another colour draws its next text in
// that colour with the handle it had selected.
TEST(Font, ACanvasGivenItsFontInAnotherColourDrawsInThatColour)
{
    Paper p(60, 40);
    TCanvas* c = p.c();
    TFont black;
    black.SetSize(24);
    black.SetStyle({fsBold});
    black.SetColor(clBlack);
    c->SetFont(&black);
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(2, 2, "W");
    // Taken after the text was drawn, when the canvas has put its font into the context.
    const HGDIOBJ selected = GetCurrentObject(c->GetHandle(), OBJ_FONT);
    TFont red;
    red.Assign(&black);
    red.SetColor(clRed);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 60, 40));
    c->SetFont(&red);
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(2, 2, "W");
    // The handle is unchanged, so the red below must have come from the context's text colour,
    // which the canvas has to update even when it has no new font to select.
    EXPECT_EQ(GetCurrentObject(c->GetHandle(), OBJ_FONT), selected);
    int redPixels = 0, blackPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            redPixels += p.at(x, y) == RGB(255, 0, 0);
            blackPixels += p.at(x, y) == RGB(0, 0, 0);
        }
    EXPECT_GT(redPixels, 0);
    EXPECT_EQ(blackPixels, 0);
}

TEST(Canvas, FillFrameAndRectangleTouchExactPixels)
{
    Paper p;
    p.c()->GetBrush()->SetColor(clRed);
    p.c()->FillRect(Rect(2, 2, 5, 5));
    EXPECT_EQ(p.at(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(p.at(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(p.at(5, 5), White);   // half-open

    // Changing the pen and brush after they were selected takes effect.
    p.c()->GetPen()->SetColor(clBlue);
    p.c()->GetBrush()->SetColor(clLime);
    // The right and bottom edges are excluded: from 10 to 15 the border runs through 10 and 14,
    // and 15 stays white.
    p.c()->Rectangle(10, 10, 15, 15);
    EXPECT_EQ(p.at(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(p.at(14, 14), RGB(0, 0, 255));
    EXPECT_EQ(p.at(12, 12), RGB(0, 255, 0));
    EXPECT_EQ(p.at(15, 15), White);

    // A clear brush leaves the inside alone.
    p.c()->GetBrush()->SetStyle(bsClear);
    p.c()->GetPen()->SetColor(clBlack);
    p.c()->Rectangle(1, 10, 6, 15);
    EXPECT_EQ(p.at(1, 10), RGB(0, 0, 0));
    EXPECT_EQ(p.at(3, 12), White);

    // FrameRect draws its border, one pixel thick, with the brush and not the pen. The brush was
    // clear until now; giving it a colour makes it paint again.
    p.c()->GetBrush()->SetColor(clNavy);
    p.c()->FrameRect(Rect(16, 0, 20, 4));
    EXPECT_EQ(p.at(16, 0), RGB(0, 0, 128));
    EXPECT_EQ(p.at(19, 3), RGB(0, 0, 128));
    EXPECT_EQ(p.at(17, 1), White);
}

TEST(Canvas, LinesStopBeforeTheLastPointAndMoveThePen)
{
    Paper p;
    p.c()->GetPen()->SetColor(clRed);
    p.c()->MoveTo(1, 1);
    p.c()->LineTo(6, 1);
    EXPECT_EQ(p.at(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(p.at(5, 1), RGB(255, 0, 0));
    EXPECT_EQ(p.at(6, 1), White);
    // The position moves to the end point although that pixel is not painted, so a following line
    // starts there and leaves no gap.
    EXPECT_EQ(p.c()->GetPenPos(), Point(6, 1));

    // A clear pen paints nothing.
    p.c()->GetPen()->SetStyle(psClear);
    p.c()->MoveTo(1, 3);
    p.c()->LineTo(6, 3);
    EXPECT_EQ(p.at(2, 3), White);

    p.c()->GetPen()->SetStyle(psSolid);
    p.c()->GetPen()->SetMode(pmXor);
    p.c()->GetPen()->SetColor(clWhite);
    p.c()->MoveTo(1, 1);
    p.c()->LineTo(3, 1);   // red xor white = cyan
    // The pixel was red from the first line: 0xFF0000 xor 0xFFFFFF gives 0x00FFFF.
    EXPECT_EQ(p.at(1, 1), RGB(0, 255, 255));
}

TEST(Canvas, PixelsAndChangeEvents)
{
    Paper p;
    int changing = 0, changed = 0;
    p.c()->OnChanging = [&](TObject*) { ++changing; };
    p.c()->OnChange = [&](TObject*) { ++changed; };
    p.c()->SetPixel(3, 4, clPurple);
    EXPECT_EQ(p.c()->GetPixel(3, 4), clPurple);
    EXPECT_EQ(p.at(3, 4), RGB(128, 0, 128));
    // Setting one pixel raises each event once, and reading it back raises neither.
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(p.c()->GetClipRect(), Rect(0, 0, 20, 20));
}

TEST(Canvas, OverAContextItDoesNotOwnLeavesItAsFound)
{
    Paper p;
    HDC dc = p.c()->GetHandle();
    // Remembered to check that the borrowed context has its own pen back in the end.
    HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);
    {
        TCanvas other;
        other.SetHandle(dc);
        other.GetPen()->SetColor(clGreen);
        other.MoveTo(0, 19);
        other.LineTo(5, 19);
        // Letting go of the context is what must put its former objects back; a pen left selected
        // would outlive the canvas that owns it.
        other.SetHandle(nullptr);
    }
    EXPECT_EQ(p.at(0, 19), RGB(0, 128, 0));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore);
}

TEST(Canvas, DrawCopyAndTransparentBitmaps)
{
    TBitmap sprite;
    sprite.SetSize(3, 3);
    // Fuchsia fills the sprite, the bottom-left pixel included, which is where the transparent
    // colour is taken from below.
    sprite.GetCanvas()->GetBrush()->SetColor(clFuchsia);
    sprite.GetCanvas()->FillRect(Rect(0, 0, 3, 3));
    sprite.GetCanvas()->SetPixel(1, 1, clBlue);

    Paper p;
    p.c()->Draw(2, 2, &sprite);
    EXPECT_EQ(p.at(2, 2), RGB(255, 0, 255));
    EXPECT_EQ(p.at(3, 3), RGB(0, 0, 255));

    // Transparent: the bottom-left colour (tmAuto) is left out.
    sprite.SetTransparent(true);
    EXPECT_EQ(sprite.GetTransparentColor(), clFuchsia);
    p.c()->Draw(10, 10, &sprite);
    EXPECT_EQ(p.at(10, 10), White);
    EXPECT_EQ(p.at(11, 11), RGB(0, 0, 255));

    // From 3 x 3 to 6 x 6 each sprite pixel becomes 2 x 2, so the blue centre (1, 1) covers (2,
    // 16) to (3, 17), and the key colour is still left out at the corner.
    p.c()->StretchDraw(Rect(0, 14, 6, 20), &sprite);   // twice the size
    EXPECT_EQ(p.at(2, 16), RGB(0, 0, 255));
    EXPECT_EQ(p.at(3, 17), RGB(0, 0, 255));
    EXPECT_EQ(p.at(0, 14), White);

    Paper q;
    q.c()->CopyRect(Rect(0, 0, 3, 3), p.c(), Rect(2, 2, 5, 5));
    EXPECT_EQ(q.at(1, 1), RGB(0, 0, 255));
    // This mode inverts the destination and ignores the source: the fuchsia copied to (0, 0)
    // before, 0xFF00FF, becomes 0x00FF00.
    q.c()->CopyMode = cmDstInvert;
    q.c()->CopyRect(Rect(0, 0, 1, 1), p.c(), Rect(0, 0, 1, 1));
    EXPECT_EQ(q.at(0, 0), RGB(0, 255, 0));
}

TEST(Canvas, TextMovesThePenAndRectTextIsClipped)
{
    Paper p(120, 40);
    p.c()->GetFont()->SetColor(clBlack);
    p.c()->GetFont()->SetSize(12);
    TSize ext = p.c()->TextExtent("Wg");
    EXPECT_GT(ext.cx, 0);
    // Size 12 means a character height of 16 pixels, and the line can be no lower than that.
    EXPECT_GE(ext.cy, 16);
    EXPECT_EQ(p.c()->TextWidth("Wg"), ext.cx);

    p.c()->GetBrush()->SetStyle(bsClear);
    p.c()->TextOut(2, 2, "Wg");
    EXPECT_EQ(p.c()->GetPenPos(), Point(2 + ext.cx, 2));
    // Any pixel that is not white within the measured box will do, as the exact shapes depend on
    // the font at hand.
    bool inked = false;
    for (int y = 2; y < 2 + ext.cy; ++y)
        for (int x = 2; x < 2 + ext.cx; ++x) inked = inked || p.at(x, y) != White;
    EXPECT_TRUE(inked);

    // An opaque brush fills the rectangle; nothing lands outside it.
    p.c()->GetBrush()->SetColor(clYellow);
    // Setting a colour makes the clear brush solid again. The text starts at 64, so (61, 5) shows
    // pure background, and it is far wider than the rectangle; column 70 is the first one outside
    // and would catch any spill.
    p.c()->TextRect(Rect(60, 0, 70, 10), 64, 0, "WWWWWWWW");
    EXPECT_EQ(p.at(61, 5), RGB(255, 255, 0));   // before the text starts
    for (int y = 0; y < 40; ++y) EXPECT_EQ(p.at(70, y), White) << y;
}

TEST(Canvas, WithoutAContextRefusesToDraw)
{
    // No handle was ever set, so there is nothing to draw on, and the call must throw instead of
    // doing nothing silently.
    TCanvas c;
    EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

// A 4 x 2 glyph: blue where x is even, its key colour red elsewhere.
TEST(Canvas, BrushCopyPutsTheBrushWhereTheKeyColourWas)
{
    TBitmap glyph;
    glyph.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) glyph.GetCanvas()->SetPixel(x, y, x % 2 == 0 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    struct Case {
        const char* Name;
        TBrushStyle Style;
        TRect Dest;
        COLORREF AtKey;   // pixel (6, 5): a key pixel of the copy
        COLORREF Beside;  // pixel (5, 5): a glyph pixel
    };
    // The copy starts at column 5, so (5, 5) shows glyph column 0, blue, and (6, 5) column 1, the
    // key colour. Stretched to 8 columns, column 6 maps to (6 - 5) / 2 = 0 and is blue as well.
    // With a clear brush the key pixels keep the white beneath.
    const Case cases[] = {
        {"solid brush", bsSolid, TRect{5, 5, 9, 7}, RGB(0, 255, 0), RGB(0, 0, 255)},
        {"clear brush", bsClear, TRect{5, 5, 9, 7}, White, RGB(0, 0, 255)},
        {"stretched twice as wide", bsSolid, TRect{5, 5, 13, 7}, RGB(0, 0, 255), RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        Paper p;
        p.c()->GetBrush()->SetColor(RGB(0, 255, 0));
        p.c()->GetBrush()->SetStyle(c.Style);
        p.c()->BrushCopy(c.Dest, &glyph, TRect{0, 0, 4, 2}, static_cast<TColor>(RGB(255, 0, 0)));
        EXPECT_EQ(p.at(6, 5), c.AtKey) << c.Name;
        EXPECT_EQ(p.at(5, 5), c.Beside) << c.Name;
        EXPECT_EQ(p.at(5, 7), White) << c.Name << ": nothing below the copy";
    }
    // A source reaching past the bitmap copies what the bitmap holds, nothing more.
    Paper p;
    // Source and destination are both 8 wide, so the scale stays 1 to 1: column 2 shows glyph
    // column 2, blue, while column 6 has no glyph pixel behind it and stays white.
    p.c()->BrushCopy(TRect{0, 0, 8, 2}, &glyph, TRect{0, 0, 8, 2}, static_cast<TColor>(RGB(255, 0, 0)));
    EXPECT_EQ(p.at(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(p.at(6, 0), White);
}

}  // namespace
