// The list view: owner-data items in four styles, selection, keys, scrolling
// and a header in report style.
#include "platform/controls/ListView.h"

#include <algorithm>
#include <cassert>

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"

namespace {
// Cell sizes besides the row height: the text beside a small icon, and the
// grid cell of a large icon with its caption below.
constexpr int kSmallCellWidth = 150;
constexpr int kIconCellWidth = 84;
// These sizes only place the image and its caption. ImageList_DrawEx gets zero for width and
// height below and so draws at the list's own size, which means a list with larger images would
// run over the text.
constexpr int kIconSize = 32, kSmallIconSize = 16;
// The view's own timers: a slow second click opens the caption's edit, a
// rest on an item shows its tip.
constexpr UINT_PTR kEditTimer = 0x4C5601, kTipTimer = 0x4C5602, kHoverTimer = 0x4C5603;
// How long the mouse rests on an item before hot tracking selects it: the
// system's hover time.
constexpr UINT kHoverTime = 400;

// The edit over a caption: Enter keeps the text, Esc drops it, and leaving
// the edit for another window keeps it.
class TCaptionEdit : public TEdit {
public:
    // End may be called twice for one edit: Enter or Esc calls it, the view then moves the focus,
    // and the loss of focus calls it again. EndEditing ignores the second call because it clears
    // FEditIndex first.
    TCaptionEdit(TComponent* AOwner, std::function<void(bool Keep, bool TakeFocus)> End)
        : TEdit(AOwner), end_(std::move(End))
    {
    }

protected:
    // Key is cleared before end_ runs, so that nothing further handles an Enter or Esc which has
    // already closed the edit.
    void KeyDown(WORD& Key, TShiftState Shift) override
    {
        if (Key == VK_RETURN || Key == VK_ESCAPE) {
            const bool keep = Key == VK_RETURN;
            Key = 0;
            end_(keep, true);
            return;
        }
        TEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override
    {
        // The character message of Enter or Esc arrives apart from the key press and is swallowed
        // here, so the base edit does not see it.
        if (Key == U'\r' || Key == U'\x1b') Key = 0;
        if (Key) TEdit::KeyPress(Key);
    }
    // Enter and Esc are the edit's, also inside a dialog.
    void WMGetDlgCode(TMessage& Message) override
    {
        // The base answers first and the flag is added to its result, which keeps whatever keys
        // the base edit asks for.
        TEdit::WMGetDlgCode(Message);
        Message.Result |= DLGC_WANTALLKEYS;
    }
    void WMKillFocus(TMessage& Message) override
    {
        // TakeFocus is false here because the user has already moved to another window, and
        // pulling the focus back to the view would undo that move.
        TEdit::WMKillFocus(Message);
        end_(true, false);
    }

private:
    std::function<void(bool, bool)> end_;
};
}  // namespace

// ---- items -------------------------------------------------------------------------

void TListItem::Reset(int Index)
{
    // One item object serves every index, so each field goes back to its default. An OnData
    // handler that sets only the caption would otherwise show the image, the subitems or the Cut
    // state of the item fetched before.
    FIndex = Index;
    Caption.clear();
    ImageIndex = -1;
    OverlayIndex = 0;
    Cut = false;
    SubItems.clear();
    Data = nullptr;
}

// The item holds no selection or focus of its own. These properties read and write the view's
// state through FIndex, so they speak of whichever index the shared object was last reset to.
bool TListItem::GetSelected() const { return FOwner->GetSelected(FIndex); }
void TListItem::SetSelected(bool Value) { FOwner->SetSelected(FIndex, Value); }
bool TListItem::GetFocused() const { return FOwner->GetFocusedIndex() == FIndex; }
void TListItem::SetFocused(bool Value)
{
    // Setting false acts only when this item has the focus, so clearing one item cannot take the
    // focus from another. The drop target below follows the same rule.
    if (Value) FOwner->SetFocusedIndex(FIndex);
    else if (GetFocused()) FOwner->SetFocusedIndex(-1);
}
bool TListItem::GetDropTarget() const { return FOwner->GetDropTargetIndex() == FIndex; }
void TListItem::SetDropTarget(bool Value)
{
    if (Value) FOwner->SetDropTargetIndex(FIndex);
    else if (GetDropTarget()) FOwner->SetDropTargetIndex(-1);
}

// ---- the view ------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomControl(AOwner), FItem(new TListItem), FIconOptions(std::make_unique<TIconOptions>(this))
{
    FItem->FOwner = this;
    SetInitialBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
    // A row must hold a small icon with a pixel above and below, or a line of text with four spare
    // pixels. A text height of 13 gives max(18, 17) = 18, and a height of 16 gives 20.
    FRowHeight = std::max(kSmallIconSize + 2, static_cast<int>(TMeasureCanvas(GetFont()).TextHeight("Qg")) + 4);
    FHeader = new THeader(this);
    FHeader->SetVisible(false);
    FHeader->SetParent(this);
    FHeader->OnSectionClick = [this](TObject*, int Section, int) { ColumnClick(Section); };
    FHeader->OnSized = [this](TObject*, int Section, int Width) {
        // FColumns is the master copy from which SyncHeader rebuilds the sections, so a width
        // dragged in the header has to be written back or the next rebuild would lose it.
        if (Section >= 0 && Section < GetColumnCount()) FColumns[Section].Width = Width;
        Invalidate();
    };
}

TCustomListView::~TCustomListView()
{
    // The edit goes first: its leaving must not reach a view that is going.
    FEditIndex = -1;
    delete FEditor;
    FEditor = nullptr;
}

void TCustomListView::SetViewStyle(TViewStyle Value)
{
    if (FViewStyle == Value) return;
    FViewStyle = Value;
    SyncHeader();
    LayoutChanged();
}

// FTopIndex has to stand at the start of a line, and the number of items in a line differs between
// layouts. Scrolling therefore restarts at zero, the bars are set for the new layout, and only
// then is the focused item brought back into view.
void TCustomListView::LayoutChanged()
{
    FTopIndex = 0;
    UpdateScrollBars();
    if (FFocused >= 0) MakeVisible(FFocused);
    Invalidate();
}

// ---- icon options and hot tracking ----

void TIconOptions::SetArrangement(TIconArrangement Value)
{
    if (FArrangement == Value) return;
    FArrangement = Value;
    if (FOwner && (FOwner->FViewStyle == vsIcon || FOwner->FViewStyle == vsSmallIcon)) FOwner->LayoutChanged();
}

void TIconOptions::SetWrapText(bool Value)
{
    if (FWrapText == Value) return;
    FWrapText = Value;
    // Wrapping changes the cell height in the vsIcon style alone, so the other styles keep their
    // scroll position.
    if (FOwner && FOwner->FViewStyle == vsIcon) FOwner->LayoutChanged();
}

void TIconOptions::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TIconOptions*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Copying goes through the setters, so the view is laid out again only for options that really
    // differ and matter in its present style.
    SetAutoArrange(other->FAutoArrange);
    SetWrapText(other->FWrapText);
    SetArrangement(other->FArrangement);
}

