// Sizing an element by dragging its edge, scrolling while the mouse is held
// outside an area, and the picture that follows the mouse during a drag.

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/FeedbackWindow.h"
#include "platform/win/Hook.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxMessageWindow.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// ---- sizing ---------------------------------------------------------------------------------

TcxEditingControl* TcxSizingDragAndDropObject::GetEditingControl() const
{
    return static_cast<TcxEditingControl*>(GetControl());
}

// The item is looked up in the controller on each call and not kept, so it can turn null during a
// drag: when the controller is gone, or when its DragItem does not implement IcxDragSizing.
IcxDragSizing* TcxSizingDragAndDropObject::GetDragItem() const
{
    TcxCustomControlController* C = GetEditingControl()->GetController();
    return C ? dynamic_cast<IcxDragSizing*>(C->DragItem) : nullptr;
}

// Direction, bounds, increment and update mode are read from the item once, here, and hold for the
// whole drag.
void TcxSizingDragAndDropObject::BeginDragAndDrop()
{
    IcxDragSizing* Item = GetDragItem();
    // Thrown before a field is set or the base is called, so a drag without a sizable item never
    // gets under way.
    if (!Item) throw EAbort();
    FDirection = GetEditingControl()->GetController()->GetSizingDirection();
    Item->GetSizingBoundsRect(FDirection, FDragBounds);
    // CalcSnappedPos and DragAndDrop divide by the increment, so an item that answers 0 or less is
    // taken as 1.
    FSizeIncrement = std::max(1, Item->GetSizingIncrement(FDirection));
    FStartPos = CurMousePos;
    // FStartPos has to be set first. Snapping the start to itself gives zero steps, so FDragPos
    // begins exactly at the mouse.
    CalcSnappedPos(FStartPos, FDragPos);
    FDynamicUpdate = Item->IsDynamicUpdate();
    TcxDragAndDropObject::BeginDragAndDrop();
}

// Moves from FStartPos in whole increments along the sizing axis and leaves the other axis at its
// start value. With a start of 100, an increment of 8 and the mouse at 113, 13 / 8 = 1.625 rounds
// to 2 steps, so the result is 116.
void TcxSizingDragAndDropObject::CalcSnappedPos(const TPoint& P, TPoint& Pos)
{
    Pos = FStartPos;
    const int Steps = static_cast<int>(Round(static_cast<double>(Coordinate(P) - Coordinate(FStartPos)) / FSizeIncrement));
    (FDirection ? Pos.y : Pos.x) += Steps * FSizeIncrement;
}

void TcxSizingDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted)
{
    TPoint Snapped;
    CalcSnappedPos(P, Snapped);
    const int C = Coordinate(P);
    const int Low = FDirection ? FDragBounds.top : FDragBounds.left;
    const int High = FDirection ? FDragBounds.bottom : FDragBounds.right;
    // Outside the item's bounds the move is ignored and the last accepted FDelta and FDragPos stay
    // in force. Both borders themselves are still allowed.
    if (C < Low || C > High) return;
    const double Steps = static_cast<double>(C - Coordinate(FStartPos)) / FSizeIncrement;
    // FDelta counts increments, not pixels. For 13 pixels at an increment of 8, a dynamic drag
    // truncates to 1 step, while a drag with a sizing line rounds to 2, matching the snapped line.
    FDelta = FDynamicUpdate ? static_cast<int>(std::trunc(Steps)) : static_cast<int>(Round(Steps));
    if (FDelta == 0 && Snapped == FDragPos) return;
    // This has to come before FDragPos moves: DirtyChanged derives the line from FDragPos and must
    // still find the old place to wipe it.
    SetDirty(true);
    FDragPos = Snapped;
    if (FDynamicUpdate) {
        GetDragItem()->SetSizeDelta(FDirection, FDelta);
        // The item has already taken these steps, so the next delta counts from here; with the old
        // start they would be applied again.
        FStartPos = P;
    }
    TcxDragAndDropObject::DragAndDrop(P, Accepted);
}

