// The list view over owner data: layout of the four styles, selection by
// keys and mouse, the header, and how items are drawn.
#include "platform/controls/ListView.h"

#include <set>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/controls/ControlsFixture.h"

namespace {

// An image list of 16-pixel images: 0 red, 1 blue, 2 a green 4x4 square in
// the top-left corner (the rest transparent), used as overlay 1.
HIMAGELIST MakeImages()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    const COLORREF fills[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 255)};
    for (COLORREF fill : fills) {
        HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, 16, 16};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &all, b);
        DeleteObject(b);
        if (fill == RGB(255, 0, 255)) {
            RECT corner{0, 0, 4, 4};
            HBRUSH g = CreateSolidBrush(RGB(0, 255, 0));
            FillRect(dc, &corner, g);
            DeleteObject(g);
        }
        SelectObject(dc, old);
        ImageList_AddMasked(list, bmp, RGB(255, 0, 255));
        DeleteObject(bmp);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ImageList_SetOverlayImage(list, 2, 1);
    return list;
}

class ListViewTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        images = MakeImages();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 300);
        lv = new TListView(form);
        lv->SetParent(form);
        lv->SetBounds(0, 0, 400, 300);
        lv->SetSmallImages(images);
        lv->SetLargeImages(images);
        lv->OnData = [this](TObject*, TListItem* item) {
            ++fetched;
            const int i = item->GetIndex();
            item->Caption = "项目" + std::to_string(i);
            item->ImageIndex = i % 2;
            item->SubItems = {std::to_string(i * 10), "类型"};
            item->OverlayIndex = i == 1 ? 1 : 0;
            item->Cut = i == 2;
        };
        lv->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            events.push_back((selected ? "+" : "-") + std::to_string(item->GetIndex()));
        };
        lv->OnDblClick = [this](TObject*) { ++doubleClicks; };
        lv->OnColumnClick = [this](TObject*, int c) { columnClicks.push_back(c); };
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        ControlsTest::TearDown();
        ImageList_Destroy(images);
    }
    void Report(int count)
    {
        lv->SetViewStyle(vsReport);
        lv->BeginUpdateColumns();
        lv->AddColumn("名称", 150);
        lv->AddColumn("大小", 80, taRightJustify);
        lv->AddColumn("类型", 100);
        lv->EndUpdateColumns();
        lv->SetItemCount(count);
        ProcessPendingMessages();
    }
    void ClickItem(int index, TShiftState shift = {})
    {
        TRect r = lv->ItemRect(index);
        WPARAM keys = MK_LBUTTON | (shift.Contains(ssCtrl) ? MK_CONTROL : 0) | (shift.Contains(ssShift) ? MK_SHIFT : 0);
        PostMessage(lv->GetHandle(), WM_LBUTTONDOWN, keys, MAKELPARAM(r.left + 30, r.top + 3));
        PostMessage(lv->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 30, r.top + 3));
        ProcessPendingMessages();
    }
    HIMAGELIST images = nullptr;
    TForm* form = nullptr;
    TListView* lv = nullptr;
    int fetched = 0, doubleClicks = 0;
    std::vector<String> events;
    std::vector<int> columnClicks;
};

