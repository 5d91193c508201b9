// The list box: items, selection, scrolling by TopIndex, owner drawing through
// the parent's WM_DRAWITEM and its CN_DRAWITEM reflection.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Text.h"

namespace {
// How far one step of the horizontal bar moves items wider than the list.
constexpr int kScrollStep = 8;
}

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetInitialBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // OnClick means "the selection changed", as the system's list box reports.
    ControlStyle -= csClickEvents;
    auto* items = new TStringList;
    // Changes to the strings arrive here, whether made through Items, a message or Clear. That is
    // why those paths only alter the list and leave selection, heights, top item and bars to
    // ItemsChanged.
    items->OnChange = [this](TObject*) { ItemsChanged(); };
    FItems.reset(items);
    // The default row height is that of a text line in the box's font, and at least 1 because row
    // counts are found by dividing by it.
    FItemHeight = std::max(1, static_cast<int>(TMeasureCanvas(GetFont()).TextHeight("Qg")));
}

// The handler holds this box's pointer. It is taken off before the members are destroyed, so that
// a change the list reports on its way out cannot call into a half-destroyed box.
TCustomListBox::~TCustomListBox() { static_cast<TStringList*>(FItems.get())->OnChange = nullptr; }

TStrings* TCustomListBox::GetItems() const { return FItems.get(); }
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }
// A virtual list stores no strings: its count is a number set by the owner, and texts and objects
// are asked for when needed.
int TCustomListBox::GetCount() const { return IsVirtual() ? FCount : FItems->GetCount(); }

void TCustomListBox::SetCount(int Value)
{
    if (!IsVirtual()) throw EListError("Count can be set only in a virtual style");
    if (Value < 0) throw EListError("List count out of bounds (" + std::to_string(Value) + ")");
    // The same count returns without a repaint, so an owner whose data changed but not its length
    // must invalidate the box itself.
    if (FCount == Value) return;
    FCount = Value;
    // No string list reports this change, so the call is made directly.
    ItemsChanged();
}

String TCustomListBox::DoGetData(int Index)
{
    String Data;
    if (OnData) OnData(this, Index, Data);
    return Data;
}

TObject* TCustomListBox::DoGetDataObject(int Index)
{
    TObject* Object = nullptr;
    if (OnDataObject) OnDataObject(this, Index, Object);
    return Object;
}

// -1 means not found; the search in Dispatch turns that, and any index outside the count, into
// LB_ERR.
int TCustomListBox::DoFindData(const String& Data) { return OnDataFind ? OnDataFind(this, Data) : -1; }

// In a virtual list each call runs OnData again, as nothing is kept between calls.
String TCustomListBox::ItemText(int Index) { return IsVirtual() ? DoGetData(Index) : FItems->Get(Index); }

TObject* TCustomListBox::ItemObject(int Index) { return IsVirtual() ? DoGetDataObject(Index) : FItems->GetObject(Index); }

