// Menus: building them and reading them back.
#pragma once

#ifndef RC_INVOKED

#include "win/types.h"

// AppendMenu and GetMenuState item flags.
#define MF_STRING 0x00000000
#define MF_ENABLED 0x00000000
#define MF_UNCHECKED 0x00000000
#define MF_BYCOMMAND 0x00000000
#define MF_GRAYED 0x00000001   // cannot be chosen, drawn in COLOR_GRAYTEXT
#define MF_DISABLED 0x00000002  // cannot be chosen, drawn as usual
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010     // the id is the HMENU of a sub-menu
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, with it, every sub-menu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_STRING (with MF_GRAYED, MF_DISABLED, MF_CHECKED), MF_POPUP (id is the
// sub-menu, which the menu then owns) or MF_SEPARATOR.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
int GetMenuItemCount(HMENU menu);
// -1 for a sub-menu item or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_* flags; for a sub-menu item, its item count in the high
// byte with MF_POPUP. -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

#endif  // RC_INVOKED