TEST_F(ListViewTest, ReportRowsSitUnderTheHeaderAndOnlyShownItemsAreAskedFor)
{
    Report(100000);
    THeader* header = lv->GetHeader();
    ASSERT_TRUE(header->GetVisible());
    ASSERT_EQ(header->GetSectionCount(), 3);
    EXPECT_EQ(header->GetSection(1).Caption, "大小");
    const int rh = lv->ItemRect(1).top - lv->ItemRect(0).top;
    ASSERT_GT(rh, 0);
    EXPECT_EQ(lv->ItemRect(0).top, header->GetHeight());
    EXPECT_EQ(lv->ItemAtPos(30, header->GetHeight() + rh * 3 + 1), 3);
    EXPECT_EQ(lv->ItemAtPos(30, header->GetHeight() - 1), -1);   // on the header
    // A hundred thousand items, but a paint asks only for those that show.
    fetched = 0;
    lv->Invalidate();
    ProcessPendingMessages();
    EXPECT_GT(fetched, 0);
    EXPECT_LE(fetched, lv->VisibleItemCount() + 2);
    EXPECT_EQ(lv->Perform(LVM_GETITEMCOUNT, 0, 0), 100000);
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndScroll)
{
    Report(50);
    lv->SetFocus();
    Key(VK_DOWN);   // nothing focused yet: the first item
    EXPECT_EQ(lv->GetItemIndex(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(lv->GetItemIndex(), 2);
    EXPECT_EQ(events, (std::vector<String>{"+0", "-0", "+1", "-1", "+2"}));
    Key(VK_END);
    EXPECT_EQ(lv->GetItemIndex(), 49);
    EXPECT_EQ(lv->GetTopIndex(), 50 - lv->VisibleItemCount());   // the last item shows at the bottom
    Key(VK_HOME);
    EXPECT_EQ(lv->GetTopIndex(), 0);
    Key(VK_NEXT);
    EXPECT_EQ(lv->GetItemIndex(), lv->VisibleItemCount() - 1);
    EXPECT_EQ(lv->GetSelCount(), 1);

    // In list style items flow down into columns: right jumps a column.
    lv->SetViewStyle(vsList);
    ProcessPendingMessages();
    const int perColumn = (lv->GetClientRect().Height()) / (lv->ItemRect(1).top - lv->ItemRect(0).top);
    lv->SetItemIndex(0);
    Key(VK_RIGHT);
    EXPECT_EQ(lv->GetItemIndex(), perColumn);
    EXPECT_EQ(lv->ItemRect(perColumn).left, lv->ItemRect(0).right);
    EXPECT_FALSE(lv->GetHeader()->GetVisible());
}

TEST_F(ListViewTest, MouseSelectsAsModifiersSay)
{
    Report(20);
    lv->MultiSelect = true;
    ClickItem(3);
    ClickItem(6, TShiftState{ssShift});
    EXPECT_EQ(lv->SelectedIndexes(), (std::vector<int>{3, 4, 5, 6}));
    ClickItem(4, TShiftState{ssCtrl});
    EXPECT_EQ(lv->SelectedIndexes(), (std::vector<int>{3, 5, 6}));
    ClickItem(10);
    EXPECT_EQ(lv->SelectedIndexes(), (std::vector<int>{10}));
    // A click below the last item clears the selection.
    lv->SetItemCount(2);
    lv->SetItemIndex(1);
    PostMessage(lv->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 250));
    PostMessage(lv->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 250));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetSelCount(), 0);
    // A new count forgets selection and focus.
    lv->SetItemIndex(0);
    lv->SetItemCount(5);
    EXPECT_EQ(lv->GetSelCount(), 0);
    EXPECT_EQ(lv->GetFocusedIndex(), -1);
}

