/*
 * Runs the navigation bar window: it owns the model lists, the off-screen bitmap, the timers, the
 * hint window and a lazily made painter that fits the current view. Changes in groups, items,
 * styles, images or theme arrive through callbacks set in the constructor and end in
 * InvalidateAll, which flags the painter and asks for a paint. The scroll bar class mirrors its
 * values into the window, and WM_VSCROLL feeds them back before the layout is recalculated. Bare
 * pointers to groups, links, styles and image lists are kept, so the forget and notification
 * methods must clear them when their objects go.
 */
#include "ui/navbar/dxNavBar.h"

#include <algorithm>

#include "platform/controls/Forms.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/navbar/dxNavBarPainter.h"
#include "ui/navbar/dxNavBarViewsFact.h"

// ---- the scroll bar ------------------------------------------------------------------------

void TdxNavBarScrollBar::Apply(UINT AMask, bool ARedraw)
{
    // Without a window only the fields hold the values; SetParams and SetPageSize have stored them
    // before calling here.
    if (!FNavBar->HandleAllocated()) return;
    SCROLLINFO info;
    info.fMask = AMask;
    info.nMin = FMin;
    info.nMax = FMax;
    // nPage is unsigned, so a negative page size is raised to 0 first; a plain cast of -1 would
    // give a huge page.
    info.nPage = static_cast<UINT>(std::max(FPageSize, 0));
    info.nPos = FPosition;
    SetScrollInfo(FNavBar->GetHandle(), SB_VERT, &info, ARedraw);
}

// The maximum is checked against the current page size, so the order of calls matters: with a page
// size of 80, a new maximum of 50 is ignored until the page size has been lowered. The check also
// keeps FMin <= FMax, which the clamps here and in Scroll depend on.
void TdxNavBarScrollBar::SetParams(int APosition, int AMin, int AMax)
{
    if (AMax < AMin || AMax < FPageSize) return;
    const int position = std::clamp(APosition, AMin, AMax);
    const bool rangeChanged = AMin != FMin || AMax != FMax;
    const bool positionChanged = position != FPosition;
    if (rangeChanged) {
        FMin = AMin;
        FMax = AMax;
        // When the position changes too, the redraw is left to the position call below, so the bar
        // is drawn once and not twice.
        Apply(SIF_RANGE, !positionChanged);
    }
    if (positionChanged) {
        FPosition = position;
        Apply(SIF_POS, true);
    }
}

void TdxNavBarScrollBar::SetPageSize(int Value)
{
    // After Reset the maximum is 0, so a positive page size is refused until SetParams has raised
    // the maximum. Set the range first, then the page.
    if (Value == FPageSize || Value > FMax) return;
    FPageSize = Value;
    Apply(SIF_PAGE, true);
}

void TdxNavBarScrollBar::SetVisible(bool Value)
{
    // There is no test for an unchanged value: each call reaches the window if there is one. The
    // flag also decides whether ScrollPosition reports an offset.
    FVisible = Value;
    if (FNavBar->HandleAllocated()) ShowScrollBar(FNavBar->GetHandle(), SB_VERT, Value);
}

void TdxNavBarScrollBar::Reset()
{
    FMin = FMax = FPosition = FPageSize = 0;
    FVisible = false;
}

// Turns a scroll code into a new position and lets SetPosition store it and tell the window. With
// position 5 and the default LargeChange of 10, SB_PAGEUP gives -5, which is clamped to an FMin of
// 0. Codes not listed, such as SB_ENDSCROLL, leave the position as it is, and SetParams then finds
// nothing to apply.
void TdxNavBarScrollBar::Scroll(int ACode, int ATrackPos)
{
    int position = FPosition;
    switch (ACode) {
    case SB_LINEUP: position -= SmallChange; break;
    case SB_LINEDOWN: position += SmallChange; break;
    case SB_PAGEUP: position -= LargeChange; break;
    case SB_PAGEDOWN: position += LargeChange; break;
    case SB_TOP: position = FMin; break;
    case SB_BOTTOM: position = FMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = ATrackPos; break;
    default: break;
    }
    SetPosition(std::clamp(position, FMin, FMax));
}

