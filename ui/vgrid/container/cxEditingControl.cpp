// The editing control: keeps its items, brackets updates, recalculates its
// layout through one entry, and hands every event to its controller in a
// fixed order.

#include <cassert>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// Drives a windowed control through companion objects: a controller, a view info, a data
// controller and an edit style. Initialize makes them and must run before events arrive, as many
// handlers use FController unchecked. Changes to items, look or bounds end in LayoutChanged, which
// marks the view info dirty and recalculates at once unless IsLocked; otherwise EndUpdate or Paint
// catches up later. Input, focus and drag events go to both the base class and the controller, in
// an order that differs by event. The option classes report their changes through LayoutChanged or
// the controller.
TcxEditingControl::TcxEditingControl(TComponent* AOwner) : TcxControl(AOwner)
{
    SetKeys(TcxControlKeys{ckArrows, ckChars});
    SetBorderStyle(cxcbsDefault);
    DragCursor = crDefault;
}

// Kept apart from the constructor because a virtual call made there would not reach a derived
// class: the options that TcxExtEditingControl adds in its CreateHelperObjects would never be
// made.
void TcxEditingControl::Initialize()
{
    assert(!FController && "the companions are made once");
    CreateHelperObjects();
}

TcxEditingControl::~TcxEditingControl()
{
    // A derived destructor may already have run the teardown, as TcxExtEditingControl does;
    // FHelpersFreed then keeps it from running twice.
    if (!FHelpersFreed) BeforeDestruction();
}

void TcxEditingControl::BeforeDestruction()
{
    if (FHelpersFreed) return;
    TcxControl::BeforeDestruction();
    EndMouseTracking(this);
    if (DragImageControl() == this) RemoveDragMouseHook();
    FDragImageHelper.reset();
    // The items outlive the control when their owner is another component:
    // they must not reach back into it. The last first, so that no item
    // is renumbered or searched for while the others go.
    const std::vector<TcxCustomInplaceEditContainer*> Items(FContainerList);
    // Walks a copy of the list, because detaching an item may take it out of FContainerList
    // through RemoveContainer and would upset an iteration over the list itself. The companions
    // still exist here, so a removal can still reach the controller and the data controller.
    for (auto It = Items.rbegin(); It != Items.rend(); ++It) (*It)->SetEditingControl(nullptr);
    FreeHelperObjects();
    // Set last; from here on IsLocked stays true, so a late LayoutChanged cannot start a
    // calculation.
    FHelpersFreed = true;
}

// The order matters: the edit style takes the control's look and feel as its master, the
// controller gets its sub-objects before the data controller exists, and the view info comes last,
// when the other companions are in place.
void TcxEditingControl::CreateHelperObjects()
{
    FStyles.reset(CreateAs<TcxCustomControlStyles>(GetControlStylesClass(), this));
    FBrushCache = std::make_unique<TcxBrushCache>();
    FEditStyle = std::make_unique<TcxEditStyle>(nullptr, true);
    FEditStyle->GetLookAndFeel()->SetMasterLookAndFeel(GetLookAndFeel());
    FController.reset(CreateAs<TcxCustomControlController>(GetControllerClass(), this));
    FController->CreateSubObjects();
    FDataController = std::make_unique<TcxControlDataController>(this);
    RecreateViewInfo();
}

// The editor is hidden first, while the view info, the controller and the data are all still
// there. unique_ptr::reset clears the pointer before it deletes the object, so a callback that
// arrives during the controller's destruction finds FController null and is stopped by the checks
// in the handlers.
void TcxEditingControl::FreeHelperObjects()
{
    if (FController) FController->GetEditingController()->HideEdit(false);
    FViewInfo.reset();
    FBrushCache.reset();
    FController.reset();
    FEditStyle.reset();
    FDataController.reset();
    FStyles.reset();
}

void TcxEditingControl::SetStyles(TcxCustomControlStyles* Value)
{
    // The control keeps its own styles object for life; Value is only a source for Assign and is
    // not adopted.
    FStyles->Assign(Value);
}

// True while a layout must not be calculated: inside an update bracket, while the component is
// loading, during or after teardown, and before the window handle exists. LayoutChanged then
// leaves only the dirty flag behind.
bool TcxEditingControl::IsLocked()
{
    return FLockCount > 0 || GetComponentState().Contains(csLoading) || IsBeingDestroyed() || FHelpersFreed || !HandleAllocated();
}

