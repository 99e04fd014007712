/*
 * Stores the given system colours in order, then announces the whole set once and asks for a
 * repaint.
 */
#include "user/system_colors.h"

#include <vector>

#include "gdi/window_system.h"
#include "user/window_system.h"
#include "win/user.h"

namespace plat::user {

void AnnounceColourChange() {
  // Walks a copy, since a window's handler may make or destroy top-level windows during the loop.
  for (HWND top : std::vector<HWND>(WindowSystem::Get().topLevels)) SendMessageW(top, WM_SYSCOLORCHANGE, 0, 0);
  InvalidateRect(nullptr, nullptr, TRUE);
}

}  // namespace plat::user

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!elements || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) {
    if (!plat::gdi::SetSysColorValue(elements[i], colors[i])) return FALSE;
  }
  plat::user::AnnounceColourChange();
  return TRUE;
}
