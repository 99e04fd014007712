// Menu objects: building, reading and destroying them.
#include "user/menu.h"

#include "user/window_system.h"
#include "win/menus.h"
#include "win/user.h"

namespace plat::user {

namespace {

// Menus live in the window system's handle table, and an item refers to its sub-menu by handle,
// not by pointer. A sub-menu can thus be destroyed on its own while an item still names it, so the
// functions that follow such a handle look it up again and cope with finding nothing. AppendMenuW
// builds an item completely before adding it, so a refused append leaves the menu as it was. A
// sub-menu has to exist before it is appended, and from then on destroying the outer menu destroys
// it too.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;

Menu* FindOrFail(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

// Depth-first search that counts a menu as containing itself, so appending a menu to itself is
// refused as well. It ends only because the menus hold no cycle, which AppendMenuW ensures by
// calling this before it adds a sub-menu.
bool Contains(HMENU outer, HMENU inner) {
  if (outer == inner) return true;
  const Menu* m = FindMenu(outer);
  if (!m) return false;
  for (const MenuItem& item : m->items) {
    if (item.sub && Contains(item.sub, inner)) return true;
  }
  return false;
}

const MenuItem* ItemAt(const Menu& menu, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= menu.items.size()) return nullptr;
  return &menu.items[static_cast<std::size_t>(position)];
}

// By command id, searching sub-menus too, as the first such item is found.
const MenuItem* ItemWithId(const Menu& menu, UINT id) {
  for (const MenuItem& item : menu.items) {
    // AppendMenuW gives no id to separators and sub-menu items, so their id field must not be
    // compared.
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) return &item;
    if (const Menu* sub = FindMenu(item.sub)) {
      if (const MenuItem* found = ItemWithId(*sub, id)) return found;
    }
  }
  return nullptr;
}

HMENU NewMenu() {
  const HMENU menu = ToHandle<HMENU>(WindowSystem::Get().menus.Insert(std::make_unique<Menu>()));
  if (!menu) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return menu;
}

}  // namespace

Menu* FindMenu(HMENU menu) { return WindowSystem::Get().menus.Find(FromHandle(menu)); }

}  // namespace plat::user

using plat::user::Menu;
using plat::user::MenuItem;

// Menu bars are not offered: both kinds are menus whose sub-menus pop up.
HMENU CreateMenu() { return plat::user::NewMenu(); }

HMENU CreatePopupMenu() { return plat::user::NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  // Out of the table first: a sub-menu that is reached twice is destroyed once.
  const std::unique_ptr<Menu> m = plat::user::WindowSystem::Get().menus.Remove(plat::FromHandle(menu));
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  for (const MenuItem& item : m->items) {
    // The result is ignored: the sub-menu may already have been destroyed on its own.
    if (item.sub) DestroyMenu(item.sub);
  }
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return plat::user::FindMenu(menu) != nullptr; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  Menu* m = plat::user::FindOrFail(menu);
  if (!m) return FALSE;
  if (flags & ~plat::user::kItemFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem item;
  item.flags = flags;
  if (flags & MF_SEPARATOR) {
    // The other flags, the id and the text are dropped: MF_SEPARATOR | MF_GRAYED is stored as
    // plain MF_SEPARATOR.
    item.flags = MF_SEPARATOR;
  } else {
    if (flags & MF_POPUP) {
      item.sub = reinterpret_cast<HMENU>(id);
      // A menu inside itself would be shown and destroyed without end.
      if (!IsMenu(item.sub) || plat::user::Contains(item.sub, menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
      }
    } else {
      item.id = static_cast<UINT>(id);
    }
    if (text) item.text = text;
  }
  m->items.push_back(std::move(item));
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  const Menu* m = plat::user::FindOrFail(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const Menu* m = plat::user::FindOrFail(menu);
  const MenuItem* item = m ? plat::user::ItemAt(*m, position) : nullptr;
  // An item that opens a sub-menu has no command id and gives the same 0xFFFFFFFF as a bad
  // position or handle.
  return item && !item->sub ? item->id : static_cast<UINT>(-1);
}

HMENU GetSubMenu(HMENU menu, int position) {
  const Menu* m = plat::user::FindOrFail(menu);
  const MenuItem* item = m ? plat::user::ItemAt(*m, position) : nullptr;
  return item && IsMenu(item->sub) ? item->sub : nullptr;
}

UINT GetMenuState(HMENU menu, UINT itemRef, UINT flags) {
  const Menu* m = plat::user::FindOrFail(menu);
  if (!m) return static_cast<UINT>(-1);
  const MenuItem* item = (flags & MF_BYPOSITION) ? plat::user::ItemAt(*m, static_cast<int>(itemRef))
                                                 : plat::user::ItemWithId(*m, itemRef);
  if (!item) return static_cast<UINT>(-1);
  if (!(item->flags & MF_POPUP)) return item->flags;
  const Menu* sub = plat::user::FindMenu(item->sub);
  const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
  // The item count goes above the low byte, which keeps the flags: a checked sub-menu item (0x10 |
  // 0x08) with three entries gives 0x318. A sub-menu that no longer exists counts as empty.
  return (count << 8) | (item->flags & 0xFF);
}