// ---- the hint window -----------------------------------------------------------------------

namespace {
// The class style of a pop-up that casts a shadow; our window system accepts
// it and draws no shadow.
constexpr UINT CS_DROPSHADOW = 0x00020000;
}  // namespace

TdxNavBarHintWindow::TdxNavBarHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TdxNavBarHintWindow::CreateParams(TCreateParams& Params)
{
    THintWindow::CreateParams(Params);
    // Style and ExStyle are replaced, so nothing the base class chose for them survives; the class
    // style below is only added to.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // The shadow class style is accepted and not drawn by our window system.
    Params.WindowClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TdxNavBarHintWindow::ActivateHint(TRect R, const String& AText)
{
    FText = AText;
    const TRect desktop = Screen ? Screen->GetDesktopRect() : TRect{0, 0, 1024, 768};
    // The size is taken before R is moved, because changing left or top alone also changes what
    // Width and Height return. The hint is shifted, not shrunk: on a desktop 1024 wide, a hint
    // from 1000 to 1100 starts at 924 instead.
    const int width = R.Width(), height = R.Height();
    if (R.right > desktop.right) R.left = desktop.right - width;
    if (R.bottom > desktop.bottom) R.top = desktop.bottom - height;
    // Left and top are corrected last, so a hint larger than the desktop keeps its upper left
    // corner in view and runs over on the far side.
    if (R.left < desktop.left) R.left = desktop.left;
    if (R.top < desktop.top) R.top = desktop.top;
    THintWindow::ActivateHint(Bounds(R.left, R.top, width, height), AText);
}

void TdxNavBarHintWindow::Paint()
{
    // The drawing belongs to the bar's current view. With an owner of another kind the window
    // falls back to the standard hint.
    if (auto* bar = dynamic_cast<TdxCustomNavBar*>(GetOwner())) {
        bar->GetPainter()->DrawHintWindow();
        return;
    }
    THintWindow::Paint();
}

void TdxNavBarHintWindow::Dispatch(TMessage& Message)
{
    // The mouse goes through a hint to whatever lies beneath it.
    if (Message.Msg == WM_NCHITTEST) {
        Message.Result = HTTRANSPARENT;
        return;
    }
    THintWindow::Dispatch(Message);
}

// ---- the bar -----------------------------------------------------------------------------

TdxCustomNavBar::TdxCustomNavBar(TComponent* AOwner)
    : TCustomPanel(AOwner),
      FCanvasBitmap(std::make_unique<TBitmap>()),
      FScrollBar(std::make_unique<TdxNavBarScrollBar>(this))
{
    PublishNavBarProperties();
    // Links and groups are dragged with the bar's own cursor.
    DragCursor = dxcrDrag;
    // Timers are made disabled and get their interval and handler before anything can start them.
    // The handler captures the bar, so a timer must not outlive it; the destructor deletes all
    // three before it takes the rest apart.
    auto makeTimer = [this](UINT AInterval, void (TdxCustomNavBar::*AHandler)()) {
        auto* timer = new TTimer(this);
        timer->SetEnabled(false);
        timer->SetInterval(AInterval);
        timer->SetOnTimer([this, AHandler](TObject*) { (this->*AHandler)(); });
        return timer;
    };
    FGroupOpenTimer = makeTimer(300, &TdxCustomNavBar::DoGroupOpenTimer);
    FScrollTimer = makeTimer(300, &TdxCustomNavBar::DoScrollTimer);
    FHintTimer = makeTimer(1000, &TdxCustomNavBar::DoHintTimer);

    FGroups = std::make_unique<TdxNavBarGroups>(this);
    FGroups->OnChange = [this](TObject*, TdxNavBarChangeType AType) { GroupsChanged(AType); };
    FGroups->OnLinkChanged = [this](TObject*, TdxNavBarItemLink* ALink) { LinkChanged(ALink); };
    FItems = std::make_unique<TdxNavBarItems>(this);
    FItems->OnChange = [this](TObject*, TdxNavBarChangeType AType) { InvalidateAll(AType); };
    FStyles = std::make_unique<TdxNavBarStyles>(this);
    FStyles->OnChange = [this](TObject*, TdxNavBarChangeType) { InvalidateAll(doRecreate); };
    // The second argument is how the default styles get their values: it passes each style to the
    // view info of the current painter. That is why a change of view has to replace the painter
    // before the defaults are reset.
    FDefaultStyles = std::make_unique<TdxNavBarDefaultStyles>(
        this, [this](int AIndex, TdxBaseNavBarStyle* AStyle) { AssignDefaultStyle(AIndex, AStyle); });
    FDefaultStyles->OnChange = [this](TObject*, TdxNavBarChangeType) { InvalidateAll(doRecreate); };

    FLargeChangeLink = std::make_unique<TChangeLink>();
    FLargeChangeLink->OnChange = [this](TObject*) { InvalidateAll(doRecreate); };
    FSmallChangeLink = std::make_unique<TChangeLink>();
    FSmallChangeLink->OnChange = [this](TObject*) { InvalidateAll(doRecreate); };
    FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
    FThemeNotificator->OnThemeChanged = [this] { ThemeChanged(); };
    FHintWindow = new TdxNavBarHintWindow(this);

    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    ControlStyle -= csAcceptsControls;
    ControlStyle -= csSetCaption;
    ControlStyle += csActionClient;
    SetCaption(String());
    SetInitialBounds(0, 0, 150, 300);
    // This needs FDefaultStyles and its callback, and it creates the first painter, so it has to
    // follow the set-up of the lists above.
    ResetDefaultStyles();
}

TdxCustomNavBar::~TdxCustomNavBar()
{
    // Sets the state that IsDestroying tests. The lists released below may still report changes,
    // and without this InvalidateAll would call GetPainter and work on a bar that is half gone.
    Destroying();
    delete FGroupOpenTimer;
    delete FScrollTimer;
    delete FHintTimer;
    FScrollBar.reset();
    FThemeNotificator.reset();
    delete FHintWindow;
    FHintWindow = nullptr;
    // The image lists are not owned and may live on, so they must drop their pointers to the
    // change links before the links are freed.
    if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeChangeLink.get());
    if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallChangeLink.get());
    FLargeChangeLink.reset();
    FSmallChangeLink.reset();
    if (dxNavBarDragObject()) dxNavBarDragObject()->Forget(this);
    FStyles.reset();
    FItems.reset();
    FGroups.reset();
    FDefaultStyles.reset();
    FPainter.reset();
    FCanvasBitmap.reset();
}

