// The skinned title bar on a plain form: its buttons and their pictures,
// where buttons and caption lie, what clicks and drags do, and what a skin
// file gives it.
#include <gtest/gtest.h>

#include "platform/graphics/ResourceBitmaps.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiThemeFile.h"
#include "ui/extra/skin/suiTitleBar.h"

namespace {

// Runs a real title bar on a shown, borderless form and checks it from three sides: the rectangles
// and caption text that Layout() computes, the pixels that reach the screen, and what simulated
// mouse input does to the form. SetUp builds form and bar, the tests change style, width or
// buttons and then ask for the layout afresh, and Screen() turns its bar coordinates into the
// screen points that Input takes. Pending messages are pumped after input, so that its effects
// have arrived before they are checked. Menus and message boxes run through a modal hook that
// answers for the user.
class SkinTitleBar : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(50, 40, 300, 200);
        // The form owns the bar, so deleting the form in TearDown takes the bar with it. Aligned
        // to the top of a borderless 300-pixel form, the bar is 300 wide and starts at the form's
        // client origin, which the expected numbers below rely on.
        bar = new TsuiTitleBar(form);
        bar->SetParent(form);
        bar->SetAlign(alTop);
        bar->SetCaption("剖面");
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // Hooks set by the tests capture test locals by reference, and those are gone by now.
        // Clear the hook before deleting the form, so that nothing the deletion sets off can call
        // it.
        SetModalHook(nullptr);
        delete form;
        SkinTest::TearDown();
    }
    TsuiTitleBarButton* Button(int i) { return bar->GetButtons()->GetItem(i); }
    // Frame k (1-based) of a style's 18-frame title-button strip.
    static std::unique_ptr<TBitmap> Frame(const char* Strip, int k)
    {
        // The strip is loaded anew for each call and cut by count, not by width: 342 pixels in 18
        // frames make 19 each, so frame 16 covers x = 285 to 303.
        TBitmap strip;
        auto frame = std::make_unique<TBitmap>();
        LoadBitmapFromResourceName(&strip, Strip);
        CutSubImage(&strip, frame.get(), 18, k);
        return frame;
    }
    static bool SamePixels(TBitmap& a, TBitmap& b)
    {
        // Sizes are compared first, which keeps PixelAt inside both bitmaps. Two empty bitmaps
        // count as the same, so a caller should also make sure that its expected picture has a
        // size.
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
        return true;
    }
    // Converts at the moment of the call. After the form has moved, a point obtained earlier no
    // longer lies on the same spot of the bar.
    POINT Screen(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(bar->GetHandle(), &p);
        return p;
    }
    TForm* form = nullptr;
    TsuiTitleBar* bar = nullptr;
};

TEST_F(SkinTitleBar, ANewBarHasFourButtonsWithTheStylesPictures)
{
    ASSERT_EQ(bar->GetButtons()->GetCount(), 4);
    // These indexes are used throughout the tests, both for Button(i) and for Layout().Buttons[i]:
    // 0 control box, 1 close, 2 maximize, 3 minimize.
    const TsuiTitleBarBtnType order[] = {suiControlBox, suiClose, suiMax, suiMin};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Button(i)->GetButtonType(), order[i]);
    EXPECT_EQ(bar->GetUIStyle(), DeepBlue);
    // DeepBlue's strip is 342 x 19: frames of 19 x 19; close is 16, 17, 18.
    struct Case {
        int button;
        // A pointer to the getter, so that one loop can check the normal, mouse-on and mouse-down
        // pictures alike.
        TPicture* (TsuiTitleBarButton::*picture)() const;
        int frame;
    };
    const Case cases[] = {
        {1, &TsuiTitleBarButton::GetPicNormal, 16},  {1, &TsuiTitleBarButton::GetPicMouseOn, 17},
        {1, &TsuiTitleBarButton::GetPicMouseDown, 18}, {0, &TsuiTitleBarButton::GetPicNormal, 1},
        {2, &TsuiTitleBarButton::GetPicNormal, 7},   {3, &TsuiTitleBarButton::GetPicNormal, 13},
    };
    for (const Case& c : cases) {
        auto want = Frame("DEEPBLUE_TITLEBTN", c.frame);
        // Guards the comparison below: had the strip failed to load, an empty frame would match an
        // empty picture.
        EXPECT_EQ(want->GetWidth(), 19);
        EXPECT_TRUE(SamePixels(*(Button(c.button)->*c.picture)()->GetBitmap(), *want)) << "frame " << c.frame;
    }
    // The bar is as high as its left picture: DeepBlue's is 97 x 32.
    EXPECT_EQ(bar->GetHeight(), 32);
    EXPECT_EQ(bar->GetFont()->GetColor(), clWhite);
    EXPECT_EQ(form->GetConstraints()->GetMinWidth(), 130);
}