// The line is one pixel thick, just before the snapped position, and spans the drag bounds: at y =
// 116 it covers row 115.
void TcxSizingDragAndDropObject::GetSizingLineBounds(TRect& R)
{
    if (FDirection)
        R = TRect{FDragBounds.left, FDragPos.y - 1, FDragBounds.right, FDragPos.y};
    else
        R = TRect{FDragPos.x - 1, FDragBounds.top, FDragPos.x, FDragBounds.bottom};
}

// Inverting the same rectangle a second time restores its pixels, so one routine both draws and
// wipes the line. A dynamic drag needs no line, as the item itself changes size.
void TcxSizingDragAndDropObject::DirtyChanged()
{
    if (FDynamicUpdate) return;
    TRect Line, Client, Visible;
    GetSizingLineBounds(Line);
    GetEditingControl()->GetClientBounds(Client);
    if (IntersectRects(Visible, Line, Client)) GetEditingControl()->GetCxCanvas()->InvertRect(Line);
}

// A drag with a sizing line changes the item once, here, with the last FDelta; a dynamic drag has
// already done so step by step. Cancelling is read from the controller's DragCancel, not from
// Accepted.
void TcxSizingDragAndDropObject::BeforeEndDragAndDrop(bool Accepted)
{
    TcxDragAndDropObject::BeforeEndDragAndDrop(Accepted);
    IcxDragSizing* Item = GetDragItem();
    if (!FDynamicUpdate && FDelta != 0 && Item && !GetEditingControl()->GetController()->DragCancel)
        Item->SetSizeDelta(FDirection, FDelta);
}

TCursor TcxSizingDragAndDropObject::GetDragCursor(bool)
{
    return FDirection ? crVSplit : crHSplit;
}

// ---- auto-scrolling -----------------------------------------------------------------------------

TcxAutoScrollingObject::TcxAutoScrollingObject(TObject* AOwner) : FOwner(AOwner)
{
    FTimer = std::make_unique<TcxTimer>(nullptr);
    // The timer stays off until Check finds the mouse outside the area; at 50 ms it then scrolls
    // up to 20 times a second.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(50);
    FTimer->SetOnTimer([this](TObject* Sender) { TimerHandler(Sender); });
}

TcxAutoScrollingObject::~TcxAutoScrollingObject() = default;

void TcxAutoScrollingObject::SetParams(TScrollBarKind Kind, TScrollCode Code, int Increment)
{
    FKind = Kind;
    FCode = Code;
    FIncrement = Increment;
}

TcxControlScrollBar* TcxAutoScrollingObject::GetScrollBar(TScrollBarKind Kind)
{
    TcxControl* Control = GetControl();
    return Kind == sbHorizontal ? Control->GetHScrollBar() : Control->GetVScrollBar();
}

void TcxAutoScrollingObject::TimerHandler(TObject*)
{
    DoScrolling();
}

// Goes through the controller's Scroll and does not move the bar itself, so the content and the
// bar change together. A missing or hidden bar means there is nothing to scroll.
void TcxAutoScrollingObject::ScrollBy(TScrollBarKind Kind, TScrollCode Code, int Delta)
{
    TcxControlScrollBar* Bar = GetScrollBar(Kind);
    if (!Bar || !Bar->GetVisible()) return;
    int Pos = Bar->GetPosition() + Delta;
    // The last position still shows a full page: with a maximum of 99 and a page of 20 it is 80,
    // so 78 + 5 is cut to 80. If the page exceeds the range, Last falls below the minimum and the
    // inner max brings it back.
    const int Last = Bar->GetMax() - Bar->GetPageSize() + 1;
    Pos = std::max(Bar->GetMin(), std::min(Pos, std::max(Bar->GetMin(), Last)));
    if (Pos == Bar->GetPosition()) return;
    auto* Control = dynamic_cast<TcxEditingControl*>(GetControl());
    if (Control && Control->GetController()) Control->GetController()->Scroll(Kind, Code, Pos);
}

void TcxAutoScrollingObject::DoScrolling()
{
    ScrollBy(FKind, FCode, FIncrement);
}