void TdxCustomNavBar::CreateParams(TCreateParams& Params)
{
    TCustomPanel::CreateParams(Params);
    // Keeps the bar's own painting from covering its child windows, such as the group panels.
    Params.Style |= WS_CLIPCHILDREN;
    if (BorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TdxCustomNavBar::CreateWindowHandle(const TCreateParams& Params)
{
    TCustomPanel::CreateWindowHandle(Params);
    // A new window knows nothing of the old scroll values. If FMax were still 500 from an earlier
    // window, setting 500 again would count as no change and would not reach the new one.
    FScrollBar->Reset();
}

TdxNavBarPainter* TdxCustomNavBar::CreatePainter()
{
    return dxNavBarViewsFactory()->GetPainterClass(FView)(this);
}

TdxNavBarPainter* TdxCustomNavBar::GetPainter()
{
    // Made on first use and again after SetView has dropped it, so pointers to the painter or its
    // view info must not be kept across a change of view.
    if (!FPainter) FPainter.reset(CreatePainter());
    return FPainter.get();
}

TdxNavBarViewInfo* TdxCustomNavBar::GetViewInfo()
{
    return GetPainter()->GetViewInfo();
}

void TdxCustomNavBar::InvalidateAll(TdxNavBarChangeType AType)
{
    // This test has to come first, since GetPainter would otherwise create a painter during
    // destruction. Without a window the flags are still recorded, ready for the first paint.
    if (IsDestroying()) return;
    GetPainter()->InvalidateViewInfo(AType);
    if (HandleAllocated()) Invalidate();
}

void TdxCustomNavBar::InvalidateScrollButtons()
{
    if (IsDestroying()) return;
    // Painting goes through the off-screen bitmap, so invalidating the rectangles alone would copy
    // the old button images again. The layout flags stay untouched, as a button's pressed look
    // moves nothing.
    GetPainter()->NeedRedrawCanvas = true;
    if (!HandleAllocated()) return;
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    for (const TRect& r : {viewInfo->GetTopScrollButtonRectValue(), viewInfo->GetBottomScrollButtonRectValue()})
        if (!IsRectEmpty(&r)) InvalidateRect(GetHandle(), &r, false);
}

void TdxCustomNavBar::Invalidate()
{
    // FPainter is used directly so that a mere invalidation does not create a painter.
    if (FPainter) FPainter->NeedRedrawCanvas = true;
    TCustomPanel::Invalidate();
}

void TdxCustomNavBar::Paint()
{
    GetPainter()->Paint(GetCanvas());
}

void TdxCustomNavBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!FCanvasBitmap || !HandleAllocated() || IsDestroying()) return;
    const TRect client = GetClientRect();
    // The bitmap only grows, with room to spare, so that resizing does not reallocate each time.
    if (FCanvasBitmap->GetWidth() <= client.Width()) FCanvasBitmap->SetWidth(client.Width() + 10);
    // Because of <=, the bitmap ends up strictly larger than the client area: at a bitmap height
    // of 310, a client height of 309 changes nothing, while 310 makes it 320.
    if (FCanvasBitmap->GetHeight() <= client.Height()) FCanvasBitmap->SetHeight(client.Height() + 10);
    InvalidateAll(GetViewInfo()->GetResizeChangeType());
}

