#pragma once
// The visual-style provider: themed pictures of the standard control parts
// (push buttons, check boxes, scroll-bar parts, header items, tabs, ...) drawn
// on a DC, with their margins, sizes, background regions and colours. It is
// offered as the module "UxTheme.dll", whose entry points callers look up by
// name (platform/win/Kernel.h), so that code binding them also runs without it.
//
// The provider is in one of five states: absent (the module is not offered),
// classic (offered, but no visual style is active: every open fails), or a
// visual style active in one of three colour variants. The program starts in
// the blue variant; the environment setting LORVANE_THEME ("absent",
// "classic", "blue", "olive", "silver") selects another. A class can be
// withheld, so that a style that lacks it can be tried.
//
// Pictures are ours and deterministic: rounded, gradient-filled shapes in the
// variant's colours, with glyphs (tick, dot, arrows, plus and minus) in the
// part's text colour. Text is drawn with the DC's font.

#include <cstdint>

#include "platform/rtl/ResultCodes.h"
#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_NOTFOUND = static_cast<HRESULT>(0x80070490u);   // no such part or property

struct MARGINS {
    int cxLeftWidth, cxRightWidth, cyTopHeight, cyBottomHeight;
};

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

// Colour properties.
constexpr int TMT_FACEFILLCOLOR = 204;   // the fill of a part's face
constexpr int TMT_BORDERCOLOR = 3801;
constexpr int TMT_FILLCOLOR = 3802;
constexpr int TMT_TEXTCOLOR = 3803;

// ---- the entry points --------------------------------------------------------------
// Callers reach them through the module by name; the names here are kept
// apart so that a binding can offer its own operations under the same names.
namespace ThemeProvider {

// A theme handle belongs to the first class of the ';'-separated class list
// the style defines (compared without regard to case); 0 when it defines none
// or no style is active. Calls with a handle that is not open answer E_HANDLE;
// a part the class does not have answers E_NOTFOUND and draws nothing.
HTHEME OpenThemeData(HWND hwnd, const wchar_t* classList);
HRESULT CloseThemeData(HTHEME theme);
// clip may be nullptr.
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
// count -1: up to the terminating 0. flags are DrawText flags; flags2 is unused.
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                      DWORD flags2, const RECT* rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* content);
// rect may be nullptr; TS_DRAW answers the rectangle's size when given, else the true size.
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind,
                         SIZE* size);
// A new region the caller frees (DeleteObject).
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region);
// A one-pixel border in the part's border colour on the sides flags names
// (BF_LEFT ...); content (may be nullptr) is what lies inside it.
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags,
                      RECT* content);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
// Fills rect with the background behind a themed part: the button face, which
// is what every window that hosts themed parts paints.
HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF* color);
BOOL IsThemeActive();
// The style's file, colour and size names; E_FAIL when no style is active.
HRESULT GetCurrentThemeName(wchar_t* fileName, int maxFileChars, wchar_t* colorName, int maxColorChars,
                            wchar_t* sizeName, int maxSizeChars);

}  // namespace ThemeProvider

// ---- the provider --------------------------------------------------------------------
// Absent: no theme module at all; Classic: the module is there but no style
// is active; the others: the style's colour scheme. Scoped, so that these
// everyday words stay the provider's own.
enum class TThemeProviderState { Absent, Classic, Blue, Olive, Silver };

// Offers the module in the state LORVANE_THEME names (blue when unset);
// EInvalidArgument for a setting it does not know.
void StartThemeProvider();
// Withdraws the module and closes every handle still open.
void StopThemeProvider();
TThemeProviderState GetThemeProviderState();
// Switches the state at run time. When what the style shows changes, every
// top-level window hears WM_THEMECHANGED and then WM_SYSCOLORCHANGE.
void SetThemeProviderState(TThemeProviderState state);
// Makes the active style lack the class (Withhold true) or have it again;
// only handles opened afterwards see the change.
void WithholdThemeClass(const String& className, bool withhold);
