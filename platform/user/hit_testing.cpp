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
  const std::vector<HWND> children = w->children;
  for (HWND child : children) {
    const Window* c = ws.Find(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT r = ScreenRect(child);
    if (!PtInRect(&r, screen)) continue;
    if (c->style & WS_DISABLED) break;
    const LRESULT hit = AskHitTest(child, screen);
    if (hit == HTTRANSPARENT) continue;
    *code = hit;
    return Descend(child, screen, code);
  }
  return hwnd;
}

}  // namespace

HWND HitTest(POINT screen, LRESULT* code) {
  WindowSystem& ws = WindowSystem::Get();
  *code = HTNOWHERE;
  // Top-level windows: topmost ones (popup menus) lie above the others, then
  // the active one; the rest in reverse order of creation.
  std::vector<HWND> order(ws.topLevels.rbegin(), ws.topLevels.rend());
  if (ws.active) {
    std::erase(order, ws.active);
    order.insert(order.begin(), ws.active);
  }
  std::stable_partition(order.begin(), order.end(), [&](HWND top) {
    const Window* t = ws.Find(top);
    return t && (t->exStyle & WS_EX_TOPMOST);
  });
  for (HWND top : order) {
    const Window* t = ws.Find(top);
    if (!t || !(t->style & WS_VISIBLE) || t->top->minimized) continue;
    const RECT whole = WindowRectOf(*t);
    if (!PtInRect(&whole, screen)) continue;
    if (t->style & WS_DISABLED) return nullptr;
    *code = AskHitTest(top, screen);
    // Children lie in the client area; the frame around it is the window's own.
    if (!PtInRect(&t->rect, screen)) return top;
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