int TdxCustomNavBar::ScrollPosition() const
{
    // A hidden scroll bar counts as offset 0 even if it still holds a position. The null test
    // covers the time after the destructor has released it.
    return FScrollBar && FScrollBar->GetVisible() ? FScrollBar->GetPosition() : 0;
}

// ---- change handling ---------------------------------------------------------------------

void TdxCustomNavBar::GroupsChanged(TdxNavBarChangeType AType)
{
    if (IsDestroying()) return;
    // The navigation pane moves groups between its stack and its overflow
    // panel by count: any change may move them.
    InvalidateAll(FNavigationPaneMaxVisibleGroups >= 0 ? doRecreate : AType);
}

void TdxCustomNavBar::LinkChanged(TdxNavBarItemLink* ALink)
{
    // The link is only compared by address and passed on here, not dereferenced.
    if (FHotTrackedLink == ALink) FHotTrackedLink = nullptr;
    if (FPressedLink == ALink) FPressedLink = nullptr;
    // A release must not reach a link that went between the press and it.
    if (FDownLink == ALink) FDownLink = nullptr;
    if (TdxNavBarDragObject* drag = dxNavBarDragObject()) drag->Forget(ALink);
}

void dxNavBarForgetObject(TdxCustomNavBar* ANavBar, TObject* AObject)
{
    // The drag is told before the destruction test, so it drops the object even when the whole bar
    // is going.
    if (TdxNavBarDragObject* drag = dxNavBarDragObject()) drag->Forget(AObject);
    if (ANavBar->IsDestroying()) return;
    // The cast works only while the object is still a group, so a group has to call this no later
    // than in its own destructor.
    if (auto* group = dynamic_cast<TdxNavBarGroup*>(AObject)) ANavBar->ForgetGroup(group);
}

