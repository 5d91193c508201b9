// The small routines containers, popups and inner controls share, and the
// container unit's process-wide objects.

#include <memory>

#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxCustomPopupWindow.h"

namespace {

using TGetScrollInfoFunc = BOOL (*)(HWND hwnd, int bar, SCROLLINFO* info);

// Process-wide state behind the helpers below. StartContainerUnit fills it and StopContainerUnit
// empties it; outside that span the scroll-bar queries return false and the screen canvas is null.
struct TContainerUnit {
    TGetScrollBarInfoFunc GetScrollBarInfo = nullptr;
    TGetScrollInfoFunc GetScrollInfo = nullptr;
    std::unique_ptr<TcxScreenCanvas> ScreenCanvas;
};
TContainerUnit Unit;

// The four pieces of R around Inner: left column, top and bottom middle
// pieces, right column.
void PiecesAround(const TRect& R, const TRect& Inner, TRect Pieces[4])
{
    // The side columns take the full height with the corners, and the middle pieces only the width
    // of Inner, so nothing overlaps. R 0,0,100,50 around 2,2,98,48 gives 0,0,2,50, then 2,0,98,2,
    // then 98,0,100,50 and 2,48,98,50.
    Pieces[0] = TRect{R.left, R.top, Inner.left, R.bottom};
    Pieces[1] = TRect{Inner.left, R.top, Inner.right, Inner.top};
    Pieces[2] = TRect{Inner.right, R.top, R.right, R.bottom};
    Pieces[3] = TRect{Inner.left, Inner.bottom, Inner.right, R.bottom};
}

bool IsEmpty(const TRect& R)
{
    return IsRectEmpty(&R);
}

}  // namespace

int ContainerBorderWidth(TcxContainerBorderStyle ABorderStyle)
{
    static const int Widths[] = {0, 1, 2, 2, 2, 1, 1};
    // The table is indexed by the enum's order; a value outside it yields 0, like cbsNone.
    return ABorderStyle >= cbsNone && ABorderStyle <= cbsOffice11 ? Widths[ABorderStyle] : 0;
}

int BorderWidthOfLookAndFeelKind(TcxLookAndFeelKind AKind)
{
    // Agrees with the widths of the default borders for these kinds: cbsFlat and cbs3D take 2,
    // cbsUltraFlat and cbsOffice11 take 1.
    return AKind == lfFlat || AKind == lfStandard ? 2 : 1;
}

void GrowRectByEdges(TRect& R, int Width, TcxBorders Edges)
{
    if (Edges.Contains(bLeft)) R.left -= Width;
    if (Edges.Contains(bTop)) R.top -= Width;
    if (Edges.Contains(bRight)) R.right += Width;
    if (Edges.Contains(bBottom)) R.bottom += Width;
}

// Works on the edges not in the set, moving them inwards. With Width 2 and only bTop missing,
// 0,0,100,50 becomes 0,2,100,50.
void ShrinkRectByMissingEdges(TRect& R, int Width, TcxBorders Edges)
{
    if (!Edges.Contains(bLeft)) R.left += Width;
    if (!Edges.Contains(bTop)) R.top += Width;
    if (!Edges.Contains(bRight)) R.right -= Width;
    if (!Edges.Contains(bBottom)) R.bottom -= Width;
}

void GetControlSizeRect(TControl* Control, TRect& R)
{
    // In the control's own coordinates, so the origin is 0,0 and not its place in the parent.
    R = TRect{0, 0, Control->GetWidth(), Control->GetHeight()};
}

void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R)
{
    const int S = cxContainerShadowWidth;
    ACanvas->SetBrushColor(cxContainerShadowColor);
    // The bottom strip stops at R.right and the right strip takes the corner, so they don't
    // overlap. Both start S in from the far end, which makes the shadow look offset.
    TRect Strips[2] = {TRect{R.left + S, R.bottom, R.right, R.bottom + S},
                       TRect{R.right, R.top + S, R.right + S, R.bottom + S}};
    for (const TRect& Strip : Strips) {
        ACanvas->FillRect(Strip);
        // Taken out of the clip region so that later painting on this canvas doesn't cover the
        // shadow.
        ACanvas->ExcludeClipRect(Strip);
    }
}

void FillRectAroundRect(TcxCanvas* ACanvas, const TRect& R, const TRect& Inner, TColor Color)
{
    if (IsEmpty(R) || R == Inner) return;
    ACanvas->SetBrushColor(Color);
    // With nothing to spare inside, the whole of R is filled.
    if (IsEmpty(Inner)) {
        ACanvas->FillRect(R);
        return;
    }
    TRect Pieces[4];
    PiecesAround(R, Inner, Pieces);
    for (const TRect& P : Pieces) ACanvas->FillRect(P);
}

void InvalidateFrameRect(HWND Wnd, const TRect& R, const TRect& Inner, bool Erase)
{
    if (IsEmpty(Inner)) {
        InvalidateRect(Wnd, &R, Erase);
        return;
    }
    TRect Pieces[4];
    PiecesAround(R, Inner, Pieces);
    for (const TRect& P : Pieces) InvalidateRect(Wnd, &P, Erase);
}

void InvalidateControlRect(TWinControl* Control, const TRect& R, bool Erase)
{
    // Without a window there is nothing to repaint yet.
    if (Control && Control->HandleAllocated()) InvalidateRect(Control->GetHandle(), &R, Erase);
}

HRGN CreateWindowShapeRegion(const TRect& R, bool NoRegion, bool Shadow, const TRect& Inner)
{
    // Null stands for a window without a region, which is what SetWindowRgn takes to remove one.
    // Otherwise the caller owns the returned region.
    if (NoRegion) return nullptr;
    HRGN Rgn = CreateRectRgnIndirect(&R);
    if (Shadow) {
        TRect Moved = R;
        OffsetRect(&Moved, cxContainerShadowWidth, cxContainerShadowWidth);
        HRGN ShadowRgn = CreateRectRgnIndirect(&Moved);
        CombineRgn(Rgn, Rgn, ShadowRgn, RGN_OR);
        // CombineRgn has put the result into Rgn, so the temporary region can go.
        DeleteObject(ShadowRgn);
    }
    if (!IsEmpty(Inner)) {
        HRGN InnerRgn = CreateRectRgnIndirect(&Inner);
        CombineRgn(Rgn, Rgn, InnerRgn, RGN_DIFF);
        DeleteObject(InnerRgn);
    }
    return Rgn;
}

void UpdateWindowShape(HWND Wnd, const TRect& R, bool NoRegion, bool Shadow, const TRect& Inner)
{
    HRGN Rgn = CreateWindowShapeRegion(R, NoRegion, Shadow, Inner);
    // GetWindowRgn copies into an existing region, so an empty one is made for it.
    HRGN Present = CreateRectRgn(0, 0, 0, 0);
    int Kind = GetWindowRgn(Wnd, Present);
    // A window without a region gives an error code, which counts as having none, just like an
    // empty region.
    bool HasRegion = Kind == SIMPLEREGION || Kind == COMPLEXREGION;
    bool Differ = Rgn ? !HasRegion || !EqualRgn(Rgn, Present) : HasRegion;
    DeleteObject(Present);
    // The window is touched only on a real difference, because setting a region makes it redraw.
    if ((Rgn || HasRegion) && Differ) {
        // The window owns the region from here on.
        SetWindowRgn(Wnd, Rgn, true);
        return;
    }
    // The region was not handed to the window, so it still has to be freed here.
    if (Rgn) DeleteObject(Rgn);
}

void ApplyChildClipRegion(TWinControl* Control, const TcxChildClipInfo& Info)
{
    if (!Control->HandleAllocated()) return;
    // Null for a wholly visible control removes an earlier clip. A region that is set belongs to
    // the window afterwards and must not be deleted here.
    HRGN Rgn = Info.WhollyVisible ? nullptr : CreateRectRgnIndirect(&Info.VisibleRect);
    SetWindowRgn(Control->GetHandle(), Rgn, true);
}

bool IsControlWindowVisible(TWinControl* Control)
{
    return Control && Control->HandleAllocated() && IsWindowVisible(Control->GetHandle());
}

// Climbs the parents until a window lacks WS_CHILD. That can be Wnd itself, and the result is null
// if the chain ends first.
HWND GetFirstNonChildAncestor(HWND Wnd)
{
    while (Wnd && (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD)) Wnd = GetParent(Wnd);
    return Wnd;
}