TcxControl* TcxControllerAutoScrollingObject::GetControl()
{
    // The cast is unchecked: the owner passed at construction must be a
    // TcxCustomControlController.
    return static_cast<TcxCustomControlController*>(FOwner)->GetEditingControl();
}

void TcxControllerAutoScrollingObject::SetBoundsParams(const TRect& Area, bool CheckHorz, int Increment, bool CheckVert)
{
    // From now on DoScrolling follows the directions found by Check, and the kind and code given
    // to SetParams no longer count.
    FAreaMode = true;
    FArea = Area;
    FCheckHorz = CheckHorz;
    FCheckVert = CheckVert;
    FIncrement = Increment;
}

// Collects the directions as bits: 1 left, 2 up, 4 right, 8 down. One of each axis can be set
// together: for an area of 0..200 by 0..100, a mouse at (210, -5) gives 4 + 2 = 6 and scrolls both
// ways. Back inside the area the bits are 0 and the timer stops.
bool TcxControllerAutoScrollingObject::Check(const TPoint& P)
{
    FDirections = 0;
    if (!RectContainsPoint(FArea, P)) {
        if (FCheckHorz) {
            if (P.x <= FArea.left) FDirections |= 1;
            else if (P.x >= FArea.right) FDirections |= 4;
        }
        if (FCheckVert) {
            if (P.y <= FArea.top) FDirections |= 2;
            else if (P.y >= FArea.bottom) FDirections |= 8;
        }
    }
    FTimer->SetEnabled(FDirections != 0);
    return FDirections != 0;
}

void TcxControllerAutoScrollingObject::DoScrolling()
{
    if (!FAreaMode) {
        TcxAutoScrollingObject::DoScrolling();
        return;
    }
    if (FDirections & 1) ScrollBy(sbHorizontal, scLineUp, -FIncrement);
    if (FDirections & 2) ScrollBy(sbVertical, scLineUp, -FIncrement);
    if (FDirections & 4) ScrollBy(sbHorizontal, scLineDown, FIncrement);
    if (FDirections & 8) ScrollBy(sbVertical, scLineDown, FIncrement);
}

// ---- the drag picture ------------------------------------------------------------------------

namespace {
// The control whose picture follows the mouse. It is not owned, and it is set and cleared together
// with the hook.
TcxEditingControl* gDragControl = nullptr;
HHOOK gDragHook = nullptr;

LRESULT DragMouseHookProc(int Code, WPARAM WParam, LPARAM LParam)
{
    // The next hook is called first and its result returned unchanged, so this hook watches the
    // mouse without swallowing messages.
    const LRESULT Result = CallNextHookEx(gDragHook, Code, WParam, LParam);
    // Other codes include messages that are merely peeked at and will come again; acting on them
    // would handle one event twice.
    if (!gDragControl || Code != HC_ACTION) return Result;
    const auto* Info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam);
    if (WParam == WM_MOUSEMOVE) {
        if (gDragControl->Dragging() && gDragControl->GetDragImageHelper())
            gDragControl->GetDragImageHelper()->DragAndDrop(Info->pt);
    } else if (WParam == WM_LBUTTONUP || WParam == WM_RBUTTONUP) {
        // The control owns the picture: ending it here and at the drag's end
        // is one release.
        gDragControl->FinishDragImage();
    }
    return Result;
}
}  // namespace

TcxEditingControl* DragImageControl()
{
    return gDragControl;
}

void InstallDragMouseHook(TcxEditingControl* Control)
{
    // At most one hook is in place: a second drag replaces the first instead of leaving its hook
    // behind.
    RemoveDragMouseHook();
    gDragControl = Control;
    // The hook is limited to the current thread, so it sees the mouse messages of this thread's
    // windows and needs no module handle.
    gDragHook = SetWindowsHookEx(WH_MOUSE, DragMouseHookProc, nullptr, GetCurrentThreadId());
}

void RemoveDragMouseHook()
{
    if (gDragHook) UnhookWindowsHookEx(gDragHook);
    gDragHook = nullptr;
    gDragControl = nullptr;
}

