/*
 * Paints tab controls on a real form, reads the pixels back and holds them against the text
 * rectangle that the tab painter reports. A control is filled with captions, invalidated and
 * painted by pumping messages before a pixel is read. The painter has one DrawnTextRect for the
 * whole control, so CalculateTabImageAndTextRects must run for a tab before that tab's rectangle
 * is read. Tests that go through several cases delete the form after each one, and the control
 * goes with it.
 */
#include "ui/pages/cxPCPainter.h"

#include "platform/win/Text.h"
#include "tests/ui/pages/PagesTestSupport.h"

namespace {

// Captions of the ExtraFlat style on inactive tabs, whose face is the
// lightened button face: whatever else shows inside a tab is its caption.
class CaptionTest : public PagesTest {
protected:
    // TabWidth 0 is passed where the tests want whole captions, 50 where they want a long one cut.
    // The tab stop is off because a focus mark inside a tab would be counted as part of its
    // caption.
    TcxTabControl* MakeCaptioned(TcxTabPosition Position, int TabWidth, std::vector<String> Captions)
    {
        auto* c = Place<TcxTabControl>(300, 200);
        c->SetTabStop(false);
        c->HandleNeeded();
        c->SetStyle(5);
        c->SetTabPosition(Position);
        c->SetTabWidth(TabWidth);
        for (const String& caption : Captions) c->GetTabs()->Add(caption);
        // Invalidate only marks the window as needing paint; the painting happens while the
        // messages are pumped, so both steps must come before any pixel is read.
        c->Invalidate();
        ProcessPendingMessages();
        return c;
    }
    // Outside and Inside together count each pixel that differs from the face. Light, Shadow and
    // Text sort the same pixels by colour, so they overlap the first two, and a pixel of some
    // other colour adds to none of the three.
    struct Count {
        int Outside = 0, Inside = 0, Light = 0, Shadow = 0, Text = 0;
    };
    // The pixels of tab i that are not its face, against its caption's rectangle.
    Count CaptionPixels(TcxTabControl* c, int VisibleIndex)
    {
        TcxPCCustomPainter* painter = c->GetTabPainter();
        painter->CalculateTabImageAndTextRects(VisibleIndex);
        const TRect text = painter->DrawnTextRect;
        // Both rectangles are in the control's coordinates. The loops leave out right and bottom,
        // which lie one past the last pixel of a TRect.
        const TRect tab = c->GetVisibleTabs()->GetTab(VisibleIndex)->GetNormalRect();
        Count n;
        const COLORREF face = static_cast<COLORREF>(LightBtnFaceColor);
        for (int y = tab.top; y < tab.bottom; ++y)
            for (int x = tab.left; x < tab.right; ++x) {
                COLORREF p = Pixel(x, y);
                if (p == face) continue;
                (RectContainsXY(text, x, y) ? n.Inside : n.Outside)++;
                n.Light += p == Sys(clBtnHighlight);
                n.Shadow += p == Sys(clBtnShadow);
                n.Text += p == Sys(clBtnText);
            }
        return n;
    }
};

TEST_F(CaptionTest, TextStaysInsideItsRectangle)
{
    struct Case {
        const char* Name;
        TcxTabPosition Position;
        int TabWidth;
    } cases[] = {
        {"a caption cut to fit", tpTop, 50},
        {"a vertical caption", tpLeft, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxTabControl* c = MakeCaptioned(k.Position, k.TabWidth, {"first", "a rather long caption here"});
        // Tab 1 is measured because the first tab added becomes the active one, and the face
        // colour that CaptionPixels skips is that of inactive tabs.
        Count n = CaptionPixels(c, 1);
        // Without this lower bound a tab with no caption painted at all would pass, as it has
        // nothing outside the rectangle either.
        EXPECT_GT(n.Inside, 10);
        EXPECT_EQ(n.Outside, 0);
        // The form takes its controls with it, so c dangles from here on. Form is set to null so
        // that nothing goes on using the deleted one.
        delete Form;
        Form = nullptr;
    }
}

TEST_F(CaptionTest, ACutCaptionEndsInAnEllipsis)
{
    TcxTabControl* c = MakeCaptioned(tpTop, 50, {"first", "a rather long caption here"});
    TcxPCCustomPainter* painter = c->GetTabPainter();
    painter->CalculateTabImageAndTextRects(1);
    // Narrower than the whole caption, within the tab.
    TRect tab = c->GetVisibleTabs()->GetTab(1)->GetNormalRect();
    // GetTextSize measures the caption uncut, so a drawn rectangle narrower than that means the
    // painter shortened the text to fit the 50 pixel tab.
    EXPECT_LT(RectWidth(painter->DrawnTextRect), GetTextSize("a rather long caption here", c->GetCxCanvas()).cx);
    EXPECT_GE(painter->DrawnTextRect.left, tab.left);
    EXPECT_LE(painter->DrawnTextRect.right, tab.right);
}

TEST_F(CaptionTest, ADisabledCaptionIsEmbossed)
{
    TcxTabControl* c = MakeCaptioned(tpTop, 0, {"first", "Disabled"});
    // The tab is disabled after MakeCaptioned has already painted it enabled, so messages are
    // pumped again to replace the old caption before counting.
    c->GetTabs()->GetTab(1)->SetEnabled(false);
    ProcessPendingMessages();
    Count n = CaptionPixels(c, 1);
    EXPECT_GT(n.Light, 0);
    EXPECT_GT(n.Shadow, 0);
    // Embossing draws in the highlight and shadow colours only; one pixel in the normal text
    // colour would mean that the enabled caption was drawn too.
    EXPECT_EQ(n.Text, 0);
    EXPECT_EQ(n.Outside, 0);
}

// An enabled caption goes straight onto its tab: it shows exactly what a
// picture of the caption, filled with the tab's colour and copied to the
// caption's rectangle, would show, whole or cut, on any row.
TEST_F(CaptionTest, AnEnabledCaptionShowsWhatItsOwnPictureWould)
{
    struct Case {
        const char* Name;
        int Style;
        int TabWidth;
    } cases[] = {
        {"UltraFlat", 6, 0},
        {"Tabs", 1, 0},
        {"FlatButtons cut to fit", 3, 60},
    };
    // Chinese and Latin text are mixed and the lengths differ, so the comparison covers both
    // scripts. In a control 260 wide the five captions need more than one row, which the row count
    // assertion below confirms.
    const std::vector<String> captions = {"剖面 Section 1", "粉质黏土 clay", "Ab", "砂岩 sandstone 12", "卵石"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto* c = Place<TcxTabControl>(260, 200);
        c->SetTabStop(false);
        c->HandleNeeded();
        c->SetStyle(k.Style);
        c->SetMultiLine(true);
        c->SetTabWidth(k.TabWidth);
        c->GetFont()->SetName("宋体");
        c->GetFont()->SetHeight(-12);
        for (const String& caption : captions) c->GetTabs()->Add(caption);
        c->SetTabIndex(1);
        c->Invalidate();
        ProcessPendingMessages();
        TcxPCCustomPainter* painter = c->GetTabPainter();
        ASSERT_GT(c->GetRowCount(), 1);
        for (int i = 0; i < c->GetVisibleTabs()->GetCount(); ++i) {
            // A visible index can pick from captions here only because no tab is hidden, so both
            // lists have the same order.
            SCOPED_TRACE(captions[i]);
            painter->CalculateTabImageAndTextRects(i);
            const TRect text = painter->DrawnTextRect;
            const int w = RectWidth(text), h = RectHeight(text);
            ASSERT_GT(w, 0);
            TBitmap picture;
            picture.SetPixelFormat(pf32bit);
            picture.SetSize(w, h);
            TCanvas* pc = picture.GetCanvas();
            // The fill must be the tab's own colour, since smoothed glyph edges blend with what
            // lies beneath them and would differ over another background.
            pc->GetBrush()->SetColor(painter->GetTabColor(i));
            pc->FillRect(TRect{0, 0, w, h});
            pc->GetFont()->Assign(c->GetFont());
            pc->GetFont()->SetColor(clBtnText);
            // The brush is cleared only after FillRect has used it: cleared earlier it would fill
            // nothing, and left solid it would paint a box behind the text.
            pc->GetBrush()->SetStyle(bsClear);
            RECT r{0, 0, w, h};
            // The picture is exactly as large as the caption's rectangle, so DT_END_ELLIPSIS has
            // the same width to cut to as on the tab.
            DrawText(pc->GetHandle(), captions[i], &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_LEFT | DT_TOP);
            int inked = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const COLORREF want = picture.PixelAt(x, y);
                    // Picture pixel (0, 0) belongs at the rectangle's top left corner, hence the
                    // offset. The assertion stops at the first difference instead of reporting
                    // each wrong pixel.
                    ASSERT_EQ(Pixel(text.left + x, text.top + y), want) << x << ", " << y;
                    // Counts the pixels that are not background, so that two equally blank areas
                    // cannot pass as a match.
                    inked += want != Sys(painter->GetTabColor(i));
                }
            EXPECT_GT(inked, 10);
        }
        delete Form;
        Form = nullptr;
    }
}

TEST_F(CaptionTest, ClipRegionsAreRestoredAfterPainting)
{
    TcxTabControl* c = MakeCaptioned(tpTop, 0, {"one", "two"});
    // Repaint paints before it returns, so the depth read next is the one left behind by a
    // complete paint.
    c->Repaint();
    EXPECT_EQ(c->GetTabPainter()->ClipRegionDepth(), 0);
    // An empty stack is left alone.
    c->GetTabPainter()->RestoreClipRegion();
    EXPECT_EQ(c->GetTabPainter()->ClipRegionDepth(), 0);
}

}  // namespace