// Swaps the view info for a new one of the class GetViewInfoClass names. It asks for no layout
// itself, so a caller that swaps it on a live control has to follow with LayoutChanged.
void TcxEditingControl::RecreateViewInfo()
{
    if (FController) {
        // The editing item and the controller's references are dropped before the old view info
        // goes, or they would point into freed cells.
        FController->SetEditingItem(nullptr);
        FController->ClearViewInfoReferences();
    }
    // Emptied in a step of its own so that the old object is gone before the new one is built; a
    // single reset would construct the new one while the old still lived.
    FViewInfo.reset();
    FViewInfo.reset(CreateAs<TcxCustomControlViewInfo>(GetViewInfoClass(), this));
}

TcxCustomControlPainter* TcxEditingControl::GetPainterObject() const
{
    return FViewInfo ? FViewInfo->GetPainter() : nullptr;
}

// ---- layout -------------------------------------------------------------------------------

void TcxEditingControl::LayoutChanged()
{
    if (!FViewInfo) return;
    // Marked before the lock test on purpose: a request made under a lock is remembered, and Paint
    // or the closing EndUpdate carries it out.
    FViewInfo->SetState(cvis_IsDirty, true);
    if (IsLocked()) return;
    // Counts nested passes. Placing the inner controls or refreshing the scroll bars below can
    // resize the control and come back here through BoundsChanged.
    ++FLayoutCount;
    auto Outer = guard::on_exit([this] { --FLayoutCount; });
    FController->PrepareLayoutChange();
    // Holds the lock during the calculation, so a LayoutChanged raised from inside it only sets
    // the dirty flag instead of recursing.
    BeginUpdate();
    {
        // Runs even if the calculation throws, so the lock count stays balanced. The lock is
        // released before the bounds and scroll bars are set, which lets a size change caused by
        // them start a real nested pass. EndUpdateQuiet is used because EndUpdate would call
        // LayoutChanged again.
        auto Restore = guard::on_exit([this] {
            FViewInfo->SetState(cvis_IsDirty, false);
            EndUpdateQuiet();
            SetInternalControlsBounds();
            RefreshScrollBars();
        });
        CalculateViewInfo();
    }
    // A nested pass stops after its calculation. With the scroll bars causing one, the count goes
    // 1, 2, back to 1, and only the outer pass updates the hit test and the editor and
    // invalidates, once, from the final layout.
    if (FLayoutCount > 1) return;
    FController->GetHitTestController()->Recalculate();
    FController->GetEditingController()->RequestUpdateEdit();
    FFullRepaint = true;
    AfterLayoutChanged();
    Invalidate();
}

void TcxEditingControl::ViewChanged()
{
    // The style flag is added to the dirty flag, so the next calculation knows that styles, not
    // just positions, are out of date.
    if (FViewInfo) FViewInfo->SetState(cvis_StyleInvalid, true);
    LayoutChanged();
}

void TcxEditingControl::CalculateViewInfo()
{
    FViewInfo->Calculate();
}

// Brackets nest and each needs its own EndUpdate. The data controller is bracketed along with the
// control, so both hold back together.
void TcxEditingControl::BeginUpdate()
{
    ++FLockCount;
    if (FDataController) FDataController->BeginUpdate();
}

void TcxEditingControl::EndUpdate()
{
    if (FDataController) FDataController->EndUpdate();
    --FLockCount;
    assert(FLockCount >= 0);
    // Only the outermost bracket gets here with zero. An inner one, say going from 2 to 1, skips
    // this, and its LayoutChanged below merely marks the view info dirty.
    if (FLockCount == 0) BeforeLayoutUpdate();
    LayoutChanged();
}

// Closes a bracket without asking for a layout. LayoutChanged needs this for its own bracket,
// since EndUpdate would lead straight back into it.
void TcxEditingControl::EndUpdateQuiet()
{
    if (FDataController) FDataController->EndUpdate();
    --FLockCount;
    assert(FLockCount >= 0);
}

// Renumbers the whole list; AddContainer and RemoveContainer touch only the numbers that their
// change affects.
void TcxEditingControl::UpdateItemIndexes()
{
    for (size_t I = 0; I < FContainerList.size(); ++I) FContainerList[I]->SetItemIndex(static_cast<int>(I));
}