void TCustomListView::SetHotTrack(bool Value)
{
    if (FHotTrack == Value) return;
    FHotTrack = Value;
    if (!Value) SetHotIndex(-1);
}

void TCustomListView::SetHotIndex(int Value)
{
    // With hot tracking off each value becomes -1, so callers need not test FHotTrack. SetHotTrack
    // relies on this: it clears the flag first and then calls here to repaint the old item.
    if (!FHotTrack || Value < 0 || Value >= FCount) Value = -1;
    if (FHotIndex == Value) return;
    StopTimer(FHoverTimer);
    InvalidateItem(FHotIndex);
    FHotIndex = Value;
    InvalidateItem(FHotIndex);
    // Resting on an item selects it, as a click would.
    if (FHotIndex >= 0 && HandleAllocated())
        FHoverTimer = SetTimer(GetHandle(), kHoverTimer, kHoverTime, [this](HWND, UINT, UINT_PTR, DWORD) {
            // A window timer repeats until it is killed, so the first tick stops it. The index is
            // read at that moment, and an item already selected is left alone, which keeps a
            // multiple selection intact while the mouse rests on it.
            StopTimer(FHoverTimer);
            if (FHotIndex >= 0 && !GetSelected(FHotIndex)) SelectByUser(FHotIndex, TShiftState{});
        });
}

void TCustomListView::SetLargeImages(HIMAGELIST Value)
{
    FLargeImages = Value;
    Invalidate();
}

void TCustomListView::SetSmallImages(HIMAGELIST Value)
{
    FSmallImages = Value;
    Invalidate();
}

// Everything that refers to an item by index is dropped, even when the new count equals the old
// one. The selection vanishes without OnSelectItem or OnChange being raised.
void TCustomListView::SetItemCount(int Value)
{
    // The items are others now: an open edit and a tip were about an old one.
    EndEditing(false, true);
    HideInfoTip();
    FTipIndex = -1;   // the next move over an item waits for its tip afresh
    FPressIndex = -1;
    StopTimer(FHoverTimer);
    FHotIndex = -1;
    Value = std::max(0, Value);
    FCount = Value;
    // The flags have exactly FCount entries from here on. SetSelectedQuietly indexes them without
    // a check and depends on that.
    FSelectedFlags.assign(static_cast<size_t>(Value), false);
    FSelCount = 0;
    FFocused = FAnchor = FDropTarget = -1;
    FTopIndex = 0;
    UpdateScrollBars();
    Invalidate();
}

// Returns the one shared item, filled anew on each call and not cached. The pointer stays good,
// but its contents change with the next GetItem, so a caller that needs two items, or runs
// handlers in between, must copy what it wants or fetch again.
TListItem* TCustomListView::GetItem(int Index)
{
    if (Index < 0 || Index >= FCount) return nullptr;
    FItem->Reset(Index);
    OwnerDataFetch(FItem.get(), TItemRequest{irText, irImage, irParam, irState, irIndent});
    return FItem.get();
}

void TCustomListView::OwnerDataFetch(TListItem* Item, TItemRequest)
{
    // The request set is not used here: the handler is asked for the whole item each time,
    // whatever part the caller needs.
    if (OnData) OnData(this, Item);
}

void TCustomListView::UpdateItems(int First, int Last)
{
    // Both ends are inclusive and clipped to the existing items, so a range that is reversed or
    // wholly outside repaints nothing.
    for (int i = std::max(0, First); i <= std::min(Last, FCount - 1); ++i) InvalidateItem(i);
}

// ---- columns ----

void TCustomListView::AddColumn(const String& Caption, int Width, TAlignment Alignment)
{
    FColumns.push_back(TListColumn{Caption, Width, Alignment});
    if (!FColumnsUpdating) SyncHeader();
}

void TCustomListView::ClearColumns()
{
    FColumns.clear();
    if (!FColumnsUpdating) SyncHeader();
}

void TCustomListView::BeginUpdateColumns() { ++FColumnsUpdating; }

void TCustomListView::EndUpdateColumns()
{
    // Calls may nest, and only the last End rebuilds the header, once for the whole batch. An End
    // without a Begin is ignored, so the counter cannot fall below zero.
    if (FColumnsUpdating > 0 && --FColumnsUpdating == 0) SyncHeader();
}

// Rebuilds all sections from FColumns instead of patching single ones. The scroll bars follow
// because showing or hiding the header changes the height left for the items.
void TCustomListView::SyncHeader()
{
    FHeader->ClearSections();
    for (const TListColumn& c : FColumns) FHeader->AddSection(c.Caption, c.Width, c.Alignment);
    const bool show = FViewStyle == vsReport;
    if (show) FHeader->SetBounds(0, 0, std::max(1, GetClientRect().Width()), HeaderHeight());
    FHeader->SetVisible(show);
    UpdateScrollBars();
    Invalidate();
}

// Zero outside report style, so ItemsArea can add it to the top without asking for the style.
int TCustomListView::HeaderHeight() { return FViewStyle == vsReport ? FRowHeight + 4 : 0; }

void TCustomListView::ColumnClick(int Column)
{
    if (OnColumnClick) OnColumnClick(this, Column);
}

// ---- selection ----

bool TCustomListView::GetSelected(int Index) const
{
    return Index >= 0 && Index < FCount && FSelectedFlags[static_cast<size_t>(Index)];
}

