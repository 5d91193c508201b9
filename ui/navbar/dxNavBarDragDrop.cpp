// Dragging groups, links and items inside and between bars. One drag object
// serves the drag from its start to its drop or end, whichever bar it
// crosses; the bar's DragDropFlags allow each kind.

#include <memory>

#include "platform/win/Input.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarPainter.h"

namespace {
// Made by DoStartDrag and reset by EndDragging, so it is null between drags. The bars reach it
// through dxNavBarDragObject() and test the result before use.
std::unique_ptr<TdxNavBarDragObject> gNavBarDragObject;
}

TdxNavBarDragObject* dxNavBarDragObject()
{
    return gNavBarDragObject.get();
}

TdxNavBarDragObject::TdxNavBarDragObject(TdxCustomNavBar* ANavBar, TdxNavBarItem* AItem, TdxNavBarItemLink* ALink,
                                         TdxNavBarGroup* AGroup)
    : FNavBar(ANavBar), FItem(AItem), FLink(ALink), FGroup(AGroup)
{
}

// A dragged link answers its item while Ctrl is down, which turns a move into a copy. The key is
// read afresh on each call, so pressing or releasing Ctrl in mid-drag changes the cursor, the
// acceptance test and the drop.
TdxNavBarItem* TdxNavBarDragObject::GetItem() const
{
    if (FItem) return FItem;
    if (FLink && GetKeyState(VK_CONTROL) < 0) return FLink->GetItem();
    return nullptr;
}

// Clears every pointer the drag holds to AObject, so that later drag-overs and the drop do not
// follow it.
void TdxNavBarDragObject::Forget(TObject* AObject)
{
    if (FNavBar == AObject) FNavBar = nullptr;
    if (FItem == AObject) FItem = nullptr;
    if (FLink == AObject) FLink = nullptr;
    if (FGroup == AObject) FGroup = nullptr;
    if (TargetGroup == AObject) TargetGroup = nullptr;
    if (LinkBefore == AObject) LinkBefore = nullptr;
    if (LinkAfter == AObject) LinkAfter = nullptr;
    // A link whose item is going cannot be dropped either. This must follow the plain FLink test:
    // when AObject is the link itself, FLink is already null here and GetItem is not called on it.
    if (FLink && FLink->GetItem() == AObject) FLink = nullptr;
}

void TdxNavBarDragObject::UpdateTarget(TdxCustomNavBar* ANavBar)
{
    if (FGroup) {
        // A dragged group looks at captions first and then at the items area, so either part of a
        // group serves as the target. The insert index and neighbour links play no part for
        // groups.
        TargetGroup = ANavBar->GetGroupAtCaptionPos(ANavBar->MousePos);
        if (!TargetGroup) TargetGroup = ANavBar->GetGroupAtItemsPos(ANavBar->MousePos);
        return;
    }
    if (!FLink && !GetItem()) return;
    TdxNavBarGroupViewInfo* group = nullptr;
    TdxNavBarLinkViewInfo* before = nullptr;
    TdxNavBarLinkViewInfo* after = nullptr;
    InsertIndex = ANavBar->GetViewInfo()->GetLinksAtDragPosition(ANavBar->MousePos, group, before, after);
    // A group that is being destroyed counts as no target, and the drag-over and drop methods then
    // refuse it.
    TargetGroup = group && !group->GetGroup()->IsDestroying() ? group->GetGroup() : nullptr;
    // A neighbour counts only while it still has both a group and an item; otherwise it becomes
    // nullptr, which matches no dragged link in DoLinkDragOver.
    auto linkOf = [](TdxNavBarLinkViewInfo* AInfo) -> TdxNavBarItemLink* {
        if (!AInfo) return nullptr;
        TdxNavBarItemLink* link = AInfo->GetLink();
        return link && link->GetGroup() && link->GetItem() ? link : nullptr;
    };
    LinkBefore = linkOf(before);
    LinkAfter = linkOf(after);
}

// Over a bar that accepts the drop, the copy cursor appears when GetItem answers, that is for a
// dragged item or a link with Ctrl down. Anything else gets the base class's cursor.
TCursor TdxDragObject::GetDragCursor(bool Accepted, int X, int Y)
{
    if (Accepted) {
        const TPoint screen = GetDragTarget() ? GetDragPos() : TPoint{X, Y};
        if (auto* bar = dynamic_cast<TdxCustomNavBar*>(FindVCLWindow(screen))) {
            TdxNavBarDragObject* drag = dxNavBarDragObject();
            return drag && drag->GetItem() ? bar->DragCopyCursor : bar->DragCursor;
        }
    }
    return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---- the bar's side ----------------------------------------------------------------------

bool TdxCustomNavBar::IsDragging() const
{
    // FDragStarted covers the time between StartDragging and DoStartDrag, when FDragObject does
    // not exist yet.
    return FDragObject != nullptr || FDragStarted;
}

// Outside a drag this answers FDownGroup, the same pointer that DoStartDrag hands to the drag
// object.
TdxNavBarGroup* TdxCustomNavBar::DraggingGroup() const
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    return IsDragging() && drag ? drag->GetGroup() : FDownGroup;
}