void TcxEditingControl::AddContainer(TcxCustomInplaceEditContainer* Item)
{
    // Declared first so that it runs last, when the item is listed, numbered and known to the data
    // controller.
    auto Relayout = guard::on_exit([this] { LayoutChanged(); });
    // The items already there keep their numbers: only the newcomer needs one.
    const int Count = static_cast<int>(FContainerList.size());
    // The index of the last item stands for the whole list: with three items it must be 2, and the
    // newcomer then gets 3.
    assert(Count == 0 || FContainerList.back()->GetItemIndex() == Count - 1);
    FContainerList.push_back(Item);
    Item->SetItemIndex(Count);
    FDataController->AddItem(Item);
}

void TcxEditingControl::RemoveContainer(TcxCustomInplaceEditContainer* Item)
{
    // Being the first guard, it fires after the renumbering guard below, so the layout sees the
    // final numbers. It also fires when the item turns out not to be in the list.
    auto Relayout = guard::on_exit([this] { LayoutChanged(); });
    // The focus and the hot tracking let go of the item while it is still listed and numbered, so
    // neither keeps a pointer to it.
    if (FController) {
        if (FController->GetFocusedItem() == Item) FController->SetFocusedItem(nullptr);
        FController->GetHotTrackController()->ItemDestroying(Item);
    }
    // An item knows its place; a search only for one whose number is stale.
    size_t At = static_cast<size_t>(Item->GetItemIndex());
    // The sign is tested on the int itself, since -1 turned into size_t becomes a huge value. The
    // pointer comparison catches a number that is in range but belongs to another item.
    if (Item->GetItemIndex() < 0 || At >= FContainerList.size() || FContainerList[At] != Item) {
        auto It = std::find(FContainerList.begin(), FContainerList.end(), Item);
        if (It == FContainerList.end()) return;
        At = static_cast<size_t>(It - FContainerList.begin());
    }
    FContainerList.erase(FContainerList.begin() + static_cast<std::ptrdiff_t>(At));
    // The data controller reports the removal at once, while the other items
    // still carry their old field numbers: nothing reads values until they
    // are renumbered.
    ++FLockCount;
    // Removing B from A, B, C, D gives At = 1: C goes from 2 to 1 and D from 3 to 2, while A is
    // left alone. Removing the last item renumbers nothing.
    auto Unlock = guard::on_exit([this, At] {
        --FLockCount;
        // Only the items after it move up.
        for (size_t I = At; I < FContainerList.size(); ++I) FContainerList[I]->SetItemIndex(static_cast<int>(I));
        assert(FContainerList.empty() || FContainerList.back()->GetItemIndex() == int(FContainerList.size()) - 1);
    });
    if (FDataController) FDataController->RemoveItem(Item);
}

// ---- data-controller notifications ----------------------------------------------------------

void TcxEditingControl::DataControllerUpdate(TcxUpdateControlInfo* Info)
{
    // Notifications can arrive while the controller is not yet made or already freed; they are
    // dropped. Otherwise the first info type that matches decides, and an info of another type is
    // ignored.
    if (!FController) return;
    if (dynamic_cast<TcxDataChangedInfo*>(Info))
        DataChanged();
    else if (dynamic_cast<TcxLayoutChangedInfo*>(Info))
        DataLayoutChanged();
    else if (auto* Focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(Info)) {
        FController->FocusedRecordChanged(Focus->OldRecord, Focus->NewRecord);
        FController->GetNavigator()->Refresh();
    } else if (auto* Selection = dynamic_cast<TcxSelectionChangedInfo*>(Info))
        SelectionChanged(Selection);
    else if (auto* Record = dynamic_cast<TcxUpdateRecordInfo*>(Info))
        FController->UpdateRecord(Record->UpdatedRecord);
}

void TcxEditingControl::DataChanged()
{
    {
        // Layout requests from the items are held back to a dirty flag while the values are being
        // refreshed one item at a time.
        ++FLockCount;
        auto Unlock = guard::on_exit([this] { --FLockCount; });
        for (TcxCustomInplaceEditContainer* Item : FContainerList) Item->DataChanged();
    }
    // Still locked if an outer bracket is open, for example when RemoveContainer has raised the
    // count; the cells are then left alone.
    if (!IsLocked()) FController->RefreshAllCells();
}

void TcxEditingControl::DataLayoutChanged()
{
    FController->GetEditingController()->UpdateEditValue();
    FController->RefreshAllCells();
}

void TcxEditingControl::UpdateData()
{
    if (FController) FController->GetEditingController()->UpdateData();
}

