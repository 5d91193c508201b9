// The site: the window of one view. It keeps its scroll bars, size,
// visibility and focus in step with the view and hands everything else to
// the view's controller.

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxClasses.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridViewParts.h"

namespace {

// Notification kinds of the grid a site raises.
constexpr int kContextPopupNotification = 3;
constexpr int kKeyNotification = 5;

// Holds a link to the site while a call may free it.
struct TSiteLink {
    explicit TSiteLink(TObject* AObject) : Link(AddObjectLink(AObject)) {}
    ~TSiteLink() { RemoveObjectLink(Link); }
    TSiteLink(const TSiteLink&) = delete;
    TSiteLink& operator=(const TSiteLink&) = delete;
    bool Alive() const { return Link->Ref != nullptr; }
    TcxObjectLink* Link;
};

}  // namespace

TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* AViewInfo) : TcxControl(nullptr), FViewInfo(AViewInfo)
{
    ControlStyle += csNoDesignVisible;
    SetKeys(TcxControlKeys{ckArrows, ckChars});
    SetParentColor(false);
}

TcxGridSite::~TcxGridSite() = default;

// ---- parent, focus, size -------------------------------------------------------------

void TcxGridSite::SetParent(TWinControl* AParent)
{
    TWinControl* old = GetParent();
    if (AParent != old) {
        TcxCustomGrid* grid = GetGrid();
        if (AParent && grid) GetLookAndFeel()->SetMasterLookAndFeel(grid->GetLookAndFeel());
        // The focus goes back to where the site stood, not into nowhere.
        if (!AParent && old && Focused() && grid && grid->GetFocusedView() == GetGridView() &&
            !old->GetComponentState().Contains(csDestroying) && old->CanFocus())
            old->SetFocus();
    }
    TcxControl::SetParent(AParent);
}

void TcxGridSite::SetFocus()
{
    TSiteLink link(this);
    TcxCustomGrid* grid = GetGrid();
    TcxCustomGridView* focused = grid ? grid->GetFocusedView() : nullptr;
    if (focused && focused != GetGridView()) focused->GetController()->BeforeKillFocus();
    if (link.Alive()) TcxControl::SetFocus();
}

void TcxGridSite::FocusChanged()
{
    TSiteLink link(this);
    TcxControl::FocusChanged();
    if (!link.Alive()) return;
    if (Focused()) GetGridView()->SetFocused(true);
    if (!link.Alive()) return;
    if (TcxCustomGrid* grid = GetGrid()) grid->SetFocused(Focused());
}

bool TcxGridSite::CanRelayoutNow() const
{
    for (TcxCustomGridView* view = GetGridView(); view; view = view->GetMasterGridView()) {
        TcxCustomGridViewInfo* viewInfo = view->GetViewInfo();
        if (viewInfo && !viewInfo->CanCalculate()) return false;
    }
    return true;
}

void TcxGridSite::BoundsChanged()
{
    const int previousWidth = FLastClientWidth, previousHeight = FLastClientHeight;
    const TRect previousRoom = FLastLayoutRoom;
    FLastClientWidth = GetClientWidth();
    FLastClientHeight = GetClientHeight();
    GetClientBounds(FLastLayoutRoom);
    if (FViewInfo->IsUpdatingSite()) return;
    const bool resized = FLastClientWidth != previousWidth || FLastClientHeight != previousHeight;
    // The first showing (from 0 x 0) is laid out by whoever showed it.
    if ((previousWidth != 0 || previousHeight != 0) && resized) {
        if (CanRelayoutNow()) {
            GetGridView()->SizeChanged();
        } else if (FUpdatingScrollBars && !FSizeChangeTimer) {
            // A scroll bar coming or going changed the size: the layout
            // follows once the bars are done.
            FSizeChangeTimer = std::make_unique<TcxTimer>(nullptr);
            FSizeChangeTimer->SetInterval(1);
            FSizeChangeTimer->SetOnTimer([this](TObject* Sender) { SizeChangeTimerHandler(Sender); });
        }
    } else if (FLastLayoutRoom != previousRoom && CanRelayoutNow()) {
        // A scroll bar of its own that came or went changes the room the
        // view is laid out in: the rows, the footer and the background
        // follow, or the bar lies over the footer, or its place keeps its
        // picture. The sizes measured for the rows hold; a detail whose
        // master is being laid out is laid out again with it.
        GetGridView()->Changed(vcLayout);
    }
    TcxControl::BoundsChanged();
}

void TcxGridSite::SizeChangeTimerHandler(TObject*)
{
    FSizeChangeTimer.reset();
    GetGridView()->SizeChanged();
}

void TcxGridSite::RefreshScrollBars()
{
    if (FViewInfo->IsCalculating()) return;
    TcxCustomGrid* grid = GetGrid();
    if (!GetGridView()->IsVisible() || !grid || grid->IsLocked()) return;
    const bool wasUpdating = FUpdatingScrollBars;
    FUpdatingScrollBars = true;
    auto done = guard::on_exit([this, wasUpdating] { FUpdatingScrollBars = wasUpdating; });
    TcxControl::RefreshScrollBars();
}