TEST_F(SkinTitleBar, ButtonsLieFromTheRightAndTheCaptionAfterTheControlBox)
{
    struct Case {
        TsuiUIStyle style;
        int side, top;          // frame side and button top
        int close, max, min;    // left edges
        int box, captionLeft;
    };
    // x starts at width + RightBtnXOffset and steps left by side + 1; the
    // control box starts at LeftBtnXOffset + 1, the caption 5 after it.
    const Case cases[] = {
        {DeepBlue, 19, 2, 300 - 20, 300 - 40, 300 - 60, 1, 1 + 19 + 5},
        {BlueGlass, 19, 6, 297 - 20, 297 - 40, 297 - 60, 5, 5 + 19 + 5},
        {WinXP, 21, 5, 298 - 22, 298 - 44, 298 - 66, 3, 3 + 21 + 5},
        {MacOS, 17, 4, 298 - 18, 298 - 36, 298 - 54, 4, 4 + 17 + 5},
    };
    // BlueGlass worked through: the right offset is -3, so x starts at 297; buttons 19 wide step
    // by 20 and land at 277, 257 and 237. The box starts at 4 + 1 = 5 and the caption at 5 + 19 +
    // 5 = 29.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        bar->SetUIStyle(c.style);
        const TsuiTitleBar::TLayout l = bar->Layout();
        EXPECT_EQ(l.Buttons[1], Rect(c.close, c.top, c.close + c.side, c.top + c.side));
        EXPECT_EQ(l.Buttons[2], Rect(c.max, c.top, c.max + c.side, c.top + c.side));
        EXPECT_EQ(l.Buttons[3], Rect(c.min, c.top, c.min + c.side, c.top + c.side));
        EXPECT_EQ(l.Buttons[0], Rect(c.box, c.top, c.box + c.side, c.top + c.side));
        EXPECT_EQ(l.CaptionLeft, c.captionLeft);
        // The caption's room ends at the left edge of the leftmost button in the right-hand group.
        // For DeepBlue that is 240, which leaves 240 - 25 = 215 pixels.
        EXPECT_EQ(l.CaptionRight, c.min);
        EXPECT_EQ(l.Caption, "剖面");
    }
    // Without a control box the caption starts at the left offset + 1, and
    // at 6 where that is 0.
    Button(0)->SetVisible(false);
    // The loop ended on MacOS. DeepBlue has a left offset of 0, which gives the plain case 0 + 1 =
    // 1.
    bar->SetUIStyle(DeepBlue);
    EXPECT_EQ(bar->Layout().CaptionLeft, 1);
    // -1 + 1 is 0, the value for which the caption is put at 6 instead.
    bar->SetLeftBtnXOffset(-1);
    EXPECT_EQ(bar->Layout().CaptionLeft, 6);
}

