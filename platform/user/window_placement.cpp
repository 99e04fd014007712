// Showing, minimising, moving and sizing windows, and coordinate mapping.
#include <algorithm>

#include "user/focus.h"
#include "user/painting.h"
#include "user/top_level.h"
#include "user/window_frame.h"
#include "user/window_observer.h"
#include "user/window_system.h"
#include "win/rect.h"
#include "win/user.h"
#include "win/window_styles.h"

using plat::user::Window;
using plat::user::WindowSystem;
using plat::user::FindWindowOrFail;

namespace {

bool IsMirrored(HWND hwnd) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  return w && (w->exStyle & WS_EX_LAYOUTRTL);
}

// The part of the parent that a child covers must be painted again when the
// child moves away or disappears.
void InvalidateUnderChild(const Window& w) {
  if (w.parent && (w.style & WS_VISIBLE)) InvalidateRect(w.parent, &w.rect, TRUE);
}

// Expects a live handle and the minimized flag already set, since that flag picks the host's show
// mode.
void Show(HWND hwnd, bool activate) {
  Window* w = WindowSystem::Get().Find(hwnd);
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  w->style |= WS_VISIBLE;
  if (w->top) {
    plat::user::ShowHostWindow(*w, w->top->minimized ? plat::host::ShowMode::Minimized : plat::host::ShowMode::Normal);
  }
  if (!wasVisible) plat::user::NotifyWindowChange(hwnd, plat::user::WindowChange::Shown);
  // The listener may have run code that destroyed the window, so the record is looked up again.
  if (!(w = WindowSystem::Get().Find(hwnd))) return;
  plat::user::InvalidateTree(hwnd, nullptr, true, true);
  if (activate && w->top && !w->top->minimized) plat::user::Activate(hwnd, WA_ACTIVE, true);
}

void Hide(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  // Has to come before the visible bit is cleared, as InvalidateUnderChild skips hidden windows.
  InvalidateUnderChild(*w);
  w->style &= ~WS_VISIBLE;
  plat::user::NotifyWindowChange(hwnd, plat::user::WindowChange::Hidden);
  plat::user::LoseFocusWithin(hwnd);
  // The notice and the loss of focus can both run other code, so the window may be gone by now.
  if (!(w = ws.Find(hwnd))) return;
  if (w->top) {
    plat::user::ShowHostWindow(*w, plat::host::ShowMode::Hidden);
    if (ws.active == hwnd) plat::user::ActivateAfterLoss(hwnd, w->owner);
  }
}

// Changes only the record, keeping the flag and WS_MINIMIZE in step; the host learns of it when
// Show runs. Child windows have no such state and are left alone.
void SetMinimized(HWND hwnd, bool minimized) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w->top || w->top->minimized == minimized) return;
  w->top->minimized = minimized;
  if (minimized) {
    w->style |= WS_MINIMIZE;
  } else {
    w->style &= ~WS_MINIMIZE;
  }
}

}  // namespace

// Returns whether the window's own visible bit was set before, not whether the call worked: a
// hidden window that is shown gives FALSE, as does a bad handle. WM_SHOWWINDOW is sent only when
// visibility changes, and its handler may destroy the window, hence the lookups after it.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;
  if (command == SW_HIDE) {
    if (wasVisible) {
      SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (ws.Find(hwnd)) Hide(hwnd);
    }
    return wasVisible;
  }
  if (minimize) SetMinimized(hwnd, true);
  if (restore) SetMinimized(hwnd, false);
  if (!wasVisible) {
    SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!ws.Find(hwnd)) return wasVisible;
  }
  // A command can count as activating and still not activate: SW_SHOWMINIMIZED passes this test,
  // but minimize then turns the argument to Show false.
  const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
  Show(hwnd, activate && !minimize);
  if (minimize && ws.active == hwnd) plat::user::ActivateAfterLoss(hwnd, w->owner);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) { return plat::user::IsShownChain(hwnd); }

BOOL IsIconic(HWND hwnd) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  return w && w->top && w->top->minimized;
}

