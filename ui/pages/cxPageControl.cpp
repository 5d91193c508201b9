// The page control and its tab sheets: one page per tab, the page of the
// active tab shown, and the tab kept in step with its page.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCConsts.h"
#include "ui/pages/cxPCPainter.h"

namespace {

bool Contains(TWinControl* Parent, TControl* Control)
{
    for (TControl* c = Control; c; c = c->GetParent())
        if (c == Parent) return true;
    return false;
}

// Runs F with the control's change events held back.
template <typename F>
void WithEventsLocked(TcxCustomTabControl* Control, F f)
{
    Control->LockEvents(true);
    auto unlock = guard::on_exit([Control] { Control->LockEvents(false); });
    f();
}

}  // namespace

namespace {

// What a page control and its pages store in a form stream, described once
// before the first of either is made.
void PublishPageProperties()
{
    static const bool published = [] {
        using C = TcxPageControl;
        PublishReference<C, TcxTabSheet>("ActivePage", &C::GetActivePage, &C::SetActivePage);
        static const TEnumNames navigatorNames = {"npLeftTop", "npLeftBottom", "npRightTop", "npRightBottom"};
        static const TEnumNames optionNames = {"pcoCloseButton",    "pcoGoDialog", "pcoGradient",
                                               "pcoGradientClientArea", "pcoNoArrows", "pcoRedrawOnResize",
                                               "pcoSort",           "pcoTopToBottomText"};
        static const TEnumNames positionNames = {"tpTop", "tpBottom", "tpLeft", "tpRight"};
        PublishBool<C>("Focusable", &C::GetFocusable, &C::SetFocusable, true);
        PublishBool<C>("HideTabs", &C::GetHideTabs, &C::SetHideTabs, false);
        PublishBool<C>("HotTrack", &C::GetHotTrack, &C::SetHotTrack, false);
        PublishOrd<C>("ImageBorder", &C::GetImageBorder, &C::SetImageBorder, 0);
        PublishReference<C, TCustomImageList>("Images", &C::GetImages, &C::SetImages);
        PublishObject<C>("LookAndFeel", &C::GetLookAndFeel);
        PublishOrd<C>("MaxRotatedTabWidth", &C::GetMaxRotatedTabWidth, &C::SetMaxRotatedTabWidth, 0);
        PublishBool<C>("MultiLine", &C::GetMultiLine, &C::SetMultiLine, false);
        PublishEnum<C>("NavigatorPosition", &C::GetNavigatorPosition, &C::SetNavigatorPosition, npRightTop,
                       navigatorNames);
        PublishSet<C>("Options", &C::GetOptions, &C::SetOptions, cxPCDefaultOptions, optionNames);
        PublishBool<C>("OwnerDraw", &C::GetOwnerDraw, &C::SetOwnerDraw, false);
        PublishBool<C>("RaggedRight", &C::GetRaggedRight, &C::SetRaggedRight, false);
        PublishBool<C>("Rotate", &C::GetRotate, &C::SetRotate, false);
        PublishBool<C>("ScrollOpposite", &C::GetScrollOpposite, &C::SetScrollOpposite, false);
        PublishBool<C>("ShowFrame", &C::GetShowFrame, &C::SetShowFrame, false);
        PublishOrd<C>("Style", &C::GetStyle, &C::SetStyle, 0);
        PublishOrd<C>("TabHeight", &C::GetTabHeight, &C::SetTabHeight, 0);
        PublishEnum<C>("TabPosition", &C::GetTabPosition, &C::SetTabPosition, tpTop, positionNames);
        PublishObject<C>("TabSlants", &C::GetTabSlants);
        PublishOrd<C>("TabWidth", &C::GetTabWidth, &C::SetTabWidth, 0);
        using L = TcxTabSlants;
        static const TEnumNames slantNames = {"skCutCorner", "skSlant"};
        static const TEnumNames slantPositionNames = {"spLeft", "spRight"};
        PublishEnum<L>("Kind", &L::GetKind, &L::SetKind, skSlant, slantNames);
        PublishSet<L>("Positions", &L::GetPositions, &L::SetPositions, TcxTabSlantPositions{spLeft},
                      slantPositionNames);
        PublishField<C>("DragCursor", &TControl::DragCursor, TCursor(crDrag));
        // The page control paints the pages' colour, not one of its own, and
        // shows no caption or bevels of its own.
        UnpublishControlProps<C>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "Caption",
                                  "Color", "Hint", "ParentColor", "UseDockManager"});
        using S = TcxTabSheet;
        // A page lies where its page control puts it, filling it, in no tab
        // order; it shows no bevels, has its page control's reading order and
        // is dragged, not docked.
        UnpublishControlProps<S>({"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter",
                                  "BevelWidth", "BiDiMode", "DockSite", "DragKind", "Hint", "ParentBiDiMode",
                                  "TabOrder", "UseDockManager"});
        PublishField<S>("BorderWidth", &TWinControl::BorderWidth, 0);
        PublishBool<S>("Highlighted", &S::GetHighlighted, &S::SetHighlighted, false);
        PublishOrd<S>("ImageIndex", &S::GetImageIndex, &S::SetImageIndex, -1);
        PublishBool<S>("TabVisible", &S::GetTabVisible, &S::SetTabVisible, true);
        // The page order is the order in which the stream holds the pages:
        // the page control hands them out in page order, and each page read
        // joins its page control behind the ones read before it. A stored
        // index would say that twice, and it would be read before the page
        // has joined, when it can only disagree with the order or be lost;
        // so it is never stored, and one that a stream holds all the same
        // is passed over while the page is read.
        TPropInfo& pageIndex = PublishOrd<S>("PageIndex", &S::GetPageIndex, &S::SetPageIndex);
        pageIndex.Stored = [](TObject&) { return false; };
        pageIndex.SetOrd = [](TObject& O, int64_t Value) {
            auto& page = static_cast<S&>(O);
            if (page.GetComponentState().Contains(csReading)) return;
            if (Value < INT32_MIN || Value > INT32_MAX) Value = Value < 0 ? INT32_MIN : INT32_MAX;
            page.SetPageIndex(static_cast<int>(Value));
        };
        // A page is hidden until it is the active one: that is what it
        // starts with and is not stored with.
        RedeclareProp<S>(ClassOf<TControl>(), "Visible").OrdDefault = 0;
        return true;
    }();
    (void)published;
}

}  // namespace

