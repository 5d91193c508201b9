// The push button: glyph and caption layout, glyph cells and their state
// images, the shared glyph lists, per-state colours, and the two drop-down
// kinds with their menu.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/Menus.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

// A glyph of cells side by side, each a coloured square on the transparent
// olive; the first cell black, the second white with a grey centre.
std::unique_ptr<TBitmap> CellStrip(int cells, int size)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(cells * size, size);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clOlive);
    c->FillRect(TRect{0, 0, cells * size, size});
    const TColor colours[] = {clBlack, clWhite, clRed, clBlue};
    for (int i = 0; i < cells; ++i) {
        c->GetBrush()->SetColor(colours[i % 4]);
        c->FillRect(TRect{i * size + 2, 2, i * size + size - 2, size - 2});
    }
    if (cells > 1) {
        c->GetBrush()->SetColor(static_cast<TColor>(0x808080));
        c->FillRect(TRect{size + 6, 6, size + size - 6, size - 6});
    }
    return b;
}

class ButtonTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        form = ShowForm();
        button = new TcxButton(form);
        button->SetParent(form);
        button->SetBounds(20, 20, 100, 30);
        button->SetText("OK");
        ProcessPendingMessages();
    }
    // The caption's measured size in the button's font.
    TSize CaptionSize(const String& text)
    {
        TBitmap b;
        b.SetSize(1, 1);
        b.GetCanvas()->SetFont(button->GetFont());
        TRect r{0, 0, 1000, 0};
        ::DrawText(b.GetCanvas()->GetHandle(), text, &r, DT_CALCRECT);
        return TSize{r.right - r.left, r.bottom - r.top};
    }
    void LayOut(TcxButtonGlyph& g, const TRect& client, const String& caption, TButtonLayout layout, int margin,
                int spacing, TPoint& glyph, TRect& text, TPoint offset = TPoint{0, 0})
    {
        TBitmap b;
        b.SetSize(1, 1);
        b.GetCanvas()->SetFont(button->GetFont());
        TcxCanvas canvas(b.GetCanvas());
        g.CalcButtonLayout(client, offset, caption, layout, margin, spacing, glyph, text, 0, false, &canvas);
    }
    TForm* form = nullptr;
    TcxButton* button = nullptr;
};

// Margin and spacing of -1 share what the glyph and caption leave of the
// client length; a fixed one keeps its value; the glyph is centred across.
TEST_F(ButtonTest, GlyphAndCaptionAreLaidOutByMarginAndSpacing)
{
    TcxButtonGlyph g;
    auto strip = CellStrip(1, 16);
    g.SetGlyph(strip.get());
    const TSize text = CaptionSize("OK");
    const int w = text.cx;
    // Widths chosen so that an even share is 14 pixels.
    const int W = 16 + w + 3 * 14, H = 30;
    struct Case {
        TButtonLayout layout;
        int margin, spacing;
        int glyphX, textX;
    };
    const Case cases[] = {
        {blGlyphLeft, -1, -1, 14, 44},
        {blGlyphRight, -1, -1, W - 14 - 16, 14},
        {blGlyphLeft, 5, 4, 5, 25},
        {blGlyphLeft, -1, 4, (W - 16 - 4 - w) / 2, (W - 16 - 4 - w) / 2 + 20},
        {blGlyphLeft, 2, -1, 2, 2 + 16 + (W - 2 - 16 - w) / 2},
        {blGlyphRight, 3, 4, W - 3 - 16, W - 3 - 16 - 4 - w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " margin " << c.margin << " spacing " << c.spacing);
        TPoint glyph;
        TRect bounds;
        LayOut(g, TRect{10, 5, 10 + W, 5 + H}, "OK", c.layout, c.margin, c.spacing, glyph, bounds);
        EXPECT_EQ(glyph.x, 10 + c.glyphX);
        EXPECT_EQ(glyph.y, 5 + (H - 16) / 2);
        EXPECT_EQ(bounds.left, 10 + c.textX);
        EXPECT_EQ(bounds.right - bounds.left, w);
        EXPECT_EQ(bounds.top, 5 + (H - text.cy - 1) / 2);
    }
    // Above and below: the same rules down the height, centred across.
    const int tallH = 16 + text.cy + 3 * 10;
    TPoint glyph;
    TRect bounds;
    LayOut(g, TRect{0, 0, 80, tallH}, "OK", blGlyphTop, -1, -1, glyph, bounds);
    EXPECT_EQ(glyph.x, (80 - 16) / 2);
    EXPECT_EQ(glyph.y, 10);
    EXPECT_EQ(bounds.top, 36);
    EXPECT_EQ(bounds.left, (80 - w) / 2);
    LayOut(g, TRect{0, 0, 80, tallH}, "OK", blGlyphBottom, -1, -1, glyph, bounds);
    EXPECT_EQ(glyph.y, tallH - 10 - 16);
    EXPECT_EQ(bounds.top, 10);
    // Without a caption there is nothing to space from: the glyph is centred.
    LayOut(g, TRect{0, 0, 100, 30}, "", blGlyphLeft, -1, 4, glyph, bounds);
    EXPECT_EQ(glyph.x, (100 - 16) / 2);
    // A pressed button moves both by the painter's shift.
    LayOut(g, TRect{0, 0, W, H}, "OK", blGlyphLeft, -1, -1, glyph, bounds, TPoint{1, 1});
    EXPECT_EQ(glyph.x, 15);
    EXPECT_EQ(bounds.left, 45);
    // Without a glyph the caption keeps one pixel left and two right of room.
    TcxButtonGlyph bare;
    LayOut(bare, TRect{0, 0, 100, 30}, "OK", blGlyphLeft, -1, 4, glyph, bounds);
    EXPECT_EQ(bounds.left, (100 - (w + 3)) / 2);
}

