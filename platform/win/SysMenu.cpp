/*
 * Makes a window's own system menu on demand and answers which size commands it still holds.
 * GetSystemMenu stores the menu in the window and records the owner in MenuOwners, so that
 * MenuItemsChanged can get from a menu back to its window and announce the change.
 * SystemMenuOffers reads the menu through FrameCommandsOf, so removing an item is enough to have
 * its command refused.
 */
#include "platform/win/SysMenu.h"

#include <map>

#include "platform/win/MenuInternal.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowInternal.h"

using namespace winimpl;

namespace {

// The windows whose own menus these are: a change to one of them changes
// what the window's frame may offer.
std::map<HMENU, HWND>& MenuOwners()
{
    static std::map<HMENU, HWND> owners;
    return owners;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, bool Revert)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return nullptr;
    if (Revert) {
        if (HMENU old = w->SystemMenu) {
            // Cleared before the menu is destroyed, so the window never points at a dead handle.
            // The notification comes last, when FrameCommandsOf already answers the defaults
            // again.
            w->SystemMenu = nullptr;
            DestroyMenu(old);
            NotifyWindowChanged(hwnd);
        }
        return nullptr;
    }
    if (!(w->Style & WS_SYSMENU)) return nullptr;
    if (!w->SystemMenu) {
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, SC_RESTORE, "还原(&R)");
        AppendMenu(m, MF_STRING, SC_MOVE, "移动(&M)");
        AppendMenu(m, MF_STRING, SC_SIZE, "大小(&S)");
        AppendMenu(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
        AppendMenu(m, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
        AppendMenu(m, MF_SEPARATOR, 0);
        AppendMenu(m, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
        w->SystemMenu = m;
        // Registered only once the menu is filled: until then MenuItemsChanged finds no owner, so
        // building the menu announces nothing.
        MenuOwners()[m] = hwnd;
    }
    return w->SystemMenu;
}

TFrameCommands FrameCommandsOf(HWND top)
{
    TFrameCommands c;
    TWindow* w = Find(top);
    if (!w || !w->SystemMenu) return c;
    // GetMenuState answers -1 for an item that is not there. A greyed item still counts as held.
    auto holds = [&](UINT id) { return GetMenuState(w->SystemMenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1); };
    c.Minimize = holds(SC_MINIMIZE);
    c.Maximize = holds(SC_MAXIMIZE);
    c.Restore = holds(SC_RESTORE);
    return c;
}

bool SystemMenuOffers(HWND hwnd, WPARAM command)
{
    // The root window is asked, so a child is judged by the menu of its top-level window.
    const TFrameCommands c = FrameCommandsOf(GetAncestor(hwnd, GA_ROOT));
    // The low four bits of a WM_SYSCOMMAND are not part of the command: 0xF032 is still
    // SC_MAXIMIZE (0xF030).
    switch (static_cast<UINT>(command & 0xFFF0)) {
    case SC_MINIMIZE: return c.Minimize;
    case SC_MAXIMIZE: return c.Maximize;
    case SC_RESTORE: return c.Restore;
    default: return true;
    }
}

namespace winimpl {

void MenuItemsChanged(HMENU menu)
{
    auto& owners = MenuOwners();
    auto it = owners.find(menu);
    if (it == owners.end()) return;
    const HWND hwnd = it->second;
    TWindow* w = Find(hwnd);
    // The entry is stale when the window is gone or now has another menu. It is dropped and nobody
    // is told.
    if (!w || w->SystemMenu != menu) {
        owners.erase(it);
        return;
    }
    NotifyWindowChanged(hwnd);
}

void MenuDestroyed(HMENU menu) { MenuOwners().erase(menu); }

}  // namespace winimpl
