// The check list as the export settings place it: its pixels without and
// with a visual style, toggling by mouse and key, and its items with their
// flags through saving, loading and copying.
#include <gtest/gtest.h>

#include "platform/classes/Streams.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzChkLst.h"

namespace {

using testsupport::Threw;
using testsupport::WhatThrew;

class RzCheckListTest : public ListControlsTest {
protected:
    void SetUp() override
    {
        ListControlsTest::SetUp();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 200);
        list = new TRzCheckList(form);
        list->SetParent(form);
        list->SetBounds(0, 0, 360, 120);
        list->SetColumns(3);
        list->SetItemHeight(17);
        list->SetFrameVisible(true);
        list->SetHighlightColor(clHotLight);
        for (const char* text : {"累距", "高程", "点类型"}) list->GetItems()->Add(text);
        list->SetItemChecked(0, true);
        list->SetItemChecked(2, true);
        list->SetItemEnabled(2, false);
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete form;
        ListControlsTest::TearDown();
    }
    COLORREF Pixel(int x, int y) { return GetScreenPixel(form->GetHandle(), x, y); }
    // Where item i's check box is drawn: the item starts inside the two-pixel
    // border, the glyph 4 pixels in and (17 - 13) / 2 down.
    static TPoint Glyph(int i) { return Point(2 + 4, 2 + 17 * i + 2); }
    TForm* form = nullptr;
    TRzCheckList* list = nullptr;
};

TEST_F(RzCheckListTest, FlatCheckBoxesWithoutAVisualStyle)
{
    EXPECT_EQ(list->GetItemHeight(), 17);
    EXPECT_EQ(list->GetItemIndent(), 21);
    const COLORREF mark = ColorToRGB(clHotLight), frame = ColorToRGB(clBtnShadow), fill = ColorToRGB(clWindow);
    const COLORREF disabledFill = ColorToRGB(clBtnFace), disabledMark = ColorToRGB(clBtnShadow);
    // The mark: seven columns x = inner left + 2 + i, each three rows from
    // inner top + 4, 5, 6, 5, 4, 3, 2; the inner box starts one pixel in.
    const int tops[7] = {4, 5, 6, 5, 4, 3, 2};
    struct Box {
        int item;
        COLORREF fill, mark;
        bool checked;
    };
    for (Box b : {Box{0, fill, mark, true}, Box{1, fill, mark, false}, Box{2, disabledFill, disabledMark, true}}) {
        const TPoint g = Glyph(b.item);
        EXPECT_EQ(Pixel(g.x, g.y), frame) << b.item;
        EXPECT_EQ(Pixel(g.x + 12, g.y + 12), frame) << b.item;
        for (int i = 0; i < 7; ++i) {
            const int x = g.x + 1 + 2 + i, y = g.y + 1 + tops[i];
            EXPECT_EQ(Pixel(x, y - 1), b.fill) << b.item << " column " << i;
            EXPECT_EQ(Pixel(x, y), b.checked ? b.mark : b.fill) << b.item << " column " << i;
            EXPECT_EQ(Pixel(x, y + 2), b.checked ? b.mark : b.fill) << b.item << " column " << i;
            EXPECT_EQ(Pixel(x, y + 3), b.fill) << b.item << " column " << i;
        }
    }
    // The frame: the list's colour twice round, then one ring of FrameColor.
    EXPECT_EQ(Pixel(0, 60), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(1, 60), fill);
    EXPECT_EQ(Pixel(359, 60), ColorToRGB(clBtnShadow));
    // The states read back.
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_FALSE(list->GetItemChecked(1));
    EXPECT_TRUE(list->GetItemChecked(2));
    EXPECT_FALSE(list->GetItemEnabled(2));
}