TEST_F(ButtonTest, ABitmapOfSquareCellsSetsTheNumberOfGlyphs)
{
    struct Case {
        int width, height, before, after;
    };
    const Case cases[] = {
        {64, 16, 1, 4}, {48, 16, 1, 3}, {32, 16, 1, 2}, {16, 16, 3, 1},
        {80, 16, 2, 1},   // five cells are more than a glyph has
        {50, 16, 2, 2},   // not whole cells: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        button->SetNumGlyphs(c.before);
        TBitmap b;
        b.SetSize(c.width, c.height);
        button->SetGlyph(&b);
        EXPECT_EQ(button->GetNumGlyphs(), c.after);
    }
    button->SetNumGlyphs(5);
    EXPECT_EQ(button->GetNumGlyphs(), 4);
    button->SetNumGlyphs(0);
    EXPECT_EQ(button->GetNumGlyphs(), 4);
    button->SetMargin(-2);
    EXPECT_EQ(button->GetMargin(), -1);
    button->SetMargin(3);
    EXPECT_EQ(button->GetMargin(), 3);
}

// Which cell each state shows and how a disabled look is made.
TEST_F(ButtonTest, EachStateShowsItsCell)
{
    struct Case {
        int cells;
        TcxButtonState state;
        int sameImageAs;   // the state whose image it shares, or -1
    };
    const Case cases[] = {
        {1, cxbsPressed, cxbsNormal}, {2, cxbsPressed, cxbsNormal}, {3, cxbsPressed, -1},
        {4, cxbsHot, cxbsNormal},     {4, cxbsDefault, cxbsNormal}, {2, cxbsDisabled, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells, state " << c.state);
        TcxButtonGlyph g;
        auto strip = CellStrip(c.cells, 16);
        g.SetGlyph(strip.get());
        ASSERT_EQ(g.GetNumGlyphs(), c.cells);
        const int index = g.CreateStateImage(c.state);
        ASSERT_GE(index, 0);
        EXPECT_EQ(g.CreateStateImage(c.state), index);   // built once
        if (c.sameImageAs >= 0) {
            EXPECT_EQ(index, g.CreateStateImage(static_cast<TcxButtonState>(c.sameImageAs)));
        }
        else {
            EXPECT_NE(index, g.CreateStateImage(cxbsNormal));
        }
    }
}

// Draws image Index of the glyph's list on a green square and reads it back.
class GlyphPicture {
public:
    GlyphPicture(TcxButtonGlyph& g, TcxButtonState state)
    {
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(16, 16);
        bitmap.GetCanvas()->GetBrush()->SetColor(clLime);
        bitmap.GetCanvas()->FillRect(TRect{0, 0, 16, 16});
        const int index = g.CreateStateImage(state);
        ImageList_DrawEx(g.GetGlyphList()->GetHandle(), index, bitmap.GetCanvas()->GetHandle(), 0, 0, 0, 0,
                         CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    }
    COLORREF At(int x, int y) { return bitmap.PixelAt(x, y) & 0xFFFFFF; }
    TBitmap bitmap;
};

TEST_F(ButtonTest, DisabledGlyphsAreDrawnInTheSystemColours)
{
    const COLORREF lime = RGB(0, 255, 0);
    // Its own disabled cell: white becomes the highlight, grey the shadow, the
    // transparent olive shows what lies beneath.
    TcxButtonGlyph two;
    auto strip = CellStrip(2, 16);
    two.SetGlyph(strip.get());
    GlyphPicture own(two, cxbsDisabled);
    EXPECT_EQ(own.At(0, 0), lime);
    EXPECT_EQ(own.At(3, 3), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(own.At(8, 8), ColorToRGB(clBtnShadow));
    GlyphPicture up(two, cxbsNormal);
    EXPECT_EQ(up.At(0, 0), lime);
    EXPECT_EQ(up.At(8, 8), RGB(0, 0, 0));
    // One cell: the shape embossed, shadow in place and highlight one pixel
    // down and right of it; the rest is transparent.
    TcxButtonGlyph one;
    auto single = CellStrip(1, 16);
    one.SetGlyph(single.get());
    GlyphPicture embossed(one, cxbsDisabled);
    EXPECT_EQ(embossed.At(0, 0), lime);
    EXPECT_EQ(embossed.At(2, 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(embossed.At(13, 13), ColorToRGB(clBtnShadow));
    EXPECT_EQ(embossed.At(14, 14), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(embossed.At(14, 1), lime);
}

// Glyphs of one size share one image list; a freed image's slot is taken
// again; the cache goes with its last list.
TEST_F(ButtonTest, GlyphListsAreSharedAndFreedWithTheirLastImage)
{
    EXPECT_EQ(cxGlyphCache(), nullptr);
    {
        TcxButtonGlyph a, b, c;
        auto strip16 = CellStrip(1, 16);
        auto strip12 = CellStrip(1, 12);
        a.SetGlyph(strip16.get());
        b.SetGlyph(strip16.get());
        c.SetGlyph(strip12.get());
        const int ia = a.CreateStateImage(cxbsNormal);
        const int ib = b.CreateStateImage(cxbsNormal);
        c.CreateStateImage(cxbsNormal);
        ASSERT_NE(cxGlyphCache(), nullptr);
        EXPECT_EQ(cxGlyphCache()->GetListCount(), 2);
        EXPECT_EQ(a.GetGlyphList(), b.GetGlyphList());
        EXPECT_NE(a.GetGlyphList(), c.GetGlyphList());
        EXPECT_NE(ia, ib);
        TcxGlyphList* shared = a.GetGlyphList();
        a.SetGlyph(strip16.get());   // a new bitmap drops a's images
        EXPECT_EQ(shared->GetUsedCount(), 1);
        EXPECT_EQ(a.CreateStateImage(cxbsNormal), ia);   // the freed slot again
        EXPECT_EQ(shared->GetCount(), 2);
        GlyphPicture again(a, cxbsNormal);
        EXPECT_EQ(again.At(8, 8), RGB(0, 0, 0));
    }
    EXPECT_EQ(cxGlyphCache(), nullptr);
}

// Each state is drawn in its own colour when one is given; clNone or
// clDefault forgets it. The handler of the drawing sees the state.
TEST_F(ButtonTest, StatesAreDrawnInTheirAssignedColours)
{
    TcxButtonColors* colors = button->GetColors();
    colors->SetColor(cxbsNormal, clRed);
    colors->SetColor(cxbsDisabled, clBlue);
    EXPECT_TRUE(colors->IsColorStored(cxbsNormal));
    std::vector<TcxButtonState> drawn;
    button->OnGetDrawParams = [&](TcxCustomButton*, TcxButtonState state, TColor&, TFont*) { drawn.push_back(state); };
    form->Repaint();
    ProcessPendingMessages();
    HWND w = form->GetHandle();
    EXPECT_EQ(GetScreenPixel(w, 20 + 50, 20 + 4), RGB(255, 0, 0));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), cxbsNormal);
    button->SetEnabled(false);
    form->Repaint();
    ProcessPendingMessages();
    EXPECT_EQ(drawn.back(), cxbsDisabled);
    EXPECT_EQ(GetScreenPixel(w, 20 + 50, 20 + 4), RGB(0, 0, 255));
    colors->SetColor(cxbsDisabled, clNone);
    EXPECT_FALSE(colors->IsColorStored(cxbsDisabled));
    EXPECT_EQ(colors->GetColor(cxbsDisabled), clDefault);
    // A handler's colour wins for that drawing.
    button->SetEnabled(true);
    button->OnGetDrawParams = [](TcxCustomButton*, TcxButtonState, TColor& color, TFont*) { color = clLime; };
    form->Repaint();
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(w, 20 + 50, 20 + 4), RGB(0, 255, 0));
}

TEST_F(ButtonTest, TheDrawStateFollowsPressFocusAndDefault)
{
    EXPECT_EQ(button->GetDrawState(), cxbsNormal);
    button->SetDefault(true);
    ProcessPendingMessages();
    EXPECT_EQ(button->GetDrawState(), cxbsDefault);
    Input::MouseDown(TInputButton::Left, Point(100 + 20 + 10, 100 + 20 + 10));
    ProcessPendingMessages();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->GetDrawState(), cxbsPressed);
    Input::MouseUp(TInputButton::Left, Point(100 + 20 + 10, 100 + 20 + 10));
    ProcessPendingMessages();
    EXPECT_EQ(button->GetDrawState(), button->IsHot() ? cxbsHot : cxbsDefault);
    button->SetEnabled(false);
    EXPECT_EQ(button->GetDrawState(), cxbsDisabled);
}

// The drop-down kinds, driven by the user; the hook stands for the user
// closing the menu.
class DropDownButtonTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        menu = new TPopupMenu(form);
        auto* item = new TMenuItem(menu);
        item->SetCaption("&First");
        menu->GetItems()->Add(item);
        button->SetDropDownMenu(menu);
        button->OnClick = [this](TObject*) { ++clicks; };
        SetModalHook([this](const TModalLoopInfo& info) {
            if (info.Kind != "menu") return 0;
            ++menus;
            RECT r;
            GetWindowRect(info.Window, &r);
            menuAt = TPoint{r.left, r.top};
            wasVisible = button->IsMenuVisible();
            if (whileOpen) whileOpen();
            Input::KeyPress(VK_ESCAPE);
            return 0;
        });
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        ButtonTest::TearDown();
    }
    void ClickAt(int x, int y)
    {
        Input::Click(TInputButton::Left, Point(100 + 20 + x, 100 + 20 + y));
        ProcessPendingMessages();
    }
    TPopupMenu* menu = nullptr;
    int clicks = 0, menus = 0;
    bool wasVisible = false;
    TPoint menuAt{0, 0};
    std::function<void()> whileOpen;
};