TEST_F(ListViewTest, DoubleClickAndHeaderClicks)
{
    Report(5);
    TRect r = lv->ItemRect(2);
    TPoint p = lv->ClientToScreen(Point(r.left + 40, r.top + 4));
    Input::DoubleClick(TInputButton::Left, p);
    ProcessPendingMessages();
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(lv->GetItemIndex(), 2);

    THeader* h = lv->GetHeader();
    PostMessage(h->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(175, 5));   // inside "大小"
    PostMessage(h->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(175, 5));
    ProcessPendingMessages();
    EXPECT_EQ(columnClicks, (std::vector<int>{1}));
    // A drag on the first section's right edge widens it: no click.
    PostMessage(h->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
    PostMessage(h->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(170, 5));
    PostMessage(h->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(170, 5));
    ProcessPendingMessages();
    EXPECT_EQ(h->GetSection(0).Width, 170);
    EXPECT_EQ(lv->GetColumn(0).Width, 170);
    EXPECT_EQ(columnClicks.size(), 1u);
}

// Icons stand in rows from the left (iaTop) or in columns from the top
// (iaLeft); a wrapped large-icon caption takes a second line.
TEST_F(ListViewTest, IconOptionsArrangeTheIconsAndWrapTheirCaptions)
{
    lv->SetItemCount(30);
    ProcessPendingMessages();
    TIconOptions* o = lv->GetIconOptions();
    EXPECT_EQ(o->GetArrangement(), TIconArrangement::iaTop);
    EXPECT_TRUE(o->GetWrapText());
    const TRect first = lv->ItemRect(0);
    EXPECT_EQ(lv->ItemRect(1).left, first.right);
    EXPECT_EQ(lv->ItemRect(1).top, first.top);
    const int wrappedHeight = first.Height();

    o->SetArrangement(TIconArrangement::iaLeft);
    EXPECT_EQ(lv->ItemRect(1).top, first.bottom);
    EXPECT_EQ(lv->ItemRect(1).left, first.left);
    const int perColumn = lv->GetClientRect().Height() / first.Height();
    EXPECT_EQ(lv->ItemRect(perColumn).left, first.right);
    EXPECT_EQ(lv->ItemAtPos(first.right + 5, first.top + 5), perColumn);
    // Right moves a column along, as in list style.
    lv->SetFocus();
    lv->SetItemIndex(0);
    Key(VK_RIGHT);
    EXPECT_EQ(lv->GetItemIndex(), perColumn);
    lv->SetViewStyle(vsSmallIcon);
    EXPECT_EQ(lv->ItemRect(1).top, lv->ItemRect(0).bottom);
    lv->SetViewStyle(vsIcon);

    // One caption line less without wrapping: a report row's height.
    o->SetWrapText(false);
    const int oneLine = lv->ItemRect(0).Height();
    lv->SetViewStyle(vsReport);
    const int row = lv->ItemRect(1).top - lv->ItemRect(0).top;
    lv->SetViewStyle(vsIcon);
    EXPECT_EQ(wrappedHeight - oneLine, row);

    // Assigning copies all three.
    TIconOptions other(nullptr);
    other.SetArrangement(TIconArrangement::iaTop);
    other.SetAutoArrange(true);
    other.SetWrapText(true);
    lv->SetIconOptions(&other);
    EXPECT_EQ(o->GetArrangement(), TIconArrangement::iaTop);
    EXPECT_TRUE(o->GetAutoArrange());
    EXPECT_TRUE(o->GetWrapText());
    EXPECT_EQ(lv->ItemRect(0).Height(), wrappedHeight);
}

TEST_F(ListViewTest, AWrappedCaptionShowsOnTwoLinesAndAnUnwrappedOneOnOne)
{
    lv->OnData = [](TObject*, TListItem* item) { item->Caption = "钻孔 东滩剖面第三批 数据"; };
    lv->SetItemCount(1);
    ProcessPendingMessages();
    // Rows of the caption area (below the icon) that hold ink, for each setting.
    auto inkRows = [&] {
        ProcessPendingMessages();
        const TRect cell = lv->ItemRect(0);
        int rows = 0;
        for (int y = cell.top + 32 + 4; y < cell.bottom; ++y) {
            bool ink = false;
            for (int x = cell.left; x < cell.right && !ink; ++x)
                ink = GetScreenPixel(lv->GetHandle(), x, y) != GetSysColor(COLOR_WINDOW);
            rows += ink;
        }
        return rows;
    };
    const int wrapped = inkRows();
    lv->GetIconOptions()->SetWrapText(false);
    const int single = inkRows();
    EXPECT_GT(single, 0);
    EXPECT_GT(wrapped, single + single / 2);
}

// With HotTrack the item under the mouse is the hot one, its caption in the
// hot colour; resting on it selects it.
TEST_F(ListViewTest, HotTrackFollowsTheMouseAndRestingSelects)
{
    Report(20);
    auto screenOf = [&](int i) {
        const TRect r = lv->ItemRect(i);
        return lv->ClientToScreen(Point(r.left + 30, r.top + 3));
    };
    Input::MouseMove(screenOf(3));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetHotIndex(), -1);   // off by default
    RunFor(1000);
    EXPECT_EQ(lv->GetSelCount(), 0);

    lv->SetHotTrack(true);
    Input::MouseMove(screenOf(4));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetHotIndex(), 4);
    // The caption shows in the hot colour (its strokes blend towards blue),
    // the others in black.
    auto blueInk = [&](int Index) {
        const TRect r = lv->ItemRect(Index);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + 20; x < r.left + 120; ++x) {
                const COLORREF c = GetScreenPixel(lv->GetHandle(), x, y);
                n += GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 30;
            }
        return n;
    };
    EXPECT_GT(blueInk(4), 10);
    EXPECT_EQ(blueInk(3), 0);
    // Not yet selected: only after resting for the hover time.
    RunFor(300);
    EXPECT_EQ(lv->GetSelCount(), 0);
    Input::MouseMove(screenOf(5));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetHotIndex(), 5);
    RunFor(300);
    EXPECT_EQ(lv->GetSelCount(), 0);   // moving on started the wait afresh
    RunFor(150);
    EXPECT_EQ(lv->GetItemIndex(), 5);
    EXPECT_EQ(events, (std::vector<String>{"+5"}));

    // Leaving the items (onto the header) ends it; switching it off too.
    Input::MouseMove(lv->ClientToScreen(Point(30, 3)));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetHotIndex(), -1);
    Input::MouseMove(screenOf(6));
    ProcessPendingMessages();
    EXPECT_EQ(lv->GetHotIndex(), 6);
    lv->SetHotTrack(false);
    EXPECT_EQ(lv->GetHotIndex(), -1);
    RunFor(1000);
    EXPECT_EQ(lv->GetItemIndex(), 5);
}