// The check boxes of one kind are drawn once and kept: a colour, focus or
// state that changes draws them anew, never the kept picture.
TEST_F(RzCheckListTest, MarksFollowTheirColoursFocusAndStates)
{
    const TPoint g = Glyph(0);
    // Column 0 of the mark: its first pixel three rows down from inner top + 4.
    auto markPixel = [&](int item) { return Pixel(g.x + 1 + 2, Glyph(item).y + 1 + 4); };
    auto fillPixel = [&](int item) { return Pixel(g.x + 1 + 2, Glyph(item).y + 2); };
    EXPECT_EQ(markPixel(0), ColorToRGB(clHotLight));
    list->SetHighlightColor(clRed);
    list->Repaint();
    EXPECT_EQ(markPixel(0), ColorToRGB(clRed));
    // The box fills with ItemFocusColor while the list has the focus.
    auto* other = new TRzCheckList(form);
    other->SetParent(form);
    other->SetBounds(0, 150, 100, 40);
    list->SetItemFillColor(clYellow);
    list->SetItemFocusColor(clAqua);
    list->SetFocus();
    ProcessPendingMessages();
    list->Repaint();
    EXPECT_EQ(fillPixel(1), ColorToRGB(clAqua));
    other->SetFocus();
    ProcessPendingMessages();
    list->Repaint();
    EXPECT_EQ(fillPixel(1), ColorToRGB(clYellow));
    list->SetItemChecked(1, true);
    ProcessPendingMessages();
    EXPECT_EQ(markPixel(1), ColorToRGB(clRed));
    // A system colour is followed when the scheme changes it.
    list->SetHighlightColor(clHotLight);
    list->Repaint();
    const int index = COLOR_HOTLIGHT;
    const COLORREF green = RGB(0, 128, 0);
    SetSysColors(1, &index, &green);
    list->Repaint();
    EXPECT_EQ(markPixel(0), RGB(0, 128, 0));
}

// A list scrolled a row at a time shows what a full repaint shows: rows,
// marks and the frame.
TEST_F(RzCheckListTest, AScrolledListShowsWhatAFullRepaintShows)
{
    list->SetColumns(0);
    for (int i = 3; i < 40; ++i) {
        list->GetItems()->Add("剖面字段" + std::to_string(i));
        list->SetItemState(i, static_cast<TCheckBoxState>(i % 3));
        list->SetItemEnabled(i, i % 4 != 0);
    }
    list->SetItemIndex(5);
    ProcessPendingMessages();
    auto shown = [&] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 360; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    for (int top : {1, 2, 5, 4, 20}) {
        SCOPED_TRACE(top);
        list->SetTopIndex(top);
        list->Update();
        const std::vector<COLORREF> scrolled = shown();
        list->Repaint();
        const std::vector<COLORREF> full = shown();
        int differ = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (full[i] != scrolled[i] && differ++ < 5)
                ADD_FAILURE() << "pixel " << i % 360 << "," << i / 360 << " scrolled " << std::hex << scrolled[i]
                              << " full " << full[i];
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(RzCheckListTest, AVisualStyleDrawsTheButtonClassCheckBox)
{
    SetThemeProviderState(TThemeProviderState::Blue);
    list->Repaint();
    struct Box {
        int item, state;   // the style's check box states: 5 checked, 1 unchecked, 8 checked disabled
    };
    for (Box b : {Box{0, 5}, Box{1, 1}, Box{2, 8}}) {
        TBitmap want;
        want.SetSize(13, 13);
        want.GetCanvas()->GetBrush()->SetColor(list->GetColor());
        want.GetCanvas()->FillRect(Rect(0, 0, 13, 13));
        HTHEME theme = ThemeProvider::OpenThemeData(list->GetHandle(), L"Button");
        ASSERT_NE(theme, nullptr);
        const RECT r = Rect(0, 0, 13, 13);
        ThemeProvider::DrawThemeBackground(theme, want.GetCanvas()->GetHandle(), 3, b.state, &r, nullptr);
        ThemeProvider::CloseThemeData(theme);
        const TPoint g = Glyph(b.item);
        int differ = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                if (Pixel(g.x + x, g.y + y) != want.PixelAt(x, y)) ++differ;
        EXPECT_EQ(differ, 0) << b.item;
    }
}

TEST_F(RzCheckListTest, ARealClickOnTheBoxTogglesAndOnTheTextOnlySelects)
{
    int changes = 0;
    list->OnChange = [&](TObject*, int, TCheckBoxState) { ++changes; };
    POINT box{Glyph(1).x + 6, Glyph(1).y + 6};
    ClientToScreen(list->GetHandle(), &box);
    Input::Click(TInputButton::Left, box);
    ProcessPendingMessages();
    EXPECT_TRUE(list->GetItemChecked(1));
    EXPECT_EQ(list->GetItemIndex(), 1);
    POINT text{60, Glyph(1).y + 6};
    ClientToScreen(list->GetHandle(), &text);
    Input::Click(TInputButton::Left, text);
    ProcessPendingMessages();
    EXPECT_TRUE(list->GetItemChecked(1));
    EXPECT_EQ(changes, 1);
    list->ToggleOnItemClick = true;
    Input::Click(TInputButton::Left, text);
    ProcessPendingMessages();
    EXPECT_FALSE(list->GetItemChecked(1));
    // A disabled item keeps its state; the space bar toggles the current item.
    POINT disabled{Glyph(2).x + 6, Glyph(2).y + 6};
    ClientToScreen(list->GetHandle(), &disabled);
    Input::Click(TInputButton::Left, disabled);
    ProcessPendingMessages();
    EXPECT_TRUE(list->GetItemChecked(2));
    list->SetItemIndex(0);
    list->SetFocus();
    Input::KeyPress(VK_SPACE);
    ProcessPendingMessages();
    EXPECT_FALSE(list->GetItemChecked(0));
    EXPECT_EQ(list->GetSearchText(), "");
}

// Read from the right, each item's check box stands at its right edge as it
// stands at the left edge read from the left, and a click there toggles it.
TEST_F(RzCheckListTest, ReadFromTheRightTheCheckBoxesStandAtTheRightEdge)
{
    // Item rectangles and the glyph helper share the list's client coordinates
    // (the list draws its own frame), which are the form's here.
    const TRect row = list->ItemRect(0);
    const TPoint left = Glyph(0);
    ASSERT_EQ(left.x, row.left + 4);
    const int mirroredX = row.right - 4 - 13;
    std::vector<COLORREF> leftToRight;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) leftToRight.push_back(Pixel(left.x + x, left.y + y));
    list->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    std::vector<COLORREF> rightToLeft;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) rightToLeft.push_back(Pixel(mirroredX + x, left.y + y));
    EXPECT_EQ(rightToLeft, leftToRight);
    // Where the box was is the list's colour now.
    EXPECT_EQ(Pixel(left.x, left.y), ColorToRGB(clWindow));

    int changes = 0;
    list->OnChange = [&](TObject*, int, TCheckBoxState) { ++changes; };
    POINT was{Glyph(1).x + 6, Glyph(1).y + 6};
    ClientToScreen(list->GetHandle(), &was);
    Input::Click(TInputButton::Left, was);
    ProcessPendingMessages();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(list->GetItemChecked(1));
    POINT box{mirroredX + 6, Glyph(1).y + 6};
    ClientToScreen(list->GetHandle(), &box);
    Input::Click(TInputButton::Left, box);
    ProcessPendingMessages();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list->GetItemChecked(1));
}

