// Menus: building them and showing one as a popup that the user chooses from.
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

// TrackPopupMenuEx flags. The menu's top-left corner is put at the point
// (left- and top-aligned); other alignments are not offered.
#define TPM_LEFTBUTTON 0x0000
#define TPM_LEFTALIGN 0x0000
#define TPM_TOPALIGN 0x0000
#define TPM_RIGHTBUTTON 0x0002  // the right mouse button chooses items too
#define TPM_NONOTIFY 0x0080     // send the owner nothing
#define TPM_RETURNCMD 0x0100    // return the chosen id instead of posting WM_COMMAND

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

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
// Shows the menu at (x, y) in screen coordinates, moved inside the work area
// when it would reach past it, and runs the menu's modal loop until an item
// is chosen or the menu is dismissed (Escape, a click outside it, the
// application losing activation). Other windows keep painting meanwhile.
// Sub-menu items are shown but do not open. Exclusion rectangles are not
// offered: `params` must be null.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);

#endif  // RC_INVOKED