// Despite its name this does raise the events, through SelectionChanged, but only when the flag
// really changes. It neither checks the index nor moves the focus or the anchor. Flag changes go
// through here so that FSelCount stays in step with the flags.
void TCustomListView::SetSelectedQuietly(int Index, bool Value)
{
    if (FSelectedFlags[static_cast<size_t>(Index)] == Value) return;
    FSelectedFlags[static_cast<size_t>(Index)] = Value;
    FSelCount += Value ? 1 : -1;
    assert(FSelCount >= 0 && FSelCount <= FCount);
    InvalidateItem(Index);
    SelectionChanged(Index, Value);
}

void TCustomListView::SetSelected(int Index, bool Value)
{
    if (Index < 0 || Index >= FCount) return;
    // Without MultiSelect the others are deselected first, so handlers do not see two items
    // selected at once. The loop walks a copy of the indexes, because the flags change under it.
    if (Value && !MultiSelect)
        for (int i : SelectedIndexes())
            if (i != Index) SetSelectedQuietly(i, false);
    SetSelectedQuietly(Index, Value);
}

void TCustomListView::SelectionChanged(int Index, bool Selected)
{
    // Without a listener the item is not fetched at all, which spares an OnData call for every
    // item of a large range.
    if (!OnSelectItem && !OnChange) return;
    TListItem* item = GetItem(Index);
    if (OnSelectItem) OnSelectItem(this, item, Selected);
    // The item is fetched again because the OnSelectItem handler may have asked for another one
    // and so refilled the shared object.
    if (OnChange) OnChange(this, GetItem(Index), ctState);
}

// The focused item wins if it is selected, otherwise the lowest selected index is given. With 2
// and 5 selected and the focus on 5 the result is 5; with the focus on 7 it is 2.
int TCustomListView::GetItemIndex() const
{
    if (FSelCount == 0) return -1;
    if (GetSelected(FFocused)) return FFocused;
    auto it = std::find(FSelectedFlags.begin(), FSelectedFlags.end(), true);
    return static_cast<int>(it - FSelectedFlags.begin());
}

std::vector<int> TCustomListView::SelectedIndexes() const
{
    std::vector<int> out;
    if (FSelCount == 0) return out;
    // The search ends once FSelCount indexes are found. With items 3 and 7 selected among 10000,
    // it stops after looking at eight flags.
    for (int i = 0; i < FCount && static_cast<int>(out.size()) < FSelCount; ++i)
        if (FSelectedFlags[static_cast<size_t>(i)]) out.push_back(i);
    return out;
}

void TCustomListView::SetItemIndex(int Value)
{
    // An index out of range counts as -1, which clears the selection but leaves the focus and the
    // anchor where they were.
    if (Value < -1 || Value >= FCount) Value = -1;
    for (int i : SelectedIndexes())
        if (i != Value) SetSelectedQuietly(i, false);
    if (Value >= 0) {
        SetSelectedQuietly(Value, true);
        SetFocusedIndex(Value);
        FAnchor = Value;
    }
}

// Moves the focus frame and scrolls it into view without touching the selection. InvalidateItem
// ignores -1, so gaining the first focus or losing the last needs no special case.
void TCustomListView::SetFocusedIndex(int Value)
{
    if (Value < -1 || Value >= FCount) Value = -1;
    if (FFocused == Value) return;
    InvalidateItem(FFocused);
    FFocused = Value;
    InvalidateItem(FFocused);
    if (Value >= 0) MakeVisible(Value);
}

void TCustomListView::ClearSelection()
{
    for (int i : SelectedIndexes()) SetSelectedQuietly(i, false);
}

void TCustomListView::SetDropTargetIndex(int Value)
{
    if (Value < -1 || Value >= FCount) Value = -1;
    if (FDropTarget == Value) return;
    InvalidateItem(FDropTarget);
    FDropTarget = Value;
    InvalidateItem(FDropTarget);
}

// ---- geometry ----

TRect TCustomListView::ItemsArea()
{
    TRect r = GetClientRect();
    r.top += HeaderHeight();
    return r;
}

// Describes the grid that drawing, hit testing and scrolling share: the cell size, the number of
// items in one line, and whether lines are columns that scroll sideways or rows that scroll down.
// The number in a line is at least 1 even in a tiny window, because the other methods divide by
// it.
TCustomListView::Layout TCustomListView::GetLayout()
{
    const TRect area = ItemsArea();
    switch (FViewStyle) {
    case vsReport: return Layout{std::max(area.Width(), 1), FRowHeight, 1, false};
    case vsList: return Layout{kSmallCellWidth, FRowHeight, std::max(1, area.Height() / FRowHeight), true};
    case vsSmallIcon:
        // Arranged from the left, the icons fill columns top to bottom.
        if (FIconOptions->GetArrangement() == TIconArrangement::iaLeft)
            return Layout{kSmallCellWidth, FRowHeight, std::max(1, area.Height() / FRowHeight), true};
        return Layout{kSmallCellWidth, FRowHeight, std::max(1, area.Width() / kSmallCellWidth), false};
    case vsIcon:
    default: {
        // A wrapped caption takes two lines under the icon.
        const int h = kIconSize + 6 + FRowHeight * (FIconOptions->GetWrapText() ? 2 : 1);
        // With a row height of 18 the cell is 32 + 6 + 18 = 56 pixels high, or 74 with a wrapped
        // caption. Arranged from the left, a 300 pixel high area then holds five or four icons in
        // a column.
        if (FIconOptions->GetArrangement() == TIconArrangement::iaLeft)
            return Layout{kIconCellWidth, h, std::max(1, area.Height() / h), true};
        return Layout{kIconCellWidth, h, std::max(1, area.Width() / kIconCellWidth), false};
    }
    }
}

TRect TCustomListView::ItemRect(int Index)
{
    const Layout l = GetLayout();
    const TRect area = ItemsArea();
    // Positions count from the top item. With four in a row, top item 8 and index 6, k is -2, the
    // row is -((2 + 3) / 4) = -1 and the place in it is -2 + 4 = 2: the third cell of the row
    // above. Plain division would give row 0 and a place of -2.
    const int k = Index - FTopIndex;
    // Floor division, so that items before the top get places above it.
    const int major = k >= 0 ? k / l.across : -((-k + l.across - 1) / l.across);
    const int minor = k - major * l.across;
    if (l.columns) return Bounds(area.left + major * l.cellW, area.top + minor * l.cellH, l.cellW, l.cellH);
    return Bounds(area.left + minor * l.cellW, area.top + major * l.cellH, l.cellW, l.cellH);
}

