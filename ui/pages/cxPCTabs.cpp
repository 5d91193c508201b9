// The tab list, its tabs, the list of visible tabs and the slant settings.

#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCConsts.h"
#include "ui/pages/cxPCPainter.h"

namespace {

// High is the last valid index, not the count, so GetVisibleTab passes -1 for an empty list.
String IndexBoundsMessage(int Index, int High)
{
    return Format(GetLocalizedResString(&scxPCTabVisibleIndexOutsOfBounds), {Index, High});
}

}  // namespace

// ---- TcxTab ---------------------------------------------------------------------------------

TcxTab::TcxTab(TcxTabs* ATabs, int AIndex, const String& ACaption)
    : FTabs(ATabs), FCaption(ACaption), FImageIndex(AIndex), FIndex(AIndex)
{
}

TcxTab::~TcxTab()
{
    // Takes the tab out of its list when the tab is deleted directly. When TcxTabs itself is
    // deleting, FInDelete is set and the call returns without touching the list.
    FTabs->TabDestroying(FIndex);
    FCaptionBitmap.reset();
    FNativeBitmap.reset();
    TcxCustomTabControl* control = GetControl();
    if (control->FFocusedTab != -1 && control->FFocusedTab < FTabs->VisibleCount() &&
        control->GetVisibleTabs()->GetItem(control->FFocusedTab) == FIndex)
        control->FFocusedTab = -1;
}

TcxCustomTabControl* TcxTab::GetControl() const { return FTabs->GetControl(); }

int TcxTab::GetVisibleIndex() const { return GetControl()->GetVisibleTabs()->IndexOf(FIndex); }

bool TcxTab::IsHot() const
{
    // The control uses -1 for "no hot tab", so a hidden tab, whose visible index is also -1, must
    // be ruled out before the comparison.
    int v = GetVisibleIndex();
    return v != -1 && GetControl()->GetHotTab() == v;
}

bool TcxTab::IsMain() const { return GetControl()->GetTabIndex() == FIndex; }

bool TcxTab::IsPressed() const
{
    int v = GetVisibleIndex();
    return v != -1 && GetControl()->GetPressedTab() == v;
}

bool TcxTab::IsFocused() const
{
    int v = GetVisibleIndex();
    return v != -1 && GetControl()->GetFocusedTab() == v;
}

bool TcxTab::IsEnabled() const { return GetControl()->GetEnabled() && FEnabled; }

int TcxTab::SizeAlongRow() const { return GetControl()->GetRotate() ? FTabs->NormalTabHeight : Width; }

// Width and NormalTabHeight are measured along and across the caption, so they swap when the
// caption runs vertically: either side tabs or rotation, but not both. With Width 80,
// NormalTabHeight 20 and row height 60, top tabs are 80 by 20, left tabs 20 by 80, rotated top
// tabs 20 by 60 and rotated left tabs 60 by 20.
TRect TcxTab::GetNormalRect() const
{
    TcxCustomTabControl* c = GetControl();
    int along = c->GetRotate() ? c->GetRowHeight() : Width;
    int w, h;
    bool verticalCaption = (!IsHorizontalTabPosition(c->GetTabPosition()) && !c->GetRotate()) ||
                           (IsHorizontalTabPosition(c->GetTabPosition()) && c->GetRotate());
    if (verticalCaption) {
        w = FTabs->NormalTabHeight;
        h = along;
    } else {
        w = along;
        h = FTabs->NormalTabHeight;
    }
    return MakeBounds(Position.x, Position.y, w, h);
}

TRect TcxTab::GetFullRect() const
{
    // The expansion stays zero for a hidden tab, since the painter is asked by visible index and
    // there is none to give it.
    TRect expansion{};
    TcxCustomTabControl* c = GetControl();
    int v = GetVisibleIndex();
    if (v != -1) c->GetTabPainter()->GetTabExpansion(v, expansion);
    return ExtendRect(GetNormalRect(), expansion);
}