// ---- events of the items -------------------------------------------------------------------

void TcxEditingControl::DoEditChanged(TcxCustomInplaceEditContainer* Item)
{
    if (OnEditChanged) OnEditChanged(this, Item);
}

void TcxEditingControl::DoEdited(TcxCustomInplaceEditContainer* Item)
{
    if (OnEdited) OnEdited(this, Item);
}

bool TcxEditingControl::DoEditing(TcxCustomInplaceEditContainer* Item)
{
    // Editing is allowed unless a handler clears the flag, so a control without OnEditing can
    // always be edited as far as this check goes.
    bool Allow = true;
    if (OnEditing) OnEditing(this, Item, Allow);
    return Allow;
}

void TcxEditingControl::DoEditValueChanged(TcxCustomInplaceEditContainer* Item)
{
    if (OnEditValueChanged) OnEditValueChanged(this, Item);
}

void TcxEditingControl::DoInitEdit(TcxCustomInplaceEditContainer* Item, TcxCustomEdit* Edit)
{
    if (OnInitEdit) OnInitEdit(this, Item, Edit);
}

// ---- look and feel, font, bounds --------------------------------------------------------------

void TcxEditingControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed)
{
    if (!FController) return;
    TcxEditingController* EC = FController->GetEditingController();
    const bool WasEditing = EC->IsEditing();
    // The editor is closed before the look changes and reopened after the new layout, because its
    // style and position belong to the old one.
    if (WasEditing) EC->HideEdit(true);
    TcxControl::LookAndFeelChanged(Sender, Changed);
    BeginUpdate();
    {
        // ViewChanged runs inside the bracket and only sets the flags; EndUpdate then does one
        // layout for the style change and all items together, provided no outer lock remains.
        auto Finish = guard::on_exit([this] {
            ViewChanged();
            EndUpdate();
        });
        for (TcxCustomInplaceEditContainer* Item : FContainerList) Item->UpdatePropertiesValue();
    }
    if (WasEditing) EC->ShowEdit(nullptr);
}

void TcxEditingControl::HandleFontChange()
{
    TcxControl::HandleFontChange();
    ViewChanged();
}

void TcxEditingControl::BoundsChanged()
{
    TcxControl::BoundsChanged();
    LayoutChanged();
}

void TcxEditingControl::InitControl()
{
    TcxControl::InitControl();
    // Requests made before there was a window handle found IsLocked true and left only the dirty
    // flag, so the layout is asked for again here.
    LayoutChanged();
}

void TcxEditingControl::Loaded()
{
    TcxControl::Loaded();
    // The data controller finishes loading before the layout is requested, so the calculation
    // works on loaded data.
    if (FDataController) FDataController->Loaded();
    LayoutChanged();
}

void TcxEditingControl::CreateParams(TCreateParams& Params)
{
    TcxControl::CreateParams(Params);
    // With these class styles Windows would repaint the whole client area on every size change;
    // BoundsChanged already asks for a new layout, which invalidates by itself.
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxEditingControl::AlignControls(TControl* AControl, TRect& Rect)
{
    // The in-place editor is placed by the editing controller, never aligned.
    if (dynamic_cast<TcxCustomEdit*>(AControl)) return;
    TcxControl::AlignControls(AControl, Rect);
}

// ---- keys -----------------------------------------------------------------------------------

void TcxEditingControl::KeyDown(WORD& Key, TShiftState Shift)
{
    // Set before the base class sees the key, so that whatever Escape sets off there can already
    // tell that the drag is being cancelled. A different key clears the flag.
    FController->DragCancel = Key == VK_ESCAPE;
    auto Clear = guard::on_exit([this] {
        if (FController) FController->DragCancel = false;
    });
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    TcxControl::KeyDown(Key, Shift);
    if (Link->Ref && FController) FController->KeyDown(Key, Shift);
}

void TcxEditingControl::KeyPress(char32_t& Key)
{
    // The base class may run a user's handler that destroys the control. Link->Ref tells whether
    // the control is still there, and must be tested before a member is touched again. The key
    // goes by reference, so the controller sees it as the handler left it.
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    TcxControl::KeyPress(Key);
    if (Link->Ref && FController) FController->KeyPress(Key);
}

void TcxEditingControl::KeyUp(WORD& Key, TShiftState Shift)
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    TcxControl::KeyUp(Key, Shift);
    if (Link->Ref && FController) FController->KeyUp(Key, Shift);
}