TEST_F(ListViewTest, IconsOverlaysCutAndSelectionAreDrawn)
{
    Report(4);
    lv->SetFocus();
    lv->SetItemIndex(3);
    ProcessPendingMessages();
    HWND h = form->GetHandle();
    auto iconPixel = [&](int index, int dx, int dy) {
        TRect r = lv->ItemRect(index);
        const int top = r.top + (r.Height() - 16) / 2;
        return GetScreenPixel(h, r.left + 2 + dx, top + dy);
    };
    EXPECT_EQ(iconPixel(0, 8, 8), RGB(255, 0, 0));   // image 0
    EXPECT_EQ(iconPixel(1, 8, 8), RGB(0, 0, 255));   // image 1...
    EXPECT_EQ(iconPixel(1, 1, 1), RGB(0, 255, 0));   // ...with overlay 1 in its corner
    EXPECT_EQ(iconPixel(0, 1, 1), RGB(255, 0, 0));   // no overlay
    // Cut: red mixed half with the window colour (white).
    EXPECT_EQ(iconPixel(2, 8, 8), RGB(255, 127, 127));
    // The selected row's text cell has the highlight colour while focused.
    TRect r = lv->ItemRect(3);
    EXPECT_EQ(GetScreenPixel(h, 300, r.top + 1), ColorToRGB(clHighlight));
    EXPECT_EQ(GetScreenPixel(h, 300, lv->ItemRect(0).top + 1), ColorToRGB(clWindow));
    // The drop highlight looks selected.
    lv->SetDropTargetIndex(0);
    ProcessPendingMessages();
    EXPECT_EQ(GetScreenPixel(h, 300, lv->ItemRect(0).top + 1), ColorToRGB(clHighlight));
}

// A list view that records its drag gestures and the captions it was told
// were edited; items whose index is in locked may not be edited.
class TEditingListView : public TListView {
public:
    using TListView::TListView;
    std::vector<String> drags, edits;
    std::set<int> locked;

protected:
    void BeginItemDrag(int Index, TMouseButton Button) override
    {
        drags.push_back(std::to_string(Index) + (Button == mbLeft ? " left" : " right"));
    }
    bool CanEdit(TListItem* Item) override { return !locked.count(Item->GetIndex()) && TListView::CanEdit(Item); }
    void Edit(int Index, String& Text) override
    {
        edits.push_back(std::to_string(Index) + " " + Text);
        TListView::Edit(Index, Text);
    }
};