// Counts whole lines only, and at least one. An area 100 pixels high with rows of 18 and three
// items in each gives 5 * 3 = 15, though part of a sixth row shows; Paint adds that line itself.
// The result may exceed FCount.
int TCustomListView::VisibleItemCount()
{
    const Layout l = GetLayout();
    const TRect area = ItemsArea();
    const int lines = l.columns ? area.Width() / l.cellW : area.Height() / l.cellH;
    return std::max(1, lines) * l.across;
}

int TCustomListView::ItemAtPos(int X, int Y)
{
    const Layout l = GetLayout();
    const TRect area = ItemsArea();
    if (X < area.left || Y < area.top || X >= area.right || Y >= area.bottom) return -1;
    const int col = (X - area.left) / l.cellW, row = (Y - area.top) / l.cellH;
    // The area is seldom an exact multiple of the cell. At 400 pixels wide with cells of 84 there
    // are four in a row, and x = 340 falls in column 4. Without this test the strip at the right
    // would hit the first item of the next row.
    if (!l.columns && col >= l.across) return -1;
    if (l.columns && row >= l.across) return -1;
    const int i = FTopIndex + (l.columns ? col * l.across + row : row * l.across + col);
    return i < FCount ? i : -1;
}

void TCustomListView::SetTopIndex(int Value)
{
    const Layout l = GetLayout();
    const int lines = (FCount + l.across - 1) / l.across;
    const int shown = std::max(1, VisibleItemCount() / l.across);
    int line = std::clamp(Value / l.across, 0, std::max(0, lines - shown));
    Value = line * l.across;
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    UpdateScrollBars();
    Invalidate();
}

// Scrolls no further than needed: an item before the top becomes part of the first line, one
// beyond the end part of the last. With four in a line, eight shown and the top at 0, index 9
// gives (9 / 4 + 1) * 4 - 8 = 4, so items 4 to 11 show.
void TCustomListView::MakeVisible(int Index)
{
    if (Index < 0 || Index >= FCount) return;
    const Layout l = GetLayout();
    const int shown = VisibleItemCount();
    if (Index < FTopIndex)
        SetTopIndex(Index);
    else if (Index >= FTopIndex + shown)
        SetTopIndex((Index / l.across + 1) * l.across - shown);
}

void TCustomListView::InvalidateItem(int Index)
{
    // Callers pass -1 freely for no item, and pass indexes before the window exists; both end
    // here.
    if (Index < 0 || Index >= FCount || !HandleAllocated()) return;
    TRect r = ItemRect(Index);
    if (FViewStyle == vsReport) r.right = GetClientRect().right;
    InvalidateRect(GetHandle(), &static_cast<const RECT&>(r), false);
}

void TCustomListView::UpdateScrollBars()
{
    // Showing or hiding a bar resizes the client area, which can lead back here through Resize.
    // The flag breaks that loop, and the guard clears it on every way out.
    if (!HandleAllocated() || FUpdatingBars) return;
    FUpdatingBars = true;
    auto done = guard::on_exit([this] { FUpdatingBars = false; });
    // A bar that appears or goes changes the client size and with it perhaps the number of items
    // in a line, so the figures are worked out a second time. Two passes are the limit, since a
    // bar could otherwise switch on and off for ever.
    for (int pass = 0; pass < 2; ++pass) {
        const TRect client = GetClientRect();
        const Layout l = GetLayout();
        SCROLLINFO on, off;
        on.fMask = off.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The bars count lines, not pixels or items. Ten items at four in a line make three lines,
        // so the range is 0 to 2; with a page of 3 everything fits and Windows hides the bar.
        on.nMax = std::max(0, (FCount + l.across - 1) / l.across - 1);
        on.nPage = static_cast<UINT>(std::max(1, VisibleItemCount() / l.across));
        on.nPos = FTopIndex / l.across;
        SetScrollInfo(GetHandle(), l.columns ? SB_HORZ : SB_VERT, &on, true);
        SetScrollInfo(GetHandle(), l.columns ? SB_VERT : SB_HORZ, &off, true);
        if (FViewStyle == vsReport) FHeader->SetBounds(0, 0, std::max(1, GetClientRect().Width()), HeaderHeight());
        if (GetClientRect() == client) break;
    }
}

void TCustomListView::Scroll(UINT Msg, int Code, int Track)
{
    const Layout l = GetLayout();
    // Only the axis along which the lines advance scrolls; messages for the other bar are ignored.
    if ((Msg == WM_HSCROLL) != l.columns) return;
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(GetHandle(), l.columns ? SB_HORZ : SB_VERT, &si);
    int pos = 0;
    if (!ScrollCodeTarget(si, Code, Track, pos)) return;
    SetTopIndex(pos * l.across);
}

void TCustomListView::Resize()
{
    TCustomControl::Resize();
    UpdateScrollBars();
    SetTopIndex(FTopIndex);
}

void TCustomListView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Scroll bars need a window handle, and UpdateScrollBars returns early without one. Columns
    // and items set before this point take effect here, as they do again after the window is
    // recreated.
    SyncHeader();
}

// ---- drawing ----

void TCustomListView::Paint()
{
    TCanvas* c = GetCanvas();
    const TRect client = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(client);
    // One line more than the whole ones is drawn, so that a line cut off by the edge is not left
    // blank.
    const int last = std::min(FCount, FTopIndex + VisibleItemCount() + GetLayout().across);
    for (int i = FTopIndex; i < last; ++i) DrawItem(i, ItemRect(i));
}