TEST_F(RzCheckListTest, ToggleCyclesAndARefusingHandler)
{
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> cycle;
    };
    const Case cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}},
                          {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}}};
    for (const Case& c : cases) {
        list->SetAllowGrayed(c.allowGrayed);
        list->SetItemState(1, cbUnchecked);
        list->SetItemIndex(1);
        for (TCheckBoxState want : c.cycle) {
            list->ToggleItemState();
            EXPECT_EQ(list->GetItemState(1), want) << c.allowGrayed;
        }
    }
    std::vector<int> changed;
    list->OnChanging = [](TObject*, int, TCheckBoxState, bool& allow) { allow = false; };
    list->OnChange = [&](TObject*, int i, TCheckBoxState) { changed.push_back(i); };
    const TCheckBoxState before = list->GetItemState(1);
    list->ToggleItemState();
    EXPECT_EQ(list->GetItemState(1), before);
    EXPECT_TRUE(changed.empty());
    // Group headers cannot be toggled.
    list->GetItems()->Add("//分组");
    list->OnChanging = nullptr;
    list->SetItemIndex(3);
    list->ToggleItemState();
    EXPECT_EQ(list->GetItemState(3), cbUnchecked);
}

TEST_F(RzCheckListTest, ChangingAStateInvalidatesOnlyItsBox)
{
    list->Repaint();
    ProcessPendingMessages();
    list->SetItemChecked(1, true);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(list->GetHandle(), &dirty, false));
    EXPECT_EQ(TRect(dirty), Rect(2, 19 + 2, 2 + 13 + 4, 19 + 17 - 2));
    EXPECT_EQ(TRect(dirty), list->CheckRect(1));
}

TEST_F(RzCheckListTest, SavesAndLoadsTheFlagsByteForByte)
{
    list->Clear();
    list->GetItems()->Add("起点 A");
    list->GetItems()->Add("终点");
    list->SetItemChecked(0, true);
    list->SetItemEnabled(0, false);
    TMemoryStream s;
    list->GetItems()->SaveToStream(&s);
    const std::string want = "&0 1 起点 A\r\n&1 0 终点\r\n";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize())), want);
    list->Clear();
    list->GetItems()->Add("旧");
    s.SetPosition(0);
    list->GetItems()->LoadFromStream(&s);
    ASSERT_EQ(list->GetItems()->GetCount(), 2);
    EXPECT_EQ(list->GetItems()->Get(0), "起点 A");
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_FALSE(list->GetItemEnabled(0));
    EXPECT_EQ(list->GetItems()->Get(1), "终点");
    EXPECT_TRUE(list->GetItemEnabled(1));
    EXPECT_EQ(list->GetItemState(1), cbUnchecked);
}

