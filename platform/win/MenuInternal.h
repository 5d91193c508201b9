#pragma once
// What the menu table tells the window menus: a window whose own menu
// changes shows the window manager what the menu still offers.

#include "platform/win/WinTypes.h"

namespace winimpl {

// An item went into or out of the menu.
void MenuItemsChanged(HMENU menu);
// The menu is destroyed; its handle is never given out again.
void MenuDestroyed(HMENU menu);

}  // namespace winimpl
