// Menu handles: items added, inserted, found, changed and removed by
// position or command; submenus go with the menu that holds them.

#include <gtest/gtest.h>

#include "platform/win/Menu.h"

namespace {

// Works one menu handle at a time through the menu calls and reads the result back: Ids gives the
// command ids in order, GetMenuEntries the text, flags and data, and GetMenuState the state of one
// item. The first test edits a single menu from creation to destruction, so each expectation rests
// on the edits before it and the steps cannot be reordered. The second nests menus to check which
// ones may hold which, and who must destroy a submenu once it has been taken out.
std::vector<UINT> Ids(HMENU m)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(m); ++i) ids.push_back(GetMenuItemID(m, i));
    return ids;
}

TEST(MenuHandles, ItemsGoWhereTheyAreAskedAndComeBackAsTheyWere)
{
    HMENU m = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(m));
    EXPECT_TRUE(AppendMenu(m, MF_STRING, 10, "&Open\tCtrl+O"));
    EXPECT_TRUE(AppendMenu(m, MF_SEPARATOR, 0));
    EXPECT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 30, "&Delete"));
    EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_STRING, 5, "&New"));
    EXPECT_TRUE(InsertMenu(m, 30, MF_BYCOMMAND | MF_STRING, 25, "&Rename"));   // before Delete
    EXPECT_FALSE(InsertMenu(m, 99, MF_BYCOMMAND, 26, "nowhere"));
    // The last argument is the caller's own value; it comes back as ItemData, and the entry has no
    // text.
    EXPECT_TRUE(AppendOwnerDrawnMenu(m, 0, 40, 0xABC));
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 51, "A");
    EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "&Send to"));
    // A popup item has no command id, so GetMenuItemID gives -1 for it; the separator was added
    // with id 0.
    EXPECT_EQ(Ids(m), (std::vector<UINT>{5, 10, 0, 25, 30, 40, static_cast<UINT>(-1)}));
    EXPECT_EQ(GetSubMenu(m, 6), sub);
    EXPECT_EQ(GetSubMenu(m, 1), nullptr);

    const std::vector<TMenuEntry> e = GetMenuEntries(m);
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[1].Text, "&Open\tCtrl+O");
    EXPECT_EQ(e[2].Flags, MF_SEPARATOR);
    EXPECT_EQ(e[5].Flags, MF_OWNERDRAW);
    EXPECT_EQ(e[5].ItemData, 0xABCu);
    EXPECT_TRUE(e[5].Text.empty());

    struct Case {
        const char* what;
        UINT item, flags, expectState;
    };
    // Position 4 is the same Delete item as command 30, so both ways of naming it must agree.
    const Case states[] = {
        {"by command", 30, MF_BYCOMMAND, MF_GRAYED},
        {"by position", 4, MF_BYPOSITION, MF_GRAYED},
        {"a submenu", 6, MF_BYPOSITION, MF_POPUP},
        {"no such command", 77, MF_BYCOMMAND, static_cast<UINT>(-1)},
        {"past the end", 7, MF_BYPOSITION, static_cast<UINT>(-1)},
    };
    for (const Case& c : states) EXPECT_EQ(GetMenuState(m, c.item, c.flags), c.expectState) << c.what;
    // The return value is the state before the call: grayed from when it was added, then enabled
    // by this very line.
    EXPECT_EQ(EnableMenuItem(m, 30, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 30, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(CheckMenuItem(m, 1, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(m, 10, MF_BYCOMMAND), MF_CHECKED);
    // MF_BYCOMMAND is zero, so MF_CHECKED alone looks for command 99, which no item has.
    EXPECT_EQ(CheckMenuItem(m, 99, MF_CHECKED), static_cast<UINT>(-1));

    EXPECT_TRUE(DeleteMenu(m, 25, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(m, 25, MF_BYCOMMAND));
    EXPECT_TRUE(RemoveMenu(m, 0, MF_BYPOSITION));
    EXPECT_EQ(Ids(m), (std::vector<UINT>{10, 0, 30, 40, static_cast<UINT>(-1)}));
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
    EXPECT_FALSE(IsMenu(sub));   // went with the menu that held it
    EXPECT_FALSE(DestroyMenu(m));
    EXPECT_EQ(GetMenuItemCount(m), -1);
    EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "late"));
}

// A menu never comes to hold itself, which would make destroying it endless;
// a submenu that is not a menu is refused.
TEST(MenuHandles, AMenuCannotHoldItself)
{
    HMENU top = CreatePopupMenu(), mid = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(top, MF_POPUP, reinterpret_cast<uintptr_t>(mid), "mid"));
    EXPECT_FALSE(AppendMenu(top, MF_POPUP, reinterpret_cast<uintptr_t>(top), "self"));
    // mid already hangs under top, so this would close a ring of two menus rather than one.
    EXPECT_FALSE(AppendMenu(mid, MF_POPUP, reinterpret_cast<uintptr_t>(top), "loop"));
    EXPECT_FALSE(AppendMenu(mid, MF_POPUP, 12345, "not a menu"));
    EXPECT_EQ(GetMenuItemCount(mid), 0);
    // Removed without being destroyed, the submenu lives on.
    EXPECT_TRUE(RemoveMenu(top, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(mid));
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_TRUE(IsMenu(mid));
    // No menu holds mid any more, so destroying top did not reach it and it needs a call of its
    // own.
    EXPECT_TRUE(DestroyMenu(mid));
}

}  // namespace
