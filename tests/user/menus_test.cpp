// Menu objects: building, reading, destroying, and refusing handles that
// are not live menus.
#include <cstdint>

#include "test_support.h"

namespace user_test {
namespace {

// Builds small menu trees, reads them back by position and by command, and destroys them.
// Appending with MF_POPUP hands the sub-menu to its parent, so destroying the top menu ends the
// whole tree, and most tests clean up that way. The other half of the checks is refusal: calls
// with dead or foreign handles, and appends that would break the tree, must fail and change
// nothing. No menu is put on the screen, as TrackPopupMenuEx is called only with handles it has to
// refuse.
class Menus : public WindowSystemTest {};

TEST_F(Menus, ItemsReadBackWithTheirIdsFlagsAndSubMenus) {
  const HMENU top = CreateMenu();
  const HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(top && sub);
  ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 201, L"Even"));
  ASSERT_TRUE(AppendMenuW(sub, MF_STRING | MF_CHECKED, 202, L"Odd"));
  ASSERT_TRUE(AppendMenuW(top, MF_STRING, 101, L"Red"));
  ASSERT_TRUE(AppendMenuW(top, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(top, MF_STRING | MF_GRAYED, 102, L"Black"));
  ASSERT_TRUE(AppendMenuW(top, MF_STRING | MF_DISABLED | MF_CHECKED, 103, L"Green"));
  ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More"));

  EXPECT_EQ(GetMenuItemCount(top), 5);
  EXPECT_EQ(GetMenuItemCount(sub), 2);
  // One row for each item of the top menu, then one position past either end. The value -1
  // converted to UINT marks both a missing item and the missing id of a sub-menu item.
  const struct {
    int position;
    UINT id;
    UINT state;
    HMENU subMenu;
  } items[] = {
      {0, 101, MF_STRING, nullptr},
      {1, 0, MF_SEPARATOR, nullptr},
      {2, 102, MF_GRAYED, nullptr},
      {3, 103, MF_DISABLED | MF_CHECKED, nullptr},
      {4, static_cast<UINT>(-1), (2u << 8) | MF_POPUP, sub},  // a sub-menu item has no id; its count
      {5, static_cast<UINT>(-1), static_cast<UINT>(-1), nullptr},  // past the end
      {-1, static_cast<UINT>(-1), static_cast<UINT>(-1), nullptr},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.position);
    EXPECT_EQ(GetMenuItemID(top, item.position), item.id);
    // For a sub-menu item the state carries the item count in bits 8 to 15, above the flags: two
    // items give 0x200, and with MF_POPUP 0x210. Position -1 turns into the largest UINT here and
    // is out of range like 5.
    EXPECT_EQ(GetMenuState(top, static_cast<UINT>(item.position), MF_BYPOSITION), item.state);
    EXPECT_EQ(GetSubMenu(top, item.position), item.subMenu);
  }
  // By command, the sub-menus are searched too.
  EXPECT_EQ(GetMenuState(top, 102, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // Id 202 exists only in the sub-menu, so finding it proves that the search goes down a level.
  EXPECT_EQ(GetMenuState(top, 202, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(top, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_TRUE(DestroyMenu(top));
}

TEST_F(Menus, DestroyingAMenuDestroysItsSubMenusAndEveryHandleIsRefusedAfterwards) {
  const HMENU top = CreatePopupMenu();
  const HMENU sub = CreatePopupMenu();
  const HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(inner, MF_STRING, 1, L"Zero"));
  ASSERT_TRUE(AppendMenuW(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"Inner"));
  ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub"));
  // One call has to reach two levels down, through sub to inner.
  ASSERT_TRUE(DestroyMenu(top));

  const HWND dialog = OpenDialog();
  // Taken after the dialog opens, so that any further host window must come from a refused
  // TrackPopupMenuEx.
  const auto hostWindows = Host().Windows();
  // A value that no create call here returned, differing from top in bit 40 alone. The shift needs
  // a 64-bit uintptr_t.
  const HMENU madeUp = reinterpret_cast<HMENU>(reinterpret_cast<std::uintptr_t>(top) ^ (std::uintptr_t{1} << 40));
  const HMENU foreign = reinterpret_cast<HMENU>(dialog);  // a live handle of another kind
  for (const HMENU gone : {top, sub, inner, madeUp, foreign, static_cast<HMENU>(nullptr)}) {
    EXPECT_FALSE(IsMenu(gone));
    // Cleared on each round, so that the error read below was set by this DestroyMenu call and not
    // by an earlier one.
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(AppendMenuW(gone, MF_STRING, 5, L"Five"));
    EXPECT_EQ(GetMenuItemCount(gone), -1);
    EXPECT_EQ(GetMenuItemID(gone, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(gone, 0), nullptr);
    EXPECT_EQ(GetMenuState(gone, 0, MF_BYPOSITION), static_cast<UINT>(-1));
    // The owner window is valid, which leaves the menu handle as the only ground for refusal.
    EXPECT_FALSE(TrackPopupMenuEx(gone, TPM_RETURNCMD, 10, 10, dialog, nullptr));
  }
  EXPECT_EQ(Host().Windows(), hostWindows) << "a refused menu showed a window";
  // A new menu in the freed place has a handle of its own.
  const HMENU fresh = CreatePopupMenu();
  // If the handle were the same, whoever still held the old one would reach the new menu.
  EXPECT_NE(fresh, top);
  EXPECT_FALSE(IsMenu(top));
  EXPECT_TRUE(DestroyMenu(fresh));
}

TEST_F(Menus, SubMenusThatWouldContainTheirOwnMenuAndUnknownFlagsAreRefused) {
  const HMENU top = CreatePopupMenu();
  const HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub"));
  EXPECT_FALSE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(top), L"Itself"));
  // Top already holds sub, so this would close the ring top, sub, top, and a walk down the tree
  // would have no end.
  EXPECT_FALSE(AppendMenuW(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(top), L"Around"));
  EXPECT_FALSE(AppendMenuW(top, MF_POPUP, 12345, L"No menu"));
  EXPECT_FALSE(AppendMenuW(top, MF_STRING | 0x100, 7, L"Drawn by its owner"));
  // Only the first append counts; the refused ones left no partial item in either menu.
  EXPECT_EQ(GetMenuItemCount(top), 1);
  EXPECT_EQ(GetMenuItemCount(sub), 0);
  EXPECT_TRUE(DestroyMenu(top));
  EXPECT_FALSE(IsMenu(sub));
}

// A sub-menu that is also destroyed on its own leaves its parent holding a
// stale handle, which destroying the parent then passes over.
TEST_F(Menus, ASubMenuDestroyedFirstIsPassedOverWithItsParent) {
  const HMENU top = CreatePopupMenu();
  const HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub"));
  ASSERT_TRUE(DestroyMenu(sub));
  EXPECT_EQ(GetSubMenu(top, 0), nullptr);
  // The item itself remains in the parent. Its flags still say MF_POPUP, but the count above them
  // is 0 because the sub-menu is gone.
  EXPECT_EQ(GetMenuState(top, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP));
  const HMENU other = CreatePopupMenu();  // may take the sub-menu's place
  EXPECT_TRUE(DestroyMenu(top));
  // The parent's stale handle must not be taken for this menu, even if it now sits where the
  // sub-menu was.
  EXPECT_TRUE(IsMenu(other));
  EXPECT_TRUE(DestroyMenu(other));
}

}  // namespace
}  // namespace user_test
