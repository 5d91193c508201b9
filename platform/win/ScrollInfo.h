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
