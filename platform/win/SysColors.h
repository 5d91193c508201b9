#pragma once
// System colours. The classic grey scheme is the default; tests (and the
// settings-change code) can switch to another scheme. The brushes answered by
// GetSysColorBrush are shared, cannot be deleted and follow scheme changes.

#include <array>

#include "platform/win/WinTypes.h"

constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_DESKTOP = 1, COLOR_ACTIVECAPTION = 2,
              COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
              COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
              COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
              COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_3DFACE = 15, COLOR_BTNSHADOW = 16,
              COLOR_3DSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
              COLOR_BTNHIGHLIGHT = 20, COLOR_3DHIGHLIGHT = 20, COLOR_3DHILIGHT = 20, COLOR_BTNHILIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
              COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
              COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30;
constexpr int SYS_COLOR_COUNT = 31;

using SysColorScheme = std::array<COLORREF, SYS_COLOR_COUNT>;

// The classic scheme: COLOR_BTNFACE is RGB(212, 208, 200).
const SysColorScheme& ClassicSysColorScheme();

COLORREF GetSysColor(int index);                 // 0 for an index out of range
HBRUSH GetSysColorBrush(int index);              // nullptr for an index out of range
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
// The whole scheme at once (tests restore ClassicSysColorScheme() afterwards).
void SetSysColorScheme(const SysColorScheme& scheme);
SysColorScheme GetSysColorScheme();
// Goes up by one whenever a system colour takes another value: whoever made
// something from a system colour's value compares it to know that it is stale.
unsigned GetSysColorsGeneration();