TcxPageControl::TcxPageControl(TComponent* AOwner) : TcxCustomTabControl(AOwner) { PublishPageProperties(); }

void TcxPageControl::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    for (TcxTabSheet* page : FPages) Proc(page);
}

void TcxPageControl::SetChildOrder(TComponent* Child, int Order)
{
    if (auto* page = dynamic_cast<TcxTabSheet*>(Child); page && page->GetPageControl() == this)
        page->SetPageIndex(Order);
}

void TcxPageControl::ReadState(TReader* Reader)
{
    FPagesRead = 0;
    TcxCustomTabControl::ReadState(Reader);
}

void TcxTabSheet::ReadState(TReader* Reader)
{
    TCustomControl::ReadState(Reader);
    auto* pageControl = dynamic_cast<TcxPageControl*>(Reader->GetParent());
    if (!pageControl) return;
    SetPageControl(pageControl);
    if (FPageControl != pageControl) return;
    // A page made by the read joins at the end, which is its place in the
    // stream; one that was there before the read is moved to that place,
    // and back again should the read be refused.
    const int was = GetPageIndex();
    const int place = std::min(pageControl->FPagesRead++, pageControl->GetPageCount() - 1);
    if (was == place) return;
    pageControl->SetChildOrder(this, place);
    Reader->OnRefused([this, pageControl, was] {
        if (FPageControl == pageControl && was < pageControl->GetPageCount()) SetPageIndex(was);
    });
}

void RegisterPageClasses() { RegisterClasses({ClassOf<TcxPageControl>(), ClassOf<TcxTabSheet>()}); }

void UnregisterPageClasses()
{
    UnRegisterClass(ClassOf<TcxTabSheet>());
    UnRegisterClass(ClassOf<TcxPageControl>());
}

TcxPageControl::~TcxPageControl()
{
    Destroying();
    for (TcxTabSheet* page : FPages) {
        page->FPageControl = nullptr;
        page->FBoundTab = nullptr;
    }
    FPages.clear();
    FActivePage = nullptr;
}

bool TcxPageControl::IsGoing()
{
    if (IsBeingDestroyed()) return true;
    TComponent* owner = GetOwner();
    return owner && owner->GetComponentState().Contains(csDestroying);
}

int TcxPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

void TcxPageControl::SetActivePageIndex(int Index)
{
    SetActivePage(Index >= 0 && Index < GetPageCount() ? FPages[Index] : nullptr);
}