TEST_F(DropDownButtonTest, EachKindClicksOrOpensItsMenu)
{
    enum Action { MouseMain, MouseArrow, Space, FromCode, AltDown };
    struct Case {
        TcxButtonKind kind;
        Action action;
        int clicks, menus;
    };
    const Case cases[] = {
        {cxbkStandard, MouseMain, 1, 0},       {cxbkStandard, Space, 1, 0},
        {cxbkDropDown, MouseMain, 0, 1},       {cxbkDropDown, MouseArrow, 0, 1},
        {cxbkDropDown, Space, 0, 1},           {cxbkDropDown, FromCode, 0, 1},
        {cxbkDropDownButton, MouseMain, 1, 0}, {cxbkDropDownButton, MouseArrow, 0, 1},
        {cxbkDropDownButton, Space, 1, 0},     {cxbkDropDownButton, AltDown, 0, 1},
        {cxbkDropDown, AltDown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << c.action);
        button->SetKind(c.kind);
        button->SetFocus();
        ProcessPendingMessages();
        clicks = menus = 0;
        switch (c.action) {
        case MouseMain: ClickAt(20, 15); break;
        case MouseArrow: ClickAt(100 - 5, 15); break;
        case Space: Input::KeyPress(VK_SPACE); break;
        case FromCode: button->Click(); break;
        case AltDown:
            Input::KeyDown(VK_MENU);
            Input::KeyPress(VK_DOWN);
            Input::KeyUp(VK_MENU);
            break;
        }
        ProcessPendingMessages();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(menus, c.menus);
        if (c.menus) {
            EXPECT_TRUE(wasVisible);
        }
        EXPECT_FALSE(button->IsMenuVisible());
        EXPECT_FALSE(button->IsLockedDown());
    }
}