TEST_F(SkinTitleBar, ALongCaptionEndsInDotsAndNothingShowsWhereEvenTheyDoNotFit)
{
    bar->SetCaption("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    TBitmap measure;
    // The expected text is measured in the bar's own font; with another font the cut would fall at
    // a different letter.
    measure.GetCanvas()->SetFont(bar->GetFont());
    TCanvas* c = measure.GetCanvas();
    // With DeepBlue the room is the width less 60 for the buttons and 25 on the left: 315, 215,
    // 115 and 65 pixels.
    for (int width : {400, 300, 200, 150}) {
        form->SetWidth(width);
        const TsuiTitleBar::TLayout l = bar->Layout();
        const int room = l.CaptionRight - l.CaptionLeft;
        // The whole caption, or the longest beginning that fits with "..." after it.
        const String whole = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        String want = c->TextWidth(whole) <= room ? whole : String();
        // The condition decrements n after testing it, so the body sees 25 down to 0. At 0 the
        // candidate is the bare "..."; if even that is too wide, want stays empty. When the whole
        // caption fits, want is not empty and the loop is skipped.
        for (size_t n = 26; want.empty() && n-- > 0;)
            if (c->TextWidth(String("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, n) + "...") <= room) {
                want = String("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, n) + "...";
                break;
            }
        EXPECT_EQ(l.Caption, want) << width;
        EXPECT_LE(c->TextWidth(l.Caption), room);
    }
    // Three buttons 15 apart and the box leave no room at all.
    form->SetWidth(130);
    // The step becomes 19 + 1 + 15 = 35, so the last button starts at 130 - 105 = 25, exactly
    // where the caption would begin: the room is 0.
    bar->SetButtonInterval(15);
    EXPECT_EQ(bar->Layout().CaptionRight, 130 - 3 * 35);
    EXPECT_EQ(bar->Layout().Caption, "");
    // Paints once with an empty caption and no room for it; layout alone would not exercise the
    // drawing.
    bar->Repaint();
}

TEST_F(SkinTitleBar, MaximizingSwitchesToTheRestorePictures)
{
    // Both frames are cut beforehand from the strip itself, so the test compares with the resource
    // and not with what the button showed earlier.
    auto maxFrame = Frame("DEEPBLUE_TITLEBTN", 7), restoreFrame = Frame("DEEPBLUE_TITLEBTN", 10);
    Button(2)->Click();
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    EXPECT_TRUE(SamePixels(*Button(2)->GetPicNormal()->GetBitmap(), *restoreFrame));
    Button(2)->Click();
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    EXPECT_TRUE(SamePixels(*Button(2)->GetPicNormal()->GetBitmap(), *maxFrame));
}

TEST_F(SkinTitleBar, TheControlBoxOpensTheWindowMenuWithWhatTheButtonsOffer)
{
    std::vector<std::vector<bool>> seen;
    // The hook runs in place of the menu's modal loop, so the items are read in the state they
    // have while the menu is up. Returning -1 chooses nothing, which leaves the form as it was for
    // the second click.
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "menu");
        TsuiTitleBarPopupMenu* m = bar->GetSystemMenu();
        seen.push_back({m->GetMinimizeItem()->GetEnabled(), m->GetMaximizeItem()->GetEnabled(),
                        m->GetCloseItem()->GetEnabled()});
        EXPECT_EQ(info.Text, "最小化(N)\n最大化/还原(X)\n关闭(C)");
        return -1;   // dismissed
    });
    const TRect box = bar->Layout().Buttons[0];
    Input::Click(TInputButton::Left, Screen(box.left + 5, box.top + 5));
    ProcessPendingMessages();
    // Hiding the minimize button must disable its menu item at the next opening, hence the false
    // in the second row of want.
    Button(3)->SetVisible(false);
    Input::Click(TInputButton::Left, Screen(box.left + 5, box.top + 5));
    ProcessPendingMessages();
    const std::vector<std::vector<bool>> want{{true, true, true}, {false, true, true}};
    // Comparing the whole list also proves that each click opened the menu exactly once.
    EXPECT_EQ(seen, want);
}

TEST_F(SkinTitleBar, ReadFromTheRightTheCaptionStandsBeforeTheButtonsAndTheMenuOpensFurtherRight)
{
    // Where the caption's pixels lie along the bar's middle rows, by the pixels
    // that differ from the bar drawn without a caption.
    auto captionSpan = [&] {
        // Pixels are stored row by row, so (x, y) is found at y * width + x. Messages are pumped
        // first, because a changed caption shows on the screen only after the repaint.
        auto shot = [&] {
            ProcessPendingMessages();
            std::vector<COLORREF> px;
            for (int y = 0; y < bar->GetHeight(); ++y)
                for (int x = 0; x < bar->GetWidth(); ++x) px.push_back(GetScreenPixel(bar->GetHandle(), x, y));
            return px;
        };
        const std::vector<COLORREF> with = shot();
        const String caption = bar->GetCaption();
        bar->SetCaption("");
        const std::vector<COLORREF> without = shot();
        // The caption is put back, so that the helper can be called again after the reading
        // direction has changed.
        bar->SetCaption(caption);
        ProcessPendingMessages();
        const int w = bar->GetWidth();
        int first = -1, last = -1;
        // Columns form the outer loop: the first differing column sets first, each later one moves
        // last, and the break goes on to the next column. If nothing differs, both stay -1.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < bar->GetHeight(); ++y)
                if (with[y * w + x] != without[y * w + x]) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair{first, last};
    };
    const auto l = bar->Layout();
    auto [ltrFirst, ltrLast] = captionSpan();
    EXPECT_GE(ltrFirst, l.CaptionLeft);
    // The two pixels of slack allow for the blank edge a glyph may have before its first drawn
    // column.
    EXPECT_LE(ltrFirst, l.CaptionLeft + 2);

    bar->SetBiDiMode(bdRightToLeft);
    auto [rtlFirst, rtlLast] = captionSpan();
    // Ends 10 pixels short of the first button.
    EXPECT_LE(rtlLast, l.CaptionRight - 10 - 1);
    // With CaptionRight at 240 the last caption pixel must lie from 227 to 229, the slack again
    // being for the glyph's own edge.
    EXPECT_GE(rtlLast, l.CaptionRight - 10 - 3);
    // An equal span shows that the text was moved as a whole, not cut.
    EXPECT_EQ(rtlLast - rtlFirst, ltrLast - ltrFirst);

    // The window menu opens 176 pixels further right than it does read from the left.
    std::vector<int> lefts;
    SetModalHook([&](const TModalLoopInfo& info) {
        RECT r{};
        GetWindowRect(info.Window, &r);
        lefts.push_back(r.left);
        return -1;
    });
    // The bar was left reading from the right above. Both menus are opened at the same point, so
    // that point drops out of the difference.
    bar->SetBiDiMode(bdLeftToRight);
    bar->OpenSystemMenuAt(100, 100);
    bar->SetBiDiMode(bdRightToLeft);
    bar->OpenSystemMenuAt(100, 100);
    // Must stop the test when a menu did not open, since the next line indexes both entries.
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_EQ(lefts[1] - lefts[0], 176);
}

TEST_F(SkinTitleBar, TheWindowMenusCommandsActOnTheForm)
{
    TsuiTitleBarPopupMenu* m = bar->GetSystemMenu();
    m->GetMaximizeItem()->Click();
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    // The same item toggles: on a maximized form it restores.
    m->GetMaximizeItem()->Click();
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    m->GetMinimizeItem()->Click();
    EXPECT_EQ(form->GetWindowState(), wsMinimized);
    form->SetWindowState(wsNormal);
    m->GetCloseItem()->Click();
    // Closing hides the form but does not free it; it can still be asked here, and TearDown
    // deletes it.
    EXPECT_FALSE(form->GetVisible());
}

TEST_F(SkinTitleBar, DraggingTheBarMovesTheFormAndDraggingAButtonDoesNot)
{
    const TRect before = form->GetBoundsRect();
    // Taken once, before the drag. The later points are absolute screen positions built from it,
    // so they stay right while the bar moves along.
    const POINT from = Screen(150, 10);
    Input::MouseDown(TInputButton::Left, from);
    Input::MouseMove(POINT{from.x + 30, from.y + 20});
    Input::MouseMove(POINT{from.x + 40, from.y + 25});
    Input::MouseUp(TInputButton::Left, POINT{from.x + 40, from.y + 25});
    ProcessPendingMessages();
    // The form follows the pointer's total distance from the press, not the sum of the moves: (40,
    // 25), not (70, 45). Its bounds go from (50, 40, 350, 240) to (90, 65, 390, 265).
    EXPECT_EQ(form->GetBoundsRect(), Rect(before.left + 40, before.top + 25, before.right + 40, before.bottom + 25));

    const TRect moved = form->GetBoundsRect();
    const TRect close = bar->Layout().Buttons[1];
    // Converted after the first drag, so the press lands on the close button at the form's new
    // place.
    const POINT on = Screen(close.left + 3, close.top + 3);
    Input::MouseDown(TInputButton::Left, on);
    Input::MouseMove(POINT{on.x - 50, on.y + 30});
    Input::MouseUp(TInputButton::Left, POINT{on.x - 50, on.y + 30});
    ProcessPendingMessages();
    EXPECT_EQ(form->GetBoundsRect(), moved);
    EXPECT_TRUE(form->GetVisible());   // released away from the button: no close
}

TEST_F(SkinTitleBar, ClicksOnButtonsRunThemAndTellCustomAndHelp)
{
    auto* help = bar->GetButtons()->Add();
    help->SetButtonType(suiHelp);
    auto* custom = bar->GetButtons()->Add();
    custom->SetButtonType(suiCustom);
    TBitmap face;
    face.SetSize(15, 15);
    TPicture picture;
    picture.SetBitmap(&face);
    custom->GetPicNormal()->Assign(&picture);
    std::vector<std::pair<String, int>> heard;
    bar->OnHelpBtnClick = [&](TObject*, int i) { heard.push_back({"help", i}); };
    bar->OnCustomBtnsClick = [&](TObject*, int i) { heard.push_back({"custom", i}); };
    for (int i : {4, 5}) {
        // The layout is read again for each button. The added buttons have the indexes 4 and 5,
        // the numbers the handlers must be given.
        const TRect r = bar->Layout().Buttons[i];
        Input::Click(TInputButton::Left, Screen(r.left + 2, r.top + 2));
        ProcessPendingMessages();
    }
    const std::vector<std::pair<String, int>> want{{"help", 4}, {"custom", 5}};
    EXPECT_EQ(heard, want);

    // Close comes last because it hides the form, after which no other button could be clicked.
    const TRect close = bar->Layout().Buttons[1];
    Input::Click(TInputButton::Left, Screen(close.left + 3, close.top + 3));
    ProcessPendingMessages();
    EXPECT_FALSE(form->GetVisible());
}

TEST_F(SkinTitleBar, ADoubleClickMaximizesAndOnTheControlBoxCloses)
{
    // With the caption area running from 25 to 240, x = 150 hits the bar itself and no button.
    Input::DoubleClick(TInputButton::Left, Screen(150, 10));
    ProcessPendingMessages();
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    form->SetWindowState(wsNormal);
    const TRect box = bar->Layout().Buttons[0];
    // Without an answer from the hook, the menu opened by the first click would stand in the way
    // of the second one.
    SetModalHook([](const TModalLoopInfo&) { return -1; });   // the first click's menu
    Input::DoubleClick(TInputButton::Left, Screen(box.left + 4, box.top + 4));
    ProcessPendingMessages();
    EXPECT_FALSE(form->GetVisible());
}

TEST_F(SkinTitleBar, OnlyOneControlBoxAndOneClientSection)
{
    std::vector<String> boxes;
    SetModalHook([&](const TModalLoopInfo& info) {
        boxes.push_back(info.Text);
        // Answers the message box at once, so that the refused setter can return and the test can
        // look at the unchanged value.
        return IDOK;
    });
    // Making the one control box (or the one client section) so again is no
    // news; a second one is refused.
    Button(0)->SetButtonType(suiControlBox);
    bar->GetSections()->GetItem(2)->SetAlign(suiClient);
    EXPECT_TRUE(boxes.empty());
    Button(3)->SetButtonType(suiControlBox);
    bar->GetSections()->GetItem(0)->SetAlign(suiClient);
    const std::vector<String> want{suiOneControlBoxText, suiOneClientSectionText};
    EXPECT_EQ(boxes, want);
    // A refusal leaves the old value in place; it does not reset the button or section to some
    // default.
    EXPECT_EQ(Button(3)->GetButtonType(), suiMin);
    EXPECT_EQ(bar->GetSections()->GetItem(0)->GetAlign(), suiLeft);
    EXPECT_EQ(String(suiOneControlBoxText), "Sorry, only one button's ButtonType property can be \"suiControlBox\"");
}

TEST_F(SkinTitleBar, ACustomBarKeepsItsPicturesWhenTheStyleChanges)
{
    bar->SetCustom(true);
    TBitmap before;
    // Copies the pixels. Keeping a pointer to the button's bitmap could end up comparing the
    // picture with itself.
    before.Assign(Button(1)->GetPicNormal()->GetBitmap());
    const int height = bar->GetHeight();
    bar->SetUIStyle(BlueGlass);
    EXPECT_EQ(bar->GetUIStyle(), BlueGlass);
    EXPECT_TRUE(SamePixels(*Button(1)->GetPicNormal()->GetBitmap(), before));
    EXPECT_EQ(bar->GetHeight(), height);
    // 97 is the width of DeepBlue's left picture; BlueGlass has one of 162, so a replaced section
    // would show here.
    EXPECT_EQ(bar->GetSections()->GetItem(0)->GetPicture()->GetWidth(), 97);
}

TEST_F(SkinTitleBar, PaintsTheSectionsAndTheButtons)
{
    bar->SetUIStyle(BlueGlass);
    ProcessPendingMessages();
    // BlueGlass: left picture 162 wide (its first column lighter), right 101,
    // the middle stretched between; all (104, 156, 220) in the pictures drawn
    // for the program; buttons drawn with their magenta corners left out.
    auto pixel = [&](int x, int y) { return GetScreenPixel(form->GetHandle(), x, y); };
    EXPECT_EQ(pixel(0, 20), RGB(144, 196, 255));
    EXPECT_EQ(pixel(100, 30), RGB(104, 156, 220));
    EXPECT_EQ(pixel(299, 30), RGB(64, 116, 180));
    // The close button lies at (277, 6). The right picture covers x from 300 - 101 = 199 on, so
    // the see-through corner shows that picture's colour.
    const TRect close = bar->Layout().Buttons[1];
    EXPECT_EQ(pixel(close.left, close.top), RGB(104, 156, 220));      // transparent corner
    EXPECT_EQ(pixel(close.left + 1, close.top), RGB(0, 0, 0));        // its frame
    EXPECT_EQ(pixel(close.left + 4, close.top + 4), RGB(0, 0, 0));    // the cross
    EXPECT_EQ(pixel(close.left + 2, close.top + 8), RGB(150, 190, 240));
}

// With DrawAppIcon the program's picture takes the control box's place, three
// pixels into it, 16 x 16 at the buttons' top, its magenta left out; the
// caption starts 21 after the box.
TEST_F(SkinTitleBar, TheProgramsIconTakesTheControlBoxsPlace)
{
    bar->SetUIStyle(BlueGlass);
    bar->SetDrawAppIcon(true);
    ProcessPendingMessages();
    const TsuiTitleBar::TLayout l = bar->Layout();
    EXPECT_EQ(l.Buttons[0], Rect(5, 6, 5 + 16, 6 + 16));
    // The text starts at 26 here, against 5 + 19 + 5 = 29 with the ordinary control box picture.
    EXPECT_EQ(l.CaptionLeft, 5 + 21);
    TBitmap icon;
    LoadBitmapFromResourceName(&icon, "MAINICON");
    ASSERT_EQ(icon.GetWidth(), 16);
    ASSERT_EQ(icon.GetHeight(), 16);
    auto pixel = [&](int x, int y) { return GetScreenPixel(form->GetHandle(), x, y); };
    int same = 0, seeThrough = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF want = icon.PixelAt(x, y), got = pixel(5 + 3 + x, 6 + y);
            // Magenta in the icon must not reach the screen, while the other pixels must match
            // exactly. One pixel fails at most one of the two counts, so together they must come
            // to 256.
            if (want == RGB(255, 0, 255)) seeThrough += got != want;
            else same += got == want;
        }
    EXPECT_EQ(same + seeThrough, 16 * 16);
    bar->SetDrawAppIcon(false);
    ProcessPendingMessages();
    EXPECT_NE(pixel(5 + 3 + 10, 6 + 7), icon.PixelAt(10, 7));   // the box's own picture again
}