// ---- mouse ----------------------------------------------------------------------------------

void TcxEditingControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    // The hint goes away and the pressed flag is set before the controller and the base class act,
    // as both may move the focus or call handlers that look at the flag.
    FController->CancelHint();
    FController->IsMousePressed = true;
    FController->BeforeMouseDown(Button, Shift, X, Y);
    if (!Link->Ref) return;
    TcxControl::MouseDown(Button, Shift, X, Y);
    if (!Link->Ref || !FController) return;
    // The hit test is taken after the base class, because a focus change or a handler run there
    // may have altered what lies under the point.
    FController->GetHitTestController()->HitTestAt(X, Y, Shift);
    // A value the editor refused when the focus tried to leave it keeps the
    // editor: this press reaches OnMouseDown, but moves nothing.
    if (!FController->GetEditingController()->GetErrorOnExit()) FController->HandleMouseDown(Button, Shift, X, Y);
}

void TcxEditingControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    TcxControl::MouseMove(Shift, X, Y);
    if (!Link->Ref || !FController) return;
    FController->GetHitTestController()->HitTestAt(X, Y, Shift);
    // While an own drag is pending or running, the movement belongs to it and not to the cells;
    // the hit test above is kept up to date all the same.
    if (GetDragAndDropState() == dndNone) FController->HandleMouseMove(Shift, X, Y);
}

void TcxEditingControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    FController->IsMousePressed = false;
    FController->GetHitTestController()->HitTestAt(X, Y, Shift);
    // With a drag in progress the base class goes first, so the drag can end before the controller
    // handles the release. Without one the controller goes first, and the control's own handler
    // sees the result.
    if (GetDragAndDropState() != dndNone) {
        TcxControl::MouseUp(Button, Shift, X, Y);
        if (Link->Ref && FController) FController->HandleMouseUp(Button, Shift, X, Y);
    } else {
        FController->HandleMouseUp(Button, Shift, X, Y);
        if (Link->Ref) TcxControl::MouseUp(Button, Shift, X, Y);
    }
    if (Link->Ref && FController) FController->RequestAlwaysShowEditorAtCell();
}

void TcxEditingControl::DblClick()
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    FController->DblClick();
    if (Link->Ref) TcxControl::DblClick();
}

void TcxEditingControl::MouseEnter(TControl* AControl)
{
    TcxControl::MouseEnter(AControl);
    TRect R{0, 0, GetWidth(), GetHeight()};
    // Tracking covers the client area from its own origin, 0, 0 to width, height. MouseLeave and
    // BeforeDestruction end it, so no tracker keeps a pointer to a dead control.
    BeginMouseTracking(this, R, this);
    if (FController) FController->MouseEnter();
}

void TcxEditingControl::MouseLeave()
{
    MouseLeave(nullptr);
}

void TcxEditingControl::MouseLeave(TControl* AControl)
{
    EndMouseTracking(this);
    if (FController) FController->MouseLeave();
    TcxControl::MouseLeave(AControl);
}

// ---- focus ----------------------------------------------------------------------------------

void TcxEditingControl::FocusChanged()
{
    // FKillFocusTarget is set only while WndProc passes on WM_KILLFOCUS, so the test below applies
    // only to a focus that is leaving. For a focus that arrives it is null and the controller is
    // told.
    TcxControl::FocusChanged();
    // The focus passing to the control's own editor is no loss of focus: the
    // window system tells the control before the editor holds it.
    if (FKillFocusTarget && FController && FController->GetEditingController()->GetEdit() &&
        FController->GetEditingController()->GetEdit()->HasWindow(FKillFocusTarget))
        return;
    if (!IsBeingDestroyed() && FController) FController->ControlFocusChanged();
}

void TcxEditingControl::DoExit()
{
    // The controller reacts to the exit before the base class does, so an open editor can be dealt
    // with before the exit handlers run.
    if (FController) FController->ControlExit();
    TcxControl::DoExit();
}

bool TcxEditingControl::MayFocus()
{
    return TcxControl::MayFocus() && (!FController || FController->MayFocus());
}

bool TcxEditingControl::HasFocusWithin()
{
    return TcxControl::HasFocusWithin() || (FController && FController->EditHasFocus());
}

void TcxEditingControl::CancelMouseOperations()
{
    TcxControl::CancelMouseOperations();
    if (FController) FController->CancelMouseOperations();
}

