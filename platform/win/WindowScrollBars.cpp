// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL): drawn in the
// non-client area with the active visual style, else in the classic look,
// and worked with the mouse. A press on an arrow or a page area scrolls
// once, then again after a pause and on at a steady rate while the button is
// held over that part; the thumb follows the pointer. The window learns each step through WM_HSCROLL/WM_VSCROLL.

#include "platform/win/WindowScrollBars.h"

#include "platform/rtl/ResultCodes.h"

#include <algorithm>
#include <array>

#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/InputInternal.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// The pause before a held arrow or page area repeats, and the repeat rate.
constexpr UINT kFirstRepeatMs = 200;
constexpr UINT kRepeatMs = 50;
// The smallest thumb that still can be taken with the mouse.
constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = 0xFFFE5C01;

// The part of a bar under a point.
enum TBarPart { bpNone, bpArrowUp, bpPageUp, bpThumb, bpPageDown, bpArrowDown };

struct TBarLayout {
    bool vertical = true;
    RECT bar{};                     // window coordinates
    RECT arrowUp{}, arrowDown{}, track{};
    RECT thumb{};
    bool thumbShown = false;
    bool enabled = true;
    int trackStart = 0, trackLen = 0, thumbLen = 0;
    int span = 0;                   // positions the thumb can take, less one
};

// What the mouse is doing to a bar while its button is held.
struct TTrack {
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    TBarPart part = bpNone;
    bool over = false;              // the pointer is over the pressed part
    int grab = 0;                   // thumb: pointer offset from the thumb's start
    int trackPos = 0;
};

TTrack gTrack;

SCROLLINFO InfoOf(const TWindow& w, int bar)
{
    SCROLLINFO S = w.Scroll[bar];
    if (gTrack.hwnd && gTrack.part == bpThumb && gTrack.bar == bar && Find(gTrack.hwnd) == &w)
        S.nPos = gTrack.trackPos;
    return S;
}

TBarLayout Layout(const TWindow& w, int bar)
{
    TBarLayout L;
    L.vertical = bar == SB_VERT;
    L.bar = ScrollBarInWindow(w, bar);
    const int length = L.vertical ? L.bar.Height() : L.bar.Width();
    const int arrow = std::min(L.vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    if (L.vertical) {
        L.arrowUp = RECT{L.bar.left, L.bar.top, L.bar.right, L.bar.top + arrow};
        L.arrowDown = RECT{L.bar.left, L.bar.bottom - arrow, L.bar.right, L.bar.bottom};
        L.track = RECT{L.bar.left, L.arrowUp.bottom, L.bar.right, L.arrowDown.top};
    } else {
        L.arrowUp = RECT{L.bar.left, L.bar.top, L.bar.left + arrow, L.bar.bottom};
        L.arrowDown = RECT{L.bar.right - arrow, L.bar.top, L.bar.right, L.bar.bottom};
        L.track = RECT{L.arrowUp.right, L.bar.top, L.arrowDown.left, L.bar.bottom};
    }
    L.trackStart = L.vertical ? L.track.top : L.track.left;
    L.trackLen = std::max(0, length - 2 * arrow);
    const SCROLLINFO S = InfoOf(w, bar);
    const long long range = static_cast<long long>(S.nMax) - S.nMin + 1;
    L.span = static_cast<int>(std::max<long long>(0, range - std::max<long long>(S.nPage, 1)));
    L.enabled = !w.ScrollDisabled[bar] && !(w.Style & WS_DISABLED) && L.span > 0;
    L.thumbLen = S.nPage == 0 ? arrow
                              : static_cast<int>(std::max<long long>(kMinThumb, L.trackLen * static_cast<long long>(S.nPage) / range));
    L.thumbShown = L.enabled && L.thumbLen <= L.trackLen;
    if (L.thumbShown) {
        const int start =
            L.trackStart + static_cast<int>(static_cast<long long>(L.trackLen - L.thumbLen) * (S.nPos - S.nMin) / L.span);
        L.thumb = L.vertical ? RECT{L.bar.left, start, L.bar.right, start + L.thumbLen}
                             : RECT{start, L.bar.top, start + L.thumbLen, L.bar.bottom};
    }
    return L;
}

TBarPart PartAt(const TBarLayout& L, POINT p)
{
    if (!InRect(L.bar, p)) return bpNone;
    if (InRect(L.arrowUp, p)) return bpArrowUp;
    if (InRect(L.arrowDown, p)) return bpArrowDown;
    if (!L.thumbShown) return bpNone;
    if (InRect(L.thumb, p)) return bpThumb;
    const int along = L.vertical ? p.y : p.x;
    return along < (L.vertical ? L.thumb.top : L.thumb.left) ? bpPageUp : bpPageDown;
}

// A screen point in the window's own coordinates.
POINT InWindow(HWND hwnd, POINT screen)
{
    RECT wr;
    GetWindowRect(hwnd, &wr);
    return POINT{screen.x - wr.left, screen.y - wr.top};
}

int CodeOf(TBarPart part)
{
    switch (part) {
    case bpArrowUp: return SB_LINEUP;
    case bpArrowDown: return SB_LINEDOWN;
    case bpPageUp: return SB_PAGEUP;
    case bpPageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

void Tell(HWND hwnd, int bar, int code, int pos)
{
    SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(code, pos))), 0);
}