TcxContainer* GetOwningContainer(TControl* Control)
{
    // A container answers for itself and an inner control names its container; other controls, and
    // null, give null.
    if (auto* C = dynamic_cast<TcxContainer*>(Control)) return C;
    if (auto* Inner = dynamic_cast<IcxContainerInnerControl*>(Control)) return Inner->GetControlContainer();
    return nullptr;
}

bool HasVisiblePopup(TControl* Control)
{
    TcxContainer* C = GetOwningContainer(Control);
    return C && C->OwnsPopupWindow();
}

void GetMouseCursorPos(TPoint& P)
{
    GetCursorPos(&P);
}

TShiftState GetCurrentShiftState()
{
    // Zeroed, so that a failed query reads as no key pressed.
    BYTE Keys[256] = {};
    GetKeyboardState(Keys);
    TShiftState S;
    // The high bit of a key's byte means it is down; the low bit is the toggle state and is
    // ignored.
    auto Down = [&](int VK) { return (Keys[VK] & 0x80) != 0; };
    if (Down(VK_SHIFT)) S.Include(ssShift);
    if (Down(VK_CONTROL)) S.Include(ssCtrl);
    if (Down(VK_MENU)) S.Include(ssAlt);
    if (Down(VK_LBUTTON)) S.Include(ssLeft);
    if (Down(VK_RBUTTON)) S.Include(ssRight);
    if (Down(VK_MBUTTON)) S.Include(ssMiddle);
    return S;
}

TcxContainerMouseButton MouseButtonToContainerButton(TMouseButton Button)
{
    switch (Button) {
    case mbLeft:
        return cmbLeft;
    case mbRight:
        return cmbRight;
    case mbMiddle:
        return cmbMiddle;
    }
    return cmbNone;
}

bool AreStringsEqual(const String& S1, const String& S2, bool CaseSensitive)
{
    if (CaseSensitive) return AnsiCompareStr(S1, S2) == 0;
    // Both sides are upper-cased first, so "Color" equals "COLOR".
    return AnsiUpperCase(S1) == AnsiUpperCase(S2);
}

void AssignFont(TFont* Dest, TFont* Source)
{
    Dest->Assign(Source);
}

void RecreateControlWindow(TWinControl* Control)
{
    Control->RecreateWnd();
}

TcxScreenCanvas* GetContainerScreenCanvas()
{
    // The unit keeps ownership, so callers must not delete the canvas.
    return Unit.ScreenCanvas.get();
}

bool CallGetScrollBarInfo(HWND Wnd, LONG ObjectId, TScrollBarInfo& Info)
{
    // The system expects the size field to be filled in before the call. A function that was not
    // found gives false, the same as a failed call.
    Info.cbSize = 60;
    return Unit.GetScrollBarInfo && Unit.GetScrollBarInfo(Wnd, ObjectId, &Info);
}

bool IsScrollBarInfoAvailable()
{
    return Unit.GetScrollBarInfo != nullptr;
}

bool CallGetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info)
{
    Info.cbSize = sizeof(SCROLLINFO);
    return Unit.GetScrollInfo && Unit.GetScrollInfo(Wnd, Bar, &Info);
}

bool IsThemePaintingActive(bool NativeStyle, TdxThemeClass AThemeClass)
{
    // NativeStyle is tested first, so no theme is opened for a control that doesn't use the native
    // look.
    return NativeStyle && OpenThemeClass(AThemeClass) != nullptr;
}

void StartContainerUnit()
{
    // The platform's scroll-bar queries are looked up by name: without them
    // the own scroll bars of containers are simply never laid over.
    if (HMODULE User = LoadLibrary("user32.dll")) {
        Unit.GetScrollBarInfo = GetProc<TGetScrollBarInfoFunc>(User, "GetScrollBarInfo");
        Unit.GetScrollInfo = GetProc<TGetScrollInfoFunc>(User, "GetScrollInfo");
        // Drops only the reference taken above. The process uses user32 anyway, so it stays loaded
        // and the pointers remain valid.
        FreeLibrary(User);
    }
    StartPopupHooks();
    Unit.ScreenCanvas = std::make_unique<TcxScreenCanvas>();
}

void StopContainerUnit()
{
    // Undone in the reverse order of the start. Clearing the pointers afterwards makes later
    // scroll-bar queries return false.
    Unit.ScreenCanvas.reset();
    StopPopupHooks();
    Unit.GetScrollBarInfo = nullptr;
    Unit.GetScrollInfo = nullptr;
}