// Returns an empty rectangle for a hidden tab and, with a single row, for one scrolled out of the
// first-to-last visible range. Otherwise the full rectangle is clipped to the area of the row
// group that holds the tab.
TRect TcxTab::GetVisibleRect() const
{
    TcxCustomTabControl* c = GetControl();
    int v = GetVisibleIndex();
    if (v == -1) return TRect{};
    if (!c->GetMultiLine() && (c->GetFirstVisibleTab() == -1 || v < c->GetFirstVisibleTab() ||
                               v > c->GetLastVisibleTab()))
        return TRect{};
    TRect result;
    const TRect& area = DisplayRow < c->GetTopLeftRowCount() ? c->GetTopLeftRowsArea() : c->GetBottomRightRowsArea();
    IntersectRects(result, GetFullRect(), area);
    return result;
}

// Display rows count the top or left group first. With a TopLeftRowCount of 2, a tab in row 1 is
// drawn as a top tab and one in row 2 as a bottom tab, whatever side the control's own TabPosition
// names.
TcxTabPosition TcxTab::GetEffectivePosition() const
{
    TcxCustomTabControl* c = GetControl();
    bool vertical = !IsHorizontalTabPosition(c->GetTabPosition());
    if (DisplayRow < c->GetTopLeftRowCount()) return vertical ? tpLeft : tpTop;
    return vertical ? tpRight : tpBottom;
}

int TcxTab::GetDrawKind() const
{
    // Rows are indexed by the effective position and columns by the text orientation, so the table
    // depends on the numeric order of both enums.
    static const int kinds[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
    return kinds[GetEffectivePosition()][GetControl()->GetTextOrientation()];
}

int TcxTab::GetImageIndex() const { return GetControl()->GetImageIndex(FIndex); }

// The tab keeps ownership: the returned pointer dies with the next call, with FreeCaptionBitmap or
// with the tab.
TBitmap* TcxTab::CreateCaptionBitmap()
{
    FCaptionBitmap = std::make_unique<TBitmap>();
    FCaptionBitmap->SetPixelFormat(pf32bit);
    return FCaptionBitmap.get();
}

TBitmap* TcxTab::PrepareNativeBitmap()
{
    FNativeBitmap = std::make_unique<TBitmap>();
    FNativeBitmap->SetPixelFormat(pf32bit);
    return FNativeBitmap.get();
}

// WasShown must be read before the state changes, so that a tab which stops being shown through
// the change is still reported. A visible index of -1 makes TabChanged ask for a new layout.
void TcxTab::Changed(TcxPCTabChangeKind Kind, bool WasShown)
{
    if (WasShown || IsShown()) FTabs->TabChanged(GetVisibleIndex() == -1 ? -1 : GetVisibleIndex(), Kind);
}

void TcxTab::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    TcxCustomTabControl* c = GetControl();
    // Without a window handle, or while the tab is hidden, the caption is stored without measuring
    // or repainting.
    if (!c->HandleAllocated() || !FVisible) {
        FCaption = Value;
        return;
    }
    bool wasShown = IsShown();
    int oldWidth = Width;
    int oldRowHeight = c->GetRowHeight();
    FCaption = Value;
    // Measured after FCaption is replaced, because the painter reads the text from the tab.
    Width = c->GetTabPainter()->CalculateTabNormalWidth(this);
    bool sizeChanged;
    // Rotated tabs take their length from the row height shared by the tabs, so a longer caption
    // matters only if it changes that height. Unrotated, a width going from 60 to 75 leads to a
    // new layout, while an equal width just repaints the tab.
    if (c->GetRotate()) {
        c->CalculateRowHeight();
        sizeChanged = c->GetRowHeight() != oldRowHeight;
    } else {
        sizeChanged = Width != oldWidth;
    }
    if (sizeChanged)
        FTabs->TabChanged(GetVisibleIndex(), tckSize);
    else if (wasShown)
        FTabs->TabChanged(GetVisibleIndex(), tckCaption);
}

void TcxTab::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    bool wasShown = IsShown();
    FEnabled = Value;
    Changed(tckEnabled, wasShown);
}

