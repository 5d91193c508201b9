#pragma once
// Menus of the window system: a menu handle holds a list of items (text,
// command id, state, a submenu, or an item its owner window measures and
// draws). Code that fills a menu for another to show (a context menu of the
// shell) works on these; platform/controls shows them (TrackPopupMenu).

#include <vector>

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

// One item as it is kept: Flags is MF_* (MF_POPUP with SubMenu, MF_SEPARATOR,
// MF_OWNERDRAW with ItemData); Id is the command it carries.
struct TMenuEntry {
    UINT Flags = MF_STRING;
    UINT Id = 0;
    HMENU SubMenu = nullptr;
    String Text;
    uintptr_t ItemData = 0;
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and the submenus it holds; false for a menu that is not one.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
// With MF_POPUP, idOrSubMenu is the submenu's handle (the menu takes it and
// destroys it with itself); otherwise the command id. Text is the item's
// caption ("&" marks the accelerator, a tab starts the shortcut text);
// separators and owner-drawn items have none.
bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const String& text = String());
// An owner-drawn item: itemData comes back to the owner with each measure
// and draw.
bool AppendOwnerDrawnMenu(HMENU menu, UINT flags, UINT id, uintptr_t itemData);
// Inserts before the item at position (MF_BYPOSITION; -1 or past the end
// appends) or before the item with that command (MF_BYCOMMAND).
bool InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrSubMenu, const String& text = String());
// Removes an item by position or command; DeleteMenu also destroys the
// submenu it opens, RemoveMenu leaves it to the caller.
bool DeleteMenu(HMENU menu, UINT position, UINT flags);
bool RemoveMenu(HMENU menu, UINT position, UINT flags);
// -1 for a menu that is not one.
int GetMenuItemCount(HMENU menu);
// The command of the item at pos; 0xFFFFFFFF for a submenu or no such item.
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
// The item's state flags (MF_GRAYED, MF_CHECKED, MF_POPUP ...); 0xFFFFFFFF
// when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both answer the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, or
// MF_CHECKED/MF_UNCHECKED); -1 (0xFFFFFFFF) when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
// A copy of the items in order; empty for a menu that is not one.
std::vector<TMenuEntry> GetMenuEntries(HMENU menu);