// ---- answers the controller gives ---------------------------------------------------

TCursor TcxGridSite::GetCursorAt(int X, int Y)
{
    const TCursor cursor = GetController()->GetCursor(X, Y);
    return cursor == crDefault ? TcxControl::GetCursorAt(X, Y) : cursor;
}

bool TcxGridSite::GetDesignHitTest(int X, int Y, TShiftState Shift)
{
    if (TcxControl::GetDesignHitTest(X, Y, Shift)) return true;
    TcxCustomGrid* grid = GetGrid();
    if (grid && grid->IsLocked()) return false;
    return GetController()->GetDesignHitTest(FViewInfo->GetHitTest(X, Y));
}

bool TcxGridSite::MayFocus() { return TcxControl::MayFocus() && GetController()->MayFocus(); }

bool TcxGridSite::CanFocusOnClickAt(int X, int Y)
{
    return TcxControl::CanFocusOnClickAt(X, Y) && GetController()->CanFocusOnClick(X, Y);
}

bool TcxGridSite::CanFocusOnScrollBarClick()
{
    TcxCustomGrid* grid = GetGrid();
    return TcxControl::CanFocusOnScrollBarClick() && !(grid && grid->GetIsFocused());
}

bool TcxGridSite::AllowMouseDownWithoutFocus()
{
    TcxCustomGrid* grid = GetGrid();
    return (grid && grid->GetIsFocused()) || TcxControl::AllowMouseDownWithoutFocus();
}

bool TcxGridSite::HasFocusWithin()
{
    TcxCustomGrid* grid = GetGrid();
    return (grid && grid->GetIsFocused()) || TcxControl::HasFocusWithin() || GetController()->IsEditing();
}

bool TcxGridSite::IsDesigning() const
{
    if (TcxCustomGrid* grid = GetGrid()) return grid->IsDesigning();
    return GetGridView()->GetComponentState().Contains(csDesigning);
}

TScrollStyle TcxGridSite::GetMouseWheelScrollKind() { return GetController()->GetMouseWheelScrollKind(); }

bool TcxGridSite::IsPixelScrollBar(TScrollBarKind Kind) { return GetController()->IsPixelScrollBar(Kind); }

void TcxGridSite::SetScrollBarsParameters() { GetController()->SetScrollBarsParameters(); }

void TcxGridSite::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Pos) { GetController()->Scroll(Kind, Code, Pos); }

void TcxGridSite::ScrollContentLines(int Direction, int ACount)
{
    // A wheel notch's records move as one: the rows shift once and one
    // strip paints. In grid mode the data controller moves its window a
    // record at a time.
    auto* controller = dynamic_cast<TcxCustomGridTableController*>(GetController());
    if (controller)
        if (TcxCustomGridTableViewData* records = controller->GetTableView()->GetTableViewData())
            records->ReleaseHiddenRecords();
    if (!controller || (Direction != 3 && Direction != 4) || ACount <= 1 ||
        controller->GetGridView()->GetDataController()->IsGridMode()) {
        TcxControl::ScrollContentLines(Direction, ACount);
        return;
    }
    controller->ScrollRecords(Direction == 4, ACount);
}

void TcxGridSite::GetHScrollBarBounds(TRect& R)
{
    TcxControl::GetHScrollBarBounds(R);
    FViewInfo->GetHScrollBarBounds(R);
}

// ---- keys ----------------------------------------------------------------------------

void TcxGridSite::Dispatch(TMessage& Message)
{
    if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) {
        TSiteLink link(this);
        // The grid's listeners see the key first; one that handles it sets
        // the result.
        if (TcxCustomGrid* grid = GetGrid()) grid->NotifyListeners(kKeyNotification, reinterpret_cast<TObject*>(&Message));
        if (!link.Alive() || Message.Result != 0) return;
    }
    TcxControl::Dispatch(Message);
}

void TcxGridSite::WndProc(TMessage& Message)
{
    TSiteLink link(this);
    GetController()->WndProc(Message);
    if (link.Alive()) TcxControl::WndProc(Message);
}

void TcxGridSite::KeyDown(WORD& Key, TShiftState Shift)
{
    TSiteLink link(this);
    TcxControl::KeyDown(Key, Shift);
    if (!link.Alive()) return;
    GetController()->KeyDown(Key, Shift);
    if (!link.Alive()) return;
    if (Key == VK_APPS || (Key == VK_F10 && Shift == TShiftState{ssShift}))
        if (TcxCustomGrid* grid = GetGrid()) grid->NotifyListeners(kContextPopupNotification, reinterpret_cast<TObject*>(1));
}

void TcxGridSite::KeyPress(char32_t& Key)
{
    TSiteLink link(this);
    TcxControl::KeyPress(Key);
    if (link.Alive()) GetController()->KeyPress(Key);
}

void TcxGridSite::KeyUp(WORD& Key, TShiftState Shift)
{
    TSiteLink link(this);
    TcxControl::KeyUp(Key, Shift);
    if (link.Alive()) GetController()->KeyUp(Key, Shift);
}

