// Menu handles and their items.

#include "platform/win/Menu.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/win/MenuInternal.h"

namespace {

// Keeps menus in one process-wide table that maps each handle to its list of items, and the
// functions below create, edit and query them through it. Calls resolve the handle afresh, so a
// destroyed or unknown one yields a failure value instead of a stale pointer. Submenus are items
// holding another menu's handle, which makes menus a tree. Inserting, removing and destroying also
// notify winimpl once the table has changed.
struct TMenuData {
    std::vector<TMenuEntry> Entries;
};

// Handles count up and are never given out again, so a destroyed menu's
// handle stays invalid whatever is made after it.
struct TMenuTable {
    // Each menu is held by pointer, so the address MenuOf returns stays valid while other menus
    // are added or destroyed.
    std::map<uintptr_t, std::unique_ptr<TMenuData>> Menus;
    uintptr_t Next = 0x4000;
};

TMenuTable& MenuTable()
{
    static TMenuTable table;
    return table;
}

TMenuData* MenuOf(HMENU menu)
{
    auto& menus = MenuTable().Menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu()
{
    TMenuTable& t = MenuTable();
    // Stepped before use: the first handle is 0x4004, the next 0x4008.
    t.Next += 4;
    t.Menus[t.Next] = std::make_unique<TMenuData>();
    return reinterpret_cast<HMENU>(t.Next);
}

// The index of the item that position and flags name, -1 when none.
int EntryIndex(const TMenuData& d, UINT position, UINT flags)
{
    if (flags & MF_BYPOSITION) return position < d.Entries.size() ? static_cast<int>(position) : -1;
    // By command, the first match in this menu wins; submenus are neither searched nor matched by
    // Id.
    for (size_t i = 0; i < d.Entries.size(); ++i)
        if (!(d.Entries[i].Flags & MF_POPUP) && d.Entries[i].Id == position) return static_cast<int>(i);
    return -1;
}

bool MakeEntry(UINT flags, uintptr_t idOrSubMenu, const String& text, TMenuEntry* e)
{
    // MF_BYPOSITION only says how the caller names a place, so it is not kept as item state.
    e->Flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        e->SubMenu = reinterpret_cast<HMENU>(idOrSubMenu);
        if (!MenuOf(e->SubMenu)) return false;
    } else {
        e->Id = static_cast<UINT>(idOrSubMenu);
    }
    if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW))) e->Text = text;
    return true;
}

// Whether menu is inside or itself is `inside`.
bool Holds(HMENU inside, HMENU menu)
{
    if (inside == menu) return true;
    const TMenuData* d = MenuOf(inside);
    if (!d) return false;
    // The recursion ends because InsertMenu refuses cycles.
    for (const TMenuEntry& e : d->Entries)
        if (e.SubMenu && Holds(e.SubMenu, menu)) return true;
    return false;
}

bool RemoveEntry(HMENU menu, UINT position, UINT flags, bool destroySubMenu)
{
    TMenuData* d = MenuOf(menu);
    int k = d ? EntryIndex(*d, position, flags) : -1;
    if (k < 0) return false;
    // Copied out first, since the erase destroys the entry that holds it.
    HMENU sub = d->Entries[k].SubMenu;
    d->Entries.erase(d->Entries.begin() + k);
    // Without destroySubMenu the submenu keeps its handle and can be inserted again.
    if (destroySubMenu && sub) DestroyMenu(sub);
    winimpl::MenuItemsChanged(menu);
    return true;
}

}  // namespace

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

bool DestroyMenu(HMENU menu)
{
    auto& menus = MenuTable().Menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == menus.end()) return false;
    // The items outlive the table entry: the handle is already invalid when MenuDestroyed runs,
    // yet the submenus can still be walked. A submenu that is already gone just returns false.
    std::unique_ptr<TMenuData> d = std::move(it->second);
    menus.erase(it);
    winimpl::MenuDestroyed(menu);
    for (const TMenuEntry& e : d->Entries)
        if (e.SubMenu) DestroyMenu(e.SubMenu);
    return true;
}

bool IsMenu(HMENU menu) { return MenuOf(menu) != nullptr; }

bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const String& text)
{
    // As a UINT, -1 is past the end of the list, which InsertMenu takes as the end.
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubMenu, text);
}

bool AppendOwnerDrawnMenu(HMENU menu, UINT flags, UINT id, uintptr_t itemData)
{
    // MF_POPUP is masked out so that MakeEntry stores id as a command, not as a submenu handle.
    if (!AppendMenu(menu, (flags | MF_OWNERDRAW) & ~MF_POPUP, id)) return false;
    MenuOf(menu)->Entries.back().ItemData = itemData;
    return true;
}

bool InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrSubMenu, const String& text)
{
    TMenuData* d = MenuOf(menu);
    TMenuEntry e;
    if (!d || !MakeEntry(flags, idOrSubMenu, text, &e)) return false;
    // A menu never holds itself, directly or below.
    if (e.SubMenu && Holds(e.SubMenu, menu)) return false;
    size_t at = d->Entries.size();
    if (flags & MF_BYPOSITION) {
        // With three items, position 1 inserts before the second, while position 7 appends at 3.
        // An unknown command id fails instead.
        if (position < d->Entries.size()) at = position;
    } else {
        int k = EntryIndex(*d, position, flags);
        if (k < 0) return false;
        at = static_cast<size_t>(k);
    }
    d->Entries.insert(d->Entries.begin() + static_cast<long>(at), e);
    winimpl::MenuItemsChanged(menu);
    return true;
}

bool DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveEntry(menu, position, flags, true); }
bool RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveEntry(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu)
{
    // -1 means no such menu; an empty one gives 0.
    TMenuData* d = MenuOf(menu);
    return d ? static_cast<int>(d->Entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos)
{
    TMenuData* d = MenuOf(menu);
    if (!d || pos < 0 || pos >= static_cast<int>(d->Entries.size()) || (d->Entries[pos].Flags & MF_POPUP))
        return static_cast<UINT>(-1);
    return d->Entries[pos].Id;
}

HMENU GetSubMenu(HMENU menu, int pos)
{
    TMenuData* d = MenuOf(menu);
    if (!d || pos < 0 || pos >= static_cast<int>(d->Entries.size())) return nullptr;
    return d->Entries[pos].SubMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    TMenuData* d = MenuOf(menu);
    int k = d ? EntryIndex(*d, item, flags) : -1;
    return k < 0 ? static_cast<UINT>(-1) : d->Entries[k].Flags;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    TMenuData* d = MenuOf(menu);
    int k = d ? EntryIndex(*d, item, flags) : -1;
    if (k < 0) return static_cast<UINT>(-1);
    UINT& f = d->Entries[k].Flags;
    const UINT was = f & (MF_GRAYED | MF_DISABLED);
    // Only these two bits are replaced, so a check mark survives; passing neither enables the
    // item. The result is their previous state.
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return was;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    TMenuData* d = MenuOf(menu);
    int k = d ? EntryIndex(*d, item, flags) : -1;
    if (k < 0) return static_cast<UINT>(-1);
    UINT& f = d->Entries[k].Flags;
    const UINT was = f & MF_CHECKED;
    f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
    return was;
}

std::vector<TMenuEntry> GetMenuEntries(HMENU menu)
{
    TMenuData* d = MenuOf(menu);
    // The caller gets a copy, so editing it leaves the menu unchanged.
    return d ? d->Entries : std::vector<TMenuEntry>();
}