class ListViewEditingTest : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        delete lv;
        view = new TEditingListView(form);
        lv = view;
        lv->SetParent(form);
        lv->SetBounds(0, 0, 400, 300);
        lv->OnData = [](TObject*, TListItem* item) { item->Caption = "项目" + std::to_string(item->GetIndex()); };
        lv->OnInfoTip = [](TObject*, TListItem* item, String& tip) {
            if (item->GetIndex() != 3) tip = "提示 " + item->Caption;
        };
        Report(10);
    }
    TPoint ScreenOf(int index, int dx = 0, int dy = 0)
    {
        TRect r = lv->ItemRect(index);
        return lv->ClientToScreen(Point(r.left + 40 + dx, r.top + 4 + dy));
    }
    void Press(int index, int dx = 0, int dy = 0)
    {
        TPoint p = ScreenOf(index, dx, dy);
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        ProcessPendingMessages();
    }
    String Edited() const { return view->edits.empty() ? String("-") : view->edits.back(); }
    TEditingListView* view = nullptr;
};

// The edit opens on F2, LVM_EDITLABEL, or a second click that is not part
// of a double click; Enter and leaving keep the text, Esc drops it.
TEST_F(ListViewEditingTest, CaptionsAreEditedInPlace)
{
    struct Case {
        const char* what;
        std::function<void()> open;
        int index;
        bool opens;
    };
    const Case cases[] = {
        {"F2 on the selected item", [&] { lv->SetItemIndex(4); Key(VK_F2); }, 4, true},
        {"LVM_EDITLABEL", [&] { lv->Perform(LVM_EDITLABEL, 6, 0); }, 6, true},
        {"a slow second click",
         [&] {
             Press(2);
             RunFor(GetDoubleClickTime() + 10);
             Press(2);
             RunFor(GetDoubleClickTime() + 10);
         },
         2, true},
        {"a first click selects only", [&] { Press(5); RunFor(GetDoubleClickTime() + 10); }, 5, false},
        {"a double click on the selected item opens it instead",
         [&] {
             Press(2);
             RunFor(GetDoubleClickTime() + 10);
             TPoint p = ScreenOf(2);
             Input::DoubleClick(TInputButton::Left, POINT{p.x, p.y});
             ProcessPendingMessages();
             RunFor(GetDoubleClickTime() + 10);
         },
         2, false},
        {"an item that may not be edited", [&] { lv->SetItemIndex(7); Key(VK_F2); }, 7, false},
    };
    view->locked = {7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lv->SetItemIndex(-1);
        lv->SetFocus();
        ProcessPendingMessages();
        c.open();
        EXPECT_EQ(lv->IsEditing(), c.opens);
        if (!c.opens) continue;
        TCustomEdit* edit = lv->GetEditControl();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetText(), "项目" + std::to_string(c.index));
        EXPECT_TRUE(edit->Focused());
        EXPECT_EQ(edit->GetSelLength(), 3);   // all of it, in code points
        Key(VK_ESCAPE);
        EXPECT_FALSE(lv->IsEditing());
        EXPECT_TRUE(lv->Focused());
    }
    EXPECT_TRUE(view->edits.empty());   // Esc kept nothing

    lv->SetItemIndex(1);
    Key(VK_F2);
    Input::Type("新名称");
    Key(VK_RETURN);
    EXPECT_EQ(Edited(), "1 新名称");
    EXPECT_FALSE(lv->IsEditing());
    EXPECT_TRUE(lv->Focused());
    // Leaving the edit for another control keeps its text too.
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(0, 280, 100, 20);
    Key(VK_F2);
    Input::Type("别处");
    ProcessPendingMessages();
    other->SetFocus();
    ProcessPendingMessages();
    EXPECT_EQ(Edited(), "1 别处");
    EXPECT_TRUE(other->Focused());
    // A read-only view edits nothing; a new count closes an open edit unkept.
    lv->ReadOnly = true;
    lv->SetFocus();
    Key(VK_F2);
    EXPECT_FALSE(lv->IsEditing());
    lv->ReadOnly = false;
    Key(VK_F2);
    ASSERT_TRUE(lv->IsEditing());
    lv->SetItemCount(3);
    EXPECT_FALSE(lv->IsEditing());
    EXPECT_EQ(view->edits.size(), 2u);
}