TCursor TcxEditingControl::GetCursorAt(int X, int Y)
{
    // crDefault from the controller means it has no cursor of its own for this point, and the base
    // class decides.
    TCursor C = FController ? FController->GetCursor(X, Y) : crDefault;
    return C == crDefault ? TcxControl::GetCursorAt(X, Y) : C;
}

// ---- messages -------------------------------------------------------------------------------

void TcxEditingControl::WndProc(TMessage& Message)
{
    // The controller sees each message before the control handles it, and does not stop it from
    // going on.
    if (FController) FController->WndProc(Message);
    if (Message.Msg == WM_CANCELMODE && FController) {
        // Windows sends WM_CANCELMODE to break off capture and drags; the flag lets the code
        // reached by the base class treat it like Escape.
        FController->DragCancel = true;
        auto Clear = guard::on_exit([this] {
            if (FController) FController->DragCancel = false;
        });
        TcxControl::WndProc(Message);
        return;
    }
    if (Message.Msg == WM_KILLFOCUS) {
        // For WM_KILLFOCUS, WParam is the window about to receive the focus. FocusChanged reads it
        // during this call to recognise the control's own editor, and it is cleared afterwards so
        // that later focus changes are not misjudged.
        FKillFocusTarget = reinterpret_cast<HWND>(Message.WParam);
        auto Clear = guard::on_exit([this] { FKillFocusTarget = nullptr; });
        TcxControl::WndProc(Message);
        return;
    }
    const bool Press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                       Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    const TPoint At = Point(Message.XPos(), Message.YPos());
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    // An automatic drag starts inside the press's own wait for the mouse to
    // move: it must see this press's point, not the last one's.
    if (Press) FDragStartPoint = At;
    TcxControl::WndProc(Message);
    // A drag that ran and ended inside the call has reset the point to 0, 0 in DoEndDrag; it is
    // set again so that a drag begun later from the same press still starts from it.
    if (Press && Link->Ref) FDragStartPoint = At;
}

// ---- scroll bars ----------------------------------------------------------------------------

TScrollStyle TcxEditingControl::GetMouseWheelScrollKind()
{
    TScrollStyle Kind = TcxControl::GetMouseWheelScrollKind();
    // A scroll kind found by the base class wins; the controller is asked only when there is none.
    return Kind == ssNone && FController ? FController->GetMouseWheelScrollKind() : Kind;
}

bool TcxEditingControl::IsPixelScrollBar(TScrollBarKind Kind)
{
    return FController && FController->IsPixelScrollBar(Kind);
}

void TcxEditingControl::SetScrollBarsParameters()
{
    if (FController) FController->SetScrollBarsParameters();
}

void TcxEditingControl::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos)
{
    if (!FController) return;
    // The editor's position is marked for renewal before the content moves, since its cell will
    // lie elsewhere after the scroll.
    FController->GetEditingController()->RequestUpdateEdit();
    FController->Scroll(Kind, Code, Pos);
}

// ---- own drag-and-drop and the class library's drag --------------------------------------------

TClass TcxEditingControl::GetDragAndDropObjectClass()
{
    TClass C = FController ? FController->GetDragAndDropObjectClass() : nullptr;
    return C ? C : TcxControl::GetDragAndDropObjectClass();
}

bool TcxEditingControl::CanDrag(int X, int Y)
{
    return FController && FController->CanDrag(X, Y);
}

bool TcxEditingControl::GetDesignHitTest(int X, int Y, TShiftState Shift)
{
    return FController && FController->GetHitTestController()->GetDesignHitTest(X, Y, Shift);
}

bool TcxEditingControl::StartDragAndDrop(const TPoint& P)
{
    if (!FController) return false;
    const bool Result = FController->StartDragAndDrop(P);
    if (Result) FController->CancelHint();
    return Result;
}

void TcxEditingControl::BeginDragAndDrop()
{
    FController->BeginDragAndDrop();
    TcxControl::BeginDragAndDrop();
}

void TcxEditingControl::DragAndDrop(const TPoint& P, bool& Accepted)
{
    TcxControl::DragAndDrop(P, Accepted);
    // The controller comes after the base class and gets Accepted by reference, so it has the last
    // word on whether a drop is accepted here.
    if (FController) FController->DragAndDrop(P, Accepted);
}

void TcxEditingControl::EndDragAndDrop(bool Accepted)
{
    TcxControl::EndDragAndDrop(Accepted);
    if (FController) FController->EndDragAndDrop(Accepted);
    FDragStartPoint = TPoint{0, 0};
}

