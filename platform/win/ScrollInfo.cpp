/*
 * Keeps the range, page and position of a window's own two scroll bars and shows or hides the bars
 * to match. The state lives in the window record (Scroll and ScrollDisabled, indexed by bar), and
 * the style bits say whether a bar is there. Position changes through SetScrollPos go through
 * SetScrollInfo, which normalises the values, decides whether the bar is needed and calls
 * ShowScrollBar. ScrollCodeTarget stands apart: it computes from the record it is given and
 * touches no window.
 */
#include "platform/win/ScrollInfo.h"

#include <algorithm>

#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowScrollBars.h"

using namespace winimpl;

namespace {

bool IsWindowBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

DWORD StyleBitOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The page never exceeds the range, the position stays where a whole page
// still fits.
void Normalise(SCROLLINFO& S)
{
    if (S.nMax < S.nMin) S.nMax = S.nMin;
    // Both ends count, so 0 to 99 is a range of 100.
    const unsigned range = static_cast<unsigned>(S.nMax - S.nMin) + 1;
    S.nPage = std::min(S.nPage, range);
    // With 0 to 99 and a page of 10, last is 99 - 9 = 90, so a position of 95 becomes 90. A page
    // of 0 or 1 lets the position reach nMax.
    const int last = S.nMax - std::max(static_cast<int>(S.nPage) - 1, 0);
    S.nPos = std::clamp(S.nPos, S.nMin, std::max(last, S.nMin));
}

bool Needed(const SCROLLINFO& S)
{
    // For 0 to 99, a page of 99 needs the bar and a page of 100 does not. Without a page, two
    // positions are enough to need it.
    return S.nPage == 0 ? S.nMax > S.nMin : static_cast<unsigned>(S.nMax - S.nMin) + 1 > S.nPage;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw)
{
    TWindow* w = Find(hwnd);
    if (!w || !info || !IsWindowBar(bar)) return 0;
    SCROLLINFO& S = w->Scroll[bar];
    if (info->fMask & SIF_RANGE) {
        S.nMin = info->nMin;
        S.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) S.nPage = info->nPage;
    if (info->fMask & SIF_POS) S.nPos = info->nPos;
    // Runs after all masked fields are in, so a new position is judged against the new range and
    // page, and a new range alone can still move the old position.
    Normalise(S);
    // Both results are taken before ShowScrollBar, which changes the window's style and frame. S
    // is not used after that, and the window is looked up again before the redraw.
    const int pos = S.nPos;
    const bool needed = Needed(S);
    if (info->fMask & SIF_DISABLENOSCROLL) {
        w->ScrollDisabled[bar] = !needed;
        // In this mode a bar that is not needed is disabled, not hidden. A call that sets only the
        // position does not bring up an unneeded bar.
        if (needed || (info->fMask & (SIF_RANGE | SIF_PAGE))) ShowScrollBar(hwnd, bar, true);
    } else if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        w->ScrollDisabled[bar] = false;
        ShowScrollBar(hwnd, bar, needed);
    }
    // Only the bar is drawn again: a bar that came or went has changed the
    // client area already (ShowScrollBar), and the client keeps its pixels,
    // so a window that scrolls them paints only what came into view.
    if (redraw && (w = Find(hwnd)) && (w->Style & StyleBitOf(bar))) {
        // An empty rectangle rather than a null one, since null would stand for the whole client
        // area.
        const RECT none{0, 0, 0, 0};
        RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    }
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    TWindow* w = Find(hwnd);
    if (!w || !info || !IsWindowBar(bar)) return FALSE;
    const SCROLLINFO& S = w->Scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = S.nMin;
        info->nMax = S.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = S.nPage;
    if (info->fMask & SIF_POS) info->nPos = S.nPos;
    // When ScrollTrackPosition has no position to give, the stored one is answered.
    if ((info->fMask & SIF_TRACKPOS) && !ScrollTrackPosition(hwnd, bar, &info->nTrackPos)) info->nTrackPos = S.nPos;
    return TRUE;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO S;
    S.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &S) ? S.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw)
{
    TWindow* w = Find(hwnd);
    if (!w || !IsWindowBar(bar)) return 0;
    // Read before the change, because this function answers the previous position while
    // SetScrollInfo answers the new one.
    const int old = w->Scroll[bar].nPos;
    SCROLLINFO S;
    S.fMask = SIF_POS;
    S.nPos = pos;
    SetScrollInfo(hwnd, bar, &S, redraw);
    return old;
}

BOOL ShowScrollBar(HWND hwnd, int bar, bool show)
{
    TWindow* w = Find(hwnd);
    if (!w) return FALSE;
    DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : IsWindowBar(bar) ? StyleBitOf(bar) : 0;
    if (!bits) return FALSE;
    const DWORD style = show ? (w->Style | bits) : (w->Style & ~bits);
    // Leaves before the frame is recalculated, so repeated range updates that keep the bar as it
    // is cost no layout.
    if (style == w->Style) return TRUE;
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
    // The bars take their room from the client area.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, SCROLLBARINFO* info)
{
    TWindow* w = Find(hwnd);
    if (!w || !info || (idObject != OBJID_HSCROLL && idObject != OBJID_VSCROLL)) return FALSE;
    const int bar = idObject == OBJID_HSCROLL ? SB_HORZ : SB_VERT;
    RECT window;
    GetWindowRect(hwnd, &window);
    // This rectangle is relative to the window, so the window's screen origin is added next.
    info->rcScrollBar = ScrollBarInWindow(*w, bar);
    OffsetRect(&info->rcScrollBar, window.left, window.top);
    info->dxyLineButton = GetSystemMetrics(bar == SB_VERT ? SM_CYVSCROLL : SM_CXHSCROLL);
    DWORD state = 0;
    if (!(w->Style & StyleBitOf(bar))) state |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowVisible(hwnd)) state |= STATE_SYSTEM_OFFSCREEN;
    // The bits are independent and add up: a missing bar in a disabled window is both invisible
    // and unavailable.
    if (w->ScrollDisabled[bar] || !IsWindowEnabled(hwnd)) state |= STATE_SYSTEM_UNAVAILABLE;
    std::fill(std::begin(info->rgstate), std::end(info->rgstate), 0);
    info->rgstate[0] = state;
    return TRUE;
}

bool ScrollCodeTarget(const SCROLLINFO& info, int Code, int Track, int& Pos)
{
    // At least one step, so the page codes still move a bar whose page is 0.
    const int page = std::max(1, static_cast<int>(info.nPage));
    // Pos is not clamped here: from 0, SB_LINEUP gives -1, and SB_BOTTOM gives nMax even where a
    // page is set. SetScrollInfo brings such a value into range when it is stored.
    Pos = info.nPos;
    switch (Code) {
    case SB_LINEUP: --Pos; break;
    case SB_LINEDOWN: ++Pos; break;
    case SB_PAGEUP: Pos -= page; break;
    case SB_PAGEDOWN: Pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Pos = Track; break;
    case SB_TOP: Pos = info.nMin; break;
    case SB_BOTTOM: Pos = info.nMax; break;
    default: return false;
    }
    return true;
}