TdxNavBarItemLink* TdxCustomNavBar::DraggingLink() const
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    return IsDragging() && drag ? drag->GetLink() : FDownLink;
}

TdxNavBarItem* TdxCustomNavBar::DraggingItem() const
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    return IsDragging() && drag ? drag->GetItem() : nullptr;
}

void TdxCustomNavBar::StartDragging()
{
    FShiftRemembered = false;
    FDownShift = TShiftState();
    // Set before BeginDrag, so that IsDragging already answers true while the drag is being set
    // up.
    FDragStarted = true;
    SetDragMode(dmAutomatic);
    BeginDrag(true);
}

void TdxCustomNavBar::DoStartDrag(TDragObject*& DragObject)
{
    // A drag object that already exists is kept. One made here carries no item, only the link or
    // group in FDownLink and FDownGroup.
    if (!gNavBarDragObject)
        gNavBarDragObject = std::make_unique<TdxNavBarDragObject>(this, nullptr, FDownLink, FDownGroup);
    FDragObject = new TdxDragObject(this);
    // The drag itself frees this object, so the bar keeps a plain pointer and only clears it in
    // DoEndDrag.
    FDragObject->AutoRelease = true;
    DragObject = FDragObject;
    DoLinkHotTrack(nullptr);
    DoGroupHotTrack(nullptr);
    TCustomPanel::DoStartDrag(DragObject);
}

// Reached from both DragDrop and DoEndDrag, possibly on different bars. Each step only resets
// state, so a second call does no harm.
void TdxCustomNavBar::EndDragging()
{
    gNavBarDragObject.reset();
    FDragStarted = false;
    SetDragMode(dmManual);
    FDownGroup = nullptr;
    FDownLink = nullptr;
}

void TdxCustomNavBar::DoEndDrag(TObject* Target, int X, int Y)
{
    // The base runs first, while the drag object and the FDown pointers can still be asked.
    TCustomPanel::DoEndDrag(Target, X, Y);
    FDragObject = nullptr;   // the drag frees it as it ends
    EndDragging();
}

void TdxCustomNavBar::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = false;
    MousePos = TPoint{X, Y};
    FScrollButtonUpIsDown = FScrollButtonDownIsDown = false;
    if (FPressedGroup) {
        FPressedGroup = nullptr;
        InvalidateAll(doRedraw);
    }
    if (FPressedLink) {
        FPressedLink = nullptr;
        InvalidateAll(doRedraw);
    }
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    if (viewInfo->IsTopScrollButtonVisible() || viewInfo->IsBottomScrollButtonVisible()) InvalidateScrollButtons();
    if (TdxNavBarDragObject* drag = dxNavBarDragObject()) {
        // The target must be current before the tests below read it. The item is tested before the
        // link because with Ctrl down both answer, and the item must win for a copy.
        drag->UpdateTarget(this);
        if (drag->GetItem() && DragDropFlags.Contains(fAllowDropLink))
            DoItemDragOver(drag->GetItem(), Accept);
        else if (drag->GetLink() && DragDropFlags.Contains(fAllowDropLink))
            DoLinkDragOver(drag->GetLink(), Accept);
        else if (drag->GetGroup() && DragDropFlags.Contains(fAllowDropGroup))
            DoGroupDragOver(drag->GetGroup(), Accept);
    }
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TdxCustomNavBar::DragDrop(TObject* Source, int X, int Y)
{
    FPressedGroup = nullptr;
    FPressedLink = nullptr;
    InvalidateAll(doRedraw);
    MousePos = TPoint{X, Y};
    FHotTrackedLink = GetLinkAtSelectedPos(MousePos);
    FHotTrackedGroup = GetGroupAtCaptionPos(MousePos);
    if (TdxNavBarDragObject* drag = dxNavBarDragObject()) {
        // The target is worked out again for the drop point instead of relying on the last
        // drag-over.
        drag->UpdateTarget(this);
        if (drag->GetItem() && DragDropFlags.Contains(fAllowDropLink))
            DoItemDragDrop(drag->GetItem());
        else if (drag->GetLink() && DragDropFlags.Contains(fAllowDropLink))
            DoLinkDragDrop(drag->GetLink());
        else if (drag->GetGroup() && DragDropFlags.Contains(fAllowDropGroup))
            DoGroupDragDrop(drag->GetGroup());
    }
    // The base is called before EndDragging, so the drag object still exists during the call.
    TCustomPanel::DragDrop(Source, X, Y);
    EndDragging();
}