// ---- mouse ---------------------------------------------------------------------------

void TcxGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSiteLink link(this);
    TcxControl::BeforeMouseDown(Button, Shift, X, Y);
    if (link.Alive() && HandleAllocated()) GetController()->MouseDown(Button, Shift, X, Y);
}

void TcxGridSite::MouseMove(TShiftState Shift, int X, int Y)
{
    TSiteLink link(this);
    TcxControl::MouseMove(Shift, X, Y);
    if (link.Alive() && GetDragAndDropState() != dndDragging) GetController()->MouseMove(Shift, X, Y);
}

void TcxGridSite::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSiteLink link(this);
    if (GetDragAndDropState() == dndDragging) {
        TcxControl::MouseUp(Button, Shift, X, Y);
        if (link.Alive()) GetController()->MouseUp(Button, Shift, X, Y);
    } else {
        GetController()->MouseUp(Button, Shift, X, Y);
        if (link.Alive()) TcxControl::MouseUp(Button, Shift, X, Y);
    }
    if (!link.Alive() || Button != mbRight) return;
    if (TcxCustomGrid* grid = GetGrid()) grid->NotifyListeners(kContextPopupNotification, nullptr);
}

void TcxGridSite::MouseLeave(TControl* AControl)
{
    TSiteLink link(this);
    TcxControl::MouseLeave(AControl);
    if (link.Alive()) GetController()->MouseLeave();
}

void TcxGridSite::CancelMouseOperations()
{
    TcxControl::CancelMouseOperations();
    GetController()->DoCancelMode();
}

void TcxGridSite::DoEnter()
{
    TSiteLink link(this);
    TcxControl::DoEnter();
    if (link.Alive()) GetController()->DoEnter();
}

void TcxGridSite::DoExit()
{
    TSiteLink link(this);
    GetController()->DoExit();
    if (!link.Alive()) return;
    TcxControl::DoExit();
    if (!link.Alive()) return;
    // Told of the loss itself the site still had the focus, so the grid
    // kept counting itself focused, and its focused cell its dotted
    // rectangle. Once the focus has gone to another control, the grid
    // hears it.
    if (TcxCustomGrid* grid = GetGrid()) grid->SetFocused(Focused());
}

// ---- drag and drop -------------------------------------------------------------------

bool TcxGridSite::CanDrag(int X, int Y) { return TcxControl::CanDrag(X, Y) && GetController()->CanDrag(X, Y); }

bool TcxGridSite::StartDragAndDrop(const TPoint& P) { return GetController()->StartDragAndDrop(P); }

void TcxGridSite::BeginDragAndDrop()
{
    GetController()->BeginDragAndDrop();
    TcxControl::BeginDragAndDrop();
}

void TcxGridSite::DragAndDrop(const TPoint& P, bool& Accepted)
{
    TcxControl::DragAndDrop(P, Accepted);
    GetController()->DragAndDrop(P, Accepted);
}

void TcxGridSite::EndDragAndDrop(bool Accepted)
{
    GetController()->EndDragAndDrop(Accepted);
    TcxControl::EndDragAndDrop(Accepted);
}

void TcxGridSite::DoStartDrag(TDragObject*& DragObject)
{
    GetController()->BeforeStartDrag();
    TcxControl::DoStartDrag(DragObject);
    GetController()->StartDrag(DragObject);
}

void TcxGridSite::DoEndDrag(TObject* Target, int X, int Y)
{
    GetController()->EndDrag(Target, X, Y);
    TcxControl::DoEndDrag(Target, X, Y);
}

void TcxGridSite::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxControl::DragOver(Source, X, Y, State, Accept);
    GetController()->DragOver(Source, X, Y, State, Accept);
}

void TcxGridSite::DragDrop(TObject* Source, int X, int Y)
{
    GetController()->DragDrop(Source, X, Y);
    TcxControl::DragDrop(Source, X, Y);
}

void TcxGridSite::DrawDragImage(TcxCanvas* ACanvas, const TRect& R) { GetController()->DrawDragImage(ACanvas, R); }

void TcxGridSite::GetDragImagesSize(TSize& Size) { GetController()->GetDragImagesSize(Size); }

bool TcxGridSite::HasDragImages() { return GetController()->HasDragImages(); }

// ---- painting ------------------------------------------------------------------------

void TcxGridSite::Paint()
{
    if (FViewInfo->IsCalculating() || IsParked()) return;
    // The border as every control draws it, but the painting within may
    // reach the scroll bars' row: the navigator lies there, beside the
    // horizontal scroll bar, outside the client bounds.
    TcxCanvas* canvas = GetCxCanvas();
    if (PaintBorder()) {
        TRect inner;
        GetBounds(inner);
        InflateRect(&inner, -GetBorderSize(), -GetBorderSize());
        canvas->IntersectClipRect(inner);
    }
    FViewInfo->GetPainter()->Paint(canvas, FViewInfo);
}