class SkinTitleBarFile : public SkinTitleBar {
protected:
    testsupport::TempDir dir;
    // The theme belongs to the form, so a test that does not delete it leaves that to TearDown.
    // The static counter gives each theme its own file name, even for several themes within one
    // test.
    TsuiFileTheme* Theme(const std::vector<skinfile::Entry>& Entries)
    {
        static int n = 0;
        const std::string file = dir.File("t" + std::to_string(++n) + ".skn");
        testsupport::WriteFileBytes(file, skinfile::Write(Entries));
        auto* theme = new TsuiFileTheme(form);
        theme->SetThemeFile(file);
        return theme;
    }
};

TEST_F(SkinTitleBarFile, TheCaptionColourComesFromTheFileOrItsControlText)
{
    struct Case {
        const char* what;
        std::vector<skinfile::Entry> entries;
        TColor caption;
    };
    // The title bar's own colour is taken as it is. Without it the control text colour decides
    // between black and white: 0x030000 gives black, 0x020000 already white.
    const Case cases[] = {
        {"own colour", {{"TitleBarFontColor", skinfile::Integer, skinfile::IntData(0x00FF00)}}, 0x00FF00},
        {"dark control text", {{"ControlFontColor", skinfile::Integer, skinfile::IntData(0x030000)}}, clBlack},
        {"other control text", {{"ControlFontColor", skinfile::Integer, skinfile::IntData(0x020000)}}, clWhite},
        {"neither", {}, clWhite},
    };
    for (const Case& c : cases) {
        TsuiFileTheme* theme = Theme(c.entries);
        bar->SetUIStyle(FromThemeFile);
        bar->SetFileTheme(theme);
        // At the first call the bar has no theme yet; this one comes with the theme in place, and
        // the colour is read only afterwards.
        bar->SetUIStyle(FromThemeFile);
        EXPECT_EQ(bar->GetFont()->GetColor(), c.caption) << c.what;
        // The theme is taken off before it is deleted, so the next pass starts from a bar without
        // one. Deleting a theme still in use is the next test's subject.
        bar->SetFileTheme(nullptr);
        delete theme;
    }
}