void TCustomListBox::SetColumns(int Value)
{
    Value = std::max(0, Value);
    if (FColumns == Value) return;
    FColumns = Value;
    FScrollX = 0;
    // Setting the same top again applies the rule for columns: with 5 rows to a column, a top item
    // of 7 goes back to 5. When the top does not move, SetTopIndex returns early, hence the
    // explicit update of bars and pixels below.
    SetTopIndex(FTopIndex);
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetTabWidth(int Value)
{
    Value = std::max(0, Value);
    if (FTabWidth == Value) return;
    FTabWidth = Value;
    Invalidate();
}

void TCustomListBox::SetScrollWidth(int Value)
{
    Value = std::max(0, Value);
    if (FScrollWidth == Value) return;
    FScrollWidth = Value;
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    UpdateScrollBars();
    Invalidate();
}

// With MultiSelect the caret moves apart from ItemIndex; in a single selection they are one and
// the same.
int TCustomListBox::GetCaretIndex() const { return MultiSelect ? FCaretIndex : FItemIndex; }

void TCustomListBox::SetCaretIndex(int Value)
{
    // An index out of range is ignored here, whereas SetItemIndex takes it as a request to clear
    // the selection.
    if (Value < 0 || Value >= GetCount()) return;
    if (MultiSelect)
        FCaretIndex = Value;
    else
        FItemIndex = Value;
    if (Value < FTopIndex || Value >= FTopIndex + ItemsShown()) SetTopIndex(TopToShow(Value));
    Invalidate();
}

bool TCustomListBox::IsSelectedItem(int Index) const
{
    // FSelected may be shorter than the list, since it is sized when first needed; an item past
    // its end counts as not selected.
    return MultiSelect ? Index < static_cast<int>(FSelected.size()) && FSelected[Index] : Index == FItemIndex;
}

int TCustomListBox::RowsPerColumn()
{
    // Whole rows only: a client 97 high with a border of 2 and rows of 13 gives 93 / 13 = 7. The
    // result is at least 1 because callers divide by it.
    return std::max(1, (GetClientRect().Height() - 2 * Border()) / std::max(1, FItemHeight));
}

int TCustomListBox::ColumnWidth()
{
    return std::max(1, (GetClientRect().Width() - 2 * Border()) / std::max(1, FColumns));
}

// How many items, from the top one, show whole.
int TCustomListBox::ItemsShown() { return FColumns > 0 ? RowsPerColumn() * FColumns : VisibleRows(); }

// The rows a page holds: what the client fits of rows of equal height, or,
// for heights of their own, what shows from the top item.
int TCustomListBox::PageRows()
{
    if (FStyle == lbOwnerDrawVariable) return VisibleRows();
    // This does not depend on the top item or on the count, so the limits set from it stay put
    // while scrolling; VisibleRows shrinks once the last items come into view.
    return std::max(1, (GetClientRect().Height() - 2 * Border()) / std::max(1, FItemHeight));
}

// Brings everything derived from the items back in step. The order matters: sorting comes first,
// then the indexes are cut to the new count, then heights are measured, and the bars are set last
// from all of these.
void TCustomListBox::ItemsChanged()
{
    if (!IsVirtual()) {
        auto* list = static_cast<TStringList*>(FItems.get());
        if (list->GetSorted() != Sorted) list->SetSorted(Sorted);
    }
    int n = GetCount();
    // Flags left from an earlier MultiSelect are resized too, so that they do not outlive the
    // items; flags added at the end start unselected.
    if (MultiSelect || !FSelected.empty()) FSelected.resize(n, false);
    // An emptied list gives -1, which means no selection.
    if (FItemIndex >= n) FItemIndex = n - 1;
    if (FCaretIndex >= n) FCaretIndex = n - 1;
    if (FTopIndex >= n) FTopIndex = std::max(0, n - 1);
    // The last page stays full. With rows of 7 to a page and a top of 13, a cut from 20 items to
    // 10 first gives 9 and then min(9, 10 - 7) = 3.
    if (FColumns == 0 && FStyle != lbOwnerDrawVariable) FTopIndex = std::min(FTopIndex, std::max(0, n - PageRows()));
    if (FStyle == lbOwnerDrawVariable) {
        // The whole table is filled with the default height before measuring, as a handler may ask
        // for the height of an item not yet measured. Measuring sends one message per item, so
        // this style pays for the full count on every change.
        FHeights.assign(n, FItemHeight);
        for (int i = 0; i < n; ++i) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.itemID = static_cast<UINT>(i);
            mis.itemHeight = static_cast<UINT>(FItemHeight);
            Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            FHeights[i] = static_cast<int>(mis.itemHeight);
        }
    }
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    // The style decides whether a height table exists and how the top item is limited, so both are
    // worked out again.
    ItemsChanged();
}

void TCustomListBox::SetItemHeight(int Value)
{
    if (Value <= 0 || FItemHeight == Value) return;
    FItemHeight = Value;
    ItemsChanged();
}

int TCustomListBox::HeightOf(int Index)
{
    // An index outside the table falls back to the default height.
    if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < static_cast<int>(FHeights.size())) return FHeights[Index];
    return FItemHeight;
}

int TCustomListBox::VisibleRows()
{
    // Heights are taken off the room from the top item down until one does not fit: with 50 pixels
    // and rows of 20 this leaves 30, then 10, and stops at 2 rows. A top item taller than the
    // client still counts as 1.
    int avail = GetClientRect().Height() - 2 * Border(), rows = 0;
    for (int i = FTopIndex; i < GetCount() && avail >= HeightOf(i); ++i, ++rows) avail -= HeightOf(i);
    return std::max(1, rows);
}

// Selecting costs the rows shown, never the items: a single selection is
// ItemIndex alone, and bringing it into view counts rows from it upwards.
void TCustomListBox::SetItemIndex(int Value)
{
    // Any index out of range clears the selection. No OnClick comes from here; that is left to
    // SelectByUser.
    if (Value < -1 || Value >= GetCount()) Value = -1;
    // The same index still goes through when its flag is off or the caret is elsewhere, as after a
    // Ctrl click that deselected it.
    if (FItemIndex == Value && (Value < 0 || IsSelectedItem(Value)) && (!MultiSelect || FCaretIndex == Value))
        return;
    FItemIndex = Value;
    if (MultiSelect) {
        FCaretIndex = Value;
        // In a multiple selection, setting ItemIndex drops the other flags and leaves this item
        // alone selected.
        FSelected.assign(GetCount(), false);
        if (Value >= 0) FSelected[Value] = true;
    }
    if (Value >= 0 && (Value < FTopIndex || Value >= FTopIndex + ItemsShown())) SetTopIndex(TopToShow(Value));
    Invalidate();
}