void TdxCustomNavBar::DoGroupDragOver(TdxNavBarGroup* AGroup, bool& Accept)
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // A group cannot be dropped on itself.
    Accept = drag && drag->TargetGroup && drag->TargetGroup != AGroup;
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoGroupDragDrop(TdxNavBarGroup* AGroup)
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // The group takes the target's place: the first of three groups dropped on the last asks for
    // index 2.
    if (drag && drag->TargetGroup) AGroup->SetIndex(drag->TargetGroup->GetIndex());
}

namespace {
// A dragged link or item over a bar: scroll buttons scroll, a caption held opens its group.
bool HoverScrollsOrOpens(TdxCustomNavBar* ABar, TdxNavBarGroup*& AOpenTimerGroup)
{
    TdxNavBarViewInfo* viewInfo = ABar->GetViewInfo();
    const TRect& top = viewInfo->GetTopScrollButtonRectValue();
    const TRect& bottom = viewInfo->GetBottomScrollButtonRectValue();
    // Over a scroll button the caller stops here with Accept still true and looks at no target.
    if (PtInRect(&top, ABar->MousePos) || PtInRect(&bottom, ABar->MousePos)) {
        ABar->GetScrollTimer()->SetEnabled(true);
        return true;
    }
    if (TdxNavBarGroup* group = ABar->GetGroupAtCaptionPos(ABar->MousePos)) {
        // Switching the timer off and on restarts the wait, and the group changes while the timer
        // is off.
        ABar->GetGroupOpenTimer()->SetEnabled(false);
        AOpenTimerGroup = group;
        ABar->GetGroupOpenTimer()->SetEnabled(true);
    }
    return false;
}
}  // namespace

void TdxCustomNavBar::DoLinkDragOver(TdxNavBarItemLink* ALink, bool& Accept)
{
    Accept = true;
    if (HoverScrollsOrOpens(this, FOpenTimerGroup)) return;
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // A link next to the insertion point on either side would stay where it is, so that drop is
    // refused.
    Accept = drag && drag->TargetGroup && ALink != drag->LinkBefore && ALink != drag->LinkAfter;
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoItemDragOver(TdxNavBarItem*, bool& Accept)
{
    Accept = true;
    if (HoverScrollsOrOpens(this, FOpenTimerGroup)) return;
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // No neighbour test here, because an item drop adds a new link instead of moving one.
    Accept = drag && drag->TargetGroup;
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoLinkDragDrop(TdxNavBarItemLink* ALink)
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!drag || drag->InsertIndex < 0 || !drag->TargetGroup) return;
    int index = drag->InsertIndex;
    TdxNavBarGroup* source = ALink->GetGroup();
    // InsertIndex counts the dragged link in its old place. With A B C D, dropping A before D
    // gives 3; once A leaves, the right place is 2, giving B C A D.
    if (drag->TargetGroup == source && ALink->GetIndex() < index) --index;
    if (drag->TargetGroup != source) {
        if (source) source->SetSelectedLinkIndex(-1);
        TdxNavBarItemLink* copy = drag->TargetGroup->CreateLink(ALink->GetItem());
        // The count already includes the new link: inserting at 3 in a group of three leaves four
        // links, so 3 is the highest index allowed.
        copy->SetIndex(std::min(index, drag->TargetGroup->LinkCount() - 1));
        // Deleted last, because the copy takes its item from ALink.
        delete ALink;
    } else
        ALink->SetIndex(index);
    InvalidateAll(doRedraw);
}

void TdxCustomNavBar::DoItemDragDrop(TdxNavBarItem* AItem)
{
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!drag || !drag->TargetGroup) return;
    TdxNavBarItemLink* link = drag->TargetGroup->CreateLink(AItem);
    // With a negative index the link stays where CreateLink put it.
    if (drag->InsertIndex >= 0) link->SetIndex(std::min(drag->InsertIndex, drag->TargetGroup->LinkCount() - 1));
}

void TdxCustomNavBar::DoGroupOpenTimer()
{
    // Opens the group only if the last mouse position is still on the same caption. The timer is
    // switched off either way, so each start fires once.
    if (FOpenTimerGroup && GetGroupAtCaptionPos(MousePos) == FOpenTimerGroup)
        GetViewInfo()->OpenGroup(FOpenTimerGroup);
    FGroupOpenTimer->SetEnabled(false);
}
