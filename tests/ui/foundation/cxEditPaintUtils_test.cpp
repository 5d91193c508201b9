/*
 * The paint helpers are checked by drawing into small off-screen surfaces and reading the pixels
 * back, and the shared solid brush cache by its depth, use counts, slot order and the life of its
 * brush handles. The cache tests count from an empty cache, so the order and number of
 * GetSolidBrush calls in them matter: one more request for a colour changes which entry is evicted
 * next. The remaining tests compare sizes, positions, stripped texts and painter choices with
 * worked values.
 */
#include "ui/foundation/cxEditPaintUtils.h"

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/dxOffice11.h"
#include "tests/ui/foundation/FoundationTestSupport.h"

namespace editpaint_test {

class EditPaintUtilsTest : public FoundationTest {};

COLORREF BrushColorOf(HBRUSH Brush)
{
    // Reads the colour back from the brush handle itself, independently of what the cache has
    // recorded for it.
    LOGBRUSH lb{};
    GetObject(Brush, sizeof lb, &lb);
    return lb.lbColor;
}

// The colour a test asks for at step i: never a system colour, never repeated.
TColor Plain(int i)
{
    // The values rise with i, so when Plain(0) to Plain(127) fill the sorted cache, Plain(i) sits
    // in slot i. For example, Plain(2) is 0x01000E.
    return static_cast<TColor>(0x010000 + i * 7);
}

TEST_F(EditPaintUtilsTest, SameColourSameBrushAndSystemColoursBypassTheCache)
{
    TcxSolidBrushCache* cache = SolidBrushCache();
    ASSERT_NE(cache, nullptr);
    HBRUSH first = GetSolidBrush(clRed);
    EXPECT_EQ(GetSolidBrush(clRed), first);
    EXPECT_EQ(cache->GetDepth(), 1);
    // The count goes up on a hit, not on insertion: the first request leaves 0 and the second
    // makes it 1.
    EXPECT_EQ(cache->GetUseCount(0), 1u);
    EXPECT_EQ(BrushColorOf(first), ColorToRGB(clRed));

    // A system colour gets the system's own brush, which must not be deleted by the cache, and
    // takes no slot.
    EXPECT_EQ(GetSolidBrush(clBtnFace), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetSolidBrush(clMenuBar), GetSysColorBrush(30));
    EXPECT_EQ(cache->GetDepth(), 1);
    // Beyond the 31 system colours a high-byte colour is an ordinary key.
    GetSolidBrush(static_cast<TColor>(0xFF00001F));
    EXPECT_EQ(cache->GetDepth(), 2);
}

TEST_F(EditPaintUtilsTest, AFullCacheEvictsTheFirstLeastUsedAndStaysSorted)
{
    TcxSolidBrushCache* cache = SolidBrushCache();
    // Colours asked in descending order so that each insertion shifts the rest.
    for (int i = 127; i >= 0; --i) GetSolidBrush(Plain(i));
    // The second pass lifts the other 126 entries to count 1, which leaves 5 and 9 as the only
    // candidates for eviction.
    for (int i = 0; i < 128; ++i)
        if (i != 5 && i != 9) GetSolidBrush(Plain(i));   // 5 and 9 keep use count 0
    ASSERT_EQ(cache->GetDepth(), 128);
    // The cache is full, so this miss must evict. Plain(5) and Plain(9) tie at 0, and the one in
    // the lower slot goes.
    HBRUSH newest = GetSolidBrush(Plain(200));
    EXPECT_EQ(cache->GetDepth(), 128);
    for (int i = 0; i < 128; ++i) {
        EXPECT_NE(cache->GetColor(i), Plain(5)) << "the first of the least used goes";
        if (i > 0) {
            // The slots are ordered by colour as an unsigned number. As signed numbers, colours
            // with a high byte of FF would come out negative and sort to the front.
            EXPECT_LT(static_cast<uint32_t>(cache->GetColor(i - 1)), static_cast<uint32_t>(cache->GetColor(i)));
        }
    }
    EXPECT_EQ(cache->GetColor(127), Plain(200));
    EXPECT_EQ(cache->GetBrushAt(127), newest);
    // Plain(9) is still there with count 0, and now the 200th has count 0 too
    // but lies behind it: the next miss takes Plain(9).
    GetSolidBrush(Plain(201));
    for (int i = 0; i < 128; ++i) EXPECT_NE(cache->GetColor(i), Plain(9));
    // Inserting before the evicted entry's place: a colour smaller than all.
    GetSolidBrush(static_cast<TColor>(0x000001));
    // The entries for 200 and 201 are now the ones with count 0. The first of them leaves slot
    // 126, and the 126 entries before it move up one to free slot 0.
    EXPECT_EQ(cache->GetColor(0), static_cast<TColor>(0x000001));
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(newest), 0u) << "a brush pushed out outside a paint is deleted at once";
}