bool TcxPageControl::CanChangePage(TcxTabSheet* NewPage)
{
    bool allow = true;
    if (!EventsSuppressed() && OnPageChanging) OnPageChanging(this, NewPage, allow);
    return allow;
}

void TcxPageControl::PageChanged()
{
    if (!EventsSuppressed() && OnChange) OnChange(this);
}

bool TcxPageControl::CanChange(int NewTabIndex)
{
    if (!TcxCustomTabControl::CanChange(NewTabIndex)) return false;
    return NewTabIndex == -1 || NewTabIndex >= GetPageCount() || CanChangePage(FPages[NewTabIndex]);
}

namespace {
// Set while the tab index follows the page (the page is already chosen).
thread_local TcxPageControl* GFollowingPage = nullptr;
}

void TcxPageControl::Change()
{
    if (GFollowingPage != this) WithEventsLocked(this, [this] { UpdateActivePage(); });
    TcxCustomTabControl::Change();
}

void TcxPageControl::UpdateActivePage()
{
    int index = GetTabIndex();
    SetActivePage(index >= 0 && index < GetPageCount() ? FPages[index] : nullptr);
}

namespace {

// Sets the control's tab index to follow its active page, without events
// and without choosing a page again.
void FollowPage(TcxPageControl* Control, int TabIndex)
{
    TcxPageControl* saved = GFollowingPage;
    GFollowingPage = Control;
    auto restore = guard::on_exit([saved] { GFollowingPage = saved; });
    WithEventsLocked(Control, [&] { Control->SetTabIndex(TabIndex); });
}

int TabIndexOf(TcxTabSheet* Page)
{
    return Page && Page->GetTabVisible() && Page->GetBoundTab() ? Page->GetBoundTab()->GetIndex() : -1;
}

}  // namespace

void TcxPageControl::SetActivePage(TcxTabSheet* Page)
{
    if (Page && Page->GetPageControl() != this) return;
    ChangeActivePage(Page);
    if (Page == FActivePage) FollowPage(this, TabIndexOf(Page));
}

void TcxPageControl::ChangeActivePage(TcxTabSheet* Page)
{
    if (Page == FActivePage || !CanChangePage(Page)) return;
    FChangingPage = true;
    auto changed = guard::on_exit([this] { FChangingPage = false; });
    TCustomForm* form = GetParentForm();
    TcxTabSheet* old = FActivePage;
    if (form && old && form->GetActiveControl() && Contains(old, form->GetActiveControl())) {
        if (old->CanFocus()) form->SetActiveControl(old);
        if (form->GetActiveControl() != old) {
            // An exit handler kept the focus: the old page stays.
            SetTabIndex(TabIndexOf(old));
            return;
        }
    }
    TWinControl* newFocus = nullptr;
    if (Page && form && old && form->GetActiveControl() == old) {
        if (Page->GetEnabled() && GetVisible() && GetEnabled() && GetParent() && GetParent()->CanFocus())
            newFocus = Page;
        else
            newFocus = this;
    }
    if (old) old->SetVisible(false);
    if (Page) {
        Page->BringToFront();
        Page->SetVisible(true);
    }
    if (newFocus && newFocus->CanFocus()) newFocus->SetFocus();
    FActivePage = Page;
    PageChanged();
    if (form && Page && form->GetActiveControl() == Page) Page->SelectFirst();
}

TcxTabSheet* TcxPageControl::FindNextPage(TcxTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible)
{
    const int count = GetPageCount();
    if (count == 0) return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), CurrentPage);
    int i = it != FPages.end() ? static_cast<int>(it - FPages.begin()) : (GoForward ? -1 : count);
    TcxTabSheet* result = nullptr;
    for (int n = 0; n < count; ++n) {
        i += GoForward ? 1 : -1;
        if (i >= count) i = 0;
        if (i < 0) i = count - 1;
        result = FPages[i];
        if (!CheckTabVisible || (result->GetTabVisible() && result->GetEnabled())) return result;
    }
    return result;
}

void TcxPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    TcxTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (page && page != FActivePage) SetActivePage(page);
}

void TcxPageControl::ShowControl(TControl* AControl)
{
    auto* page = dynamic_cast<TcxTabSheet*>(AControl);
    if (page && page->GetPageControl() == this && !FChangingPage) SetActivePage(page);
    TcxCustomTabControl::ShowControl(AControl);
}

bool TcxPageControl::CanFocus() { return TcxCustomTabControl::CanFocus() && FFocusable; }

