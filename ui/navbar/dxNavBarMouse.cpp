// The bar's mouse: hot tracking, presses and releases of captions, links and
// scroll buttons, the navigation pane's overflow panel and splitter, the
// cursor, and the delayed hint.

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarPainter.h"

// ---- hit tests the mouse asks --------------------------------------------------------------

TdxNavBarGroup* TdxCustomNavBar::GetGroupAtCaptionPos(TPoint P)
{
    TdxNavBarGroupViewInfo* info = GetViewInfo()->GetGroupViewInfoAtCaptionPos(P);
    // A group already being destroyed counts as no group, so the mouse neither presses nor hot
    // tracks it.
    if (!info || info->GetGroup()->IsDestroying()) return nullptr;
    return info->GetGroup();
}

TdxNavBarGroup* TdxCustomNavBar::GetGroupAtItemsPos(TPoint P)
{
    TdxNavBarGroupViewInfo* info = GetViewInfo()->GetGroupViewInfoAtItemsPos(P);
    if (!info || info->GetGroup()->IsDestroying()) return nullptr;
    return info->GetGroup();
}

// Gives a link only if it has both a group and an item, so a link without an item can be neither
// pressed nor hot tracked.
TdxNavBarItemLink* TdxCustomNavBar::GetLinkAtSelectedPos(TPoint P)
{
    TdxNavBarLinkViewInfo* info = GetViewInfo()->GetLinkViewInfoAtSelectedPos(P);
    if (!info) return nullptr;
    TdxNavBarItemLink* link = info->GetLink();
    return link->GetGroup() && link->GetItem() ? link : nullptr;
}

bool TdxCustomNavBar::IsPtTopScrollButton(TPoint P)
{
    const TRect& r = GetViewInfo()->GetTopScrollButtonRectValue();
    return PtInRect(&r, P);
}

bool TdxCustomNavBar::IsPtBottomScrollButton(TPoint P)
{
    const TRect& r = GetViewInfo()->GetBottomScrollButtonRectValue();
    return PtInRect(&r, P);
}

// ---- press, move, release -----------------------------------------------------------------

void TdxCustomNavBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Any press, whichever button, takes the hint away and stops a pending one.
    HideHint();
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    FDownShift = Shift;
    // While this is set, MouseMove does no hot tracking; MouseUp clears it.
    FShiftRemembered = true;
    const TPoint p{X, Y};
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    if (Button == mbLeft) {
        // Kept as the start of the press: MouseMove measures the drag distance from it, and the
        // overflow panel looks up the pressed item with it.
        DownPoint = p;
        // The first area that contains the point takes the press, so a scroll button or the
        // splitter wins over a caption or link at the same place.
        if (IsPtTopScrollButton(p))
            DoTopScrollButtonDown();
        else if (IsPtBottomScrollButton(p))
            DoBottomScrollButtonDown();
        else if (viewInfo->IsPtSplitter(p))
            DoSplitterMouseDown();
        else if (viewInfo->IsPtOverflowPanel(p))
            DoOverflowPanelMouseDown();
        else {
            if (TdxNavBarGroup* group = GetGroupAtCaptionPos(p)) DoGroupMouseDown(group);
            if (TdxNavBarItemLink* link = GetLinkAtSelectedPos(p)) DoLinkMouseDown(link);
        }
        return;
    }
    // A press of another button drops all hot tracking, and the bar is redrawn only if something
    // was hot.
    if (FHotTrackedGroup || FHotTrackedLink || FHotOverflowItem >= 0) {
        FHotTrackedGroup = nullptr;
        FHotTrackedLink = nullptr;
        FHotOverflowItem = -1;
        InvalidateAll(doRedraw);
    }
}

void TdxCustomNavBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A release during a drag is no click, so none of the handling below runs.
    if (IsDragging()) return;
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    const TPoint p{X, Y};
    DownPoint = p;
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // A splitter drag ends wherever the button is let go, so it is tested before any position.
    if (FSplitterDragging)
        DoSplitterMouseUp();
    else if (IsPtTopScrollButton(p) || FScrollButtonUpIsDown)
        DoTopScrollButtonUp();
    else if (IsPtBottomScrollButton(p) || FScrollButtonDownIsDown)
        DoBottomScrollButtonUp();
    else if (!viewInfo->IsPtOverflowPanel(p) && FPressedOverflowItem < 0 && !FCustomizeButtonPressed) {
        FScrollButtonUpIsDown = FScrollButtonDownIsDown = false;
        // A press completes only where it began: sliding off a caption or a
        // link before letting go is how the user takes a command back.
        if (FDownGroup) {
            if (GetGroupAtCaptionPos(p) == FDownGroup)
                DoGroupMouseUp(FDownGroup);
            else {
                FDownGroup = nullptr;
                FPressedGroup = nullptr;
                InvalidateAll(doRecalc);
            }
        }
        if (FDownLink) {
            if (GetLinkAtSelectedPos(p) == FDownLink)
                DoLinkMouseUp(FDownLink);
            else {
                FDownLink = nullptr;
                FPressedLink = nullptr;
                InvalidateAll(doRecalc);
            }
        }
    } else
        DoOverflowPanelMouseUp();
    FShiftRemembered = false;
    FDownShift = TShiftState();
}

// Tells whether the pressed group or link may be dragged. A disabled item's link is remembered as
// down but cannot start a drag.
bool TdxCustomNavBar::DragMayStart() const
{
    if (DragDropFlags.Contains(fAllowDragGroup) && FDownGroup) return true;
    return DragDropFlags.Contains(fAllowDragLink) && FDownLink && FDownLink->GetItem() &&
           FDownLink->GetItem()->GetEnabled();
}

void TdxCustomNavBar::MouseMove(TShiftState Shift, int X, int Y)
{
    // Stored before any early return, since the scroll timer, the splitter, the overflow panel and
    // the cursor all read the position from here.
    MousePos = TPoint{X, Y};
    TdxNavBarPainter* painter = GetPainter();
    // Hit tests against outdated view info could find the wrong group or link, so the move waits
    // until it is recalculated.
    if (painter->NeedRecalculateViewInfo) return;
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    if (viewInfo->IsTopScrollButtonVisible() || viewInfo->IsBottomScrollButtonVisible()) InvalidateScrollButtons();
    if (FSplitterDragging) {
        DoSplitterDrag();
        return;
    }
    // The pointer has to move more than 3 pixels along one axis, so a shaky click is no drag: from
    // (10, 10), a move to (13, 13) does nothing, one to (14, 10) starts it.
    if (DragMayStart() && (std::abs(X - DownPoint.x) > 3 || std::abs(Y - DownPoint.y) > 3)) {
        StartDragging();
        return;
    }
    TCustomPanel::MouseMove(Shift, X, Y);
    // Nothing lights up while the application is inactive or a mouse button is held.
    if (!Application || !Application->GetActive() || FShiftRemembered) return;
    const TPoint p{X, Y};
    TdxNavBarItemLink* link = GetLinkAtSelectedPos(p);
    // Called only on a change, so moving within one link neither restarts its hint nor repeats the
    // event. Leaving a link arrives here as null.
    if (link != FHotTrackedLink) DoLinkHotTrack(link);
    TdxNavBarGroup* group = GetGroupAtCaptionPos(p);
    if (group != FHotTrackedGroup) DoGroupHotTrack(group);
    // Also called outside the panel while something in it is still hot; otherwise that highlight
    // would remain after the pointer has left.
    if (viewInfo->IsPtOverflowPanel(p) || FHotOverflowItem >= 0 || FCustomizeButtonHot) DoOverflowPanelMouseMove();
}