// The top item that shows Index: before the top, Index starts the view;
// after it, Index is the last whole row, found from Index upwards, so that a
// far selection costs the rows shown, not the rows passed.
int TCustomListBox::TopToShow(int Index)
{
    // With columns, SetTopIndex afterwards moves this back to the start of its column.
    if (Index <= FTopIndex) return Index;
    if (FColumns > 0) {
        int rows = RowsPerColumn();
        // The column of Index becomes the last one shown: with 5 rows and 3 columns, item 23 is in
        // column 4, so column 2 comes first and the top item is 10.
        return std::max(0, Index / rows - (FColumns - 1)) * rows;
    }
    int avail = GetClientRect().Height() - 2 * Border();
    // With 93 pixels and rows of 13, item 20 starts at 13 used and takes six more rows to reach
    // 91, which makes 14 the top. Index itself is counted even when it does not fit.
    int top = Index, used = HeightOf(Index);
    while (top > 0 && used + HeightOf(top - 1) <= avail) used += HeightOf(--top);
    return top;
}

void TCustomListBox::SetTopIndex(int Value)
{
    // No room is left empty below the last item; columns scroll whole, the
    // top item starting a column.
    const bool fixed = FColumns == 0 && FStyle != lbOwnerDrawVariable;
    // Rows of equal height stop at count less page, so 20 items with 7 to a page allow a top of 13
    // at most. The other layouts let the last item itself be the top.
    Value = std::clamp(Value, 0, std::max(0, GetCount() - (fixed ? PageRows() : 1)));
    if (FColumns > 0) Value -= Value % RowsPerColumn();
    if (FTopIndex == Value) return;
    // Negative when the view goes down the list: from top 10 to 12 it is -2, and rows of 13 pixels
    // then move 26 pixels up.
    const int rowsMoved = FTopIndex - Value;
    FTopIndex = Value;
    // The bars are set before the client area is read, because a bar that appears or goes changes
    // that area.
    UpdateScrollBars();
    // Rows of one height in one column move their pixels, so that only the
    // rows coming into view are drawn; anything else is drawn whole.
    const int b = Border();
    const TRect client = GetClientRect();
    const RECT area{b, b, client.right - b, client.bottom - b};
    // A move as long as the whole rows in view leaves no useful pixels to shift, and without a
    // window or with redrawing off there is nothing to shift, so those cases take the full
    // repaint.
    if (FColumns == 0 && FStyle != lbOwnerDrawVariable && FRedraw && HandleAllocated() && FItemHeight > 0 &&
        std::abs(rowsMoved) < (area.bottom - area.top) / FItemHeight) {
        ScrollWindowEx(GetHandle(), 0, rowsMoved * FItemHeight, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        // The focus rectangle's dots keep their place on the screen: its row
        // is drawn again where it went.
        if (GetCount() > 0) {
            const RECT caret = ItemRect(std::max(GetCaretIndex(), 0));
            if (caret.bottom > area.top && caret.top < area.bottom) InvalidateRect(GetHandle(), &caret, false);
        }
    } else {
        Invalidate();
    }
}

bool TCustomListBox::GetSelected(int Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return IsSelectedItem(Index);
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (!MultiSelect) {
        // Deselecting an item that is not the selected one passes the current index back, which
        // leaves the selection as it was.
        SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
        return;
    }
    // MultiSelect may have been turned on since the flags were last sized, so they are brought to
    // the count before one is written.
    FSelected.resize(GetCount(), false);
    FSelected[Index] = Value;
    Invalidate();
}

int TCustomListBox::GetSelCount() const
{
    // A single selection has no count; -1 is also the value of LB_ERR, which LB_GETSELCOUNT
    // answers in that case.
    if (!MultiSelect) return -1;
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection()
{
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (!MultiSelect) FItemIndex = -1;
    Invalidate();
}

void TCustomListBox::Clear() { FItems->Clear(); }

TRect TCustomListBox::ItemRect(int Index)
{
    const int b = Border();
    if (FColumns > 0) {
        int rows = RowsPerColumn(), k = Index - FTopIndex;
        // Items before the top need rounding away from zero, as plain division would put them in
        // column 0. With 5 rows and a top of 10, item 8 has k = -2, so col = -(6 / 5) = -1 and row
        // = -2 + 5 = 3.
        int col = k >= 0 ? k / rows : -((-k + rows - 1) / rows);
        int row = k - col * rows;
        return Bounds(b + col * ColumnWidth(), b + row * FItemHeight, ColumnWidth(), FItemHeight);
    }
    // A row is at least as wide as the client, so that its highlight reaches the right edge, and
    // wider when the list scrolls sideways.
    int w = std::max(GetClientRect().Width() - 2 * b, FScrollWidth);
    int x = b - FScrollX;
    if (FStyle != lbOwnerDrawVariable) return Bounds(x, b + (Index - FTopIndex) * FItemHeight, w, FItemHeight);
    int y = b;
    if (Index < FTopIndex) {
        // Rows of their own heights have no formula for their place: the heights between the top
        // item and Index are summed, so the cost grows with that distance.
        for (int i = Index; i < FTopIndex; ++i) y -= HeightOf(i);
    } else {
        for (int i = FTopIndex; i < Index; ++i) y += HeightOf(i);
    }
    return Bounds(x, y, w, HeightOf(Index));
}

// Looks only at the rows shown, so that following the mouse costs them alone.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing)
{
    const int b = Border(), n = GetCount();
    const TRect client = GetClientRect();
    int found = -1;
    if (FColumns > 0) {
        int rows = RowsPerColumn();
        if (Pos.x >= b && Pos.y >= b) {
            int col = (Pos.x - b) / ColumnWidth(), row = (Pos.y - b) / std::max(1, FItemHeight);
            // The strip below the last whole row belongs to no item. Otherwise, with a top of 10
            // and 5 rows, a point in column 1, row 2 is item 10 + 5 + 2 = 17, and an index past
            // the count is turned away at the end.
            if (row < rows) found = FTopIndex + col * rows + row;
        }
    } else {
        int y = b;
        for (int i = FTopIndex; i < n && y < client.bottom; ++i) {
            int h = HeightOf(i);
            if (Pos.y >= y && Pos.y < y + h) {
                found = i;
                break;
            }
            y += h;
        }
    }
    if (found >= 0 && found < n) return found;
    // Callers that do not insist on an existing item get the count, one past the last item.
    return Existing ? -1 : n;
}

void TCustomListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    // A handler takes over the whole row, background included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = GetCanvas();
    c->FillRect(Rect);
    if (Index < GetCount()) DrawItemText(c, Rect, ItemText(Index));
}

void TCustomListBox::DrawItemText(TCanvas* Canvas, const TRect& Rect, const String& Text)
{
    HDC dc = Canvas->GetHandle();
    if (UseRightToLeftReading() && !UseRightToLeftAlignment()) {
        // Read from the right but kept at the left: one run from the left edge.
        RECT r{Rect.left + 2, Rect.top, Rect.right, Rect.bottom};
        ::DrawText(dc, Text, &r, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS));
        return;
    }
    // Read from the right, the text starts 2 pixels in from the right edge and
    // its tab stops count leftwards from there.
    const bool fromRight = UseRightToLeftReading();
    const int x = fromRight ? Rect.right - 2 : Rect.left + 2;
    // The device context outlives this call, so its alignment is put back on leaving; otherwise
    // later text would be drawn with the wrong one.
    const UINT oldAlign = fromRight ? SetTextAlign(dc, TA_RTLREADING) : 0;
    auto restore = guard::on_exit([&] {
        if (fromRight) SetTextAlign(dc, oldAlign);
    });
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const int size = static_cast<int>(Text.size());
    if (!FTabStops.empty() && Text.find('\t') != String::npos) {
        std::vector<int> stops;
        // Stops are given in quarters of the average character width: a stop of 32 with characters
        // 6 wide is 32 * 6 / 4 = 48 pixels. Stops set by message go before TabWidth.
        for (int s : FTabStops) stops.push_back(s * static_cast<int>(tm.tmAveCharWidth) / 4);
        TabbedTextOut(dc, x, Rect.top, Text.data(), size, static_cast<int>(stops.size()), stops.data(), x);
    } else if (FTabWidth > 0 && Text.find('\t') != String::npos) {
        // A single stop repeats at equal distances, so one value serves every tab in the text.
        const int stop = std::max(1, FTabWidth * static_cast<int>(tm.tmAveCharWidth) / 4);
        TabbedTextOut(dc, x, Rect.top, Text.data(), size, 1, &stop, x);
    } else if (fromRight) {
        TabbedTextOut(dc, x, Rect.top, Text.data(), size, 0, nullptr, x);
    } else {
        Canvas->TextOut(x, Rect.top, Text);
    }
}

