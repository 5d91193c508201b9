// The skinned menus: the looks each style gives them, how an item measures,
// and the pixels of an item drawn selected, disabled, checked, as a line.
#include <gtest/gtest.h>

#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiMenu.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

// Drives the skinned menus through three routes: reading the look values a style sets, drawing
// single items into an off-screen bitmap, and really popping the menu up. For each test the
// fixture builds a form, a popup menu in BlueGlass and a 200 x 21 canvas. The drawing tests add
// items, call Draw and compare pixels at fixed places, so their numbers hold for BlueGlass and its
// bar width of 26. The tests that show the menu install a modal hook first, which looks at the
// menu while it is up and answers in the user's place.
class SkinMenu : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        form = new TForm(Application);
        popup = new TsuiPopupMenu(form);
        popup->SetUIStyle(BlueGlass);
        canvas.SetSize(200, 21);
    }
    void TearDown() override
    {
        // The popup and the items were created with the form as owner and go with it, so no test
        // deletes them itself.
        delete form;
        SkinTest::TearDown();
    }
    // The form owns the item while the menu's item list places it. A caption of "-" makes a
    // separator.
    TMenuItem* AddItem(TMenu* Menu, const String& Caption)
    {
        auto* item = new TMenuItem(form);
        item->SetCaption(Caption);
        Menu->GetItems()->Add(item);
        return item;
    }
    // The item drawn alone on a 200 x 21 row.
    void Draw(TMenuItem* Item, bool Selected)
    {
        // Fuchsia is none of the colours the tests expect, so a spot DrawItem leaves unpainted
        // fails its check, and nothing of an earlier Draw shows through.
        canvas.GetCanvas()->GetBrush()->SetColor(clFuchsia);
        canvas.GetCanvas()->FillRect(Rect(0, 0, 200, 21));
        popup->DrawItem(Item, canvas.GetCanvas(), Rect(0, 0, 200, 21), Selected);
    }
    COLORREF At(int x, int y) { return canvas.PixelAt(x, y); }
    // Text is smoothed: its strokes come near its colour, within Slack a channel.
    bool AnyPixel(int Left, int Top, int Right, int Bottom, COLORREF Colour, int Slack = 40)
    {
        // All three channels must be within Slack. With 40, black accepts channels from 0 to 40,
        // which the bar (206 and up) and the background (231) cannot reach. Right and Bottom are
        // exclusive, and an empty box finds nothing.
        auto near = [&](int a, int b) { return std::abs(a - b) <= Slack; };
        for (int y = Top; y < Bottom; ++y)
            for (int x = Left; x < Right; ++x) {
                const COLORREF c = At(x, y);
                if (near(GetRValue(c), GetRValue(Colour)) && near(GetGValue(c), GetGValue(Colour)) &&
                    near(GetBValue(c), GetBValue(Colour)))
                    return true;
            }
        return false;
    }
    TForm* form = nullptr;
    TsuiPopupMenu* popup = nullptr;
    TBitmap canvas;
};

// BlueGlass, stored as 0x00BBGGRR: bar CED3D6, background E7E7E7, selection EC5E5E.
constexpr COLORREF kBar = 0xCED3D6, kBack = 0xE7E7E7, kSelected = 0xEC5E5E, kLine = 0x848284;