void TdxCustomNavBar::CMMouseEnter(TMessage& Message)
{
    TCustomPanel::CMMouseEnter(Message);
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::CMMouseLeave(TMessage& Message)
{
    HideHint();
    // A point outside the client area, so code that asks for the position later, such as the
    // scroll timer, does not act on the last place inside.
    MousePos = TPoint{-1, -1};
    FPressedGroup = nullptr;
    FPressedLink = nullptr;
    FHotTrackedGroup = nullptr;
    FHotTrackedLink = nullptr;
    FHotOverflowItem = -1;
    FCustomizeButtonHot = false;
    if (TdxNavBarDragObject* drag = dxNavBarDragObject()) drag->UpdateTarget(this);
    TCustomPanel::CMMouseLeave(Message);
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::WMSetCursor(TMessage& Message)
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    TCursor cursor = crDefault;
    // The splitter is tested first, so its cursor stays during a drag even when the pointer has
    // run off it. It is shown only if the group captions are.
    if ((FSplitterDragging || viewInfo->IsPtSplitter(MousePos)) && FShowGroupCaptions)
        cursor = crSizeNS;
    else if (FHotTrackedGroup)
        cursor = HotTrackedGroupCursor;
    else if (FHotTrackedLink && FHotTrackedLink->GetItem() && FHotTrackedLink->GetItem()->GetEnabled())
        cursor = HotTrackedLinkCursor;
    SetCursor(cursor);
    TCustomPanel::WMSetCursor(Message);
}

// ---- groups and links ---------------------------------------------------------------------

void TdxCustomNavBar::DoGroupHotTrack(TdxNavBarGroup* AGroup)
{
    HideHint();
    if (FHotTrackedGroup) InvalidateAll(doRecalc);
    // The field has to be set before the hint is started, because StartGroupHint tests it. The bar
    // is invalidated on both sides of the change, once for the old group and once for the new.
    FHotTrackedGroup = AGroup;
    StartGroupHint();
    if (FHotTrackedGroup) InvalidateAll(doRecalc);
    // The handler is also told when no group is hot any more; it then gets null.
    if (OnGroupHotTrack) OnGroupHotTrack(this, FHotTrackedGroup);
}

void TdxCustomNavBar::DoGroupMouseDown(TdxNavBarGroup* AGroup)
{
    // FDownGroup remembers where the press began, which MouseUp and DragMayStart ask for.
    // FPressedGroup is separate: CMMouseLeave clears it while FDownGroup stays.
    FDownGroup = FPressedGroup = AGroup;
    if (OnGroupPress) OnGroupPress(this, AGroup);
    InvalidateAll(doRecalc);
}

void TdxCustomNavBar::DoGroupMouseUp(TdxNavBarGroup* AGroup)
{
    FDownGroup = nullptr;
    // The group's own handler takes precedence, and the bar's event fires only without one. In
    // both cases the group is toggled afterwards.
    if (AGroup->OnClick)
        AGroup->OnClick(AGroup);
    else if (OnGroupClick)
        OnGroupClick(this, AGroup);
    GetViewInfo()->ToggleGroup(AGroup);
    FPressedGroup = nullptr;
    InvalidateAll(doRecalc);
}

void TdxCustomNavBar::DoLinkHotTrack(TdxNavBarItemLink* ALink)
{
    HideHint();
    if (FHotTrackedLink) InvalidateAll(doRecalc);
    // As with groups, set before StartLinkHint, which tests it; the event below gets null when the
    // pointer leaves the last link.
    FHotTrackedLink = ALink;
    StartLinkHint();
    if (FHotTrackedLink) InvalidateAll(doRecalc);
    if (OnLinkHotTrack) OnLinkHotTrack(this, FHotTrackedLink);
}

void TdxCustomNavBar::DoLinkMouseDown(TdxNavBarItemLink* ALink)
{
    // Set even for a disabled item, so the release is matched to this link; FPressedLink is set
    // only past the test for an enabled item.
    FDownLink = ALink;
    if (ALink->GetGroup() && ALink->GetGroup()->GetSelectedLinkIndex() >= 0) InvalidateAll(doRecalc);
    if (!ALink->GetItem() || !ALink->GetItem()->GetEnabled()) return;
    FPressedLink = ALink;
    if (OnLinkPress) OnLinkPress(this, ALink);
    // Unless each group keeps a selection of its own, a press clears the existing ones, and the
    // release then selects the new link.
    if (!FEachGroupHasSelectedLink) ClearSelectedLinks();
    InvalidateAll(doRecalc);
}

void TdxCustomNavBar::DoLinkMouseUp(TdxNavBarItemLink* ALink)
{
    FDownLink = nullptr;
    TdxNavBarItem* item = ALink->GetItem();
    if (item && item->GetEnabled()) {
        if (item->OnClick) {
            // Its action posts pending edits itself; a plain handler has them posted here.
            PostPendingEdits(GetParentForm());
            item->OnClick(item);
        }
        else if (item->GetActionLink() && item->GetAction())
            item->GetActionLink()->Execute(item);
        else if (OnLinkClick)
            OnLinkClick(this, ALink);
    }
    // Selection goes by FPressedLink, so a disabled link, which never becomes pressed, is not
    // selected.
    if (FPressedLink && FAllowSelectLinks)
        if (TdxNavBarGroup* group = FPressedLink->GetGroup()) group->SetSelectedLinkIndex(FPressedLink->GetIndex());
    FPressedLink = nullptr;
    InvalidateAll(doRecalc);
}

// ---- scroll buttons -----------------------------------------------------------------------

void TdxCustomNavBar::DoTopScrollButtonDown()
{
    // A disabled button does nothing, which also keeps the index from being moved further than the
    // view allows.
    if (GetViewInfo()->GetTopScrollButtonState().Contains(osDisabled)) return;
    FScrollButtonDownIsDown = false;
    // The first step is made at once and the timer repeats it while the button is held: with link
    // 4 on top, the press brings up link 3. The opposite flag is cleared first, so a press leaves
    // just one direction active.
    FScrollButtonUpIsDown = true;
    FScrollTimer->SetEnabled(true);
    if (TdxNavBarGroup* group = GetActiveGroup()) group->SetTopVisibleLinkIndex(group->GetTopVisibleLinkIndex() - 1);
    InvalidateScrollButtons();
}

void TdxCustomNavBar::DoBottomScrollButtonDown()
{
    // The mirror image of the top button, stepping the top link forward by one.
    if (GetViewInfo()->GetBottomScrollButtonState().Contains(osDisabled)) return;
    FScrollButtonUpIsDown = false;
    FScrollButtonDownIsDown = true;
    FScrollTimer->SetEnabled(true);
    if (TdxNavBarGroup* group = GetActiveGroup()) group->SetTopVisibleLinkIndex(group->GetTopVisibleLinkIndex() + 1);
    InvalidateScrollButtons();
}

void TdxCustomNavBar::DoTopScrollButtonUp()
{
    // Stops the repetition; MouseUp comes here for a release on the button and also for one
    // elsewhere while the flag is set.
    FScrollButtonUpIsDown = false;
    FScrollTimer->SetEnabled(false);
    InvalidateScrollButtons();
}

void TdxCustomNavBar::DoBottomScrollButtonUp()
{
    FScrollButtonDownIsDown = false;
    FScrollTimer->SetEnabled(false);
    InvalidateScrollButtons();
}

void TdxCustomNavBar::DoScrollTimer()
{
    // The flags are taken anew from the pointer at each tick, so sliding from one button to the
    // other reverses the scrolling. Off both buttons the timer stops, and it takes another press
    // to start it.
    FScrollButtonUpIsDown = IsPtTopScrollButton(MousePos);
    FScrollButtonDownIsDown = IsPtBottomScrollButton(MousePos);
    if (!FScrollButtonUpIsDown && !FScrollButtonDownIsDown) {
        FScrollTimer->SetEnabled(false);
        return;
    }
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    TdxNavBarGroup* group = GetActiveGroup();
    if (!group) return;
    // Tested at each tick, because the previous step may have reached the end of the list.
    if (FScrollButtonUpIsDown && !viewInfo->GetTopScrollButtonState().Contains(osDisabled))
        group->SetTopVisibleLinkIndex(group->GetTopVisibleLinkIndex() - 1);
    if (FScrollButtonDownIsDown && !viewInfo->GetBottomScrollButtonState().Contains(osDisabled))
        group->SetTopVisibleLinkIndex(group->GetTopVisibleLinkIndex() + 1);
}

// ---- hints --------------------------------------------------------------------------------

void TdxCustomNavBar::HideHint()
{
    // The timer is stopped too, so a hint still waiting does not appear after its target is gone.
    FHintTimer->SetEnabled(false);
    if (FHintWindow && FHintWindow->GetVisible()) FHintWindow->ReleaseHandle();
    FHintShown = false;
}

void TdxCustomNavBar::StartHintTimer()
{
    const int pause = GetViewInfo()->GetHintPause();
    // Without a pause the hint is shown at once, without going through the timer.
    if (pause <= 0) {
        DoHintTimer();
        return;
    }
    // Switched off and on again so that the full pause runs anew for each target.
    FHintTimer->SetEnabled(false);
    FHintTimer->SetInterval(static_cast<UINT>(pause));
    FHintTimer->SetEnabled(true);
}

void TdxCustomNavBar::StartGroupHint()
{
    // No hints appear during a drag; the two starters below follow the same rule, each with its
    // own option and hot state.
    if (!IsDragging() && ShowGroupsHint && FHotTrackedGroup) StartHintTimer();
}

void TdxCustomNavBar::StartLinkHint()
{
    if (!IsDragging() && ShowLinksHint && FHotTrackedLink) StartHintTimer();
}

void TdxCustomNavBar::StartOverflowPanelHint()
{
    if (!IsDragging() && ShowNavigationPaneOverflowPanelHints && (FHotOverflowItem >= 0 || FCustomizeButtonHot))
        StartHintTimer();
}

void TdxCustomNavBar::DoHintTimer()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    viewInfo->CalculateHint();
    // An empty text after the calculation means there is nothing to show, so no window opens.
    if (!viewInfo->GetHintText().empty()) {
        FHintWindow->ActivateHint(viewInfo->GetHintRectValue(), viewInfo->GetHintText());
        FHintShown = true;
    }
    // The hint appears once for each start, so the timer is switched off whether or not there was
    // a text.
    FHintTimer->SetEnabled(false);
}