void TCustomListView::DrawItem(int Index, const TRect& Rect)
{
    TListItem* item = GetItem(Index);
    if (!item) return;
    TCanvas* c = GetCanvas();
    // The context is taken again after each change of the canvas's font or
    // brush: taking it is what selects them, and text drawn on a context
    // taken before would show in the previous item's colours.
    HDC dc = c->GetHandle();
    const bool focused = Focused();
    const bool highlighted = FDropTarget == Index || (GetSelected(Index) && (focused || !HideSelection));
    // A selection keeps the highlight colour while the view has the focus and turns to the button
    // colour without it, unless HideSelection removes it. A drop target is highlighted in either
    // case, since the focus may be elsewhere during a drag.
    const TColor back = highlighted ? (focused || FDropTarget == Index ? clHighlight : clBtnFace) : GetColor();
    const bool hot = FHotTrack && FHotIndex == Index;
    const TColor fore = highlighted && (focused || FDropTarget == Index) ? clHighlightText
                        : hot                                            ? clHotLight
                                                                         : GetFont()->GetColor();
    const HIMAGELIST images = ImagesFor();
    const int iconSize = FViewStyle == vsIcon ? kIconSize : kSmallIconSize;
    // The overlay index has four bits in the drawing flags, so it is held to 0 to 15 and cannot
    // spill into the other flags. Zero means no overlay.
    UINT style = ILD_TRANSPARENT | INDEXTOOVERLAYMASK(static_cast<UINT>(std::clamp(item->OverlayIndex, 0, 15)));
    COLORREF blend = CLR_NONE;
    if (item->Cut) {
        style |= ILD_BLEND50;   // ghosted, as an item about to move looks
        blend = ColorToRGB(GetColor());
    }
    c->SetFont(GetFont());
    c->GetFont()->SetColor(fore);
    // The hot item's caption is underlined, as a link under the mouse is.
    if (hot) {
        // This style is the font's and hides the image flags of the same name within these braces;
        // ImageList_DrawEx below still uses the outer one.
        TFontStyles style = c->GetFont()->GetStyle();
        style.Include(fsUnderline);
        c->GetFont()->SetStyle(style);
    }
    TRect text = Rect;
    if (FViewStyle == vsIcon) {
        const int x = Rect.left + (Rect.Width() - iconSize) / 2;
        if (images && item->ImageIndex >= 0)
            ImageList_DrawEx(images, item->ImageIndex, dc, x, Rect.top + 2, 0, 0, CLR_NONE, blend, style);
        text = TRect(Rect.left + 2, Rect.top + iconSize + 4, Rect.right - 2, Rect.bottom - 2);
        c->GetBrush()->SetColor(back);
        if (highlighted) c->FillRect(text);
        c->GetBrush()->SetStyle(bsClear);
        dc = c->GetHandle();
        RECT tr = text;
        // Wrapped between words over the caption's two lines, or kept to one.
        const UINT lines = FIconOptions->GetWrapText() ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE | DT_VCENTER;
        DrawText(dc, item->Caption, &tr, DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX | lines);
    } else {
        const int iconTop = Rect.top + (Rect.Height() - iconSize) / 2;
        if (images && item->ImageIndex >= 0)
            ImageList_DrawEx(images, item->ImageIndex, dc, Rect.left + 2, iconTop, 0, 0, CLR_NONE, blend, style);
        int right = Rect.right;
        if (FViewStyle == vsReport) right = Rect.left + (FColumns.empty() ? Rect.Width() : FColumns[0].Width);
        text = TRect(Rect.left + iconSize + 4, Rect.top, right, Rect.bottom);
        // Outside report style the highlight and the focus frame hug the caption, up to the edge
        // of the cell. In report style the highlight runs on to the end of the row instead.
        if (FViewStyle != vsReport) text.right = std::min(right, text.left + c->TextWidth(item->Caption) + 4);
        c->GetBrush()->SetColor(back);
        if (highlighted) c->FillRect(FViewStyle == vsReport ? TRect(text.left, Rect.top, Rect.right, Rect.bottom) : text);
        c->GetBrush()->SetStyle(bsClear);
        dc = c->GetHandle();
        RECT tr{text.left + 2, text.top, text.right - 2, text.bottom};
        DrawText(dc, item->Caption, &tr, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
        if (FViewStyle == vsReport) {
            int x = right;
            // Column 0 is the caption, so column k shows SubItems[k - 1]. An item with fewer
            // subitems than columns leaves the remaining cells blank.
            for (size_t k = 1; k < FColumns.size(); ++k) {
                const TListColumn& col = FColumns[k];
                RECT cr{x + 6, Rect.top, x + col.Width - 6, Rect.bottom};
                x += col.Width;
                if (k - 1 >= item->SubItems.size()) continue;
                const UINT align = col.Alignment == taRightJustify ? DT_RIGHT : col.Alignment == taCenter ? DT_CENTER : DT_LEFT;
                DrawText(dc, item->SubItems[k - 1], &cr, align | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
            }
            text.right = Rect.right;
        }
    }
    if (focused && FFocused == Index) {
        RECT fr = text;
        DrawFocusRect(dc, &fr);
    }
}

// ---- input ----

void TCustomListView::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// The one path for clicks, keys and hovering. Shift selects from the anchor to Index and leaves
// the anchor in place, so with the anchor at 3 a Shift click on 6 selects 3 to 6, and a following
// one on 1 selects 1 to 3. Ctrl toggles one item, anything else selects it alone, and both move
// the anchor.
void TCustomListView::SelectByUser(int Index, TShiftState Shift)
{
    if (Index < 0 || Index >= FCount) return;
    if (MultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
        const int a = std::min(FAnchor, Index), b = std::max(FAnchor, Index);
        for (int i : SelectedIndexes())
            if (i < a || i > b) SetSelectedQuietly(i, false);
        for (int i = a; i <= b; ++i) SetSelectedQuietly(i, true);
    } else if (MultiSelect && Shift.Contains(ssCtrl)) {
        SetSelectedQuietly(Index, !GetSelected(Index));
        FAnchor = Index;
    } else {
        for (int i : SelectedIndexes())
            if (i != Index) SetSelectedQuietly(i, false);
        SetSelectedQuietly(Index, true);
        FAnchor = Index;
    }
    SetFocusedIndex(Index);
}

void TCustomListView::KeyDown(WORD& Key, TShiftState Shift)
{
    HideInfoTip();
    TCustomControl::KeyDown(Key, Shift);
    // The base runs first, and a key it has set to 0 counts as handled. An empty list must leave
    // here too, because the clamp at the end would have an upper bound of -1.
    if (Key == 0 || FCount == 0) return;
    if (Key == VK_F2) {
        if (GetSelected(FFocused)) EditCaption(FFocused);
        Key = 0;
        return;
    }
    const Layout l = GetLayout();
    // A page is one line less than what shows, so a line of the old view stays in sight: five rows
    // of three give 15 - 3 = 12 items. It is never less than one line, or the key would do nothing
    // in a small window.
    const int cur = std::max(FFocused, 0), page = std::max(l.across, VisibleItemCount() - l.across);
    // Along the flow one step is one item; across it, one line of cells.
    const int down = l.columns ? 1 : l.across, right = l.columns ? l.across : 1;
    int to;
    switch (Key) {
    case VK_UP: to = cur - down; break;
    // With no focused item cur is 0, so adding a step would skip the first item; Down goes to it
    // instead.
    case VK_DOWN: to = FFocused < 0 ? 0 : cur + down; break;
    case VK_LEFT:
        // Rows have no neighbours to the side in report style. Key is left as it is, not marked as
        // handled.
        if (FViewStyle == vsReport) return;
        to = cur - right;
        break;
    case VK_RIGHT:
        if (FViewStyle == vsReport) return;
        to = cur + right;
        break;
    case VK_PRIOR: to = cur - page; break;
    case VK_NEXT: to = cur + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = FCount - 1; break;
    case VK_SPACE:
        if (FFocused >= 0) SelectByUser(FFocused, Shift.Contains(ssCtrl) ? TShiftState{ssCtrl} : TShiftState{});
        Key = 0;
        return;
    default: return;
    }
    // Steps past either end land on the first or last item. With four in a line, Up from item 1
    // gives -3 and so selects item 0.
    SelectByUser(std::clamp(to, 0, FCount - 1), Shift);
    Key = 0;
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    HideInfoTip();
    // Any new press calls off a waiting edit. The second press of a double click comes through
    // here, which is why a double click does not open the caption.
    StopTimer(FEditTimer);
    const int i = ItemAtPos(X, Y);
    // A second, slow click on the item that alone is selected edits its caption.
    FEditOnRelease = Button == mbLeft && i >= 0 && Focused() && !IsEditing() && !ReadOnly &&
                     !Shift.Contains(ssDouble) && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) &&
                     FSelCount == 1 && GetSelected(i) && FFocused == i;
    FPressIndex = i;
    FPressButton = Button;
    FPressPoint = TPoint(X, Y);
    // Focusing and selecting come after FEditOnRelease has been worked out from the state before
    // the press. The other way round, the very click that focuses the view or selects the item
    // would already count as the second one.
    if (CanFocus() && !Focused()) SetFocus();
    // A left click on empty space clears the selection, but with Ctrl held it stays, so a near
    // miss does not lose a selection being built up. A right click on an item already selected
    // also leaves the selection whole.
    if (Button == mbLeft) {
        if (i >= 0)
            SelectByUser(i, Shift);
        else if (!Shift.Contains(ssCtrl))
            ClearSelection();
    } else if (Button == mbRight && i >= 0 && !GetSelected(i)) {
        SelectByUser(i, TShiftState{});
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::MouseMove(TShiftState Shift, int X, int Y)
{
    const bool held = Shift.Contains(ssLeft) || Shift.Contains(ssRight);
    if (held && FPressIndex >= 0 &&
        (std::abs(X - FPressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
         std::abs(Y - FPressPoint.y) > GetSystemMetrics(SM_CYDRAG))) {
        // The index is kept in a local and the member cleared before anything else happens, so one
        // press starts at most one drag.
        const int index = FPressIndex;
        FPressIndex = -1;
        FEditOnRelease = false;
        // The drag takes the mouse from here on: the press ends here, no click follows.
        Perform(WM_CANCELMODE, 0, 0);
        BeginItemDrag(index, FPressButton);
    } else if (!held) {
        const int i = ItemAtPos(X, Y);
        SetHotIndex(i);
        // The wait for the tip starts only when the mouse reaches another item; small moves within
        // one item neither restart it nor hide a tip that shows.
        if (i != FTipIndex) {
            HideInfoTip();
            FTipIndex = i;
            if (i >= 0 && HandleAllocated())
                FTipTimer = SetTimer(GetHandle(), kTipTimer, GetDoubleClickTime(),
                                     [this](HWND, UINT, UINT_PTR, DWORD) { ShowInfoTip(); });
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int pressed = FPressIndex;
    FPressIndex = -1;
    if (Button == mbLeft && FEditOnRelease && pressed >= 0 && ItemAtPos(X, Y) == pressed && HandleAllocated()) {
        // Wait out a double click, which opens the item instead.
        FEditTimer = SetTimer(GetHandle(), kEditTimer, GetDoubleClickTime(), [this, pressed](HWND, UINT, UINT_PTR, DWORD) {
            // The timer would repeat, so it is stopped first. The selection and the focus are then
            // checked again, since keys or code may have changed them during the wait.
            StopTimer(FEditTimer);
            if (FSelCount == 1 && GetSelected(pressed) && FFocused == pressed) EditCaption(pressed);
        });
    }
    FEditOnRelease = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListView::CMMouseLeave(TMessage& Message)
{
    HideInfoTip();
    // Forgetting the index lets the same item show its tip again when the mouse comes back to it.
    FTipIndex = -1;
    SetHotIndex(-1);
    TCustomControl::CMMouseLeave(Message);
}

void TCustomListView::DestroyWnd()
{
    // All this needs the window handle, which StopTimer passes to KillTimer, so it comes before
    // the base destroys the window. An open edit is dropped without OnEdited being called.
    EndEditing(false, false);
    HideInfoTip();
    StopTimer(FEditTimer);
    StopTimer(FHoverTimer);
    FHotIndex = -1;
    TCustomControl::DestroyWnd();
}

void TCustomListView::StopTimer(uintptr_t& Timer)
{
    // The caller's variable is set to zero in any case, so stopping a timer twice, or one never
    // started, is harmless.
    if (Timer && HandleAllocated()) KillTimer(GetHandle(), Timer);
    Timer = 0;
}

// Nothing happens here. MouseMove has already cancelled the press when it calls this, so such a
// move ends without a click or an edit.
void TCustomListView::BeginItemDrag(int, TMouseButton) {}

// ---- editing captions ----

TCustomEdit* TCustomListView::GetEditControl() const { return IsEditing() ? FEditor : nullptr; }

bool TCustomListView::CanEdit(TListItem* Item)
{
    // ReadOnly decides before the handler is asked, so OnEditing cannot allow an edit in a
    // read-only view.
    if (ReadOnly) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, Item, allow);
    return allow;
}

void TCustomListView::Edit(int Index, String& Text)
{
    // The view stores no captions, so the new text lasts only if the OnEdited handler keeps it
    // where OnData will find it.
    if (OnEdited) OnEdited(this, GetItem(Index), Text);
}

TRect TCustomListView::CaptionRect(int Index)
{
    const TRect r = ItemRect(Index);
    if (FViewStyle == vsIcon) return TRect(r.left + 2, r.top + kIconSize + 4, r.right - 2, r.bottom - 2);
    const int right = FViewStyle == vsReport && !FColumns.empty() ? r.left + FColumns[0].Width : r.right;
    // The edit stays wide enough to type in when the first column is narrow. For a column of 30
    // pixels the right edge moves out to 80 from the left of the item, which leaves 60 for the
    // edit.
    return TRect(r.left + kSmallIconSize + 4, r.top, std::max(right, r.left + kSmallIconSize + 64), r.bottom);
}

bool TCustomListView::EditCaption(int Index)
{
    if (Index < 0 || Index >= FCount || !HandleAllocated()) return false;
    // An edit still open on another item ends first and keeps its text, since the one edit control
    // is reused for all items.
    EndEditing(true, false);
    TListItem* item = GetItem(Index);
    if (!item || !CanEdit(item)) return false;
    const String caption = GetItem(Index)->Caption;   // CanEdit may have asked for other items
    HideInfoTip();
    // The edit is placed by ItemRect, which depends on the top index, so scrolling has to come
    // before CaptionRect.
    MakeVisible(Index);
    if (!FEditor) {
        FEditor = new TCaptionEdit(this, [this](bool Keep, bool TakeFocus) { EndEditing(Keep, TakeFocus); });
        FEditor->SetParent(this);
    }
    const TRect r = CaptionRect(Index);
    FEditor->SetBounds(r.left, r.top, r.Width(), r.Height());
    FEditor->SetText(caption);
    // From here EndEditing has an edit to end. The index is set before the edit takes the focus,
    // so that a loss of focus straight afterwards still closes it.
    FEditIndex = Index;
    FEditor->Show();
    FEditor->SetFocus();
    FEditor->SelectAll();
    return true;
}

void TCustomListView::EndEditing(bool Keep, bool TakeFocus)
{
    if (FEditIndex < 0) return;
    const int index = FEditIndex;
    String text = FEditor->GetText();
    FEditIndex = -1;   // before the focus moves: the edit's leaving must not end it again
    if (TakeFocus && FEditor->Focused() && CanFocus()) SetFocus();
    FEditor->Hide();
    InvalidateItem(index);
    // The handler runs last, when the edit is already hidden and FEditIndex cleared, so it may
    // change the items or open another edit without meeting a half-closed one.
    if (Keep && index < FCount) Edit(index, text);
}

// ---- info tips ----

THintWindow* TCustomListView::GetInfoTipWindow() const
{
    return FTipWindow && FTipWindow->IsHintShowing() ? FTipWindow.get() : nullptr;
}

void TCustomListView::ShowInfoTip()
{
    StopTimer(FTipTimer);
    // The wait may outlast the state it began in, so the index is checked again, and no tip
    // appears over an open edit.
    if (FTipIndex < 0 || FTipIndex >= FCount || IsEditing()) return;
    const String tip = GetInfoTip(FTipIndex);
    if (tip.empty()) return;
    if (!FTipWindow) FTipWindow = std::make_unique<THintWindow>(nullptr);
    const TRect item = ItemRect(FTipIndex);
    const TPoint at = ClientToScreen(TPoint(item.left + kSmallIconSize, item.bottom + 2));
    // Long tips wrap at half the screen's width, though not below 200 pixels; the window then
    // takes the size of the measured text.
    const TRect size = FTipWindow->CalcHintRect(std::max(200, GetSystemMetrics(SM_CXSCREEN) / 2), tip);
    FTipWindow->ActivateHint(Bounds(at.x, at.y, size.Width(), size.Height()), tip);
}

// Stops a waiting tip as well as a visible one. FTipIndex stays, so after a key press or click the
// tip does not return until the mouse has moved to another item or left the view.
void TCustomListView::HideInfoTip()
{
    StopTimer(FTipTimer);
    if (FTipWindow && FTipWindow->IsHintShowing()) FTipWindow->ReleaseHandle();
}

String TCustomListView::GetInfoTip(int Index)
{
    String tip;
    // An empty string means the item has no tip, and ShowInfoTip then opens no window.
    if (TListItem* item = GetItem(Index)) DoInfoTip(item, tip);
    return tip;
}

void TCustomListView::DoInfoTip(TListItem* Item, String& InfoTip)
{
    if (OnInfoTip) OnInfoTip(this, Item, InfoTip);
}

// Answers the native list view messages from the view's own state, so code that sends them to the
// handle gets the same effect as through the methods.
void TCustomListView::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case LVM_SETIMAGELIST: {
        const bool small = M.WParam == LVSIL_SMALL;
        // The sender expects the previous image list back, so it is read before the setter
        // replaces it.
        HIMAGELIST old = small ? FSmallImages : FLargeImages;
        if (small) SetSmallImages(reinterpret_cast<HIMAGELIST>(M.LParam));
        else SetLargeImages(reinterpret_cast<HIMAGELIST>(M.LParam));
        M.Result = reinterpret_cast<LRESULT>(old);
        return;
    }
    case LVM_GETITEMCOUNT: M.Result = FCount; return;
    case LVM_EDITLABEL:
        M.Result = EditCaption(static_cast<int>(M.WParam)) ? reinterpret_cast<LRESULT>(FEditor->GetHandle()) : 0;
        return;
    case LVM_SETITEMCOUNT: SetItemCount(static_cast<int>(M.WParam)); return;
    case LVM_GETSELECTEDCOUNT: M.Result = FSelCount; return;
    case LVM_GETTOPINDEX: M.Result = FTopIndex; return;
    case LVM_ENSUREVISIBLE: MakeVisible(static_cast<int>(M.WParam)); M.Result = 1; return;
    case LVM_REDRAWITEMS: UpdateItems(static_cast<int>(M.WParam), static_cast<int>(M.LParam)); M.Result = 1; return;
    case LVM_SCROLL: {
        const Layout l = GetLayout();
        // The distance comes in pixels but the view moves by whole lines: 40 pixels with rows of
        // 18 give two lines, and less than one cell gives none. SetTopIndex limits the result.
        const int by = static_cast<int>(l.columns ? M.WParam : M.LParam);
        const int cell = l.columns ? l.cellW : l.cellH;
        SetTopIndex(FTopIndex + by / std::max(1, cell) * l.across);
        M.Result = 1;
        return;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(M.Msg, LOWORD(M.WParam), HIWORD(M.WParam));
        M.Result = 0;
        return;
    case WM_MOUSEWHEEL: {
        const Layout l = GetLayout();
        // One notch moves three lines, and turning away from the user gives a positive delta,
        // hence the minus. Two notches towards the user with four items in a line add 2 * 3 * 4 =
        // 24 to the top index.
        SetTopIndex(FTopIndex - GET_WHEEL_DELTA_WPARAM(M.WParam) / WHEEL_DELTA * 3 * l.across);
        M.Result = 1;
        return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(M);
        // The selection colours and the focus frame depend on the focus, so the whole view is
        // painted again after the base has dealt with the change.
        Invalidate();
        return;
    default: TCustomControl::Dispatch(M);
    }
}

// ---- the header --------------------------------------------------------------------------

namespace {
constexpr int kSizingGrip = 4;   // pixels either side of an edge that take a resize
}

THeader::THeader(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetInitialBounds(0, 0, 250, 25);
    SetColor(clBtnFace);
}

THeader::~THeader() = default;

void THeader::AddSection(const String& Caption, int Width, TAlignment Alignment)
{
    FSections.push_back(TSection{Caption, std::max(0, Width), Alignment});
    Invalidate();
}

void THeader::SetSectionWidth(int Index, int Width)
{
    if (Index < 0 || Index >= GetSectionCount()) return;
    FSections[static_cast<size_t>(Index)].Width = std::max(0, Width);
    Invalidate();
}

void THeader::ClearSections()
{
    FSections.clear();
    // Both are indexes into the sections just removed; keeping them would let the next mouse move
    // or release reach past the end.
    FSizing = FPressed = -1;
    Invalidate();
}

void THeader::SetOffset(int Value)
{
    if (FOffset == Value) return;
    FOffset = Value;
    Invalidate();
}

int THeader::SectionAt(int X) const
{
    int x = -FOffset;
    for (int i = 0; i < GetSectionCount(); ++i) {
        // The left edge belongs to a section and the right edge to the next one, so with widths
        // 100 and 50 x = 100 is section 1. A section of zero width is never hit, and anything past
        // the last gives -1.
        if (X >= x && X < x + FSections[static_cast<size_t>(i)].Width) return i;
        x += FSections[static_cast<size_t>(i)].Width;
    }
    return -1;
}

// Finds the section whose right edge is near, so with a first width of 100 any x from 96 to 104
// resizes section 0. Where the grips of narrow sections overlap, the one further left wins.
int THeader::EdgeAt(int X) const
{
    int x = -FOffset;
    for (int i = 0; i < GetSectionCount(); ++i) {
        x += FSections[static_cast<size_t>(i)].Width;
        if (X >= x - kSizingGrip && X <= x + kSizingGrip) return i;
    }
    return -1;
}

void THeader::Paint()
{
    TCanvas* c = GetCanvas();
    const TRect client = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(client);
    HDC dc = c->GetHandle();
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    int x = -FOffset;
    for (int i = 0; i < GetSectionCount(); ++i) {
        const TSection& s = FSections[static_cast<size_t>(i)];
        RECT r{x, 0, x + s.Width, client.bottom};
        x += s.Width;
        DrawEdge(dc, &r, i == FPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        // The sorted section gives up ten more pixels at the right, so its caption ends before the
        // triangle.
        RECT tr{r.left + 6, r.top, r.right - 6 - (i == SortSection ? 10 : 0), r.bottom};
        const UINT align = s.Alignment == taRightJustify ? DT_RIGHT : s.Alignment == taCenter ? DT_CENTER : DT_LEFT;
        DrawText(dc, s.Caption, &tr, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        if (i == SortSection && s.Width > 16) {
            // A small triangle: pointing up for ascending.
            const int cx = r.right - 10, cy = (r.top + r.bottom) / 2;
            // The sign turns the triangle over. With cy = 12, ascending puts the base at 14 and
            // the tip at 10; descending puts the base at 10 and the tip at 14.
            const int d = SortAscending ? 2 : -2;
            POINT tri[3] = {POINT{cx - 4, cy + d}, POINT{cx + 4, cy + d}, POINT{cx, cy - d}};
            c->GetBrush()->SetStyle(bsSolid);
            c->GetBrush()->SetColor(clBtnShadow);
            c->GetPen()->SetColor(clBtnShadow);
            Polygon(dc, tri, 3);
            c->GetBrush()->SetStyle(bsClear);
        }
    }
}

void THeader::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // The edge is tested first because its grip lies over the sections on both sides; a press
        // there starts a resize and never a click.
        const int edge = AllowResize ? EdgeAt(X) : -1;
        if (edge >= 0) {
            FSizing = edge;
            FSizeStart = X;
            FSizeWidth = FSections[static_cast<size_t>(edge)].Width;
            // With the mouse captured the drag goes on outside the header, and its release still
            // arrives here to end the sizing.
            SetCapture(GetHandle());
        } else {
            FPressed = SectionAt(X);
            Invalidate();
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void THeader::MouseMove(TShiftState Shift, int X, int Y)
{
    // The width is worked out from the start of the drag and not from the last move, so nothing is
    // lost when it is held at zero and the mouse returns. A width of 100 pressed at x = 98 and
    // dragged to 120 becomes 122. The owner hears of it only on release, through OnSized.
    if (FSizing >= 0) SetSectionWidth(FSizing, FSizeWidth + X - FSizeStart);
    TCustomControl::MouseMove(Shift, X, Y);
}

void THeader::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (FSizing >= 0) {
            const int s = FSizing;
            FSizing = -1;
            ReleaseCapture();
            if (OnSized) OnSized(this, s, FSections[static_cast<size_t>(s)].Width);
        } else if (FPressed >= 0) {
            const int s = FPressed;
            // The press is over before the handler runs, so one that rebuilds the sections or
            // sorts for a while does not leave the section looking sunken. Releasing over another
            // section counts as a change of mind and raises no click.
            FPressed = -1;
            Invalidate();
            if (SectionAt(X) == s && OnSectionClick) OnSectionClick(this, s, FSections[static_cast<size_t>(s)].Width);
        }
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}