bool TcxPageControl::CanFocusOnClickAt(int X, int Y)
{
    if (!FFocusable || !FActivePage || !FActivePage->GetBoundTab()) return false;
    int tab = GetTabAtPoint(X, Y);
    if (tab == -1 || GetVisibleTabs()->GetItem(tab) != FActivePage->GetBoundTab()->GetIndex()) return false;
    return TcxCustomTabControl::CanFocusOnClickAt(X, Y);
}

void TcxPageControl::CloseActive() { delete FActivePage; }

TWinControl* TcxPageControl::GetActivePageControl() { return FActivePage; }

TWinControl* TcxPageControl::GetTabPage(int TabIndex)
{
    return TabIndex >= 0 && TabIndex < GetPageCount() ? FPages[TabIndex] : nullptr;
}

void TcxPageControl::ImageListChanged()
{
    if (!FInsertingPage)
        for (TcxTabSheet* page : FPages)
            if (page->FBoundTab) page->FBoundTab->SetImageIndex(page->FImageIndex);
    TcxCustomTabControl::ImageListChanged();
}

void TcxPageControl::DoRequestLayout()
{
    if (FActivePage) FActivePage->Invalidate();
}

void TcxPageControl::Loaded()
{
    TcxCustomTabControl::Loaded();
    UpdateTabs();
    if (!IsDesigning() && FActivePage && !FActivePage->GetEnabled()) SetActivePage(nullptr);
}

void TcxPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxCustomTabControl::Notification(AComponent, Operation);
}

void TcxPageControl::InsertPage(TcxTabSheet* Page)
{
    HandleNeeded();
    FInsertingPage = true;
    auto done = guard::on_exit([this] { FInsertingPage = false; });
    FPages.push_back(Page);
    Page->AttachToPageControl(this);
    GetTabs()->Add(Page->GetCaption());
    Page->FBoundTab = GetTabs()->GetTab(GetTabs()->GetCount() - 1);
    UpdateTab(Page);
}

void TcxPageControl::RemovePage(TcxTabSheet* Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    const bool wasActive = Page == FActivePage;
    const bool quiet = IsGoing();
    TcxTabSheet* next = quiet ? nullptr : FindNextPage(Page, true, !IsDesigning());
    const int index = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    Page->FBoundTab = nullptr;
    if (quiet) {
        // Going with its control or owner: nothing is activated, nothing fires.
        WithEventsLocked(this, [&] { GetTabs()->Delete(index); });
        if (wasActive) FActivePage = nullptr;
    } else if (wasActive) {
        GetTabs()->Delete(index);
        SetTabIndexDirectly(-1);
        SetActivePage(next == Page ? nullptr : next);
        if (FActivePage == Page) {
            // The next page refused: no page stays active.
            FActivePage = nullptr;
            SetTabIndexDirectly(-1);
        }
    } else {
        GetTabs()->Delete(index);
        // The active page stays; its tab is named again, without events.
        SetTabIndexDirectly(TabIndexOf(FActivePage));
    }
    Page->AttachToPageControl(nullptr);
}

void TcxPageControl::UpdateTab(TcxTabSheet* Page)
{
    if (IsLoading() || !Page->FBoundTab) return;
    TcxTab* tab = Page->FBoundTab;
    tab->SetCaption(Page->GetCaption());
    tab->SetEnabled(Page->GetEnabled());
    tab->SetImageIndex(Page->FImageIndex);
    tab->SetHighlighted(Page->FHighlighted);
    tab->SetVisible(Page->FTabVisible);
    if (Page == FActivePage && Page->FBoundTab) FollowPage(this, TabIndexOf(Page));
}

void TcxPageControl::UpdateTabs()
{
    for (TcxTabSheet* page : std::vector<TcxTabSheet*>(FPages)) UpdateTab(page);
}

void TcxPageControl::MovePage(TcxTabSheet* Page, int NewIndex)
{
    const int count = GetPageCount();
    if (NewIndex > count - 1)
        throw EListError(Format(GetLocalizedResString(&scxPCPageIndexError), {NewIndex, count - 1}));
    if (NewIndex < 0) throw EListError(Format("List index out of bounds (%d)", {NewIndex}));
    const int oldIndex = Page->GetPageIndex();
    if (oldIndex == NewIndex) return;
    const int tabIndexBefore = GetTabIndex();
    FPages.erase(FPages.begin() + oldIndex);
    FPages.insert(FPages.begin() + NewIndex, Page);
    GetTabs()->Move(oldIndex, NewIndex);
    Page->FBoundTab = GetTabs()->GetTab(NewIndex);
    // The tabs have moved under the tab index: it names the active page's tab again.
    SetTabIndexDirectly(TabIndexOf(FActivePage));
    UpdateTab(Page);
    // While loading, the active page is the one the stream names, not the
    // one moved.
    if (tabIndexBefore != NewIndex && !IsLoading()) SetTabIndex(NewIndex);
}

