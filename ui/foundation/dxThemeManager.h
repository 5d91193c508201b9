#pragma once
// The binding of the visual-style module ("UxTheme.dll"), looked up by name
// at start so that the library runs without it; a cache of one open theme
// handle per theme class; whether a visual style is active; and a hidden
// window that hears theme changes, drops the cached handles and tells the
// registered notificators.

#include <functional>

#include "platform/rtl/System.h"
#include "platform/theme/Theme.h"
#include "platform/win/WinTypes.h"

enum TdxThemeClass {
    thcButton, thcClock, thcComboBox, thcEdit, thcExplorerBar, thcHeader, thcListView, thcMenu,
    thcPage, thcProgress, thcRebar, thcScrollBar, thcSpin, thcStartPanel, thcStatus, thcTab,
    thcTaskBand, thcTaskBar, thcToolBar, thcToolTip, thcTrackBar, thcTrayNotify, thcTreeView, thcWindow,
};
using TdxThemeClasses = Set<TdxThemeClass>;
constexpr int dxThemeClassCount = 24;

// Set once at start from the system's version: 5.1 or later.
bool RunsOnXPOrLater();
bool ThemeLibraryPresent();

// ---- forwarding operations -----------------------------------------------------------
// Each calls the bound entry point with the same arguments. Callers check
// availability first; an entry point the module lacks answers failure
// (E_FAIL, nullptr or FALSE) instead of being called.
HTHEME OpenThemeData(HWND hwnd, const wchar_t* classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip);
HRESULT DrawThemeBackgroundR(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip);
HRESULT DrawThemeBackgroundR2(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                      DWORD flags2, const RECT& rect);
// The same for UTF-8 text, widened first.
HRESULT DrawThemeTextAnsi(HTHEME theme, HDC dc, int part, int state, const String& text, int count, DWORD flags,
                          DWORD flags2, const RECT& rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT& bounds,
                                      RECT& content);
HRESULT GetThemeBackgroundContentRectR(HTHEME theme, HDC dc, int part, int state, const RECT& bounds,
                                       RECT& content);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE& size);
HRESULT GetThemePartSizeNoRect(HTHEME theme, HDC dc, int part, int state, THEMESIZE kind, SIZE& size);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT& rect, HRGN& region);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT& dest, UINT edge, UINT flags,
                      RECT* content);
bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
// Keeps the font selected in dc: the parent's painting may leave another one.
HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF& color);
bool IsThemeActive();
HRESULT GetCurrentThemeName(wchar_t* fileName, int maxFileChars, wchar_t* colorName, int maxColorChars,
                            wchar_t* sizeName, int maxSizeChars);

// ---- the theme-class cache -----------------------------------------------------------
// The class's open handle, opened on first use with its name (or the class
// list given, compared without regard to case); nullptr when unavailable.
HTHEME OpenThemeClass(TdxThemeClass AThemeClass, const wchar_t* AClassList = nullptr);
// 1 when no style is in use, 0 when the class was not open, else the close result.
HRESULT CloseThemeClass(TdxThemeClass AThemeClass);
void CloseAllThemeClasses();
bool IsThemeClassAvailable(TdxThemeClass AThemeClass);
// The empty set asks only whether a visual style is in use.
bool AreThemeClassesAvailable(TdxThemeClasses AThemeClasses);

// Told after every theme change, in the order of creation.
class TdxThemeChangedNotificator : public TObject {
public:
    TdxThemeChangedNotificator();
    ~TdxThemeChangedNotificator() override;
    TdxThemeChangedNotificator(const TdxThemeChangedNotificator&) = delete;
    TdxThemeChangedNotificator& operator=(const TdxThemeChangedNotificator&) = delete;
    std::function<void()> OnThemeChanged;
};

// The start-up step: binds the module and creates the receiver; the stop
// step frees them and the module.
void StartThemeManager();
void StopThemeManager();
