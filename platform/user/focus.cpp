/*
 * Moves activation, keyboard focus and mouse capture between windows by changing three handles in
 * the shared WindowSystem and sending the messages that belong to each change. Activation and
 * focus drive each other: SetFocus first activates the root of its window, and Activate takes the
 * focus from the window it deactivates. Message handlers run inside these calls and may destroy
 * windows, so several handles are looked up again after a send.
 */
#include "user/focus.h"

#include "user/dialog.h"
#include "user/window_observer.h"
#include "user/window_system.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

void Activate(HWND top, WORD how, bool raiseOnDesktop) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND old = ws.active;
  if (old == top) return;
  if (old && ws.Find(old)) {
    // Cleared before the old window is told, so a handler that asks for the active window gets
    // null.
    ws.active = nullptr;
    NotifyWindowChange(old, WindowChange::Deactivated);
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    // The window still has the focus while it hears WM_ACTIVATE: a dialog
    // keeps the focused control then, to give it back when activated again.
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(top));
    if (ws.Find(old)) LoseFocusWithin(old);
  }
  // Handlers of the old window may have destroyed `top`; then none is active. Set before
  // WM_ACTIVATE goes out, so a handler that focuses a child finds its root already active.
  ws.active = top && ws.Find(top) ? top : nullptr;
  if (!ws.active) return;
  NotifyWindowChange(top, WindowChange::Activated);
  if (raiseOnDesktop && ws.host) {
    if (const Window* t = ws.Find(top); t->top && t->top->hostWindow) ws.host->Activate(t->top->hostWindow);
  }
  SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top)), reinterpret_cast<LPARAM>(old));
}

void ActivateAfterLoss(HWND gone, HWND owner) {
  WindowSystem& ws = WindowSystem::Get();
  if (ws.active != gone) return;
  auto usable = [&](HWND h) { return h != gone && IsWindowVisible(h) && !IsIconic(h) && IsWindowEnabled(h); };
  HWND next = owner && usable(owner) ? owner : nullptr;
  // From the back of the list: with A, B, C, where C is gone and B minimised, A is chosen.
  for (auto it = ws.topLevels.rbegin(); !next && it != ws.topLevels.rend(); ++it) {
    if (usable(*it)) next = *it;
  }
  Activate(next, WA_ACTIVE, true);
}

void LoseFocusWithin(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  if (ws.focus && IsSelfOrDescendant(hwnd, ws.focus)) SetFocus(nullptr);
}

}  // namespace plat::user

using plat::user::WindowSystem;

HWND SetFocus(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  if (hwnd && !ws.Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const HWND old = ws.focus;
  if (hwnd == old) return old;
  if (hwnd) {
    const HWND root = plat::user::RootOf(hwnd);
    if (ws.active != root) {
      plat::user::Activate(root, WA_ACTIVE, true);
      if (!ws.Find(hwnd)) return nullptr;
    }
  }
  // Read again because Activate may have moved the focus. Going from an edit in window A to one in
  // B, LoseFocusWithin has already sent A's edit its WM_KILLFOCUS, so this is normally null and
  // the message is not sent twice.
  const HWND before = ws.focus;
  if (before && ws.Find(before)) SendMessageW(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the new window; the focus is then null.
  ws.focus = hwnd && ws.Find(hwnd) ? hwnd : nullptr;
  if (before && ws.Find(before)) plat::user::NotifyWindowChange(before, plat::user::WindowChange::Unfocused);
  if (ws.focus) plat::user::NotifyWindowChange(ws.focus, plat::user::WindowChange::Focused);
  if (ws.focus) SendMessageW(ws.focus, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
  if (ws.focus) plat::user::TrackDefaultButton(before, ws.focus);
  return old;
}

HWND GetFocus() { return WindowSystem::Get().focus; }

HWND SetActiveWindow(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND old = ws.active;
  const HWND top = plat::user::RootOf(hwnd);
  if (!top) return nullptr;
  plat::user::Activate(top, WA_ACTIVE, true);
  return old;
}

HWND GetActiveWindow() { return WindowSystem::Get().active; }

HWND SetCapture(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  const plat::user::Window* w = ws.Find(hwnd);
  if (!w) return nullptr;
  const HWND old = ws.capture;
  ws.capture = hwnd;
  if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  if (ws.host) {
    const plat::user::Window* top = ws.Find(plat::user::RootOf(hwnd));
    if (top && top->top->hostWindow) ws.host->CaptureMouse(top->top->hostWindow);
  }
  return old;
}

BOOL ReleaseCapture() {
  WindowSystem& ws = WindowSystem::Get();
  const HWND old = ws.capture;
  // Cleared before WM_CAPTURECHANGED, so the handler already sees no capture.
  ws.capture = nullptr;
  if (ws.host) ws.host->CaptureMouse(0);
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return WindowSystem::Get().capture; }