// The stored rectangle holds the client area only. With frame insets of 4, 24, 4, 4, a call for
// (100, 50) sized 300 by 200 stores left 104, top 74, right 396, bottom 246.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return FALSE;
  // The position and size are the whole window's; a frame the window system
  // draws takes its part of them.
  const RECT f = w->top ? w->top->frame : RECT{};
  const RECT old = w->rect;
  RECT rect = old;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&rect, x + f.left - old.left, y + f.top - old.top);
  if (!(flags & SWP_NOSIZE)) {
    rect.right = rect.left + std::max(cx - f.left - f.right, 0);
    rect.bottom = rect.top + std::max(cy - f.top - f.bottom, 0);
  }
  const bool moved = rect.left != old.left || rect.top != old.top;
  const bool sized = (rect.right - rect.left) != (old.right - old.left) || (rect.bottom - rect.top) != (old.bottom - old.top);

  if (!(flags & SWP_NOZORDER)) {
    // The front of the list is the top. The window is taken out first, then put behind
    // insertAfter: moving A behind B in A, B, C gives B, A, C. A handle not among the siblings
    // puts it in front.
    std::vector<HWND>& siblings = w->parent ? ws.Find(w->parent)->children : ws.topLevels;
    std::erase(siblings, hwnd);
    auto at = siblings.begin();
    if (insertAfter == HWND_BOTTOM) {
      at = siblings.end();
    } else if (insertAfter != HWND_TOP) {
      at = std::find(siblings.begin(), siblings.end(), insertAfter);
      at = at == siblings.end() ? siblings.begin() : at + 1;
    }
    siblings.insert(at, hwnd);
  }
  if (moved || sized) {
    // Runs while w->rect still holds the old place, which is the part being uncovered.
    if (!(flags & SWP_NOREDRAW)) InvalidateUnderChild(*w);
    // The whole window with its frame is measured, and the product is taken in 64 bits: 70000 by
    // 70000 is 4.9 billion. Past the limit the old rectangle stays.
    if (w->top && static_cast<std::int64_t>(rect.right - rect.left + f.left + f.right) *
                          (rect.bottom - rect.top + f.top + f.bottom) >
                      plat::Surface::kMaxPixels) {
      return FALSE;
    }
    w->rect = rect;
    if (w->top && sized) plat::user::DropSurface(*w);
    if (w->top && moved) plat::user::MoveHostWindow(*w);
    if (!(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
    // Carries the client origin, 104 and 74 in the example above, not x and y. From here on
    // handlers run, so w is no longer used and each later step looks the handle up.
    if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
    if (sized && ws.Find(hwnd)) {
      SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
    }
  }
  // A changed frame means changed styles: the window draws itself anew.
  if ((flags & SWP_FRAMECHANGED) && ws.Find(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
  if ((flags & SWP_SHOWWINDOW) && ws.Find(hwnd)) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if ((flags & SWP_HIDEWINDOW) && ws.Find(hwnd)) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  const Window* w = FindWindowOrFail(hwnd);
  if (!w || !rect) return FALSE;
  *rect = w->top ? plat::user::WindowRectOf(*w) : plat::user::ScreenRect(hwnd);
  return TRUE;
}

// The reverse of what SetWindowPos takes off: insets of 4, 24, 4, 4 turn {0, 0, 292, 172} into
// {-4, -24, 296, 176}, which is 300 by 200. Without a host the insets are taken as for one that
// draws frames.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD) {
  if (!rect) return FALSE;
  const plat::host::Host* host = plat::user::CurrentHost();
  const RECT f = plat::user::FrameInsets(style, !host || host->DrawsFrames());
  *rect = {rect->left - f.left, rect->top - f.top, rect->right + f.right, rect->bottom + f.bottom};
  return TRUE;
}

UINT GetDpiForWindow(HWND hwnd) {
  if (!FindWindowOrFail(hwnd)) return 0;
  const Window* root = WindowSystem::Get().Find(plat::user::RootOf(hwnd));
  // The scale is counted in quarters: 4 give 96, 6 give 144. Children take it from their root.
  return root->top ? static_cast<UINT>(24 * root->top->scale.Quarters()) : 96;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  const Window* w = FindWindowOrFail(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->Width(), w->Height()};
  return TRUE;
}

// In a right-to-left window, client x runs leftwards from the right edge.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!FindWindowOrFail(hwnd) || !point) return FALSE;
  const RECT s = plat::user::ScreenRect(hwnd);
  // With the window spanning 100 to 300 on screen, a mirrored client x of 10 becomes 290.
  // ScreenToClient uses the same subtraction, which undoes itself: 300 - 290 = 10.
  point->x = IsMirrored(hwnd) ? s.right - point->x : s.left + point->x;
  point->y += s.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!FindWindowOrFail(hwnd) || !point) return FALSE;
  const RECT s = plat::user::ScreenRect(hwnd);
  point->x = IsMirrored(hwnd) ? s.right - point->x : point->x - s.left;
  point->y -= s.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  if ((from && !FindWindowOrFail(from)) || (to && !FindWindowOrFail(to)) || (count && !points)) return 0;
  POINT probe{0, 0};
  if (from) ClientToScreen(from, &probe);
  if (to) ScreenToClient(to, &probe);
  for (UINT i = 0; i < count; ++i) {
    if (from) ClientToScreen(from, &points[i]);
    if (to) ScreenToClient(to, &points[i]);
  }
  // Two points across a change of direction are a rectangle: keep left < right.
  if (count == 2 && IsMirrored(from) != IsMirrored(to)) std::swap(points[0].x, points[1].x);
  // Zero is also a proper offset, so the cleared error code tells it from a bad handle.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(LOWORD(probe.x), LOWORD(probe.y));
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID data, UINT) {
  if (action != SPI_GETWORKAREA || !data) return FALSE;
  const plat::host::Host* host = plat::user::CurrentHost();
  if (!host) return FALSE;
  *static_cast<RECT*>(data) = host->WorkArea();
  return TRUE;
}