void TCustomListBox::CNMeasureItem(TMessage& Message)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    int h = static_cast<int>(mis->itemHeight);
    MeasureItem(static_cast<int>(mis->itemID), h);
    // A height below 1 would give a row that ItemAtPos cannot hit.
    mis->itemHeight = static_cast<UINT>(std::max(1, h));
    Message.Result = 1;
}

void TCustomListBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    // The low 16 bits of the item state are taken as the set as they stand, so the order of the
    // TOwnerDrawState items must match the ODS_ bits.
    TOwnerDrawState state = TOwnerDrawState::FromInt(dis->itemState & 0xFFFF);
    TCanvas* c = GetCanvas();
    bool had = c->HandleAllocated();
    c->SetHandle(dis->hDC);
    c->SetFont(GetFont());
    c->SetBrush(GetBrush());
    int index = static_cast<int>(dis->itemID);
    // The colours are set before DrawItem, so that a handler finds the canvas ready for a selected
    // row.
    if (index >= 0 && state.Contains(odSelected)) {
        c->GetBrush()->SetColor(clHighlight);
        c->GetFont()->SetColor(clHighlightText);
    }
    if (index >= 0) DrawItem(index, dis->rcItem, state);
    else c->FillRect(dis->rcItem);
    // The focus rectangle inverts pixels, so it must come after the row's contents, and drawing it
    // a second time would remove it.
    if (state.Contains(odFocused)) ::DrawFocusRect(dis->hDC, &dis->rcItem);
    // During Paint the canvas already has a handle and keeps it for the rows that follow; a canvas
    // that had none gives up the message's device context, which is not its own.
    if (!had) c->SetHandle(nullptr);
    Message.Result = 1;
}