// A press on the button while its menu is open only closes the menu: its
// release clicks nothing and opens nothing.
TEST_F(DropDownButtonTest, PressingTheOpenButtonClosesTheMenuWithoutAClick)
{
    for (TcxButtonKind kind : {cxbkDropDown, cxbkDropDownButton}) {
        SCOPED_TRACE(kind);
        button->SetKind(kind);
        ProcessPendingMessages();
        clicks = menus = 0;
        whileOpen = [this] { SendMessage(button->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(95, 15)); };
        ClickAt(95, 15);
        whileOpen = nullptr;
        EXPECT_EQ(menus, 1);
        SendMessage(button->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(95, 15));
        ProcessPendingMessages();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(menus, 1);
        EXPECT_FALSE(button->IsPressed());
    }
}

// The menu opens below the button where it fits, else above it.
TEST_F(DropDownButtonTest, AMenuThatDoesNotFitBelowOpensAbove)
{
    button->SetKind(cxbkDropDown);
    const TRect work = GetDesktopWorkArea(TPoint{0, 0});
    for (bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        form->SetTop(nearBottom ? work.bottom - 60 : 100);
        ProcessPendingMessages();
        const TPoint origin = button->ClientToScreen(TPoint{0, 0});
        button->Click();
        ProcessPendingMessages();
        const int menuHeight = GetPopupMenuHeight(menu);
        EXPECT_EQ(menuAt.x, origin.x);
        EXPECT_EQ(menuAt.y, nearBottom ? origin.y + 30 - menuHeight - 30 - 2 : origin.y + 30);
    }
    button->PopupAlignment = paRight;
    form->SetTop(100);
    ProcessPendingMessages();
    button->Click();
    ProcessPendingMessages();
    EXPECT_EQ(menu->Alignment, paLeft);   // restored after the showing
    EXPECT_LT(menuAt.x, button->ClientToScreen(TPoint{100, 0}).x);
}