// ---- tab sheets ---------------------------------------------------------------------------------

TcxTabSheet::TcxTabSheet(TComponent* AOwner) : TCustomControl(AOwner)
{
    PublishPageProperties();
    SetAlign(alClient);
    ControlStyle = ControlStyle + TControlStyle{csAcceptsControls, csNoDesignVisible};
    SetVisible(false);
    SetTabStop(false);
}

TcxTabSheet::~TcxTabSheet()
{
    if (FPageControl) FPageControl->RemovePage(this);
}

void TcxTabSheet::AttachToPageControl(TcxPageControl* APageControl)
{
    FPageControl = APageControl;
    TCustomControl::SetParent(APageControl);
}

void TcxTabSheet::SetPageControl(TcxPageControl* Value)
{
    if (FPageControl == Value) return;
    if (FPageControl) FPageControl->RemovePage(this);
    if (!Value) return;
    Value->InsertPage(this);
    if (!Value->IsLoading() && !Value->GetActivePage()) Value->SetActivePage(this);
}

void TcxTabSheet::SetParent(TWinControl* AParent)
{
    auto* pageControl = dynamic_cast<TcxPageControl*>(AParent);
    if (AParent && !pageControl) return;   // a tab sheet lives only on a page control
    if (GetComponentState().Contains(csLoading)) {
        TCustomControl::SetParent(AParent);
        return;
    }
    SetPageControl(pageControl);
}

void TcxTabSheet::SetHighlighted(bool Value)
{
    if (FHighlighted == Value) return;
    FHighlighted = Value;
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value) return;
    FTabVisible = Value;
    if (FPageControl) FPageControl->UpdateTab(this);
}

int TcxTabSheet::GetPageIndex() const
{
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TcxTabSheet::SetPageIndex(int Value)
{
    if (FPageControl) FPageControl->MovePage(this, Value);
}

int TcxTabSheet::GetTabVisibleIndex() const { return FBoundTab ? FBoundTab->GetVisibleIndex() : -1; }

void TcxTabSheet::DoHide()
{
    if (OnHide) OnHide(this);
}

void TcxTabSheet::DoShow()
{
    if (OnShow) OnShow(this);
}

void TcxTabSheet::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::CMTextChanged(TMessage& Message)
{
    TCustomControl::CMTextChanged(Message);
    if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::CMColorChanged(TMessage& Message)
{
    TCustomControl::CMColorChanged(Message);
    if (FBoundTab && FPageControl) FPageControl->GetTabs()->TabChanged(-1, tckSize);
}

void TcxTabSheet::CMShowingChanged(TMessage& Message)
{
    TCustomControl::CMShowingChanged(Message);
    try {
        if (GetShowing())
            DoShow();
        else
            DoHide();
    } catch (const Exception&) {
        Application->HandleException(this);
    }
}

void TcxTabSheet::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxTabSheet::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// The page shows the page colour its page control's painter gives it.
void TcxTabSheet::Paint()
{
    TCanvas* canvas = GetCanvas();
    TcxPCCustomPainter* painter = FPageControl ? FPageControl->GetTabPainter() : nullptr;
    if (painter && painter->IsNativePainting()) {
        // The style's pane of the page control, as if seen through the page.
        TRect pane = RectInflate(painter->GetPageFrameRectInControl(), 2, 2);
        pane = RectOffset(pane, -GetLeft(), -GetTop());
        DrawThemeBackground(OpenThemeClass(thcTab), canvas->GetHandle(), 9, 0,
                            RECT{pane.left, pane.top, pane.right, pane.bottom}, nullptr);
        return;
    }
    TColor color = GetColor();
    if (FPageControl && FPageControl->GetTabPainter() && FPageControl->GetActivePage() == this)
        color = FPageControl->GetTabPainter()->GetPageColor();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(color);
    canvas->FillRect(GetClientRect());
}

void TcxTabSheet::Resize()
{
    TCustomControl::Resize();
    Invalidate();
}
