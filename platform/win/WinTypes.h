#pragma once
// The window system's plain value types and handle kinds. Everything here is
// data: the window model and the graphics layer give the handles meaning.

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using BOOL = int;
using INT = int;
using UINT32 = uint32_t;
using ULONG_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;   // 0x00BBGGRR

// Macros, as other C headers (glib) define them the same way.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(lo) & 0xFFFF) |
                                                    (static_cast<uint32_t>(hi) << 16)));
}
// Signed coordinates packed into an LPARAM, as mouse messages carry them.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }

struct POINT {
    LONG x = 0;
    LONG y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const SIZE&) const = default;
};

// Half-open: a rectangle covers Left..Right-1 and Top..Bottom-1.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    bool operator==(const RECT&) const = default;
};

using TPoint = POINT;
using TRect = RECT;
using TSize = SIZE;

inline TRect Rect(LONG l, LONG t, LONG r, LONG b) { return TRect{l, t, r, b}; }
inline TRect Bounds(LONG l, LONG t, LONG w, LONG h) { return TRect{l, t, l + w, t + h}; }
inline TPoint Point(LONG x, LONG y) { return TPoint{x, y}; }

// Opaque handles. Each kind is its own pointer type so that a brush cannot be
// passed where a window is expected; 0 is "none".
#define LORVANE_DECLARE_HANDLE(name) \
    struct name##__;                 \
    using name = name##__*;
LORVANE_DECLARE_HANDLE(HWND)
LORVANE_DECLARE_HANDLE(HDC)
LORVANE_DECLARE_HANDLE(HGDIOBJ_)
LORVANE_DECLARE_HANDLE(HMENU)
LORVANE_DECLARE_HANDLE(HCURSOR)
LORVANE_DECLARE_HANDLE(HICON)
LORVANE_DECLARE_HANDLE(HHOOK)
LORVANE_DECLARE_HANDLE(HMONITOR)
LORVANE_DECLARE_HANDLE(HINSTANCE)
LORVANE_DECLARE_HANDLE(HIMAGELIST)
LORVANE_DECLARE_HANDLE(HTHEME)
#undef LORVANE_DECLARE_HANDLE

// Graphics objects share one handle space so that SelectObject and
// DeleteObject take any of them, as the drawing calls expect.
using HGDIOBJ = HGDIOBJ_;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;