// The menu handler may replace the menu or say it showed one itself.
TEST_F(DropDownButtonTest, TheMenuHandlerMayReplaceOrHandleTheMenu)
{
    button->SetKind(cxbkDropDown);
    auto* other = new TPopupMenu(form);
    auto* item = new TMenuItem(other);
    item->SetCaption("Other");
    other->GetItems()->Add(item);
    TPopupMenu* seen = nullptr;
    button->OnDropDownMenuPopup = [&](TObject*, TPopupMenu*& m, bool&) {
        seen = m;
        m = other;
    };
    button->Click();
    ProcessPendingMessages();
    EXPECT_EQ(seen, menu);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(other->PopupComponent, button);
    button->OnDropDownMenuPopup = [&](TObject*, TPopupMenu*&, bool& handled) { handled = true; };
    button->Click();
    ProcessPendingMessages();
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(button->IsLockedDown());
    // A freed menu is forgotten.
    button->OnDropDownMenuPopup = nullptr;
    delete menu;
    EXPECT_EQ(button->GetDropDownMenu(), nullptr);
    button->Click();
    ProcessPendingMessages();
    EXPECT_EQ(menus, 1);
}

// ---- form streams ----------------------------------------------------------------------------

String ButtonStream(TComponent* C)
{
    TStringStream out;
    out.WriteComponent(C);
    return out.GetDataString();
}

void ReadButton(TComponent* C, const String& Bytes)
{
    TStringStream in(Bytes);
    in.ReadComponent(C);
}

// What the button publishes beside what every control does.
const std::vector<String> kButtonOwn = {"Cancel", "Colors", "Default", "DropDownMenu", "Glyph", "Kind", "Layout",
                                        "LookAndFeel", "Margin", "ModalResult", "NumGlyphs", "PopupAlignment",
                                        "Spacing", "UseSystemPaint"};

