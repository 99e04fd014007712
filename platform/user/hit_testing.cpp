#include "user/hit_testing.h"

#include <algorithm>

#include "user/window_frame.h"
#include "user/window_system.h"
#include "win/rect.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

LRESULT AskHitTest(HWND hwnd, POINT screen) {
  return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

HWND Descend(HWND hwnd, POINT screen, LRESULT* code) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* w = ws.Find(hwnd);
  if (!w) return nullptr;
  // The screen pixel as a pixel of the client area, where the children's
  // rectangles are (mirrored in a right-to-left window).
  const RECT pixel = ScreenRectToClient(hwnd, {screen.x, screen.y, screen.x + 1, screen.y + 1});
  const POINT local{pixel.left, pixel.top};
  // By index into the list as it is now: a hit-test message may change it.
  for (std::size_t i = 0;; ++i) {
    w = ws.Find(hwnd);
    if (!w || i >= w->children.size()) break;
    const HWND child = w->children[i];
    const Window* c = ws.Find(child);
    if (!c || !(c->style & WS_VISIBLE) || !PtInRect(&c->rect, local)) continue;
    if (c->style & WS_DISABLED) break;
    const LRESULT hit = AskHitTest(child, screen);
    if (hit == HTTRANSPARENT) continue;
    *code = hit;
    return Descend(child, screen, code);
  }
  return hwnd;
}

// The newest top-level window besides the active one that `under` takes.
// With a desktop only the windows it shows can be under the pointer: the few
// it made a window for, not each hidden one (every button's tip).
template <typename Under>
HWND NewestUnder(const WindowSystem& ws, const Under& under) {
  if (!ws.host) {
    for (auto it = ws.topLevels.rbegin(); it != ws.topLevels.rend(); ++it) {
      if (*it != ws.active && under(*it)) return *it;
    }
    return nullptr;
  }
  HWND newest = nullptr;
  auto newestAt = ws.topLevels.begin();
  for (const auto& made : ws.hostWindows) {
    if (made.hwnd == ws.active || !under(made.hwnd)) continue;
    const auto at = std::find(ws.topLevels.begin(), ws.topLevels.end(), made.hwnd);
    if (!newest || at > newestAt) {
      newest = made.hwnd;
      newestAt = at;
    }
  }
  return newest;
}

}  // namespace

HWND HitTest(POINT screen, LRESULT* code) {
  WindowSystem& ws = WindowSystem::Get();
  *code = HTNOWHERE;
  const auto under = [&](HWND top, bool topmost) {
    const Window* t = ws.Find(top);
    if (!t || ((t->exStyle & WS_EX_TOPMOST) != 0) != topmost || !(t->style & WS_VISIBLE) || t->top->minimized) {
      return false;
    }
    const RECT whole = WindowRectOf(*t);
    return PtInRect(&whole, screen) != FALSE;
  };
  // Top-level windows: topmost ones (popup menus) lie above the others; in
  // each layer the active window first, then the rest in reverse order of
  // creation.
  for (const bool topmost : {true, false}) {
    HWND top = ws.active && under(ws.active, topmost) ? ws.active : nullptr;
    if (!top) top = NewestUnder(ws, [&](HWND candidate) { return under(candidate, topmost); });
    if (!top) continue;
    if (ws.Find(top)->style & WS_DISABLED) return nullptr;
    *code = AskHitTest(top, screen);
    // Children lie in the client area; the frame around it is the window's own.
    const Window* t = ws.Find(top);
    if (!t || !PtInRect(&t->rect, screen)) return top;
    return Descend(top, screen, code);
  }
  return nullptr;
}

}  // namespace plat::user

using plat::user::Window;
using plat::user::WindowSystem;

HWND WindowFromPoint(POINT point) {
  LRESULT code;
  return plat::user::HitTest(point, &code);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  WindowSystem& ws = WindowSystem::Get();
  const Window* p = ws.Find(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->Width(), p->Height()};
  if (!PtInRect(&client, point)) return nullptr;
  POINT screen = point;
  ClientToScreen(parent, &screen);
  for (HWND child : p->children) {
    const Window* c = ws.Find(child);
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    const RECT r = plat::user::ScreenRect(child);
    if (PtInRect(&r, screen)) return child;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }
