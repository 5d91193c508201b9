// The own scroll bars of TcxControl: which of them show, settled so that
// their showing cannot make each other flip back and forth, where they go,
// and the scrolling that the bars, the wheel and the middle button ask for.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLookAndFeels.h"

// CreateScrollBars makes the two bars and the grip together, so testing the horizontal bar answers
// for all three. The pointers can still be null afterwards, when HasScrollBars says no or the bars
// are already gone, so callers test them again.
void TcxControl::NeedScrollBars()
{
    if (FHScrollBar || FScrollBarsGone || !HasScrollBars()) return;
    CreateScrollBars();
}

void TcxControl::CreateScrollBars()
{
    FHScrollBar = new TcxControlScrollBar(this);
    FHScrollBar->SetKind(sbHorizontal);
    FHScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { ScrollBarScroll(Sender, Code, Pos); };
    FVScrollBar = new TcxControlScrollBar(this);
    FVScrollBar->SetKind(sbVertical);
    FVScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) { ScrollBarScroll(Sender, Code, Pos); };
    // The grip has no owner, so DestroyScrollBars has to delete it. It starts hidden because
    // RefreshScrollBars shows it only once both bars are visible.
    FSizeGrip = new TcxSizeGrip(nullptr);
    FSizeGrip->SetVisible(false);
    // Paired with RemoveListener in DestroyScrollBars; a control that never made its bars is never
    // registered here.
    GetSettingsController()->AddListener(this);
}

void TcxControl::DestroyScrollBars()
{
    // Set before the early return, so a control that never had bars cannot have them made by a
    // late NeedScrollBars during its destruction.
    FScrollBarsGone = true;
    if (!FHScrollBar) return;
    GetSettingsController()->RemoveListener(this);
    delete FSizeGrip;
    delete FVScrollBar;
    delete FHScrollBar;
    // The cleared pointers let the visibility getters, SetScrollBarInfo and RefreshScrollBars take
    // their null exits from here on.
    FSizeGrip = nullptr;
    FVScrollBar = FHScrollBar = nullptr;
}

// Both bars report here and the sender's kind tells them apart. ScrollPos stays a reference all
// the way, so an override of Scroll can correct the position the bar asked for.
void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    Scroll(static_cast<TcxScrollBar*>(Sender)->GetKind(), ScrollCode, ScrollPos);
}

void TcxControl::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value) return;
    FScrollBars = Value;
    // BoundsChanged by default leads to RefreshScrollBars; a bar excluded by the new style goes
    // there, since SetScrollBarInfo combines FScrollBars with AllowShow.
    BoundsChanged();
}

// While CalculateScrollBars runs, the answer is the bar wanted by the current pass, not the one on
// screen, so content measured through this getter settles without touching a window. It never
// creates the bars.
bool TcxControl::GetHScrollBarVisible() const
{
    if (!HasScrollBars() || !FHScrollBar) return false;
    return FCalculatingScrollBarsParams ? FHScrollBar->WantedState.Visible : FHScrollBar->GetVisible();
}

bool TcxControl::GetVScrollBarVisible() const
{
    if (!HasScrollBars() || !FVScrollBar) return false;
    return FCalculatingScrollBarsParams ? FVScrollBar->WantedState.Visible : FVScrollBar->GetVisible();
}

// Only records the wish in WantedState; RefreshScrollBars puts it on the bar later. The range
// includes both ends: Min 0, Max 99 and Page 100 give 100 >= 100, so everything fits, while Page
// 20 shows the bar.
void TcxControl::SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Position,
                                  bool AllowShow, bool AllowHide)
{
    NeedScrollBars();
    TcxControlScrollBar* bar = Kind == sbHorizontal ? FHScrollBar : FVScrollBar;
    if (!bar) return;
    // Edits a copy of the last state, so the branches that set no range keep the earlier Min, Max,
    // Position and page.
    TcxScrollBarData s = bar->WantedState;
    const bool wanted = FScrollBars == ssBoth || FScrollBars == (Kind == sbHorizontal ? ssHorizontal : ssVertical);
    s.AllowShow = AllowShow && wanted;
    s.AllowHide = AllowHide;
    if (!s.AllowShow) {
        s.Visible = false;
    } else if (Max < Min || Page >= Max - Min + 1 || Position < Min) {
        // Everything fits: the bar goes, or stays shown but disabled.
        s.Visible = !AllowHide;
        if (!AllowHide) s.Enabled = false;
    } else {
        s.Min = Min;
        s.Max = Max;
        s.Position = Position;
        s.PageSize = Page;
        s.SmallChange = static_cast<short>(Step);
        s.LargeChange = static_cast<short>(Page);
        s.Enabled = true;
        s.Visible = true;
    }
    bar->WantedState = s;
}

// Calls nest. The outermost one drops any old request, and until the matching EndScrollBarsUpdate
// a RefreshScrollBars merely sets the flag.
void TcxControl::BeginScrollBarsUpdate()
{
    if (FScrollBarsLockCount++ == 0) FScrollBarsUpdateNeeded = false;
}

void TcxControl::EndScrollBarsUpdate()
{
    // A surplus End is ignored, which keeps the count from going below zero.
    if (FScrollBarsLockCount == 0) return;
    if (--FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) {
        FScrollBarsUpdateNeeded = false;
        RefreshScrollBars();
    }
}

// Repeats SetScrollBarsParameters until the wanted bars stop changing. For example, pass one wants
// the vertical bar, pass two, with less width, wants the horizontal one too, and pass three
// changes nothing and ends the loop. Both bars must exist.
void TcxControl::CalculateScrollBars()
{
    if (FCalculatingScrollBarsParams) return;
    FCalculatingScrollBarsParams = true;
    auto done = guard::on_exit([this] { FCalculatingScrollBarsParams = false; });
    TcxScrollBarData& h = FHScrollBar->WantedState;
    TcxScrollBarData& v = FVScrollBar->WantedState;
    // Starting with no bars matters: a bar left over from the last layout would take room and
    // could be the only reason it is needed.
    h.Visible = v.Visible = false;
    // Each pass sizes the content with the bars the previous pass wanted;
    // content that never settles stops after a few passes rather than hang.
    for (int pass = 0; pass < 8; ++pass) {
        const bool hBefore = h.Visible, vBefore = v.Visible;
        SetScrollBarsParameters();
        if (h.Visible == hBefore && v.Visible == vBefore) break;
    }
    // Widths can be added to page sizes only where both bars count in pixels. With 100 pixels of
    // content each way, bars 17 thick and pages of 83, 17 + 83 >= 100 holds for both.
    if (h.Visible && v.Visible && h.Enabled && v.Enabled && h.AllowHide && v.AllowHide &&
        IsPixelScrollBar(sbHorizontal) && IsPixelScrollBar(sbVertical) &&
        FVScrollBar->GetWidth() + h.PageSize >= h.Max - h.Min + 1 &&
        FHScrollBar->GetHeight() + v.PageSize >= v.Max - v.Min + 1) {
        // Each bar is there only for the room the other takes.
        const TcxScrollBarData hs = h, vs = v;
        // The enlarged page, 100 in that example, now covers the range, so SetScrollBarInfo takes
        // its "everything fits" branch and hides the bar.
        SetScrollBarInfo(sbHorizontal, hs.Min, hs.Max, hs.SmallChange, hs.PageSize + FVScrollBar->GetWidth(),
                         hs.Position, hs.AllowShow, hs.AllowHide);
        SetScrollBarInfo(sbVertical, vs.Min, vs.Max, vs.SmallChange, vs.PageSize + FHScrollBar->GetHeight(),
                         vs.Position, vs.AllowShow, vs.AllowHide);
    }
}

namespace {
void ApplyWantedState(TcxControlScrollBar* Bar)
{
    const TcxScrollBarData& s = Bar->WantedState;
    if (s.Visible) {
        // Drawn with the next paint rather than at once: the bars are set as
        // a layout or a scroll ends, and the content painted after it covers
        // the bar again (painting it at once drew it twice a page).
        const int min = Bar->GetMin(), max = Bar->GetMax(), position = Bar->GetPosition(), page = Bar->GetPageSize();
        Bar->SetScrollParams(s.Min, s.Max, s.Position, s.PageSize, false);
        // Compares what the bar held before and after the call, so a refresh that changes nothing
        // causes no repaint.
        if (Bar->GetMin() != min || Bar->GetMax() != max || Bar->GetPosition() != position || Bar->GetPageSize() != page)
            Bar->Invalidate();
        Bar->SmallChange = s.SmallChange;
        Bar->LargeChange = s.LargeChange;
    }
    Bar->SetEnabled(s.Enabled);
    Bar->SetVisible(s.Visible);
}
}  // namespace

// Showing or hiding a bar changes the room for content, which can call this again from inside. The
// outermost call remembers the visibility it started from; a nested call that wants that same
// state again has found a loop and locks visibility for the rest of the round.
void TcxControl::RefreshScrollBars()
{
    NeedScrollBars();
    if (!FHScrollBar) return;
    if (FScrollBarsLockCount > 0) {
        FScrollBarsUpdateNeeded = true;
        return;
    }
    const bool outermost = !FUpdatingScrollBars;
    if (outermost) {
        FSavedHVisible = FHScrollBar->GetVisible();
        FSavedVVisible = FVScrollBar->GetVisible();
    }
    const bool wasUpdating = FUpdatingScrollBars;
    FUpdatingScrollBars = true;
    auto restore = guard::on_exit([this, wasUpdating, outermost] {
        FUpdatingScrollBars = wasUpdating;
        if (outermost) FVisibilityLocked = false;
    });
    // Visibility at the start of this call, whereas the FSaved pair belongs to the whole round;
    // nested calls need both.
    const bool hBefore = FHScrollBar->GetVisible(), vBefore = FVScrollBar->GetVisible();
    if (!FVisibilityLocked) {
        CalculateScrollBars();
        if (!outermost && FHScrollBar->WantedState.Visible == FSavedHVisible &&
            FVScrollBar->WantedState.Visible == FSavedVVisible) {
            // Back where the outermost update began: showing a bar would start
            // the same round again, so the bars that toggled stay, disabled.
            FVisibilityLocked = true;
            // If the horizontal bar was hidden at first, got shown, and is now unwanted, it
            // differs from its saved state and stays visible but disabled.
            for (auto [bar, saved] : {std::pair{FHScrollBar, FSavedHVisible}, std::pair{FVScrollBar, FSavedVVisible}})
                if (bar->GetVisible() != saved) {
                    bar->SetEnabled(false);
                    bar->SetVisible(true);
                }
        } else {
            ApplyWantedState(FHScrollBar);
            ApplyWantedState(FVScrollBar);
        }
    }
    if (FHScrollBar->GetVisible() != hBefore || FVScrollBar->GetVisible() != vBefore) {
        // The default BoundsChanged refreshes again with the new bars, and that nested call does
        // the layout below, so this one returns without it.
        BoundsChanged();
        return;
    }
    FSizeGrip->SetVisible(FHScrollBar->GetVisible() && FVScrollBar->GetVisible());
    SetInternalControlsBounds();
    if (NeedsToBringInternalControlsToFront()) BringInternalControlsToFront();
}

// The bar lies just below the client bounds: with a client bottom of 183 and a height of 17 it
// spans 183 to 200. The bar must exist.
void TcxControl::GetHScrollBarBounds(TRect& R)
{
    GetClientBounds(R);
    R.top = R.bottom;
    R.bottom = R.top + FHScrollBar->GetHeight();
}

void TcxControl::GetVScrollBarBounds(TRect& R)
{
    TRect client;
    GetClientBounds(client);
    R = Rect(client.right, client.top, client.right + FVScrollBar->GetWidth(), client.bottom);
}

void TcxControl::GetSizeGripBounds(TRect& R)
{
    TRect h, v;
    GetHScrollBarBounds(h);
    GetVScrollBarBounds(v);
    // The corner takes its columns from the vertical bar and its rows from the horizontal one.
    R = Rect(v.left, h.top, v.right, h.bottom);
}

// Needs settled visibility, so RefreshScrollBars calls it last. Hidden parts keep their old
// bounds.
void TcxControl::SetInternalControlsBounds()
{
    TRect r;
    if (FHScrollBar->GetVisible()) {
        GetHScrollBarBounds(r);
        FHScrollBar->SetBoundsRect(r);
    }
    if (FVScrollBar->GetVisible()) {
        GetVScrollBarBounds(r);
        FVScrollBar->SetBoundsRect(r);
    }
    if (FSizeGrip->GetVisible()) {
        GetSizeGripBounds(r);
        FSizeGrip->SetBoundsRect(r);
    }
}

// Directions are 1 left, 2 right, 3 up and 4 down. Others are ignored, which MiddleButtonScroll
// relies on when it passes 0 for a resting pointer.
void TcxControl::ScrollContent(int Direction)
{
    if (!HasScrollBars() || Direction < 1 || Direction > 4) return;
    const TScrollBarKind kind = Direction >= 3 ? sbVertical : sbHorizontal;
    const TScrollCode code = Direction == 1 || Direction == 3 ? scLineUp : scLineDown;
    // A local copy: what Scroll writes back here does not reach the bar.
    int pos = (kind == sbVertical ? FVScrollBar : FHScrollBar)->GetPosition();
    Scroll(kind, code, pos);
}

void TcxControl::ScrollContentLines(int Direction, int ACount)
{
    for (int i = 0; i < ACount; ++i) ScrollContent(Direction);
}

void TcxControl::ScrollWindow(int DX, int DY, const TRect& R)
{
    if (!HandleAllocated()) return;
    TDragImageList* images = FDragObject ? GetDragImages() : nullptr;
    // A drag image on screen would be moved along with the scrolled pixels, so it is hidden until
    // the guard shows it again on exit.
    if (images) images->HideDragImage();
    auto show = guard::on_exit([images] {
        if (images) images->ShowDragImage();
    });
    ScrollWindowEx(GetHandle(), DX, DY, &R, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

// The inherited handling comes first, then the up or down event, and only a turn both left
// unhandled scrolls the content.
bool TcxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    bool handled = false;
    const TMouseWheelUpDownEvent& turned = WheelDelta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    if (WheelDelta != 0 && turned) turned(this, Shift, MousePos, handled);
    if (handled) return true;
    const TScrollStyle kind = GetMouseWheelScrollKind();
    if (kind == ssNone) return false;
    // Stays at three lines if the system query fails.
    int lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int direction = kind == ssVertical ? (WheelDelta >= 0 ? 3 : 4) : (WheelDelta >= 0 ? 1 : 2);
    ScrollContentLines(direction, lines);
    return true;
}

// ---- middle-button scrolling ---------------------------------------------------------------------

namespace {

// The picture under the anchor point shows the directions that scroll.
const char* AnchorBitmapName(bool Horizontal, bool Vertical)
{
    if (Horizontal && Vertical) return "CX_FULLSCROLLBITMAP";
    return Horizontal ? "CX_HORSCROLLBITMAP" : "CX_VERSCROLLBITMAP";
}

// The anchor picture with its round outline: copied into the window and
// framed with a one-pixel ring of the window-text colour.
void PaintAnchor(HDC DC, TBitmap* Picture)
{
    const int w = Picture->GetWidth(), h = Picture->GetHeight();
    BitBlt(DC, 0, 0, w, h, Picture->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
    HRGN ring = CreateEllipticRgn(0, 0, w + 1, h + 1);
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindowText));
    FrameRgn(DC, ring, brush, 1, 1);
    // FrameRgn leaves brush and region to the caller, so both are deleted here, unlike the region
    // handed to SetWindowRgn.
    DeleteObject(brush);
    DeleteObject(ring);
}

}  // namespace

// Runs its own message loop and returns only when scrolling ends: by a click, the wheel, Escape, a
// release after moving away, lost capture, a quit message or the control's destruction. Bar
// visibility is read once, so the scrolling axes stay fixed throughout.
void TcxControl::MiddleButtonScroll()
{
    const bool hVisible = GetHScrollBarVisible(), vVisible = GetVScrollBarVisible();
    const HWND wnd = GetHandle();
    FIsScrollingContent = true;
    const TPoint anchor = GetCursorScreenPos();
    auto picture = std::make_unique<TBitmap>();
    LoadBitmapFromResourceName(picture.get(), AnchorBitmapName(hVisible, vVisible));
    const int anchorSize = picture->GetWidth();
    HWND anchorWnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP,
                                    anchor.x - anchorSize / 2, anchor.y - picture->GetHeight() / 2, anchorSize,
                                    picture->GetHeight(), wnd);
    if (anchorWnd) {
        // The window takes the region; the ring round the picture is its edge.
        SetWindowRgn(anchorWnd, CreateEllipticRgn(0, 0, anchorSize + 1, picture->GetHeight() + 1), false);
        ShowWindow(anchorWnd, SW_SHOWNOACTIVATE);
    }
    const TCursor savedCursor = Screen->GetCursor();
    Screen->SetCursor(hVisible && vVisible ? crcxFullScroll : hVisible ? crcxHorScroll : crcxVerScroll);
    int direction = 0, speed = 1, ticks = 0;
    bool leftZone = false;
    // With no window, the timer's messages arrive with a null hwnd and the returned id, which is
    // how the loop recognises them.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20);
    SetCapture(wnd);
    // Messages dispatched below may destroy the control, so the loop and the clean-up look at
    // link->Ref before using its members.
    TcxObjectLink* link = AddObjectLink(this);
    auto cleanUp = guard::on_exit([&] {
        if (GetCapture() == wnd) ReleaseCapture();
        KillTimer(nullptr, timer);
        if (anchorWnd) DestroyWindow(anchorWnd);
        if (link->Ref) {
            FIsScrollingContent = false;
            Screen->SetCursor(savedCursor);
        }
        RemoveObjectLink(link);
    });
    TPoint last = anchor;
    const int half = anchorSize / 2;
    while (link->Ref && GetCapture() == wnd) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message has been taken from the queue here; posting it again lets the outer
            // loop end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const UINT m = msg.message;
        if (m == WM_PAINT && anchorWnd && msg.hwnd == anchorWnd) {
            PAINTSTRUCT ps;
            // BeginPaint also validates the window; without it WM_PAINT would keep coming back.
            HDC dc = BeginPaint(anchorWnd, &ps);
            PaintAnchor(dc, picture.get());
            EndPaint(anchorWnd, &ps);
            continue;
        }
        // Any other click, or the wheel, ends the scrolling and goes no further.
        if ((m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK && m != WM_MBUTTONUP) || m == WM_MOUSEWHEEL ||
            (m >= WM_XBUTTONDOWN && m <= WM_XBUTTONDBLCLK))
            break;
        if ((m == WM_KEYDOWN || m == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
            // Unlike the ending click, Escape is still delivered before the loop stops.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
        if (m == WM_MBUTTONUP) {
            // The release is passed on, as the press that began this was handled before the loop.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (leftZone) break;   // a click without moving keeps scrolling on until the next click
            continue;
        }
        if (m == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
            // Scrolls on every (13 - speed)th tick of 20 ms: speed 1 gives about 240 ms between
            // lines, speed 12 scrolls on each tick. The cap of 12 keeps the divisor at 1 or more.
            if (++ticks % (13 - speed) == 0) ScrollContent(direction);
            continue;
        }
        // Windows can send mouse moves without any movement, so the position is compared with the
        // last one handled.
        if (m == WM_MOUSEMOVE && !(msg.pt == last)) {
            const int dx = msg.pt.x - anchor.x, dy = msg.pt.y - anchor.y;
            // An axis without a bar does not count: with only the vertical bar, moving sideways
            // stays inside.
            const bool inside = (!hVisible || std::abs(dx) <= half) && (!vVisible || std::abs(dy) <= half);
            TCursor cursor;
            if (inside) {
                direction = 0;
                speed = 0;
                cursor = hVisible && vVisible ? crcxFullScroll : hVisible ? crcxHorScroll : crcxVerScroll;
            } else {
                leftZone = true;
                // With both bars the larger offset picks the axis, and a tie goes to vertical.
                const bool vertical = !hVisible || (vVisible && std::abs(dy) >= std::abs(dx));
                const int distance = vertical ? std::abs(dy) : std::abs(dx);
                direction = vertical ? (dy < 0 ? 3 : 4) : (dx < 0 ? 1 : 2);
                // One step faster per five pixels beyond the anchor: with half = 16, distance 17
                // gives 1/5 + 1 = 1, and 71 gives 55/5 + 1 = 12.
                speed = std::min((distance - half) / 5 + 1, 12);
                // Ordered by the direction numbers of ScrollContent, with the resting cursor at 0.
                static const TCursor cursors[] = {crcxFullScroll, crcxLeftScroll, crcxRightScroll, crcxUpScroll,
                                                  crcxDownScroll};
                cursor = cursors[direction];
            }
            Screen->SetCursor(cursor);
            last = msg.pt;
            continue;
        }
        // Everything else is dispatched as usual, so windows keep painting while this loop runs.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