void TcxTab::SetHighlighted(bool Value)
{
    if (FHighlighted == Value) return;
    bool wasShown = IsShown();
    FHighlighted = Value;
    Changed(tckHighlighted, wasShown);
}

// While loading, the value is stored unchecked, as the other tabs and the active index may not be
// read yet. After that, a painter with multi-selection lets a second selected tab switch the
// control to MultiSelect; with other painters a tab that is not active refuses selection, though
// deselecting still works.
void TcxTab::SetSelected(bool Value)
{
    if (FSelected == Value) return;
    TcxCustomTabControl* c = GetControl();
    if (c->IsLoading()) {
        FSelected = Value;
        return;
    }
    if (c->GetTabPainter()->AllowsMultiSelection()) {
        if (Value)
            for (int i = 0; i < FTabs->GetCount(); ++i)
                if (i != FIndex && FTabs->GetTab(i)->FSelected) {
                    c->SetMultiSelect(true);
                    break;
                }
    } else if (Value && FIndex != c->GetTabIndex()) {
        return;
    }
    bool wasShown = IsShown();
    FSelected = Value;
    Changed(tckSelected, wasShown);
}

void TcxTab::SetImageIndex(int Value)
{
    if (Value < 0) Value = -1;
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    // Reported as a size change, since gaining or losing an image can alter the tab's width.
    if (IsShown()) FTabs->TabChanged(GetVisibleIndex(), tckSize);
}

void TcxTab::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    TcxCustomTabControl* c = GetControl();
    if (Value) {
        c->GetVisibleTabs()->Add(FIndex);
        FVisible = true;
        FTabs->TabChanged(-1, tckSize);
        return;
    }
    // Both answers are taken before the tab leaves the visible list, because they describe the
    // state being left.
    bool follow = c->TabIndexFollowsVisibility() && c->GetTabIndex() == FIndex;
    bool wasShown = IsShown();
    c->GetVisibleTabs()->Remove(FIndex);
    FVisible = false;
    if (wasShown || c->GetMultiLine()) {
        FTabs->TabChanged(-1, tckSize);
    } else if (!c->IsLoading() && !c->IsBeingDestroyed() && c->HandleAllocated()) {
        // Not shown: the layout is recomputed directly, without a repaint.
        c->Calculate();
        c->SetMainTabVisibleIndex();
    } else {
        c->SetMainTabVisibleIndex();
    }
    if (follow && c->GetVisibleTabs()->GetCount() > 0) {
        // The tab after the hidden one, or the new last visible tab when the
        // hidden tab was the last: the active tab never stays on a hidden tab.
        int v = c->GetMainTabVisibleIndex();
        // With tabs 0, 2 and 5 visible, hiding active tab 2 leaves 0 and 5, and position 1 now
        // names tab 5. Hiding active tab 5 instead leaves 0 and 2, so position 2 is past the end
        // and is brought back to 1, tab 2.
        if (v < 0 || v >= c->GetVisibleTabs()->GetCount()) v = c->GetVisibleTabs()->GetCount() - 1;
        c->SetTabIndex(c->GetVisibleTabs()->GetItem(v));
    } else if (follow) {
        c->SetTabIndex(-1);
    }
}

void TcxTab::AssignTo(TPersistent* Dest)
{
    auto* tab = dynamic_cast<TcxTab*>(Dest);
    if (!tab) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // These three fields are written directly and raise no TabChanged. The image, visibility and
    // selection go through their setters, so the target's own rules apply: selecting a tab that is
    // not active can be refused.
    tab->FCaption = FCaption;
    tab->FEnabled = FEnabled;
    tab->FHighlighted = FHighlighted;
    tab->SetImageIndex(GetImageIndex());
    tab->SetObject(FObject);
    tab->SetVisible(FVisible);
    tab->SetSelected(FSelected);
}

// ---- TcxVisibleTabList --------------------------------------------------------------------------

