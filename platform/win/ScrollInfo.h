#pragma once
// The records through which a window's own scroll bars (WS_HSCROLL,
// WS_VSCROLL) are described: their range and position, and where a bar lies
// on the screen and in what state.

#include "platform/win/WinTypes.h"

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Which bar of a window a scroll-bar query means.
constexpr LONG OBJID_HSCROLL = -6;
constexpr LONG OBJID_VSCROLL = -5;

// Bits of a bar's state (rgstate[0]).
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x1;
constexpr DWORD STATE_SYSTEM_INVISIBLE = 0x8000;
constexpr DWORD STATE_SYSTEM_OFFSCREEN = 0x10000;

struct SCROLLBARINFO {
    DWORD cbSize = 60;
    RECT rcScrollBar{};           // screen coordinates
    int dxyLineButton = 0;
    int xyThumbTop = 0;
    int xyThumbBottom = 0;
    int reserved = 0;
    DWORD rgstate[6] = {};
};
using TScrollBarInfo = SCROLLBARINFO;

using TGetScrollBarInfoFunc = BOOL (*)(HWND hwnd, LONG idObject, SCROLLBARINFO* info);

// The range and position of a window's own bar (SB_HORZ, SB_VERT) as the
// mask says; answers the new position. Unless SIF_DISABLENOSCROLL, a bar
// shows exactly while its range is larger than its page, taking room from
// the client area.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int GetScrollPos(HWND hwnd, int bar);
// Where a scroll code (SB_LINEUP ... SB_BOTTOM) of WM_HSCROLL or WM_VSCROLL
// takes a bar described by info: a line is one step, a page one page, the
// thumb codes go to Track. False for a code that moves nothing (SB_ENDSCROLL).
bool ScrollCodeTarget(const SCROLLINFO& info, int Code, int Track, int& Pos);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
// SB_HORZ, SB_VERT or SB_BOTH.
BOOL ShowScrollBar(HWND hwnd, int bar, bool show);
// Where a bar lies on the screen and its state bits (invisible, off screen,
// unavailable). idObject: OBJID_HSCROLL or OBJID_VSCROLL.
BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, SCROLLBARINFO* info);