void TdxCustomNavBar::ForgetGroup(TdxNavBarGroup* AGroup)
{
    if (FHotTrackedGroup == AGroup) FHotTrackedGroup = nullptr;
    if (FPressedGroup == AGroup) FPressedGroup = nullptr;
    if (FDownGroup == AGroup) FDownGroup = nullptr;
    if (FOpenTimerGroup == AGroup) FOpenTimerGroup = nullptr;
    // Last on purpose: SetActiveGroup may run the OnActiveGroupChanged handler, and by then no
    // mouse or timer field refers to the group any more.
    if (FActiveGroup == AGroup) SetActiveGroup(nullptr);
}

void TdxCustomNavBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation != opRemove || IsDestroying()) return;
    if (AComponent == FLargeImages) SetLargeImages(nullptr);
    if (AComponent == FSmallImages) SetSmallImages(nullptr);
    // One style item may fill several slots, so the loop goes on after a match.
    for (int i = 0; i < StyleCount; ++i)
        if (FStyleRefs[i] == AComponent) SetStyle(TStyleIndex(i), nullptr);
    // Groups and items leave their lists as they go; the references kept here
    // are compared by identity, for the component is no longer what it was.
    if (AComponent == FActiveGroup) SetActiveGroup(nullptr);
}

void TdxCustomNavBar::ThemeChanged()
{
    if (IsDestroying()) return;
    GetViewInfo()->RefreshColors();
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::CMSysColorChange(TMessage& Message)
{
    TCustomPanel::CMSysColorChange(Message);
    GetViewInfo()->RefreshColors();
    // New system colours change no sizes, so a redraw is enough here, while a theme change
    // rebuilds everything.
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::ResetDefaultStyles()
{
    // During loading this does nothing; Loaded resets the defaults itself at the end.
    if (IsLoading()) return;
    FDefaultStyles->ResetDefaults(false);
    InvalidateAll(doRecalc);
}

void TdxCustomNavBar::AssignDefaultStyle(int AIndex, TdxBaseNavBarStyle* AStyle)
{
    GetViewInfo()->AssignDefaultStyle(AIndex, AStyle);
}

void TdxCustomNavBar::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    for (TdxNavBarComponentCollection* list :
         {static_cast<TdxNavBarComponentCollection*>(FGroups.get()), static_cast<TdxNavBarComponentCollection*>(FItems.get()),
          static_cast<TdxNavBarComponentCollection*>(FStyles.get())})
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetItem(i)->GetOwner() == Root) Proc(list->GetItem(i));
    for (int i = 0; i < GetControlCount(); ++i)
        if (auto* panel = dynamic_cast<TdxNavBarGroupControl*>(GetControl(i)); panel && panel->GetOwner() == Root)
            Proc(panel);
}