void RedrawBar(HWND hwnd)
{
    if (IsWindowVisible(hwnd)) SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

void Repeat(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    if (gTrack.hwnd != hwnd || !Find(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        return;
    }
    SetTimer(hwnd, kRepeatTimer, kRepeatMs, Repeat);
    if (!gTrack.over) return;
    // A page area stops repeating once the thumb has come under the pointer.
    TWindow* w = Find(hwnd);
    if (gTrack.part == bpPageUp || gTrack.part == bpPageDown) {
        POINT p = InWindow(hwnd, InputState().Cursor);
        if (PartAt(Layout(*w, gTrack.bar), p) != gTrack.part) return;
    }
    Tell(hwnd, gTrack.bar, CodeOf(gTrack.part), 0);
    RedrawBar(hwnd);
}

void EndTrack()
{
    const TTrack t = gTrack;
    gTrack = TTrack();
    if (!Find(t.hwnd)) return;
    KillTimer(t.hwnd, kRepeatTimer);
    if (t.part == bpThumb) Tell(t.hwnd, t.bar, SB_THUMBPOSITION, t.trackPos);
    if (Find(t.hwnd)) Tell(t.hwnd, t.bar, SB_ENDSCROLL, 0);
    if (Find(t.hwnd)) RedrawBar(t.hwnd);
}

// The track in the scroll-bar colour; where that is the face colour, in a
// fine check of face and highlight so that the track stands apart from the
// thumb.
void FillTrack(HDC dc, RECT r)
{
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    if (GetSysColor(COLOR_SCROLLBAR) != face) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
        return;
    }
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    auto bgra = [](COLORREF c) { return std::array<BYTE, 4>{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
    const auto a = bgra(light), b = bgra(face);
    BYTE bits[16];
    std::copy(a.begin(), a.end(), bits);
    std::copy(b.begin(), b.end(), bits + 4);
    std::copy(b.begin(), b.end(), bits + 8);
    std::copy(a.begin(), a.end(), bits + 12);
    HBITMAP check = CreateBitmap(2, 2, 1, 32, bits);
    HBRUSH brush = CreatePatternBrush(check);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteObject(check);
}

void PaintBar(HDC dc, const TBarLayout& L, int bar, HWND hwnd)
{
    const bool tracking = gTrack.hwnd == hwnd && gTrack.bar == bar && gTrack.over;
    const UINT inactive = L.enabled ? 0 : DFCS_INACTIVE;
    auto arrow = [&](RECT r, UINT kind, TBarPart part) {
        const UINT pushed = tracking && gTrack.part == part ? DFCS_PUSHED | DFCS_FLAT : 0;
        DrawFrameControl(dc, &r, DFC_SCROLL, kind | inactive | pushed);
    };
    arrow(L.arrowUp, L.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, bpArrowUp);
    arrow(L.arrowDown, L.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, bpArrowDown);
    RECT track = L.track;
    FillTrack(dc, track);
    if (!L.thumbShown) return;
    // The page area being held shows dark, from the thumb to the track's end.
    if (tracking && (gTrack.part == bpPageUp || gTrack.part == bpPageDown)) {
        RECT held = track;
        if (gTrack.part == bpPageUp)
            (L.vertical ? held.bottom : held.right) = L.vertical ? L.thumb.top : L.thumb.left;
        else
            (L.vertical ? held.top : held.left) = L.vertical ? L.thumb.bottom : L.thumb.right;
        FillRect(dc, &held, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    RECT thumb = L.thumb;
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

// The active visual style's scroll-bar pictures. The style module is bound
// by name, as every caller of it does, so that the window system runs (and
// draws the classic bars) without it, with no style active, or with a style
// that lacks the class.
class TStyledBar {
public:
    explicit TStyledBar(HWND hwnd)
    {
        module_ = LoadLibrary("UxTheme.dll");
        if (!module_) return;
        auto active = GetProc<BOOL (*)()>(module_, "IsThemeActive");
        auto open = GetProc<HTHEME (*)(HWND, const wchar_t*)>(module_, "OpenThemeData");
        draw_ = GetProc<decltype(draw_)>(module_, "DrawThemeBackground");
        close_ = GetProc<decltype(close_)>(module_, "CloseThemeData");
        if (active && open && draw_ && close_ && active()) theme_ = open(hwnd, L"SCROLLBAR");
    }
    ~TStyledBar()
    {
        if (theme_) close_(theme_);
        if (module_) FreeLibrary(module_);
    }
    TStyledBar(const TStyledBar&) = delete;
    TStyledBar& operator=(const TStyledBar&) = delete;

    bool active() const { return theme_ != nullptr; }
    void draw(HDC dc, int part, int state, RECT r) const
    {
        if (r.left < r.right && r.top < r.bottom) draw_(theme_, dc, part, state, &r, nullptr);
    }

private:
    HMODULE module_ = nullptr;
    HTHEME theme_ = nullptr;
    HRESULT (*draw_)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT (*close_)(HTHEME) = nullptr;
};

// The style's part and state numbers of a scroll bar.
namespace sbpart {
constexpr int arrow = 1, thumbHorz = 2, thumbVert = 3, lowerTrackHorz = 4, upperTrackHorz = 5,
              lowerTrackVert = 6, upperTrackVert = 7, gripperHorz = 8, gripperVert = 9;
// Arrow states come in fours (normal, hot, pressed, disabled) per direction:
// up, down, left, right. Thumb and track states are the first four alone.
constexpr int normal = 1, pressed = 3, disabled = 4;
constexpr int gripper = 8;   // the gripper's square
}  // namespace sbpart

void PaintStyledBar(HDC dc, const TBarLayout& L, int bar, HWND hwnd, const TStyledBar& style)
{
    const bool held = gTrack.hwnd == hwnd && gTrack.bar == bar;
    auto state = [&](TBarPart part) {
        if (!L.enabled) return sbpart::disabled;
        const bool down = held && gTrack.part == part && (gTrack.over || part == bpThumb);
        return down ? sbpart::pressed : sbpart::normal;
    };
    const int firstDirection = L.vertical ? 0 : 2;
    style.draw(dc, sbpart::arrow, firstDirection * 4 + state(bpArrowUp), L.arrowUp);
    style.draw(dc, sbpart::arrow, (firstDirection + 1) * 4 + state(bpArrowDown), L.arrowDown);
    const int lower = L.vertical ? sbpart::lowerTrackVert : sbpart::lowerTrackHorz;
    const int upper = L.vertical ? sbpart::upperTrackVert : sbpart::upperTrackHorz;
    if (!L.thumbShown) {
        style.draw(dc, lower, state(bpNone), L.track);
        return;
    }
    RECT before = L.track, after = L.track;
    (L.vertical ? before.bottom : before.right) = L.vertical ? L.thumb.top : L.thumb.left;
    (L.vertical ? after.top : after.left) = L.vertical ? L.thumb.bottom : L.thumb.right;
    style.draw(dc, lower, state(bpPageUp), before);
    style.draw(dc, upper, state(bpPageDown), after);
    style.draw(dc, L.vertical ? sbpart::thumbVert : sbpart::thumbHorz, state(bpThumb), L.thumb);
    // The gripper only on a thumb long enough to show it with room around it.
    const int length = L.vertical ? L.thumb.Height() : L.thumb.Width();
    if (length < 2 * sbpart::gripper) return;
    const int cx = (L.thumb.left + L.thumb.right) / 2, cy = (L.thumb.top + L.thumb.bottom) / 2;
    const int half = sbpart::gripper / 2;
    style.draw(dc, L.vertical ? sbpart::gripperVert : sbpart::gripperHorz, state(bpThumb),
               RECT{cx - half, cy - half, cx + half, cy + half});
}

}  // namespace

void PaintScrollBars(HWND hwnd, HDC windowDC)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    const TStyledBar style(hwnd);
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!(w->Style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        if (style.active())
            PaintStyledBar(windowDC, Layout(*w, bar), bar, hwnd, style);
        else
            PaintBar(windowDC, Layout(*w, bar), bar, hwnd);
    }
    if ((w->Style & WS_VSCROLL) && (w->Style & WS_HSCROLL)) {
        const RECT box = SizeBoxInWindow(*w);
        FillRect(windowDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    }
}

void StartScrollTrack(HWND hwnd, int hit, POINT screen)
{
    TWindow* w = Find(hwnd);
    if (!w || gTrack.hwnd) return;
    const int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const TBarLayout L = Layout(*w, bar);
    const POINT p = InWindow(hwnd, screen);
    const TBarPart part = PartAt(L, p);
    if (part == bpNone || !L.enabled) return;
    gTrack.hwnd = hwnd;
    gTrack.bar = bar;
    gTrack.part = part;
    gTrack.over = true;
    gTrack.trackPos = w->Scroll[bar].nPos;
    if (part == bpThumb) {
        gTrack.grab = (L.vertical ? p.y - L.thumb.top : p.x - L.thumb.left);
        RedrawBar(hwnd);
        return;
    }
    Tell(hwnd, bar, CodeOf(part), 0);
    if (gTrack.hwnd != hwnd || !Find(hwnd)) return;
    RedrawBar(hwnd);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, Repeat);
}

bool ScrollTrackMouse(const TInputEvent& e)
{
    if (!gTrack.hwnd) return false;
    if (!Find(gTrack.hwnd)) {
        gTrack = TTrack();
        return false;
    }
    InputState().Cursor = e.pt;
    if (e.kind == TInputEvent::Up && e.button == TInputButton::Left) {
        EndTrack();
        return true;
    }
    if (e.kind != TInputEvent::Move) return true;
    TWindow* w = Find(gTrack.hwnd);
    const TBarLayout L = Layout(*w, gTrack.bar);
    const POINT p = InWindow(gTrack.hwnd, e.pt);
    if (gTrack.part != bpThumb) {
        const bool over = gTrack.part == bpArrowUp     ? InRect(L.arrowUp, p)
                          : gTrack.part == bpArrowDown ? InRect(L.arrowDown, p)
                                                       : InRect(L.track, p);
        if (over != gTrack.over) {
            gTrack.over = over;
            RedrawBar(gTrack.hwnd);
        }
        return true;
    }
    // The thumb follows the pointer along the track.
    const int room = L.trackLen - L.thumbLen;
    const int along = (L.vertical ? p.y : p.x) - gTrack.grab - L.trackStart;
    const SCROLLINFO& S = w->Scroll[gTrack.bar];
    const int pos = room > 0 ? S.nMin + static_cast<int>(static_cast<long long>(std::clamp(along, 0, room)) * L.span / room)
                             : S.nMin;
    if (pos == gTrack.trackPos) return true;
    gTrack.trackPos = pos;
    HWND hwnd = gTrack.hwnd;
    Tell(hwnd, gTrack.bar, SB_THUMBTRACK, pos);
    if (Find(hwnd)) RedrawBar(hwnd);
    return true;
}

bool ScrollTrackPosition(HWND hwnd, int bar, int* pos)
{
    if (gTrack.hwnd != hwnd || gTrack.bar != bar || gTrack.part != bpThumb) return false;
    *pos = gTrack.trackPos;
    return true;
}

void ForgetScrollTrack() { gTrack = TTrack(); }

}  // namespace winimpl