TcxTab* TcxVisibleTabList::GetTab(int VisibleIndex) const
{
    const String prefix = "TcxVisibleTabList.GetTab: ";
    if (FItems.empty()) throw Exception(prefix + GetLocalizedResString(&scxPCNoVisibleTabs));
    if (VisibleIndex < 0 || VisibleIndex >= GetCount())
        throw Exception(prefix + IndexBoundsMessage(VisibleIndex, GetCount() - 1));
    return FControl->GetTabs()->GetTab(FItems[VisibleIndex]);
}

// Binary search in the ascending list of tab indexes. Position is set on every path: where Index
// stands if found, otherwise where it would have to be inserted. Add and UpdateMainTab rely on the
// second meaning.
bool TcxVisibleTabList::Find(int Index, int& Position) const
{
    int count = GetCount();
    if (count == 0) {
        Position = 0;
        return false;
    }
    if (Index == FItems[0]) {
        Position = 0;
        return true;
    }
    if (Index < FItems[0]) {
        Position = 0;
        return false;
    }
    if (Index == FItems[count - 1]) {
        Position = count - 1;
        return true;
    }
    if (Index > FItems[count - 1]) {
        Position = count;
        return false;
    }
    int low = 0, high = count - 1;
    // Both ends were ruled out above, so FItems[low] < Index < FItems[high] holds throughout and
    // high ends as the insertion point. Looking for 5 in 1, 4, 7, 9 narrows 0..3 to 1..3, then
    // 1..2, and gives position 2, before the 7.
    while (high - low > 1) {
        int mid = (low + high) / 2;
        if (FItems[mid] == Index) {
            Position = mid;
            return true;
        }
        if (Index < FItems[mid])
            high = mid;
        else
            low = mid;
    }
    Position = high;
    return false;
}

void TcxVisibleTabList::Add(int Index)
{
    int position;
    if (!Find(Index, position)) FItems.insert(FItems.begin() + position, Index);
}

void TcxVisibleTabList::Remove(int Index)
{
    int position;
    if (Find(Index, position)) FItems.erase(FItems.begin() + position);
}

// Needed whenever tabs are inserted, deleted or moved, because the stored values are tab indexes
// and those shift. Walking the tabs in order keeps the list sorted, as Find requires.
void TcxVisibleTabList::Rebuild()
{
    FItems.clear();
    TcxTabs* tabs = FControl->GetTabs();
    for (int i = 0; i < tabs->GetCount(); ++i)
        if (tabs->GetTab(i)->GetVisible()) FItems.push_back(i);
}

int TcxVisibleTabList::IndexOf(int Index) const
{
    int position;
    return Find(Index, position) ? position : -1;
}

// ---- TcxTabs --------------------------------------------------------------------------------

TcxTabs::~TcxTabs()
{
    FInDelete = true;   // the tabs' own destructors must not delete again
    // Each tab's destructor still reaches the control through this object, so the control must be
    // alive here.
    for (auto it = FTabItems.rbegin(); it != FTabItems.rend(); ++it) delete *it;
    FTabItems.clear();
}

void TcxTabs::Error(const String& Method, int Index) const
{
    throw Exception("TcxTabs." + Method + ": " + Format(GetLocalizedResString(&scxPCTabIndexError), {Index}));
}

TcxTab* TcxTabs::GetTab(int Index) const
{
    if (Index < 0 || Index >= GetCount()) Error("GetTab", Index);
    return FTabItems[Index];
}

TcxTab* TcxTabs::GetVisibleTab(int VisibleIndex) const
{
    int count = VisibleCount();
    if (VisibleIndex < 0 || VisibleIndex >= count)
        throw Exception("TcxTabs.GetVisibleTab: " + IndexBoundsMessage(VisibleIndex, count - 1));
    return FControl->GetVisibleTabs()->GetTab(VisibleIndex);
}

int TcxTabs::VisibleCount() const { return FControl->GetVisibleTabs()->GetCount(); }

String TcxTabs::Get(int Index) const
{
    if (Index < 0 || Index >= GetCount()) Error("Get", Index);
    return FTabItems[Index]->FCaption;
}