// Returns true if it hid the picture itself, so that the caller knows to bring it back after
// painting.
bool HideDragImageForPaint(HWND Window)
{
    if (!gDragControl || !gDragControl->Dragging()) return false;
    TcxDragImageHelper* Helper = gDragControl->GetDragImageHelper();
    if (!Helper || !Helper->GetImageVisible()) return false;
    TRect R = Helper->GetImageScreenBounds();
    POINT TopLeft{R.left, R.top}, BottomRight{R.right, R.bottom};
    // The picture's bounds are in screen coordinates and must be turned into the window's own
    // before they are compared with its client area.
    ScreenToClient(Window, &TopLeft);
    ScreenToClient(Window, &BottomRight);
    RECT Client{};
    GetClientRect(Window, &Client);
    TRect Local{TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y}, Visible;
    // A window the picture does not touch can paint with the picture left in place, which avoids
    // flicker.
    if (!IntersectRects(Visible, Local, Client)) return false;
    Helper->Hide();
    return true;
}

void ShowDragImageAfterPaint()
{
    if (!gDragControl || !gDragControl->Dragging()) return;
    TcxDragImageHelper* Helper = gDragControl->GetDragImageHelper();
    if (Helper && !Helper->GetImageVisible()) Helper->Show();
}

TcxDragImageHelper::TcxDragImageHelper(TcxEditingControl* AControl, const TPoint& ADragPos)
    : FDragControl(AControl), FDragPos(ADragPos)
{
    InitImages();
}

TcxDragImageHelper::~TcxDragImageHelper()
{
    if (FImageVisible) Hide();
}

void TcxDragImageHelper::InitImages()
{
    TRect R;
    FDragControl->GetDragImageBounds(R);
    // Offset from the mouse to the picture's corner. With the picture's left at 40 and the drag
    // begun at 55 it is -15, so a mouse at 300 puts the left edge at 285.
    FHotSpot = Point(R.left - FDragPos.x, R.top - FDragPos.y);
    FImageBounds = TRect{0, 0, R.right - R.left, R.bottom - R.top};
    FPicture = std::make_unique<TBitmap>();
    FPicture->SetPixelFormat(pf24bit);
    FPicture->SetSize(FImageBounds.right, FImageBounds.bottom);
    TcxCanvas Canvas(FPicture->GetCanvas());
    // The picture is painted once, at the start; later moves only shift the window that shows it.
    FDragControl->PaintDragImage(FPicture.get(), &Canvas);
}

TRect TcxDragImageHelper::GetImageScreenBounds() const
{
    // Despite its name, FMousePos holds the picture's top left corner: DragAndDrop has already
    // added the hot spot.
    return RectOffsetByPoint(FImageBounds, FMousePos);
}

void TcxDragImageHelper::DragAndDrop(const TPoint& P)
{
    FMousePos = Point(P.x + FHotSpot.x, P.y + FHotSpot.y);
    if (!FImageVisible)
        Show();
    else if (FWindow)
        FWindow->ShowAt(POINT{FMousePos.x, FMousePos.y});
}

// The picture lies in a window of its own above the others: what it covers
// is never drawn on, so it leaves nothing behind where it was.
void TcxDragImageHelper::Show()
{
    // Set even for an empty picture, which gets no window; DragAndDrop therefore tests FWindow
    // too.
    FImageVisible = true;
    if (FImageBounds.right <= 0 || FImageBounds.bottom <= 0) return;
    if (!FWindow) {
        FWindow = std::make_unique<TFeedbackWindow>();
        // The canvas holds the picture in its own device context; the
        // window takes a copy that no canvas holds.
        TBitmap Free;
        Free.Assign(FPicture.get());
        FWindow->SetPicture(Free.GetHandle());
    }
    FWindow->ShowAt(POINT{FMousePos.x, FMousePos.y});
}

void TcxDragImageHelper::Hide()
{
    FImageVisible = false;
    // The window is kept, so the next Show reuses it at the last position.
    if (FWindow) FWindow->Hide();
}
