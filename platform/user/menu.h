// Menus as the window system keeps them.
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

}  // namespace plat::user