TObject* TcxTabs::GetObject(int Index) const { return GetTab(Index)->GetObject(); }

void TcxTabs::Put(int Index, const String& S) { GetTab(Index)->SetCaption(S); }

void TcxTabs::PutObject(int Index, TObject* AObject) { GetTab(Index)->SetObject(AObject); }

// Both bounds are inclusive, and From greater than To does nothing, as after deleting the last
// tab. FIndex must match the position in FTabItems, since the visible list and the tab's
// destructor work by it.
void TcxTabs::Renumber(int From, int To)
{
    for (int i = From; i <= To; ++i) FTabItems[i]->FIndex = i;
}

void TcxTabs::Insert(int Index, const String& S)
{
    if (Index < 0 || Index > GetCount()) Error("Insert", Index);
    auto* tab = new TcxTab(this, Index, String());
    FTabItems.insert(FTabItems.begin() + Index, tab);
    // The new tab got its index from the constructor; the ones behind it have moved up by one.
    Renumber(Index + 1, GetCount() - 1);
    tab->FCaption = S;
    if (!FControl->IsLoading() && FControl->GetTabIndex() == -1 && GetCount() == 1)
        FControl->FTabIndex = 0;   // directly: the first tab is active without events
    FControl->GetVisibleTabs()->Rebuild();
    TabChanged(-1, tckSize);
}

// Reached in two ways. Called with an index, it deletes the tab, whose destructor calls back
// through TabDestroying and is stopped by FInDelete. Called from a tab being deleted directly,
// FDeleteFromTab is set and just the list entry is removed, which prevents a second delete.
void TcxTabs::Delete(int Index)
{
    if (FInDelete) return;
    FInDelete = true;
    // Clears the flag on every exit, including the exception from Error; left set, it would make
    // later deletions return silently.
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FInDelete};
    if (!FDeleteFromTab) {
        if (Index < 0 || Index >= GetCount()) Error("Delete", Index);
        delete FTabItems[Index];
    }
    // The pointer in this slot may already be dangling, so it is erased without being followed.
    FTabItems.erase(FTabItems.begin() + Index);
    Renumber(Index, GetCount() - 1);
    FControl->GetVisibleTabs()->Rebuild();
    TabChanged(-1, tckSize);
}

void TcxTabs::Clear()
{
    bool wasInDelete = FInDelete;
    // Keeps the tabs' destructors from erasing entries while the loop walks the list; the list is
    // emptied in one step afterwards.
    FInDelete = true;
    for (int i = GetCount() - 1; i >= 0; --i) delete FTabItems[i];
    FTabItems.clear();
    FInDelete = wasInDelete;
    FControl->GetVisibleTabs()->Rebuild();
    TabChanged(-1, tckSize);
}

void TcxTabs::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    // Both indexes are checked before anything moves.
    if (CurIndex < 0 || CurIndex >= GetCount()) Error("Move", CurIndex);
    if (NewIndex < 0 || NewIndex >= GetCount()) Error("Move", NewIndex);
    TcxTab* tab = FTabItems[CurIndex];
    FTabItems.erase(FTabItems.begin() + CurIndex);
    // NewIndex is the final position, counted with the tab already taken out. Moving 1 to 3 in A B
    // C D gives A C D B, and indexes 1 to 3 are renumbered.
    FTabItems.insert(FTabItems.begin() + NewIndex, tab);
    Renumber(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
    FControl->GetVisibleTabs()->Rebuild();
    TabChanged(-1, tckSize);
}

void TcxTabs::TabDestroying(int Index)
{
    FDeleteFromTab = true;
    Delete(Index);
    FDeleteFromTab = false;
}

// The route by which tab changes reach the screen. Cached hit rectangles are dropped even while
// loading; after that a size change or an index of -1 asks for a full layout, and other kinds
// repaint one tab.
void TcxTabs::TabChanged(int VisibleIndex, TcxPCTabChangeKind Kind)
{
    FControl->InvalidateHitRects();
    if (FControl->IsLoading() || FControl->IsBeingDestroyed()) return;
    if (VisibleIndex == -1 || Kind == tckSize)
        FControl->RequestLayout();
    else
        FControl->GetTabPainter()->RepaintTab(VisibleIndex, Kind);
}