TcxDragImageHelper* TcxEditingControl::CreateDragImageHelper(const TPoint& DragPos)
{
    return new TcxDragImageHelper(this, DragPos);
}

// Lifts the mouse hook only if it serves this control, so another control's drag image is left
// running. The hook goes before the helper it would otherwise still call on. Calling it with no
// image shown does no harm.
void TcxEditingControl::FinishDragImage()
{
    if (DragImageControl() == this) RemoveDragMouseHook();
    FDragImageHelper.reset();
}

void TcxEditingControl::DoStartDrag(TDragObject*& DragObject)
{
    // The mouse has moved since the press by the time a drag starts, so the hit test is redone at
    // the pressed point: the drag must take the item that was pressed, not the one now under the
    // mouse.
    FController->GetHitTestController()->RecalculateAt(FDragStartPoint);
    FController->BeforeStartDrag();
    TcxControl::DoStartDrag(DragObject);
    FController->StartDrag(DragObject);
    // An image left from an earlier drag is removed before a new one is made. FDragImageHelper
    // then owns what CreateDragImageHelper returns.
    FinishDragImage();
    if (ShowsDragImage()) {
        FDragImageHelper.reset(CreateDragImageHelper(FDragStartPoint));
        InstallDragMouseHook(this);
    }
}

void TcxEditingControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxControl::DragOver(Source, X, Y, State, Accept);
    if (FController) FController->DragOver(Source, X, Y, Accept);
}

void TcxEditingControl::DragDrop(TObject* Source, int X, int Y)
{
    FController->DragDrop(Source, X, Y);
    TcxControl::DragDrop(Source, X, Y);
}

void TcxEditingControl::DoEndDrag(TObject* Target, int X, int Y)
{
    TcxObjectLink* Link = AddObjectLink(this);
    auto Remove = guard::on_exit([Link] { RemoveObjectLink(Link); });
    FController->EndDrag(Target, X, Y);
    if (!Link->Ref) return;
    TcxControl::DoEndDrag(Target, X, Y);
    if (!Link->Ref || !FController) return;
    // The drag may have swallowed the button release, so MouseUp cannot be relied on to clear the
    // flag or to bring back an editor that is always shown; both are done here.
    FController->IsMousePressed = false;
    FController->RequestAlwaysShowEditorAtCell();
    FinishDragImage();
    FDragStartPoint = TPoint{0, 0};
}

// ---- painting -------------------------------------------------------------------------------

void TcxEditingControl::Paint()
{
    // The drag image is taken off the window before painting and put back by the guard below, or
    // the new content would be mixed with it.
    HideDragImageForPaint(GetHandle());
    FController->BeforePaint();
    auto After = guard::on_exit([this] {
        if (FController) FController->AfterPaint();
        ShowDragImageAfterPaint();
    });
    TcxControl::Paint();
    // Catches up on a layout that was put off, for instance because the view was marked dirty
    // under a lock. If the control is still locked, the last calculated layout is painted.
    if (FViewInfo && FViewInfo->GetState(cvis_IsDirty) && !IsLocked()) LayoutChanged();
    GetPainterObject()->Paint();
}

// ---- with options -------------------------------------------------------------------------------

TcxExtEditingControl::TcxExtEditingControl(TComponent* AOwner) : TcxEditingControl(AOwner) {}

// The teardown must start here, while the options are alive: they are gone by the time the base
// destructor runs, and hiding the editor may still need them. The base destructor then finds
// FHelpersFreed set.
TcxExtEditingControl::~TcxExtEditingControl()
{
    BeforeDestruction();
}

void TcxExtEditingControl::CreateHelperObjects()
{
    // The options come before the base companions, whose construction may already ask for them.
    FOptionsBehavior.reset(CreateAs<TcxControlOptionsBehavior>(GetOptionsBehaviorClass(), this));
    FOptionsData.reset(CreateAs<TcxControlOptionsData>(GetOptionsDataClass(), this));
    FOptionsView.reset(CreateAs<TcxControlOptionsView>(GetOptionsViewClass(), this));
    TcxEditingControl::CreateHelperObjects();
}

// ---- control options ----------------------------------------------------------------------------

TcxEditingControl* TcxControlOptionsView::GetControl() const
{
    return dynamic_cast<TcxEditingControl*>(FOwner);
}