TEST_F(ListViewEditingTest, AButtonHeldPastTheDragDistanceBeginsADrag)
{
    const int far = GetSystemMetrics(SM_CXDRAG) + 1;
    struct Case {
        const char* what;
        TInputButton button;
        int dx, then;
        std::vector<String> drags;
    };
    const Case cases[] = {
        {"left, past the distance, then on", TInputButton::Left, far, far + 20, {"3 left"}},
        {"right, past the distance", TInputButton::Right, far, far, {"3 right"}},
        {"left, within the distance", TInputButton::Left, far - 1, 1 - far, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->drags.clear();
        TPoint p = ScreenOf(3);
        Input::MouseDown(c.button, POINT{p.x, p.y});
        Input::MouseMove(POINT{p.x + c.dx, p.y});
        Input::MouseMove(POINT{p.x + c.then, p.y});   // one drag per gesture
        Input::MouseUp(c.button, POINT{p.x + c.then, p.y});
        ProcessPendingMessages();
        EXPECT_EQ(view->drags, c.drags);
    }
    // A drag from below the last item is no item's.
    view->drags.clear();
    TPoint below = lv->ClientToScreen(Point(40, 290));
    Input::MouseDown(TInputButton::Left, POINT{below.x, below.y});
    Input::MouseMove(POINT{below.x + 30, below.y});
    Input::MouseUp(TInputButton::Left, POINT{below.x + 30, below.y});
    ProcessPendingMessages();
    EXPECT_TRUE(view->drags.empty());
}

TEST_F(ListViewEditingTest, RestingOnAnItemShowsItsTip)
{
    auto tipText = [&]() -> String {
        THintWindow* w = lv->GetInfoTipWindow();
        return w ? w->GetText() : String("-");
    };
    TPoint p = ScreenOf(2);
    Input::MouseMove(POINT{p.x, p.y});
    ProcessPendingMessages();
    EXPECT_EQ(tipText(), "-");   // not at once
    RunFor(GetDoubleClickTime() + 10);
    EXPECT_EQ(tipText(), "提示 项目2");
    THintWindow* w = lv->GetInfoTipWindow();
    RECT wr;
    GetWindowRect(w->GetHandle(), &wr);
    EXPECT_EQ(wr.top, lv->ClientToScreen(Point(0, lv->ItemRect(2).bottom + 2)).y);   // below its item
    // Another item: the tip goes and comes back with that item's text.
    p = ScreenOf(4);
    Input::MouseMove(POINT{p.x, p.y});
    ProcessPendingMessages();
    EXPECT_EQ(tipText(), "-");
    RunFor(GetDoubleClickTime() + 10);
    EXPECT_EQ(tipText(), "提示 项目4");
    // An item without a tip shows none; a press hides a tip.
    p = ScreenOf(3);
    Input::MouseMove(POINT{p.x, p.y});
    RunFor(GetDoubleClickTime() + 10);
    EXPECT_EQ(tipText(), "-");
    p = ScreenOf(5);
    Input::MouseMove(POINT{p.x, p.y});
    RunFor(GetDoubleClickTime() + 10);
    ASSERT_EQ(tipText(), "提示 项目5");
    Input::Click(TInputButton::Left, POINT{p.x, p.y});
    ProcessPendingMessages();
    EXPECT_EQ(tipText(), "-");
    // The items made anew (the same count): resting on the item shows its tip again.
    p = ScreenOf(6);
    Input::MouseMove(POINT{p.x, p.y});
    RunFor(GetDoubleClickTime() + 10);
    ASSERT_EQ(tipText(), "提示 项目6");
    lv->SetItemCount(10);
    EXPECT_EQ(tipText(), "-");
    Input::MouseMove(POINT{p.x + 1, p.y});
    RunFor(GetDoubleClickTime() + 10);
    EXPECT_EQ(tipText(), "提示 项目6");
}

}  // namespace