void TcxTabs::SetHotTab(int VisibleIndex)
{
    int old = FControl->FHotTab;
    if (old == VisibleIndex) return;
    // Set before the repaints, so that both tabs are painted from the new state. The old index is
    // checked against the count because the visible list may have shrunk meanwhile.
    FControl->FHotTab = VisibleIndex;
    if (old != -1 && old < VisibleCount()) TabChanged(old, tckHot);
    if (VisibleIndex != -1) TabChanged(VisibleIndex, tckHot);
}

void TcxTabs::SetFocusedTab(int VisibleIndex)
{
    int count = VisibleCount();
    if (VisibleIndex < 0 || VisibleIndex >= count) VisibleIndex = -1;
    int old = FControl->FFocusedTab;
    if (old < 0 || old >= count) old = -1;
    // Stored before the comparison, so that an outdated index beyond the list is replaced by -1
    // even when nothing needs repainting.
    FControl->FFocusedTab = VisibleIndex;
    if (old == VisibleIndex) return;
    if (old != -1) TabChanged(old, tckFocusedTab);
    if (VisibleIndex != -1) {
        TabChanged(VisibleIndex, tckFocusedTab);
        if (!FControl->GetMultiLine()) {
            // Scrolling moves tabs under a resting mouse, so the hot state is worked out again
            // after the layout request.
            FControl->ScrollToTab(VisibleIndex);
            FControl->RequestLayout();
            FControl->UpdateHotState(GetShiftState());
        }
    }
}

void TcxTabs::UpdateMainTab()
{
    int old = FControl->FMainTabVisibleIndex;
    int value = -1;
    int tabIndex = FControl->GetTabIndex();
    if (tabIndex != -1) {
        int position;
        // The result is ignored on purpose: for a hidden active tab, Position names the next
        // visible one. With 0, 2 and 5 visible, tab 3 gives position 2, and tab 6 gives 3, limited
        // to 2. With no visible tabs the limit itself yields -1.
        FControl->GetVisibleTabs()->Find(tabIndex, position);
        value = std::min(position, VisibleCount() - 1);
    }
    FControl->FMainTabVisibleIndex = value;
    FControl->InvalidateHitRects();   // the active tab's rectangle grows in some styles
    if (old == value) return;
    if (old != -1 && old < VisibleCount()) TabChanged(old, tckMain);
    if (value != -1) TabChanged(value, tckMain);
    FControl->UpdateNavigatorButtonStates();
}

void TcxTabs::ResetTabBitmaps()
{
    for (TcxTab* tab : FTabItems) tab->FreeCaptionBitmap();
}

void TcxTabs::RefreshImages()
{
    // Tabs without a stored image or not shown are skipped; the others are repainted in place,
    // without a new layout.
    for (TcxTab* tab : FTabItems)
        if (tab->GetStoredImageIndex() != -1 && tab->IsShown()) TabChanged(tab->GetVisibleIndex(), tckCaption);
}

// ---- TcxTabSlants ---------------------------------------------------------------------------

void TcxTabSlants::SetKind(TcxTabSlantKind Value)
{
    // An unchanged value returns early and so avoids a needless layout of the owner.
    if (FKind == Value) return;
    FKind = Value;
    FOwner->RequestLayout();
}

void TcxTabSlants::SetPositions(TcxTabSlantPositions Value)
{
    if (FPositions == Value) return;
    FPositions = Value;
    FOwner->RequestLayout();
}

void TcxTabSlants::Assign(TPersistent* Source)
{
    if (auto* slants = dynamic_cast<TcxTabSlants*>(Source)) {
        // Going through the setters requests a layout for each setting that really differs, and
        // none when both are equal.
        SetKind(slants->FKind);
        SetPositions(slants->FPositions);
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TcxTabSlants::GetOwner() { return FOwner; }
