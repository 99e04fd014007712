/*
 * Holds the one record of window state, ties it to a host, and answers questions about the window
 * tree. The tree helpers climb from a window through its parent handles, looking each one up
 * again, until a handle has no record. A child's rectangle is kept relative to its parent, so
 * screen positions are built by adding up that climb.
 */
#include "user/window_system.h"

#include "user/painting.h"
#include "user/window_frame.h"
#include "win/rect.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

// Hooking into the drawing layer here makes its state outlive this one.
WindowSystem::WindowSystem() : dcSource(MakeWindowDcSource()) {}

WindowSystem::~WindowSystem() = default;

void AttachHost(std::unique_ptr<host::Host> host) {
  DetachHost();
  if (host) gdi::SetScreenSize(host->ScreenSize());
  WindowSystem::Get().host = std::move(host);
}

std::unique_ptr<host::Host> DetachHost() {
  WindowSystem& ws = WindowSystem::Get();
  while (!ws.topLevels.empty()) DestroyWindow(ws.topLevels.back());
  // Cleared after the windows are destroyed, so that nothing posted on their way out reaches a
  // later host's run.
  ws.posted.clear();
  ws.input.clear();
  ws.quitPending = false;
  ws.mouse = {};
  ws.keys = {};
  return std::move(ws.host);
}

host::Host* CurrentHost() { return WindowSystem::Get().host.get(); }

void Shutdown() { DetachHost().reset(); }

Window* FindWindowOrFail(HWND hwnd) {
  Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

HWND RootOf(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  while (w && w->parent) w = ws.Find(w->parent);
  return w ? w->handle : nullptr;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  for (Window* w = ws.Find(hwnd); w; w = ws.Find(w->parent)) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

bool IsShownChain(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w) return false;
  for (; w; w = ws.Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

bool IsEnabledChain(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w) return false;
  for (; w; w = ws.Find(w->parent)) {
    if (w->style & WS_DISABLED) return false;
  }
  return true;
}

// Recurses with ClientRectToScreen, one level up each turn, until a top-level window, whose
// rectangle is already in screen coordinates.
RECT ScreenRect(HWND hwnd) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  if (!w) return {};
  return w->parent ? ClientRectToScreen(w->parent, w->rect) : w->rect;
}

RECT ClientRectToScreen(HWND hwnd, const RECT& rect) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  const RECT s = ScreenRect(hwnd);
  if (w && (w->exStyle & WS_EX_LAYOUTRTL)) {
    // Mirroring swaps the edges to keep left below right: in a window from 100 to 300, client 10
    // to 60 becomes 240 to 290.
    return {s.right - rect.right, s.top + rect.top, s.right - rect.left, s.top + rect.bottom};
  }
  return {s.left + rect.left, s.top + rect.top, s.left + rect.right, s.top + rect.bottom};
}

RECT ScreenRectToClient(HWND hwnd, const RECT& rect) {
  const Window* w = WindowSystem::Get().Find(hwnd);
  const RECT s = ScreenRect(hwnd);
  if (w && (w->exStyle & WS_EX_LAYOUTRTL)) {
    return {s.right - rect.right, rect.top - s.top, s.right - rect.left, rect.bottom - s.top};
  }
  return {rect.left - s.left, rect.top - s.top, rect.right - s.left, rect.bottom - s.top};
}

// Both rectangles are in screen coordinates and the root's takes in its frame, so the root's own
// answer is the width of its left and top frame.
POINT OriginInRoot(HWND hwnd) {
  const Window* rootWindow = WindowSystem::Get().Find(RootOf(hwnd));
  if (!rootWindow) return {};
  const RECT root = WindowRectOf(*rootWindow);
  const RECT self = ScreenRect(hwnd);
  return {self.left - root.left, self.top - root.top};
}

}  // namespace plat::user
