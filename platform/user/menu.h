// Menus as the window system keeps them, and the window that shows one.
#pragma once

#include <string>
#include <vector>

#include "win/menus.h"
#include "win/types.h"

namespace plat::user {

struct MenuItem {
  UINT flags = 0;       // MF_* as given
  UINT id = 0;          // command id; 0 for separators and sub-menus
  HMENU sub = nullptr;  // a sub-menu item's menu, owned
  std::wstring text;

  // A command that is neither grayed nor disabled.
  bool Choosable() const { return !(flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP)); }
};

struct Menu {
  std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU menu);

// The popup window that shows `menu` with its top-left corner at `at`
// (screen coordinates, moved inside the work area), owned by `owner`'s
// top-level window. Shown without taking activation; null on failure.
HWND CreateMenuWindow(HMENU menu, POINT at, HWND owner);
// The item at a point of the window's client area; -1 for none.
int MenuItemAt(HWND window, POINT client);
int HotMenuItem(HWND window);
// Highlights the item (-1: none) and repaints what changed.
void SetHotMenuItem(HWND window, int item);
// The next choosable item after `from` in direction `step` (+1, -1),
// wrapping around; -1 when the menu has none.
int NextChoosableItem(HWND window, int from, int step);
// The command id of the item when it can be chosen; 0 otherwise.
UINT ChoosableItemId(HWND window, int item);

}  // namespace plat::user