TEST_F(SkinTitleBarFile, WhatTheFileLacksIsDeepBluesAndAFreedThemeLeavesDeepBlue)
{
    TsuiFileTheme* theme = Theme({{"TitleBarButtonTopInt", skinfile::Integer, skinfile::IntData(7)},
                                  {"TitleBarLeftImage", skinfile::Image, skinfile::BitmapData(40, 26, clRed)}});
    bar->SetFileTheme(theme);
    bar->SetUIStyle(FromThemeFile);
    EXPECT_EQ(bar->GetButtonTop(), 7);
    EXPECT_EQ(bar->GetHeight(), 26);
    // No offsets, border colour or minimum width in the file: DeepBlue's.
    EXPECT_EQ(bar->GetRightBtnXOffset(), 0);
    EXPECT_EQ(bar->GetBorderColor(), clBlack);
    EXPECT_EQ(form->GetConstraints()->GetMinWidth(), 130);
    bar->Repaint();
    // The bar still uses the theme at this point. It must drop its pointer and go back to DeepBlue
    // by itself, so the button top returns from 7 to 2 and the height from 26 to 32.
    delete theme;
    EXPECT_EQ(bar->GetFileTheme(), nullptr);
    EXPECT_EQ(bar->GetUIStyle(), DeepBlue);
    EXPECT_EQ(bar->GetButtonTop(), 2);
    EXPECT_EQ(bar->GetHeight(), 32);
}

}  // namespace
