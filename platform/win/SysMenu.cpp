#include "platform/win/SysMenu.h"

#include "platform/win/Messages.h"
#include "platform/win/WindowInternal.h"

using namespace winimpl;

HMENU GetSystemMenu(HWND hwnd, bool Revert)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return nullptr;
    if (Revert) {
        if (w->SystemMenu) DestroyMenu(w->SystemMenu);
        w->SystemMenu = nullptr;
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
    }
    return w->SystemMenu;
}

bool SystemMenuOffers(HWND hwnd, WPARAM command)
{
    const UINT id = static_cast<UINT>(command & 0xFFF0);
    if (id != SC_MINIMIZE && id != SC_MAXIMIZE && id != SC_RESTORE) return true;
    TWindow* w = Find(GetAncestor(hwnd, GA_ROOT));
    if (!w || !w->SystemMenu) return true;
    return GetMenuState(w->SystemMenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}