// ---- the navigation pane ------------------------------------------------------------------

void TdxCustomNavBar::DoOverflowPanelMouseDown()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const int index = viewInfo->GetOverflowPanelItemIndexAtPos(DownPoint);
    // A negative index means no item lies under the press; it then counts only if it hit the
    // customize button.
    if (index < 0) {
        if (!viewInfo->IsPtCustomizeButton(DownPoint)) return;
        FCustomizeButtonPressed = true;
    } else
        FPressedOverflowItem = index;
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoOverflowPanelMouseMove()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const int index = viewInfo->GetOverflowPanelItemIndexAtPos(MousePos);
    // The new state is stored before the hint is started, since StartOverflowPanelHint reads it.
    // Items and the customize button are compared separately, so the bar is redrawn only on a real
    // change.
    if (index != FHotOverflowItem) {
        HideHint();
        FHotOverflowItem = index;
        StartOverflowPanelHint();
        InvalidateAll(doRedraw);
    }
    const bool customizeHot = viewInfo->IsPtCustomizeButton(MousePos);
    if (customizeHot != FCustomizeButtonHot) {
        HideHint();
        FCustomizeButtonHot = customizeHot;
        StartOverflowPanelHint();
        InvalidateAll(doRedraw);
    }
}

void TdxCustomNavBar::DoOverflowPanelMouseUp()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const int index = viewInfo->GetOverflowPanelItemIndexAtPos(MousePos);
    // The group becomes active only if the press began on the same item; an index of -1 is
    // excluded, as it would equal an unset FPressedOverflowItem.
    if (index >= 0 && index == FPressedOverflowItem)
        if (TdxNavBarGroup* group = viewInfo->GetOverflowPanelGroupByIndex(index)) SetActiveGroup(group);
    if (viewInfo->IsPtCustomizeButton(MousePos) && FCustomizeButtonPressed) {
        FCustomizeButtonHot = true;
        FCustomizeButtonPressed = false;
        InvalidateAll(doRedraw);
        // Paints the button in its released state now, before the menu opens.
        Update();
        const TPoint screen = ClientToScreen(MousePos);
        viewInfo->ShowOverflowPanelMenu(screen.x, screen.y);
    }
    // Reset in every case, so a release beside the pressed item or button simply cancels the
    // press.
    FPressedOverflowItem = -1;
    FCustomizeButtonHot = FCustomizeButtonPressed = false;
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoSplitterMouseDown()
{
    FSplitterDragging = true;
}

void TdxCustomNavBar::DoSplitterMouseUp()
{
    FSplitterDragging = false;
}

void TdxCustomNavBar::DoSplitterDrag()
{
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // Each move goes one step at most: above the splitter one call shows more groups, below it one
    // shows fewer. As the view decides whether there is room, dragging on past the limit has no
    // effect.
    if (viewInfo->CanShowMorePaneGroups() && viewInfo->IsPtAboveSplitter(MousePos))
        viewInfo->ShowMorePaneGroups();
    else if (viewInfo->CanShowFewerPaneGroups() && viewInfo->IsPtBelowSplitter(MousePos))
        viewInfo->ShowFewerPaneGroups();
}