void TdxCustomNavBar::Loaded()
{
    TCustomPanel::Loaded();
    // The index was stored by SetActiveGroupIndex while the groups were still being read. The
    // field is set directly, so loading raises no OnActiveGroupChanged; an index out of range
    // leaves the active group as it was.
    if (FLoadedActiveGroupIndex >= 0 && FLoadedActiveGroupIndex < FGroups->Count())
        FActiveGroup = FGroups->Items(FLoadedActiveGroupIndex);
    FLoadedActiveGroupIndex = -1;
    FDefaultStyles->ResetDefaults(true);
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::InitiateAction()
{
    TCustomPanel::InitiateAction();
    FGroups->UpdateActionLinks();
}

// ---- groups ------------------------------------------------------------------------------

TdxNavBarGroup* TdxCustomNavBar::GetActiveGroup()
{
    // More than a plain getter: if no group is active, the first visible one is adopted, without
    // an event. If the active group is hidden, the first visible one is returned but not stored.
    // With A active and hidden and B visible the result is B, and once A is shown again it is A.
    if (!FGroups || FGroups->Count() == 0) return nullptr;
    if (FActiveGroup && FActiveGroup->GetVisible()) return FActiveGroup;
    for (int i = 0; i < FGroups->Count(); ++i) {
        TdxNavBarGroup* group = FGroups->Items(i);
        if (!group->GetVisible()) continue;
        if (!FActiveGroup) FActiveGroup = group;
        return group;
    }
    return nullptr;
}

void TdxCustomNavBar::SetActiveGroup(TdxNavBarGroup* AGroup)
{
    if (FActiveGroup == AGroup) return;
    FActiveGroup = AGroup;
    // The view is flagged before the event, so a handler already works with the new group. A null
    // group is allowed; GetActiveGroup then picks the first visible one.
    InvalidateAll(doRecreate);
    DoActiveGroupChanged();
}

int TdxCustomNavBar::GetActiveGroupIndex()
{
    TdxNavBarGroup* group = GetActiveGroup();
    return group ? group->GetIndex() : -1;
}

void TdxCustomNavBar::SetActiveGroupIndex(int Value)
{
    if (IsLoading()) {
        FLoadedActiveGroupIndex = Value;
        return;
    }
    // An index out of range is ignored, so -1 does not clear the active group.
    if (Value >= 0 && Value < FGroups->Count()) SetActiveGroup(FGroups->Items(Value));
}

void TdxCustomNavBar::DoActiveGroupChanged()
{
    if (IsLoading() || IsDestroying()) return;
    if (OnActiveGroupChanged) OnActiveGroupChanged(this);
}

void TdxCustomNavBar::ClearSelectedLinks()
{
    for (int i = 0; i < FGroups->Count(); ++i) FGroups->Items(i)->SetSelectedLinkIndex(-1);
}

int TdxCustomNavBar::VisibleGroupCount() const
{
    int count = 0;
    for (int i = 0; i < FGroups->Count(); ++i)
        if (FGroups->Items(i)->GetVisible()) ++count;
    return count;
}

// Groups beyond the limit go to the overflow panel, corrected by the shift the user has made. With
// 8 visible groups and a limit of 5 the count is 3; a shift of -1 makes it 2, and a shift of -4 is
// clamped to 0. With a limit of -1, or while loading, only the shift counts.
int TdxCustomNavBar::OverflowGroupCount() const
{
    const int visible = VisibleGroupCount();
    int count = 0;
    if (FNavigationPaneMaxVisibleGroups >= 0 && !GetComponentState().Contains(csLoading))
        count = std::max(visible - FNavigationPaneMaxVisibleGroups, 0);
    return std::clamp(count + FOverflowShift, 0, visible);
}

bool TdxCustomNavBar::CanShowMorePaneGroups() const
{
    return FShowGroupCaptions && FGroups->Count() > 0 && OverflowGroupCount() > 0;
}

bool TdxCustomNavBar::CanShowFewerPaneGroups() const
{
    return FShowGroupCaptions && FGroups->Count() > 0 && OverflowGroupCount() < VisibleGroupCount();
}

void TdxCustomNavBar::ShowMorePaneGroups()
{
    // The shift itself is not clamped, so ask CanShowMorePaneGroups first. Calls made when the
    // overflow is already empty push the shift further, and as many ShowFewerPaneGroups calls are
    // then spent before a group moves.
    --FOverflowShift;
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::ShowFewerPaneGroups()
{
    ++FOverflowShift;
    InvalidateAll(doRecreate);
}

// ---- properties --------------------------------------------------------------------------

void TdxCustomNavBar::SetAllowSelectLinks(bool Value)
{
    if (FAllowSelectLinks == Value) return;
    FAllowSelectLinks = Value;
    // Turning the option off discards the selections; turning it on again does not bring them
    // back.
    if (!Value) ClearSelectedLinks();
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::SetEachGroupHasSelectedLink(bool Value)
{
    if (FEachGroupHasSelectedLink == Value) return;
    FEachGroupHasSelectedLink = Value;
    if (!Value) ClearSelectedLinks();
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::SetLargeImages(TCustomImageList* Value)
{
    if (FLargeImages == Value) return;
    // One change link serves whichever list is current, so it leaves the old list before it joins
    // the new one. FreeNotification below makes Notification clear the pointer when the list is
    // freed.
    if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeChangeLink.get());
    FLargeImages = Value;
    if (Value) {
        Value->RegisterChanges(FLargeChangeLink.get());
        Value->FreeNotification(this);
    }
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetSmallImages(TCustomImageList* Value)
{
    if (FSmallImages == Value) return;
    if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallChangeLink.get());
    FSmallImages = Value;
    if (Value) {
        Value->RegisterChanges(FSmallChangeLink.get());
        Value->FreeNotification(this);
    }
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetNavigationPaneMaxVisibleGroups(int Value)
{
    if (FNavigationPaneMaxVisibleGroups == Value) return;
    // Anything below 0 is stored as -1, meaning no limit, while 0 sends every visible group to the
    // overflow panel unless the shift brings some back.
    FNavigationPaneMaxVisibleGroups = std::max(Value, -1);
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetNavigationPaneOverflowPanelUseSmallImages(bool Value)
{
    if (FOverflowPanelUseSmallImages == Value) return;
    FOverflowPanelUseSmallImages = Value;
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetShowGroupCaptions(bool Value)
{
    if (FShowGroupCaptions == Value) return;
    FShowGroupCaptions = Value;
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetShowSpecialGroup(bool Value)
{
    if (FShowSpecialGroup == Value) return;
    FShowSpecialGroup = Value;
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetSpaceBetweenGroups(int Value)
{
    if (FSpaceBetweenGroups == Value) return;
    FSpaceBetweenGroups = std::max(Value, 0);
    InvalidateAll(doRecalc);
}

void TdxCustomNavBar::SetView(int Value)
{
    if (FView == Value) return;
    const int count = dxNavBarViewsFactory()->Count();
    // With 5 views registered, a value of 9 becomes 4; with none registered the result is 0 rather
    // than -1.
    FView = std::clamp(Value, 0, std::max(count - 1, 0));
    // The old painter must go before the defaults are reset: AssignDefaultStyle asks GetViewInfo,
    // which then builds the painter of the new view. In the other order the defaults would come
    // from the old view.
    FPainter.reset();
    ResetDefaultStyles();
    InvalidateAll(doRecreate);
}

void TdxCustomNavBar::SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value)
{
    // AIndex must be below StyleCount, the size of the array. Style items are not owned through
    // these slots, hence the request to be told when one is freed.
    if (FStyleRefs[AIndex] == Value) return;
    FStyleRefs[AIndex] = Value;
    if (Value) Value->FreeNotification(this);
    InvalidateAll(doRecreate);
}

// ---- messages ----------------------------------------------------------------------------

void TdxCustomNavBar::WndProc(TMessage& Message)
{
    const UINT msg = Message.Msg;
    // A hint goes away at the first key, click, command or activation change.
    const bool cancelsHint = (msg >= WM_KEYFIRST && msg <= 0x0108) || msg == CM_ACTIVATE ||
                             msg == CM_DEACTIVATE || msg == CM_APPKEYDOWN || msg == CM_APPSYSCOMMAND ||
                             msg == WM_COMMAND || (msg >= WM_LBUTTONDOWN && msg <= 0x020A) ||
                             msg == WM_NCMOUSEMOVE;
    // The hint is hidden before the message is handled, so a click or key already finds it gone.
    // Plain mouse moves lie just below the button range and leave it up.
    if (FHintShown && cancelsHint) HideHint();
    TCustomPanel::WndProc(Message);
    // Only after the base class has handled WM_CREATE, so that the new window starts with a full
    // rebuild.
    if (msg == WM_CREATE) InvalidateAll(doRecreate);
}

void TdxCustomNavBar::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_VSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        int track = FScrollBar->GetPosition();
        // The message carries only 16 bits of the thumb position, so the full value is asked from
        // the window. If that fails, the current position stands in and a thumb code moves
        // nothing.
        if (HandleAllocated() && GetScrollInfo(GetHandle(), SB_VERT, &info)) track = info.nTrackPos;
        FScrollBar->Scroll(LOWORD(Message.WParam), track);
        InvalidateAll(doRecalc);
        // Paints at once instead of waiting for the queue, so the content follows the thumb while
        // it is dragged.
        Update();
        Message.Result = 0;
        return;
    }
    TCustomPanel::Dispatch(Message);
}