TEST_F(SkinMenu, StylesGiveColoursAndMacOSKeepsItsRowHeights)
{
    struct Case {
        TsuiUIStyle style;
        int itemHeight, separatorHeight;
        TColor separator, bar, back, selectedBorder, selected, selectedFont, font;
    };
    // WinXP is the one row whose selection border differs from its fill and whose selected text
    // stays black, so a mix-up of those fields shows there.
    const Case cases[] = {
        {MacOS, 20, 12, clBlack, 0x000000, 0x000000, 0xC47339, 0xC47339, 0xFFFFFF, 0x000000},
        {WinXP, 21, 5, 0x848284, 0xCED3D6, 0xFFFFFF, 0xC66931, 0xEFD3C6, 0x000000, 0x000000},
        {BlueGlass, 21, 5, 0x848284, 0xCED3D6, 0xE7E7E7, 0xEC5E5E, 0xEC5E5E, 0xFFFFFF, 0x000000},
        // Without a loaded skin file the menu looks as DeepBlue does.
        {FromThemeFile, 21, 5, 0x848284, 0xCED3D6, 0xFFFFFF, 0xA04A44, 0xA04A44, 0xFFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        // A width no style uses: finding 26 afterwards proves that SetUIStyle sets the width again
        // instead of keeping what was there.
        popup->BarWidth = 3;
        popup->SetUIStyle(c.style);
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(popup->BarWidth, 26);
        EXPECT_EQ(popup->GetMenuItemHeight(), c.itemHeight);
        EXPECT_EQ(popup->GetSeparatorHeight(), c.separatorHeight);
        EXPECT_EQ(popup->SeparatorColor, c.separator);
        EXPECT_EQ(popup->BarColor, c.bar);
        EXPECT_EQ(popup->Color, c.back);
        EXPECT_EQ(popup->SelectedBorderColor, c.selectedBorder);
        EXPECT_EQ(popup->SelectedColor, c.selected);
        EXPECT_EQ(popup->SelectedFontColor, c.selectedFont);
        EXPECT_EQ(popup->FontColor, c.font);
    }
}

TEST_F(SkinMenu, MacOSIgnoresRowHeightsOnAPopupButNotOnAMainMenu)
{
    auto* main = new TsuiMainMenu(form);
    // Both menus are handled through their common base, so the same calls run on each. The
    // separator stays at 12 on both; only the item height tells them apart, which the checks after
    // the loop show.
    for (TsuiMenuLook* menu : {static_cast<TsuiMenuLook*>(popup), static_cast<TsuiMenuLook*>(main)}) {
        menu->SetUIStyle(MacOS);
        menu->SetMenuItemHeight(30);
        menu->SetSeparatorHeight(9);
        EXPECT_EQ(menu->GetSeparatorHeight(), 12);
    }
    EXPECT_EQ(popup->GetMenuItemHeight(), 20);
    EXPECT_EQ(main->GetMenuItemHeight(), 30);
    // The same popup takes both heights once it leaves MacOS. The style comes first because
    // setting it brings heights of its own.
    popup->SetUIStyle(WinXP);
    popup->SetMenuItemHeight(30);
    popup->SetSeparatorHeight(9);
    EXPECT_EQ(popup->GetMenuItemHeight(), 30);
    EXPECT_EQ(popup->GetSeparatorHeight(), 9);
    // Switching owner drawing off has no effect: the getter still answers true afterwards.
    popup->SetOwnerDraw(false);
    EXPECT_TRUE(popup->GetOwnerDraw());
}

TEST_F(SkinMenu, AnItemMeasuresItsCaptionShortcutAndBar)
{
    TMenuItem* open = AddItem(popup, "打开(&O)");
    open->ShortCut = ShortCut('O', TShiftState{ssCtrl});
    TMenuItem* line = AddItem(popup, "-");
    TCanvas* c = canvas.GetCanvas();
    int w = 0, h = 0;
    popup->MeasureItem(open, c, w, h);
    EXPECT_EQ(h, 21);
    // The ampersand only marks the access key and is not measured, hence "打开(O)". The widths are
    // taken on the canvas that was handed to MeasureItem. The bar's 26 and a fixed 40 are added to
    // the two texts.
    EXPECT_EQ(w, c->TextWidth("打开(O)") + c->TextWidth("Ctrl+O") + 26 + 40);
    popup->MeasureItem(line, c, w, h);
    EXPECT_EQ(h, 5);
}

TEST_F(SkinMenu, ItemsDrawTheirRowsInTheStylesColours)
{
    TMenuItem* item = AddItem(popup, "打开");
    struct Named {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    Draw(item, false);
    // The bar fills columns 0 to 25 and the background starts at 26. Row 1 lies above the text, so
    // no glyph can disturb the checks next to the boundary.
    for (const Named& p : {Named{"side bar", 5, 10, kBar}, Named{"bar's last column", 25, 1, kBar},
                           Named{"background", 26, 1, kBack}, Named{"far end", 199, 20, kBack}})
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
    // Black text from the bar's width + 4 on.
    EXPECT_FALSE(AnyPixel(0, 0, 30, 21, RGB(0, 0, 0)));
    // The text starts at 26 + 4 = 30, so the box begins exactly where the check before it ended.
    EXPECT_TRUE(AnyPixel(30, 4, 60, 21, RGB(0, 0, 0)));

    Draw(item, true);
    // A selected row is filled from corner to corner, the side bar included: (5, 10) was the bar's
    // colour a moment ago.
    for (const Named& p : {Named{"selection frame", 0, 0, kSelected}, Named{"selection frame", 199, 20, kSelected},
                           Named{"selection", 5, 10, kSelected}})
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
    EXPECT_TRUE(AnyPixel(30, 4, 60, 21, RGB(255, 255, 255)));

    // Disabled and selected: the plain row, the text grey.
    item->SetEnabled(false);
    Draw(item, true);
    EXPECT_EQ(At(5, 10), kBar);
    EXPECT_EQ(At(100, 1), kBack);
    // The narrow slack of 8 accepts only channels from 120 to 136. The next check rules out black
    // strokes, whose smoothed edges could also pass through such greys.
    EXPECT_TRUE(AnyPixel(30, 4, 60, 21, RGB(128, 128, 128), 8));
    EXPECT_FALSE(AnyPixel(30, 4, 60, 21, RGB(0, 0, 0)));

    TMenuItem* line = AddItem(popup, "-");
    Draw(line, false);
    // Row 2 is the middle of the 5 rows a separator measures, although the row given here is 21
    // high. The line runs from 26 + 4 = 30 to 197, leaving two columns free at the right.
    for (const Named& p : {Named{"bar", 5, 2, kBar}, Named{"before the line", 29, 2, kBack},
                           Named{"line start", 30, 2, kLine}, Named{"line end", 197, 2, kLine},
                           Named{"after the line", 198, 2, kBack}, Named{"below the line", 100, 3, kBack}})
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
}

// Read from the right (the owning form's reading order), the row is laid
// out from its right edge: the pixels of the table above, mirrored.
TEST_F(SkinMenu, ReadFromTheRightTheRowStartsAtItsRightEdge)
{
    TMenuItem* item = AddItem(popup, "打开");
    TMenuItem* line = AddItem(popup, "-");
    // Checked before and after the form changes: the popup follows its form's order at the time of
    // asking, even when the items were added earlier.
    EXPECT_FALSE(popup->IsRightToLeft());
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_TRUE(popup->IsRightToLeft());
    struct Named {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    Draw(item, false);
    // Column x of the left-to-right row becomes 199 - x: the bar's 5 turns into 194, its last
    // column 25 into 174, and the background's 26 into 173.
    for (const Named& p : {Named{"side bar", 194, 10, kBar}, Named{"bar's first column", 174, 1, kBar},
                           Named{"background", 173, 1, kBack}, Named{"far end", 0, 20, kBack}})
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
    // Black text ends the bar's width + 4 short of the right edge.
    EXPECT_FALSE(AnyPixel(170, 0, 200, 21, RGB(0, 0, 0)));
    // Columns 140 to 169 mirror 30 to 59. The check after it makes sure the caption has moved and
    // is not also drawn at the left.
    EXPECT_TRUE(AnyPixel(140, 4, 170, 21, RGB(0, 0, 0)));
    EXPECT_FALSE(AnyPixel(0, 0, 100, 21, RGB(0, 0, 0)));

    Draw(line, false);
    for (const Named& p : {Named{"bar", 194, 2, kBar}, Named{"before the line", 170, 2, kBack},
                           Named{"line end", 169, 2, kLine}, Named{"line start", 2, 2, kLine},
                           Named{"after the line", 1, 2, kBack}})
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;

    // The check mark at right - 20.
    item->SetChecked(true);
    Draw(item, false);
    // The picture is moved but not flipped: its stroke is still looked for at column 3, row 8,
    // counted from the picture's own left and top.
    EXPECT_EQ(At(180 + 3, 3 + 8), RGB(0, 0, 0));

    // A menu with its own reading order keeps it.
    popup->SetBiDiMode(bdLeftToRight);
    // The form still reads from the right here, so the answer can only come from the menu's own
    // setting.
    EXPECT_FALSE(popup->IsRightToLeft());
}

TEST_F(SkinMenu, ChecksShowTheMarkOrTheImageOnASelectionSquare)
{
    TMenuItem* item = AddItem(popup, "显示");
    item->SetChecked(true);
    // The mark's picture: black strokes on white, drawn at (4, 3); its
    // stroke starts at column 3, row 8 of the picture.
    Draw(item, false);
    EXPECT_EQ(At(4 + 3, 3 + 8), RGB(0, 0, 0));
    EXPECT_EQ(At(4, 3), kBar);   // white is the mark's transparent colour

    TCustomImageList images(16, 16);
    TBitmap red;
    red.SetSize(16, 16);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    // The bitmap holds no fuchsia, so masking removes nothing and the image is a solid red square.
    images.AddMasked(&red, clFuchsia);
    popup->Images = &images;
    item->ImageIndex = 0;
    Draw(item, false);
    // Drawn at (4, 3), the 16 x 16 image covers columns 4 to 19 and rows 3 to 18. The frame's
    // corners lie outside it at (2, 1) and (20, 19).
    EXPECT_EQ(At(2, 1), RGB(0, 0, 0));       // the square's frame
    EXPECT_EQ(At(20, 19), RGB(0, 0, 0));
    EXPECT_EQ(At(3, 2), kSelected);          // inside it, around the image
    EXPECT_EQ(At(4, 3), RGB(255, 0, 0));     // the image
    item->ImageIndex = 5;                    // past the list: the mark again
    Draw(item, false);
    EXPECT_EQ(At(4 + 3, 3 + 8), RGB(0, 0, 0));
    // The list is a local that dies with this test, while the popup lives until TearDown, so the
    // pointer must be cleared here.
    popup->Images = nullptr;
}

TEST_F(SkinMenu, TheDefaultItemIsBold)
{
    TMenuItem* item = AddItem(popup, "打开");
    item->Default = true;
    Draw(item, false);
    // DrawItem leaves its font on the canvas, which is what this reads. The second Draw uses the
    // same canvas and so also proves that bold is taken off again.
    EXPECT_TRUE(canvas.GetCanvas()->GetFont()->GetStyle().Contains(fsBold));
    item->Default = false;
    Draw(item, false);
    EXPECT_FALSE(canvas.GetCanvas()->GetFont()->GetStyle().Contains(fsBold));
}

TEST_F(SkinMenu, ItemsAddedLaterDrawSkinnedWhenTheMenuShows)
{
    TMenuItem* first = AddItem(popup, "一");
    // Only the items present now are hooked. The later one and its child are added afterwards and
    // start out not owner drawn.
    popup->HookItems();
    TMenuItem* later = AddItem(popup, "二");
    auto* sub = new TMenuItem(form);
    sub->SetCaption("三");
    later->Add(sub);
    EXPECT_FALSE(later->IsOwnerDrawn());
    bool asked = false;
    // The hook notes that a menu loop was reached and answers with the first item's command, as if
    // it had been picked.
    SetModalHook([&](const TModalLoopInfo& info) {
        asked = info.Kind == "menu";
        return static_cast<int>(first->GetCommand());
    });
    popup->Popup(10, 10);
    // The hook refers to this test's locals and must not outlive them.
    SetModalHook(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(later->IsOwnerDrawn());
    EXPECT_TRUE(sub->IsOwnerDrawn());
}

// A flat menu frames the window it shows in: black, white inside it, and the
// style's form background (BlueGlass: E7E7E7) on the top and bottom rows and
// the right column; without FlatMenu the window keeps its own raised edge.
TEST_F(SkinMenu, AFlatMenuFramesItsWindow)
{
    TMenuItem* first = AddItem(popup, "一号工程");
    AddItem(popup, "-");
    AddItem(popup, "东滩剖面");
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), edge = RGB(0xE7, 0xE7, 0xE7);
    struct Spot {
        int x, y;   // from the window's left and top; negative: from its right and bottom
        COLORREF flat;
    };
    // The left side has no background column: black is at column 0 there, but one pixel further in
    // on the other three sides.
    const Spot spots[] = {
        {5, 0, edge},   {-1, 5, edge},  {5, -1, edge},  {0, 5, black},  {5, 1, black},
        {-2, 5, black}, {5, -2, black}, {1, 5, white},  {5, 2, white},  {-3, 5, white},
    };
    for (const bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat" : "raised");
        popup->FlatMenu = flat;
        std::vector<COLORREF> seen;
        SetModalHook([&](const TModalLoopInfo& info) {
            // Paints what is still pending, so the desktop pixels read next show the finished
            // frame.
            UpdateWindow(info.Window);
            RECT r;
            GetWindowRect(info.Window, &r);
            // A window rectangle's right and bottom are exclusive, so -1 gives the last column or
            // row.
            for (const Spot& s : spots)
                seen.push_back(GetDesktopPixel(s.x >= 0 ? r.left + s.x : r.right + s.x,
                                               s.y >= 0 ? r.top + s.y : r.bottom + s.y));
            return static_cast<int>(first->GetCommand());
        });
        popup->Popup(10, 10);
        SetModalHook(nullptr);
        // Stops here if the hook never ran, since the loop indexes both lists with the same k.
        ASSERT_EQ(seen.size(), std::size(spots));
        for (size_t k = 0; k < seen.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "spot " << k);
            if (flat) {
                EXPECT_EQ(seen[k], spots[k].flat);
            } else if (spots[k].flat != white) {
                // Spots that are white in the flat frame are not compared for the raised edge; the
                // other seven must differ.
                EXPECT_NE(seen[k], spots[k].flat);
            }
        }
    }
}

TEST_F(SkinMenu, AThemeFreedElsewhereLeavesTheMenuDeepBlue)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("m.skn"),
                                skinfile::Write({{"MenuBackgroundColor", skinfile::Integer, skinfile::IntData(0x123456)}}));
    // The theme belongs to a second form, so it can be freed while both menus still refer to it.
    auto* other = new TForm(Application);
    auto* theme = new TsuiFileTheme(other);
    theme->SetThemeFile(dir.File("m.skn"));
    auto* main = new TsuiMainMenu(form);
    for (TsuiMenuLook* menu : {static_cast<TsuiMenuLook*>(popup), static_cast<TsuiMenuLook*>(main)}) {
        menu->SetFileTheme(theme);
        menu->SetUIStyle(FromThemeFile);
        EXPECT_EQ(menu->Color, static_cast<TColor>(0x123456));
        // What the file lacks is DeepBlue's, never -1.
        EXPECT_EQ(menu->SelectedColor, static_cast<TColor>(0xA04A44));
    }
    // Each menu has to drop its pointer and change style by itself: nothing is called on them
    // between this and the checks.
    delete other;
    for (TsuiMenuLook* menu : {static_cast<TsuiMenuLook*>(popup), static_cast<TsuiMenuLook*>(main)}) {
        EXPECT_EQ(menu->GetFileTheme(), nullptr);
        EXPECT_EQ(menu->GetUIStyle(), DeepBlue);
        // White is DeepBlue's background, so the file's 0x123456 is gone from the look as well as
        // the pointer.
        EXPECT_EQ(menu->Color, static_cast<TColor>(0xFFFFFF));
    }
}

}  // namespace