TEST_F(RzCheckListTest, AddStringsParsesOnlyLinesOfTheSavedForm)
{
    list->Clear();
    list->GetItems()->Add("先有");
    TStringList source;
    struct Line {
        const char* line;
        const char* text;
        TCheckBoxState state;
        bool enabled;
    };
    const Line lines[] = {
        {"&1 2 灰", "灰", cbGrayed, true},
        {"&0 1 停用", "停用", cbChecked, false},
        {"&2 1 x", "&2 1 x", cbUnchecked, true},   // enabled digit not 0 or 1
        {"&1 3 x", "&1 3 x", cbUnchecked, true},   // state beyond grayed
        {"&1 1", "&1 1", cbUnchecked, true},       // too short
        {"&1-1 x", "&1-1 x", cbUnchecked, true},   // no blank
        {"普通", "普通", cbUnchecked, true},
    };
    for (const Line& l : lines) source.Add(l.line);
    list->GetItems()->AddStrings(&source);
    ASSERT_EQ(list->GetItems()->GetCount(), 8);
    for (size_t i = 0; i < std::size(lines); ++i) {
        const int at = static_cast<int>(i) + 1;   // after the item that was there
        EXPECT_EQ(list->GetItems()->Get(at), lines[i].text) << lines[i].line;
        EXPECT_EQ(list->GetItemState(at), lines[i].state) << lines[i].line;
        EXPECT_EQ(list->GetItemEnabled(at), lines[i].enabled) << lines[i].line;
    }
    EXPECT_EQ(list->GetItemState(0), cbUnchecked);

    // From another check list the flags come along.
    TRzCheckList other(nullptr);
    other.GetItems()->AddStrings(list->GetItems());
    EXPECT_EQ(other.GetItemState(1), cbGrayed);
    EXPECT_FALSE(other.GetItemEnabled(2));
}

TEST_F(RzCheckListTest, LongWideTextsReadBackWhole)
{
    String longText;
    while (longText.size() < 9000) longText += "剖面数据";
    list->GetItems()->Add(longText);
    EXPECT_EQ(list->GetItems()->Get(3), longText);
    EXPECT_EQ(WhatThrew([&] { list->GetItems()->Get(4); }), Threw<EStringListError>("List index out of bounds (4)"));
    EXPECT_EQ(WhatThrew([&] { list->GetItemState(4); }), Threw<EStringListError>("List index out of bounds (4)"));
}

TEST_F(RzCheckListTest, MovesExchangesAndReplacementsKeepTheFlags)
{
    list->SetItemIndex(1);
    list->GetItems()->Put(0, "累距（米）");
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_EQ(list->GetItemIndex(), 1);
    list->GetItems()->Move(2, 0);
    EXPECT_EQ(list->GetItems()->Get(0), "点类型");
    EXPECT_FALSE(list->GetItemEnabled(0));
    list->GetItems()->Exchange(0, 2);
    EXPECT_EQ(list->GetItems()->Get(2), "点类型");
    EXPECT_FALSE(list->GetItemEnabled(2));
    EXPECT_TRUE(list->GetItemEnabled(0));
    list->GetItems()->Delete(1);
    EXPECT_EQ(list->GetItems()->GetCount(), 2);
    EXPECT_FALSE(list->GetItemEnabled(1));
    // Disabling and enabling the control enables every item again.
    list->SetEnabled(false);
    list->SetEnabled(true);
    EXPECT_TRUE(list->GetItemEnabled(1));
}

// The items stand indented by the check box: switching to glyphs of another
// width moves the widest item's extent by as much, and back.
TEST_F(RzCheckListTest, TheHorizontalExtentFollowsTheGlyphWidth)
{
    list->SetHorzScrollBar(true);
    const int plain = list->GetHorzExtent();
    ASSERT_GT(plain, 13 + 8);
    TBitmap glyphs;
    glyphs.SetSize(6 * 20, 20);
    list->SetCustomGlyphs(&glyphs);
    ASSERT_TRUE(list->GetUseCustomGlyphs());
    EXPECT_EQ(list->GetHorzExtent(), plain + 20 - 13);
    list->SetUseCustomGlyphs(false);
    EXPECT_EQ(list->GetHorzExtent(), plain);
}

}  // namespace