// A fresh button stores none of its own settings; each set away from where
// it starts is stored and read back into a fresh button as it was set.
TEST_F(ButtonTest, EachOwnSettingIsStoredOnlyOnceSetAndReadsBack)
{
    TcxButton fresh(nullptr);
    for (const String& name : kButtonOwn) {
        EXPECT_NE(GetPropInfo(&fresh, name), nullptr) << name << " is not published";
        for (const String& path : testsupport::StoredPaths(&fresh))
            EXPECT_NE(path.rfind(name, 0), 0u) << path << " is stored by a fresh button";
    }
    TcxButton source(nullptr);
    for (const String& name : kButtonOwn) {
        const TPropInfo* info = GetPropInfo(&source, name);
        if (!info || !testsupport::IsValue(*info)) continue;
        EXPECT_TRUE(testsupport::SetAway(&source, *info)) << name;
        EXPECT_TRUE(IsStoredProp(&source, *info)) << name << " is not stored once set";
    }
    source.GetColors()->SetColor(cxbsHot, clRed);
    source.GetColors()->SetColor(cxbsDisabled, clGray);
    source.GetLookAndFeel()->SetKind(lfFlat);
    TcxButton read(nullptr);
    ReadButton(&read, ButtonStream(&source));
    EXPECT_EQ(testsupport::DifferingValues(testsupport::Values(&read), testsupport::Values(&source)),
              std::vector<String>{});
    EXPECT_EQ(read.GetColors()->GetAssignedColors(), (TcxButtonAssignedColors{cxbsHot, cxbsDisabled}));
    EXPECT_EQ(read.GetColors()->GetColor(cxbsNormal), clDefault);
}

// The drop-down menu is stored by its name and found again among what the
// button read into owns.
TEST_F(ButtonTest, ADropDownMenuIsFoundAgainByItsName)
{
    TcxButton source(nullptr);
    auto* menu = new TPopupMenu(&source);
    menu->SetName("Choices");
    source.SetDropDownMenu(menu);
    const String bytes = ButtonStream(&source);
    EXPECT_NE(bytes.find("Choices"), String::npos);
    TcxButton read(nullptr);
    auto* own = new TPopupMenu(&read);
    own->SetName("Choices");
    ReadButton(&read, bytes);
    EXPECT_EQ(read.GetDropDownMenu(), own);

    TcxButton without(nullptr);
    EXPECT_THROW(ReadButton(&without, bytes), EReadError);
    EXPECT_EQ(without.GetDropDownMenu(), nullptr);
}

// A stream cut at any byte, or naming a kind or layout the button does not
// have, is refused and changes nothing of the button read into.
TEST_F(ButtonTest, ADamagedButtonStreamChangesNothing)
{
    TcxButton source(nullptr);
    source.SetName("Ok");
    source.SetKind(cxbkDropDownButton);
    source.SetLayout(blGlyphTop);
    source.SetSpacing(9);
    source.Cancel = true;
    source.GetColors()->SetColor(cxbsPressed, clNavy);
    const String bytes = ButtonStream(&source);
    TcxButton target(nullptr);
    target.SetMargin(3);
    target.GetColors()->SetColor(cxbsHot, clLime);
    const auto before = testsupport::Values(&target);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_THROW(ReadButton(&target, bytes.substr(0, cut)), EReadError) << cut;
        ASSERT_EQ(testsupport::DifferingValues(testsupport::Values(&target), before), std::vector<String>{}) << cut;
    }
    const struct {
        const char* From;
        const char* To;
        const char* Named;
    } damages[] = {{"\x12" "cxbkDropDownButton", "\x12" "cxbkDropDownBottom", "Kind"},
                   {"\x0A" "blGlyphTop", "\x0A" "blGlyphTip", "Layout"},
                   {"\x0E" "Colors.Pressed", "\x0E" "Colors.Presser", "Colors.Presser"}};
    for (const auto& d : damages) {
        try {
            ReadButton(&target, testsupport::Replaced(bytes, d.From, d.To));
            ADD_FAILURE() << d.Named;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TcxButton"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find(d.Named), String::npos) << E.Message;
        }
        EXPECT_EQ(testsupport::DifferingValues(testsupport::Values(&target), before), std::vector<String>{});
        EXPECT_EQ(target.GetName(), "");
    }
}

}  // namespace