// A paint that got a brush and then asks for 128 new colours (as a custom
// background may) still fills with that brush; it goes when the paint ends.
TEST_F(EditPaintUtilsTest, ABrushHandedToAPaintOutlivesEvictionUntilThePaintEnds)
{
    TcxSolidBrushCache* cache = SolidBrushCache();
    for (int i = 0; i < 128; ++i) GetSolidBrush(Plain(i));
    Surface surface(4, 4);
    HBRUSH held;
    {
        TcxSolidBrushPaintScope paint;
        // clLime is 0x00FF00, just below Plain(0) at 0x010000, so it lands in slot 0. With the
        // counts all at 0, the first slot is evicted first, and the very next new colour pushes
        // this brush out.
        held = GetSolidBrush(clLime);   // new: use count 0, the next victim
        for (int i = 300; i < 428; ++i) GetSolidBrush(Plain(i));
        // Inside a paint scope, evicted brushes are set aside and not deleted, so a handle already
        // given out stays valid.
        EXPECT_GT(cache->GetRetiredCount(), 0);
        EXPECT_NE(GetObjectType(held), 0u);
        FillRectWithBrush(surface.dc(), Rect(0, 0, 4, 4), held);
        EXPECT_EQ(surface.At(2, 2), ColorToRGB(clLime));
        {
            TcxSolidBrushPaintScope nested;
        }
        EXPECT_NE(GetObjectType(held), 0u) << "an inner paint ending keeps the outer one's brushes";
    }
    // The end of the outermost scope deletes the brushes set aside. The cache itself keeps its 128
    // entries.
    EXPECT_EQ(cache->GetRetiredCount(), 0);
    EXPECT_EQ(GetObjectType(held), 0u);
    EXPECT_EQ(cache->GetDepth(), 128);
}

TEST_F(EditPaintUtilsTest, AColourSchemeChangeEmptiesTheCache)
{
    GetSolidBrush(clRed);
    GetSolidBrush(clBlue);
    ASSERT_EQ(SolidBrushCache()->GetDepth(), 2);
    // The whole cache goes, including plain colours that do not depend on the scheme. Brush
    // handles kept from before the message must not be used afterwards.
    BroadcastSystemMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(SolidBrushCache()->GetDepth(), 0);
}

TEST(EditPaintArrowTest, ArrowSizes)
{
    // The base is always odd in these cases, so that the triangle narrows by two pixels a row to a
    // single tip: 9, 7, 5, 3, 1 makes 9 x 5. Left and right swap the two measures, and a button
    // too small for a triangle still gets 1 x 1.
    struct Case {
        TSize button;
        TcxArrowDirection direction;
        TSize arrow;
    } cases[] = {
        {{17, 21}, adDown, {9, 5}}, {{17, 21}, adLeft, {5, 9}}, {{16, 16}, adUp, {7, 4}},
        {{16, 16}, adRight, {4, 7}}, {{4, 30}, adDown, {1, 1}}, {{1, 1}, adDown, {1, 1}},
    };
    for (const Case& c : cases) {
        TSize s = ArrowSizeForButton(c.button, c.direction);
        EXPECT_EQ(s, c.arrow) << c.button.cx << "x" << c.button.cy << " " << c.direction;
    }
}