void TcxControlOptionsView::Changed()
{
    // Options whose owner is not an editing control just keep their values; there is nothing to
    // lay out.
    if (GetControl()) GetControl()->LayoutChanged();
}

// Ignores a value that is already set, so setting a line count of 3 over 3 costs no layout.
template <typename T>
void TcxControlOptionsView::Change(T& Field, T Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxControlOptionsView::SetCellAutoHeight(bool Value) { Change(FCellAutoHeight, Value); }
void TcxControlOptionsView::SetCellEndEllipsis(bool Value) { Change(FCellEndEllipsis, Value); }
void TcxControlOptionsView::SetCellTextMaxLineCount(int Value) { Change(FCellTextMaxLineCount, Value); }

TScrollStyle TcxControlOptionsView::GetScrollBars() const
{
    // The setting lives in the control, not here; without a control the answer is ssBoth.
    return GetControl() ? GetControl()->GetScrollBars() : ssBoth;
}

void TcxControlOptionsView::SetScrollBars(TScrollStyle Value)
{
    if (GetControl()) GetControl()->SetScrollBars(Value);
    Changed();
}

void TcxControlOptionsView::SetShowEditButtons(TcxEditingControlEditShowButtons Value)
{
    Change(FShowEditButtons, Value);
}

void TcxControlOptionsView::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxControlOptionsView*>(Source);
    if (!S) {
        TcxOwnedPersistent::Assign(Source);
        return;
    }
    // Each setter may trigger its own layout, up to five in a row. A caller that wants just one
    // brackets the call with BeginUpdate and EndUpdate.
    SetCellAutoHeight(S->GetCellAutoHeight());
    SetCellEndEllipsis(S->GetCellEndEllipsis());
    SetCellTextMaxLineCount(S->GetCellTextMaxLineCount());
    SetScrollBars(S->GetScrollBars());
    SetShowEditButtons(S->GetShowEditButtons());
}

TcxEditingControl* TcxControlOptionsData::GetControl() const
{
    return dynamic_cast<TcxEditingControl*>(FOwner);
}

void TcxControlOptionsData::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    FEditing = Value;
    // Switching editing off also closes the current edit by clearing the editing item; switching
    // it on opens nothing.
    if (!Value && GetControl() && GetControl()->GetController()) GetControl()->GetController()->SetEditingItem(nullptr);
}

void TcxControlOptionsData::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxControlOptionsData*>(Source);
    if (!S) {
        TcxOwnedPersistent::Assign(Source);
        return;
    }
    SetCancelOnExit(S->GetCancelOnExit());
    SetEditing(S->GetEditing());
}

TcxEditingControl* TcxControlOptionsBehavior::GetControl() const
{
    return dynamic_cast<TcxEditingControl*>(FOwner);
}

void TcxControlOptionsBehavior::Changed()
{
    // Behaviour does not affect positions, so the controller is told and no layout is requested.
    if (GetControl() && GetControl()->GetController()) GetControl()->GetController()->BehaviorChanged();
}

void TcxControlOptionsBehavior::Set(bool& Field, bool Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxControlOptionsBehavior::SetGoToNextCellOnTab(bool Value)
{
    if (FGoToNextCellOnTab == Value) return;
    FGoToNextCellOnTab = Value;
    // A control gets the Tab key only if it claims it; otherwise Tab moves the focus to the next
    // control. From the constructor's arrows and chars, true gives arrows, chars and tab, and
    // false takes tab out again. The keys are changed before Changed, so the controller finds both
    // in step.
    if (TcxEditingControl* C = GetControl()) {
        TcxControlKeys Keys = C->GetKeys();
        if (Value)
            Keys += ckTab;
        else
            Keys -= ckTab;
        C->SetKeys(Keys);
    }
    Changed();
}

void TcxControlOptionsBehavior::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxControlOptionsBehavior*>(Source);
    if (!S) {
        TcxOwnedPersistent::Assign(Source);
        return;
    }
    SetAlwaysShowEditor(S->GetAlwaysShowEditor());
    SetCellHints(S->GetCellHints());
    SetFocusCellOnCycle(S->GetFocusCellOnCycle());
    SetFocusFirstCellOnNewRecord(S->GetFocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(S->GetGoToNextCellOnEnter());
    SetGoToNextCellOnTab(S->GetGoToNextCellOnTab());
    SetImmediateEditor(S->GetImmediateEditor());
}