void TCustomListBox::Paint()
{
    if (!FRedraw) return;
    TCanvas* c = GetCanvas();
    RECT r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    // This fill also stands in for the background erase, which Dispatch reports as done.
    c->FillRect(r);
    const int b = Border();
    // Without BF_ADJUST the rectangle is left unchanged, so r is still the whole client below.
    if (b) DrawEdge(c->GetHandle(), &r, EDGE_SUNKEN, BF_RECT);
    HDC dc = c->GetHandle();
    // Only the rows inside what is to be painted are drawn (a scroll paints
    // the rows it brought into view).
    RECT box = r;
    const int clip = GetClipBox(dc, &box);
    // When the clip box cannot be had, the whole client is taken as needing paint.
    if (clip == RGN_ERROR) box = r;
    int saved = SaveDC(dc);
    // Rows cut by the bottom edge or scrolled sideways would otherwise draw over the border.
    IntersectClipRect(dc, b, b, r.right - b, r.bottom - b);
    bool focused = Focused();
    const int caret = std::max(GetCaretIndex(), 0);
    // Whole items shown, and the one cut by the bottom edge or the next column.
    const int last = FColumns > 0 ? FTopIndex + RowsPerColumn() * (FColumns + 1) : GetCount();
    for (int i = FTopIndex; i < std::min(GetCount(), last); ++i) {
        TRect ir = ItemRect(i);
        // In a single column the rows run downwards, so the first one below the client ends the
        // loop.
        if (FColumns == 0 && ir.top >= r.bottom) break;
        if (clip == NULLREGION || ir.bottom <= box.top || ir.top >= box.bottom || ir.right <= box.left || ir.left >= box.right)
            continue;
        const bool selected = IsSelectedItem(i);
        UINT st = 0;
        if (selected) st |= ODS_SELECTED;
        if (focused && i == caret) st |= ODS_FOCUS;
        if (!GetEnabled()) st |= ODS_DISABLED;
        if (FStyle == lbStandard || FStyle == lbVirtual) {
            c->SetFont(GetFont());
            c->GetBrush()->SetColor(selected ? clHighlight : GetColor());
            c->GetFont()->SetColor(selected ? clHighlightText : GetFont()->GetColor());
            c->FillRect(ir);
            c->GetBrush()->SetStyle(bsClear);
            DrawItemText(c, ir, ItemText(i));
            if (st & ODS_FOCUS) ::DrawFocusRect(c->GetHandle(), &static_cast<const RECT&>(ir));
            continue;
        }
        // Owner drawing goes the way of the system: the parent gets
        // WM_DRAWITEM and reflects it to us as CN_DRAWITEM.
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = st;
        dis.hwndItem = GetHandle();
        dis.hDC = c->GetHandle();
        dis.rcItem = ir;
        dis.itemData = reinterpret_cast<uintptr_t>(ItemObject(i));
        // A box without a parent has nobody to reflect the message and sends itself the reflected
        // form.
        if (GetParent()) GetParent()->Perform(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        else Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    }
    RestoreDC(dc, saved);
}

// Without this a dialog would use the arrow keys to move the focus between controls and they would
// not reach KeyDown.
void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::SelectByUser(int Index)
{
    if (Index < 0 || Index >= GetCount()) return;
    // OnClick follows a change of ItemIndex, after the new index is in place, so a key pressed at
    // the end of the list reports nothing.
    int old = FItemIndex;
    SetItemIndex(Index);
    if (old != FItemIndex) Click();
}

void TCustomListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    // The inherited handling goes first; if it sets Key to 0, the list does not move.
    TCustomControl::KeyDown(Key, Shift);
    int n = GetCount();
    if (Key == 0 || n == 0) return;
    // A page is one row short of the view, so that a row already seen stays visible as a guide.
    int page = FColumns > 0 ? ItemsShown() : std::max(1, VisibleRows() - 1);
    // With no caret this is -1, from which both Up and Down lead to item 0.
    int cur = GetCaretIndex();
    switch (Key) {
    case VK_UP: SelectByUser(std::max(0, cur - 1)); break;
    case VK_DOWN: SelectByUser(std::min(n - 1, cur + 1)); break;
    case VK_LEFT:
    case VK_RIGHT:
        // The key is left as it is, so that it counts as unhandled.
        if (FColumns == 0) return;
        // One column sideways is a column's worth of rows: with 5 rows, Right goes from item 7 to
        // 12, or to the last item if there are fewer.
        SelectByUser(std::clamp(cur + (Key == VK_LEFT ? -1 : 1) * RowsPerColumn(), 0, n - 1));
        break;
    case VK_PRIOR: SelectByUser(std::max(0, cur - page)); break;
    case VK_NEXT: SelectByUser(std::min(n - 1, cur + page)); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(n - 1); break;
    default: return;
    }
    // A key of 0 tells the caller that the list has used it.
    Key = 0;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        int i = ItemAtPos(Point(X, Y), true);
        if (i >= 0) {
            // Without extended selection every click toggles its item alone.
            if (MultiSelect) FSelected.resize(GetCount(), false);
            // A toggle reports a click even when ItemIndex stays the same, because the selection
            // has changed either way.
            if (MultiSelect && (Shift.Contains(ssCtrl) || !ExtendedSelect)) {
                FSelected[i] = !FSelected[i];
                FItemIndex = FCaretIndex = i;
                Invalidate();
                Click();
            } else if (MultiSelect && Shift.Contains(ssShift) && FItemIndex >= 0) {
                // FItemIndex is the anchor and is not moved: with the anchor at 3, Shift click on
                // 7 selects 3 to 7, and a following one on 1 selects 1 to 3.
                int a = std::min(FItemIndex, i), b = std::max(FItemIndex, i);
                std::fill(FSelected.begin(), FSelected.end(), false);
                for (int k = a; k <= b; ++k) FSelected[k] = true;
                Invalidate();
                Click();
            } else {
                // Clearing the flags first keeps SetItemIndex from returning early when the
                // clicked item already is ItemIndex.
                if (MultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
                SelectByUser(i);
                if (MultiSelect) FSelected[i] = true;
            }
        }
    }
    // The inherited handling comes last, so that it finds the new selection in place.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::DblClick() { TCustomControl::DblClick(); }

void TCustomListBox::Dispatch(TMessage& M)
{
    auto text = [&M] { return String(reinterpret_cast<const char*>(M.LParam)); };
    auto find = [this](const String& s, int after, bool exact) -> LRESULT {
        // A virtual list knows its items' texts only through its owner.
        if (IsVirtual()) {
            int i = DoFindData(s);
            return i >= 0 && i < GetCount() ? i : LB_ERR;
        }
        int n = GetCount();
        for (int k = 1; k <= n; ++k) {
            // The search starts after the given item and wraps round to end on it: with 5 items
            // and a start of 3 it tries 4, 0, 1, 2, 3, and a start of -1 begins at 0.
            int i = (after + k + n) % n;
            String item = FItems->Get(i);
            bool hit = exact ? AnsiSameText(item, s) : AnsiSameText(item.substr(0, s.size()), s);
            if (hit) return i;
        }
        return LB_ERR;
    };
    switch (M.Msg) {
    case WM_ERASEBKGND:
        // Painting fills the whole client itself: an erase before it would
        // be work thrown away.
        if (FRedraw)
            M.Result = 1;
        else
            TCustomControl::Dispatch(M);
        return;
    case CN_DRAWITEM: CNDrawItem(M); return;
    case CN_MEASUREITEM: CNMeasureItem(M); return;
    case LB_GETCOUNT: M.Result = GetCount(); return;
    case LB_GETCURSEL: M.Result = FItemIndex; return;
    case LB_SETCURSEL:
        // The cast through intptr_t keeps the sign, so that -1 arrives as -1 and clears the
        // selection.
        SetItemIndex(static_cast<int>(static_cast<intptr_t>(M.WParam)));
        M.Result = FItemIndex;
        return;
    case LB_GETTOPINDEX: M.Result = FTopIndex; return;
    case LB_SETTOPINDEX: SetTopIndex(static_cast<int>(M.WParam)); return;
    case LB_GETITEMHEIGHT: M.Result = HeightOf(static_cast<int>(M.WParam)); return;
    case LB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(M.LParam)); return;
    case LB_GETSEL:
        M.Result = static_cast<int>(M.WParam) < GetCount() ? IsSelectedItem(static_cast<int>(M.WParam)) : LB_ERR;
        return;
    case LB_SETSEL: {
        if (!MultiSelect) {
            M.Result = LB_ERR;
            return;
        }
        FSelected.resize(GetCount(), false);
        int i = static_cast<int>(M.LParam);
        // An index of -1 stands for every item in the list.
        if (i == -1)
            for (int k = 0; k < GetCount(); ++k) FSelected[k] = M.WParam != 0;
        else if (i >= 0 && i < GetCount())
            FSelected[i] = M.WParam != 0;
        Invalidate();
        return;
    }
    case LB_SELITEMRANGE: {
        if (!MultiSelect) {
            M.Result = LB_ERR;
            return;
        }
        FSelected.resize(GetCount(), false);
        // The two ends come packed in one value, first in the low word and last in the high word;
        // they may be in either order, and the loop stops at the count.
        int a = LOWORD(M.LParam), b = HIWORD(M.LParam);
        for (int k = std::min(a, b); k <= std::max(a, b) && k < GetCount(); ++k) FSelected[k] = M.WParam != 0;
        Invalidate();
        return;
    }
    case LB_GETSELCOUNT: M.Result = GetSelCount(); return;
    case LB_FINDSTRING: M.Result = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), false); return;
    case LB_FINDSTRINGEXACT: M.Result = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), true); return;
    case LB_SELECTSTRING: {
        LRESULT i = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), false);
        if (i != LB_ERR) SetItemIndex(static_cast<int>(i));
        M.Result = i;
        return;
    }
    case LB_ADDSTRING: M.Result = FItems->Add(text()); return;
    case LB_INSERTSTRING: {
        int i = static_cast<int>(static_cast<intptr_t>(M.WParam));
        // -1, or a place past the end, appends.
        if (i < 0 || i > GetCount()) i = GetCount();
        FItems->Insert(i, text());
        M.Result = i;
        return;
    }
    case LB_DELETESTRING:
        if (static_cast<int>(M.WParam) >= GetCount()) {
            M.Result = LB_ERR;
            return;
        }
        FItems->Delete(static_cast<int>(M.WParam));
        M.Result = GetCount();
        return;
    case LB_RESETCONTENT: FItems->Clear(); return;
    case LB_GETTEXT: {
        // The caller's buffer holds LB_GETTEXTLEN bytes and a terminating NUL.
        const int i = static_cast<int>(static_cast<intptr_t>(M.WParam));
        if (i < 0 || i >= GetCount() || !M.LParam) {
            M.Result = LB_ERR;
            return;
        }
        const String t = ItemText(i);
        std::memcpy(reinterpret_cast<char*>(M.LParam), t.c_str(), t.size() + 1);
        M.Result = static_cast<LRESULT>(t.size());
        return;
    }
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: {
        const int i = static_cast<int>(static_cast<intptr_t>(M.WParam));
        if (IsVirtual() || i < 0 || i >= GetCount()) {
            M.Result = LB_ERR;
            return;
        }
        if (M.Msg == LB_GETITEMDATA) {
            // Item data and the item's object share one slot, so writing either replaces the
            // other.
            M.Result = reinterpret_cast<LRESULT>(FItems->GetObject(i));
        } else {
            FItems->PutObject(i, reinterpret_cast<TObject*>(M.LParam));
            M.Result = 0;
        }
        return;
    }
    case LB_SETTABSTOPS: {
        const int n = static_cast<int>(M.WParam);
        const int* stops = reinterpret_cast<const int*>(M.LParam);
        // A null pointer or a count of 0 gives an empty range, which removes the stops.
        FTabStops.assign(stops && n > 0 ? stops : nullptr, stops && n > 0 ? stops + n : nullptr);
        M.Result = 1;
        Invalidate();
        return;
    }
    case WM_SETREDRAW:
        // While this is off, Paint does nothing and scrolling does not move pixels; turning it on
        // repaints the whole box to catch up.
        FRedraw = M.WParam != 0;
        if (FRedraw) Invalidate();
        M.Result = 0;
        return;
    case LB_GETTEXTLEN:
        M.Result = static_cast<int>(M.WParam) < GetCount() ? static_cast<LRESULT>(ItemText(static_cast<int>(M.WParam)).size()) : LB_ERR;
        return;
    case LB_SETCOUNT:
        if (!IsVirtual()) {
            M.Result = LB_ERR;
            return;
        }
        SetCount(static_cast<int>(M.WParam));
        M.Result = 0;
        return;
    case LB_SETCARETINDEX:
        if (static_cast<int>(M.WParam) < 0 || static_cast<int>(M.WParam) >= GetCount()) {
            M.Result = LB_ERR;
            return;
        }
        SetCaretIndex(static_cast<int>(M.WParam));
        M.Result = 0;
        return;
    case LB_GETCARETINDEX: M.Result = GetCaretIndex(); return;
    case LB_SETHORIZONTALEXTENT: SetScrollWidth(static_cast<int>(M.WParam)); return;
    case LB_GETHORIZONTALEXTENT: M.Result = FScrollWidth; return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(M.Msg, LOWORD(M.WParam), HIWORD(M.WParam));
        M.Result = 0;
        return;
    case LB_GETITEMRECT:
        if (M.LParam) *reinterpret_cast<RECT*>(M.LParam) = ItemRect(static_cast<int>(M.WParam));
        M.Result = 1;
        return;
    case LB_ITEMFROMPOINT: {
        int i = ItemAtPos(Point(LOWORD(M.LParam), HIWORD(M.LParam)), true);
        // The high word tells whether the point missed: with 12 items a miss answers 11 in the low
        // word and 1 in the high word.
        M.Result = i < 0 ? MAKELPARAM(GetCount() ? GetCount() - 1 : 0, 1) : MAKELPARAM(i, 0);
        return;
    }
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
        int step = FColumns > 0 ? RowsPerColumn() : 3;
        // Turning the wheel away from the user is positive and goes towards the top: a delta of
        // 240 is two notches, 6 rows up, or two columns.
        SetTopIndex(FTopIndex - delta / WHEEL_DELTA * step);
        M.Result = 1;
        return;
    }
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
        TCustomControl::Dispatch(M);
        // The focus rectangle has to appear or go with the focus.
        Invalidate();
        return;
    default: TCustomControl::Dispatch(M);
    }
}

void TCustomListBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Bars belong to the window, and UpdateScrollBars does nothing before there is one, so this is
    // where their first values are set.
    UpdateScrollBars();
}

void TCustomListBox::Resize()
{
    TCustomControl::Resize();
    UpdateScrollBars();
}

void TCustomListBox::UpdateScrollBars()
{
    // Showing or hiding a bar can resize the client area and lead back here through Resize; the
    // flag stops that nested call.
    if (!HandleAllocated() || FUpdatingBars) return;
    FUpdatingBars = true;
    auto done = guard::on_exit([this] { FUpdatingBars = false; });
    const HWND h = GetHandle();
    // A bar that comes or goes changes the room for the other: settle twice.
    for (int pass = 0; pass < 2; ++pass) {
        const TRect client = GetClientRect();
        SCROLLINFO v, hz;
        v.fMask = hz.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (FColumns > 0) {
            const int rows = RowsPerColumn();
            // The range counts columns: 17 items in 5 rows give (17 + 4) / 5 - 1 = 3, that is
            // columns 0 to 3.
            hz.nMax = std::max(0, (GetCount() + rows - 1) / rows - 1);
            hz.nPage = static_cast<UINT>(FColumns);
            hz.nPos = FTopIndex / rows;
        } else {
            // The bar's last position is nMax - nPage + 1, which for 20 items and 7 to a page is
            // 13, the same limit as in SetTopIndex.
            v.nMax = std::max(0, GetCount() - 1);
            v.nPage = static_cast<UINT>(PageRows());
            v.nPos = FTopIndex;
            const int width = client.Width() - 2 * Border();
            if (FScrollWidth > width) {
                hz.nMax = FScrollWidth - 1;
                hz.nPage = static_cast<UINT>(std::max(width, 1));
                // A list made wider or items made narrower may leave the offset too far right.
                // With items 500 wide in 296 pixels, the offset goes up to 204.
                FScrollX = std::clamp(FScrollX, 0, FScrollWidth - width);
            } else {
                FScrollX = 0;
            }
            hz.nPos = FScrollX;
        }
        SetScrollInfo(h, SB_VERT, &v, true);
        SetScrollInfo(h, SB_HORZ, &hz, true);
        // If the client area kept its size, the values just set still hold and a second pass is
        // not needed.
        if (GetClientRect() == client) break;
    }
}

// The bars' codes move the top item (by rows, or by columns when the items
// flow into columns) or the items' horizontal offset.
void TCustomListBox::Scroll(UINT Msg, int Code, int Track)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
    const int page = std::max(1, static_cast<int>(si.nPage));
    int pos = 0;
    if (!ScrollCodeTarget(si, Code, Track, pos)) return;
    if (Msg == WM_VSCROLL) {
        SetTopIndex(std::clamp(pos, 0, std::max(0, si.nMax - page + 1)));
    } else if (FColumns > 0) {
        // The position is a column, so column 2 with 5 rows makes item 10 the top.
        SetTopIndex(std::clamp(pos, 0, std::max(0, si.nMax - page + 1)) * RowsPerColumn());
    } else {
        const int width = GetClientRect().Width() - 2 * Border();
        // A line step is scaled from one unit to 8 pixels; the other codes already give the offset
        // in pixels.
        int x = Code == SB_LINEUP || Code == SB_LINEDOWN ? FScrollX + (pos - si.nPos) * kScrollStep : pos;
        x = std::clamp(x, 0, std::max(0, FScrollWidth - width));
        if (x == FScrollX) return;
        FScrollX = x;
        UpdateScrollBars();
        Invalidate();
    }
}