// Which pixels of an 11 x 11 surface the arrows set, as rows of text.
std::vector<std::string> ArrowPixels(TcxArrowDirection direction, bool two, bool pressed)
{
    Surface surface(11, 11);
    TcxCanvas canvas(surface.Bitmap.GetCanvas());
    // The 3 is the depth from base to tip, which gives a base of 5. Black pixels read back as 0
    // and become '#'.
    DrawArrowTriangles(&canvas, 3, Rect(0, 0, 11, 11), direction, two, pressed, clBlack);
    std::vector<std::string> rows;
    for (int y = 0; y < 11; ++y) {
        std::string row;
        for (int x = 0; x < 11; ++x) row += surface.At(x, y) == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(EditPaintUtilsTest, ArrowTriangles)
{
    // A 5 x 3 arrow centred in 11 x 11 starts at column (11 - 5) / 2 = 3 and row (11 - 3) / 2 = 4.
    auto down = ArrowPixels(adDown, false, false);
    EXPECT_EQ(down[3], "...........");
    EXPECT_EQ(down[4], "...#####...");
    EXPECT_EQ(down[5], "....###....");
    EXPECT_EQ(down[6], ".....#.....");
    EXPECT_EQ(down[7], "...........");

    auto twoDown = ArrowPixels(adDown, true, false);   // area 5 x 6 from (3, 2)
    EXPECT_EQ(twoDown[2], "...#####...");
    EXPECT_EQ(twoDown[4], ".....#.....");
    EXPECT_EQ(twoDown[5], "...#####...");
    EXPECT_EQ(twoDown[7], ".....#.....");

    // Unpressed, the tip would be at column 5 of row 4; pressing moves it to column 6 of row 5.
    auto up = ArrowPixels(adUp, false, true);   // pressed: one right, one down
    EXPECT_EQ(up[5], "......#....");
    EXPECT_EQ(up[6], ".....###...");
    EXPECT_EQ(up[7], "....#####..");

    // Sideways the arrow is 3 wide and 5 high, so it starts at column 4 and row 3, with the base
    // on the left.
    auto right = ArrowPixels(adRight, false, false);
    EXPECT_EQ(right[3], "....#......");
    EXPECT_EQ(right[4], "....##.....");
    EXPECT_EQ(right[5], "....###....");
    EXPECT_EQ(right[7], "....#......");
    auto left = ArrowPixels(adLeft, false, false);
    EXPECT_EQ(left[3], "......#....");
    EXPECT_EQ(left[5], "....###....");
}

TEST_F(EditPaintUtilsTest, BorderLinesMoveTheRectangleInward)
{
    Surface surface(8, 8);
    TcxCanvas canvas(surface.Bitmap.GetCanvas());
    TRect r = Rect(1, 1, 7, 7);
    // The sides are bit flags: 1 is the left and 8 the bottom. The rectangle is changed in place
    // to what remains inside, so its left edge moves in by one and its bottom edge up by one.
    DrawBorderLines(&canvas, r, 1 | 8, clRed);
    EXPECT_EQ(r, Rect(2, 1, 7, 6));
    const COLORREF red = ColorToRGB(clRed), white = ColorToRGB(clWhite);
    for (int y = 1; y <= 6; ++y) EXPECT_EQ(surface.At(1, y), red) << y;
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(surface.At(x, 6), red) << x;
    EXPECT_EQ(surface.At(6, 5), white);
    EXPECT_EQ(surface.At(2, 1), white);
    // The two lines have 6 pixels each and share the corner at (1, 6), which makes 11.
    EXPECT_EQ(surface.CountNot(white), 11);
}

TEST_F(EditPaintUtilsTest, OrthogonalPolylineDrawsBothEndsEitherWay)
{
    // The pen and the brush must give the same pixels, although a GDI line leaves out its last
    // point and a filled rectangle has no direction.
    for (bool useBrush : {false, true}) {
        Surface surface(10, 10);
        TcxCanvas canvas(surface.Bitmap.GetCanvas());
        TPoint points[] = {{8, 2}, {2, 2}, {2, 7}, {5, 7}};
        // The 3 counts the segments, not the 4 points. The first segment runs right to left, the
        // others down and to the right.
        DrawOrthogonalPolyline(&canvas, points, 3, clBlue, useBrush);
        const COLORREF blue = ColorToRGB(clBlue);
        for (int x = 2; x <= 8; ++x) EXPECT_EQ(surface.At(x, 2), blue) << x << " brush " << useBrush;
        for (int y = 2; y <= 7; ++y) EXPECT_EQ(surface.At(2, y), blue) << y;
        for (int x = 2; x <= 5; ++x) EXPECT_EQ(surface.At(x, 7), blue) << x;
        // Corners count once: 7 pixels for the first segment, then 5 and 3 more. A larger total
        // would mean stray pixels past an end.
        EXPECT_EQ(surface.CountNot(ColorToRGB(clWhite)), 7 + 5 + 3) << "brush " << useBrush;
    }
}

TEST(EditPaintTextTest, StripAccelerators)
{
    // A single & is dropped and a double one leaves one &. In &&&x the first two make an & and the
    // third is dropped. An & at the very end has nothing to mark and becomes an underscore.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&Open", "Open"}, {"Save &as", "Save as"}, {"A&&B", "A&B"}, {"End&", "End_"},
        {"", ""}, {"&&&x", "&x"}, {"无&前缀", "无前缀"}, {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripAccelerators(c.in), c.out) << c.in;
}

TEST(EditPaintTextTest, CenterSizeInRect)
{
    // Pressing shifts by one pixel, in each direction separately and only where there is room: a
    // width of 10 in 10 stays at 0, while a height of 9 moves from 0 to 1. For the larger size, (3
    // - 6) / 2 is cut to -1, so 5 becomes 4.
    struct Case {
        TRect r;
        TSize size;
        bool pressed;
        int x, y;
    } cases[] = {
        {Rect(0, 0, 10, 10), {4, 4}, false, 3, 3},
        {Rect(0, 0, 10, 10), {4, 4}, true, 4, 4},
        {Rect(0, 0, 10, 10), {10, 9}, true, 0, 1},   // no room to the right
        {Rect(5, 5, 8, 8), {6, 6}, false, 4, 4},      // larger: toward zero
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        CenterSizeInRect(c.r, c.size, x, y, c.pressed);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(EditPaintUtilsTest, PainterClassesAndColours)
{
    EXPECT_EQ(GetLookAndFeelPainterClass(false, lfFlat), PainterClassOf<TcxFlatLookAndFeelPainter>());
    EXPECT_EQ(GetLookAndFeelPainterClass(false, lfStandard), PainterClassOf<TcxStandardLookAndFeelPainter>());
    EXPECT_EQ(GetLookAndFeelPainterClass(false, lfUltraFlat), PainterClassOf<TcxUltraFlatLookAndFeelPainter>());
    EXPECT_EQ(GetLookAndFeelPainterClass(false, lfOffice11), PainterClassOf<TcxOffice11LookAndFeelPainter>());
    // With the native style on, the theme painter wins over the requested kind.
    EXPECT_EQ(GetLookAndFeelPainterClass(true, lfFlat), PainterClassOf<TcxWinXPLookAndFeelPainter>());
    // Without a theme provider the same call falls back to the kind asked for. This comes after
    // the themed check because it changes the state that check relies on.
    BindIn(TThemeProviderState::Absent);
    EXPECT_EQ(GetLookAndFeelPainterClass(true, lfFlat), PainterClassOf<TcxFlatLookAndFeelPainter>());

    EXPECT_EQ(SystemHotTrackColor(), static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT)));
    EXPECT_EQ(GetEditHighlightBorderColor(false), clHighlight);
    EXPECT_EQ(GetEditHighlightBorderColor(true), Office11HighlightBorderColor);
    // The first argument picks the pressed colour over the hot one, and the second takes the
    // Office 11 painter instead of the ultra flat one.
    EXPECT_EQ(GetUltraFlatButtonColor(true, false),
              PainterClassOf<TcxUltraFlatLookAndFeelPainter>()->ButtonFaceColor(cxbsPressed));
    EXPECT_EQ(GetUltraFlatButtonColor(false, true),
              PainterClassOf<TcxOffice11LookAndFeelPainter>()->ButtonFaceColor(cxbsHot));
}

TEST_F(EditPaintUtilsTest, GlyphsKeepTheBackgroundWhereTheyAreTransparent)
{
    TBitmap glyph;
    glyph.SetSize(4, 4);
    glyph.GetCanvas()->GetBrush()->SetColor(clFuchsia);
    glyph.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    glyph.GetCanvas()->GetBrush()->SetColor(clNavy);
    // Leaves a ring of the transparent colour one pixel wide around a 2 x 2 navy centre, so both
    // kinds of pixel can be checked.
    glyph.GetCanvas()->FillRect(Rect(1, 1, 3, 3));
    glyph.SetTransparentColor(clFuchsia);
    EXPECT_TRUE(IsGlyphAssigned(&glyph));
    TBitmap empty;
    // A bitmap object with no size counts as no glyph, just like a null pointer.
    EXPECT_FALSE(IsGlyphAssigned(&empty));
    EXPECT_FALSE(IsGlyphAssigned(nullptr));

    Surface surface(10, 10);
    DrawTransparentGlyph(surface.Bitmap.GetCanvas(), 3, 3, &glyph);
    EXPECT_EQ(surface.At(3, 3), ColorToRGB(clWhite));
    // Glyph pixel (1, 1) drawn at (3, 3) lands on (4, 4), the first navy one.
    EXPECT_EQ(surface.At(4, 4), ColorToRGB(clNavy));
    Surface filled(10, 10);
    DrawTransparentGlyph(filled.Bitmap.GetCanvas(), 3, 3, &glyph, true, clYellow);
    EXPECT_EQ(filled.At(3, 3), ColorToRGB(clYellow));
    EXPECT_EQ(filled.At(5, 5), ColorToRGB(clNavy));
    // The background colour fills only the glyph's 4 x 4 area, which ends at 6; the pixel at 7
    // keeps the white.
    EXPECT_EQ(filled.At(7, 7), ColorToRGB(clWhite));

    // Disabled: nothing of the glyph's own colour is left.
    Surface disabled(10, 10);
    DrawTransparentGlyph(disabled.Bitmap.GetCanvas(), 3, 3, &glyph, false, clYellow);
    EXPECT_EQ(disabled.At(3, 3), ColorToRGB(clYellow));
    EXPECT_NE(disabled.At(4, 4), ColorToRGB(clNavy));
}

// A window control that paints itself in one colour.
class SolidControl : public TCustomControl {
public:
    SolidControl(TComponent* owner, TColor colour) : TCustomControl(owner), colour_(colour) {}
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(colour_);
        GetCanvas()->FillRect(GetClientRect());
    }
    int paints = 0;

private:
    TColor colour_;
};

TEST_F(EditPaintUtilsTest, TheParentAndTheSiblingsBeneathShowThroughATransparentControl)
{
    auto* form = new TForm(Application);
    // Deleting the form also frees the controls created with it as their owner, so those are not
    // deleted one by one.
    std::unique_ptr<TForm> own(form);
    form->SetBounds(0, 0, 200, 200);
    auto* parent = new SolidControl(form, clRed);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 100, 100);
    auto* below = new SolidControl(form, clLime);
    below->SetParent(parent);
    below->SetBounds(0, 0, 20, 20);
    auto* target = new SolidControl(form, clBlack);
    target->SetParent(parent);
    target->SetBounds(10, 10, 30, 30);
    auto* above = new SolidControl(form, clBlue);
    above->SetParent(parent);
    // Siblings made later lie higher. In the parent this one starts at (30, 30) and overlaps the
    // target's lower right corner, while the one below overlaps its upper left.
    above->SetBounds(30, 30, 20, 20);
    form->HandleNeeded();
    parent->HandleNeeded();
    below->HandleNeeded();
    above->HandleNeeded();

    Surface surface(30, 30);
    TcxCanvas canvas(surface.Bitmap.GetCanvas());
    // The canvas origin is the target's corner, (10, 10) in the parent. The lower sibling ends at
    // 20 there and so covers canvas pixels 0 to 9. Canvas (25, 25) is (35, 35) in the parent,
    // where the upper sibling lies but must not appear.
    DrawTransparentBackground(target, &canvas, Rect(0, 0, 30, 30));
    EXPECT_EQ(surface.At(0, 0), ColorToRGB(clLime));    // (10, 10) of the parent: the sibling beneath
    EXPECT_EQ(surface.At(9, 9), ColorToRGB(clLime));
    EXPECT_EQ(surface.At(15, 2), ColorToRGB(clRed));    // the parent itself
    EXPECT_EQ(surface.At(25, 25), ColorToRGB(clRed));   // the sibling above is not painted
    // The paint-copy state must not remain on the parent after the call, or its later painting
    // would still be taken for a copy.
    EXPECT_FALSE(parent->ControlState.Contains(csPaintCopy));

    Surface untouched(10, 10);
    TcxCanvas other(untouched.Bitmap.GetCanvas());
    auto* orphan = new SolidControl(form, clBlack);
    // A control without a parent has nothing beneath it to draw, so the call leaves the canvas as
    // it was.
    DrawTransparentBackground(orphan, &other, Rect(0, 0, 10, 10));
    EXPECT_EQ(untouched.CountNot(ColorToRGB(clWhite)), 0);
}

}  // namespace editpaint_test
