// Pointer and keyboard input from the host, turned into window messages.
#include "user/input.h"

#include <cstdlib>

#include "user/focus.h"
#include "user/hit_testing.h"
#include "user/key_filter.h"
#include "user/painting.h"
#include "user/system_colors.h"
#include "user/top_level.h"
#include "user/window_frame.h"
#include "user/window_system.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"
#include "win/virtual_keys.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

UINT ButtonKey(host::MouseButton button) {
  switch (button) {
    case host::MouseButton::Right:
      return VK_RBUTTON;
    case host::MouseButton::Middle:
      return VK_MBUTTON;
    default:
      return VK_LBUTTON;
  }
}

UINT DownMessage(host::MouseButton button) {
  switch (button) {
    case host::MouseButton::Right:
      return WM_RBUTTONDOWN;
    case host::MouseButton::Middle:
      return WM_MBUTTONDOWN;
    default:
      return WM_LBUTTONDOWN;
  }
}

bool KeyDown(UINT vk) { return (WindowSystem::Get().keys[vk & 0xFF] & 0x80) != 0; }

void SetKey(UINT vk, bool down) {
  BYTE& state = WindowSystem::Get().keys[vk & 0xFF];
  if (down && !(state & 0x80)) state ^= 0x01;  // toggled on each new press
  state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

// Keys held when the focus went elsewhere are released there, out of the
// program's sight: the window system lets them go, or the next keys would
// come with a modifier no longer held (Alt of an Alt+Tab). The mouse
// buttons stay: their releases come back under the pointer's grab.
void ReleaseHeldKeys() {
  auto& keys = WindowSystem::Get().keys;
  for (UINT vk = 0; vk < keys.size(); ++vk) {
    if (vk != VK_LBUTTON && vk != VK_RBUTTON && vk != VK_MBUTTON) keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (KeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (KeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (KeyDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
  WindowSystem& ws = WindowSystem::Get();
  ws.input.push_back({hwnd, message, wParam, lParam, time, ws.mouse.screen});
}

// The window under the pointer changed: a window that asked to hear of the
// pointer leaving it hears of it now.
void NoteWindowUnderPointer(HWND over) {
  WindowSystem& ws = WindowSystem::Get();
  ws.mouse.over = over;
  if (ws.mouse.trackLeave && ws.mouse.trackLeave != over) {
    PostMessageW(ws.mouse.trackLeave, WM_MOUSELEAVE, 0, 0);
    ws.mouse.trackLeave = nullptr;
  }
}

// A second press of the same button on the same window of a CS_DBLCLKS class,
// soon enough and near enough, is a double click; a third press starts over.
UINT PressMessage(HWND target, UINT down, DWORD time, POINT screen) {
  WindowSystem& ws = WindowSystem::Get();
  MouseState::Press& last = ws.mouse.lastPress;
  const Window* w = ws.Find(target);
  const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool paired = w && (w->cls->style & CS_DBLCLKS) && last.window == target && last.message == down &&
                      time - last.time <= GetDoubleClickTime() && std::abs(screen.x - last.screen.x) <= cx &&
                      std::abs(screen.y - last.screen.y) <= cy;
  if (paired) {
    last = {};
    return down + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  }
  last = {target, down, time, screen};
  return down;
}

void Pointer(const host::Event& event) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND top = TopLevelOfHostWindow(event.window);
  const Window* t = ws.Find(top);
  if (!t) return;
  const POINT screen{t->rect.left + event.pt.x, t->rect.top + event.pt.y};
  ws.mouse.screen = screen;

  LRESULT hit = HTNOWHERE;
  const HWND over = HitTest(screen, &hit);
  NoteWindowUnderPointer(over);
  HWND target = ws.capture ? ws.capture : over;
  if (!target) return;
  if (ws.capture) hit = HTCLIENT;

  UINT message = WM_MOUSEMOVE;
  if (event.kind == host::EventKind::MouseDown) message = DownMessage(event.button);
  if (event.kind == host::EventKind::MouseUp) message = DownMessage(event.button) + 1;
  if (event.kind != host::EventKind::MouseMove) SetKey(ButtonKey(event.button), event.kind == host::EventKind::MouseDown);

  if (!ws.capture) {
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
  }
  if (event.kind == host::EventKind::MouseDown) {
    const HWND root = RootOf(target);
    if (ws.active != root) {
      const LRESULT how =
          SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
      if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT) Activate(root, WA_CLICKACTIVE, true);
      if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
    }
    if (!IsWindow(target)) return;
    message = PressMessage(target, message, event.time, screen);
  }
  // On the frame the window system draws, the non-client messages: the part
  // hit, and the point on the screen.
  if (hit > HTCLIENT) {
    Queue(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y),
          event.time);
    return;
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  Queue(target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y), event.time);
}

void PointerLeft(const host::Event& event) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND top = TopLevelOfHostWindow(event.window);
  if (ws.mouse.over && RootOf(ws.mouse.over) == top) NoteWindowUnderPointer(nullptr);
}

// Keys go to the focus; with no focus, to the active window as system keys.
// While Alt is held (and for F10), keys are system keys too.
void Key(const host::Event& event) {
  if (KeyConsumed(event)) return;
  WindowSystem& ws = WindowSystem::Get();
  const bool down = event.kind == host::EventKind::KeyDown;
  const bool wasDown = KeyDown(event.vk);
  SetKey(event.vk, down);
  const HWND target = ws.focus ? ws.focus : ws.active;
  if (!target) return;
  const bool alt = KeyDown(VK_MENU);
  const bool system = !ws.focus || alt || event.vk == VK_F10 || event.vk == VK_MENU;
  const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM lParam = 1;
  if (alt) lParam |= LPARAM{1} << 29;
  if (wasDown) lParam |= LPARAM{1} << 30;
  if (!down) lParam |= LPARAM{1} << 31;
  Queue(target, message, event.vk, static_cast<LPARAM>(static_cast<DWORD>(lParam)), event.time);
}

}  // namespace

void ProcessHostEvent(const host::Event& event) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND top = TopLevelOfHostWindow(event.window);
  switch (event.kind) {
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
      Pointer(event);
      break;
    case host::EventKind::MouseLeave:
      PointerLeft(event);
      break;
    case host::EventKind::KeyDown:
    case host::EventKind::KeyUp:
      Key(event);
      break;
    case host::EventKind::CloseRequested:
      if (top) PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case host::EventKind::FocusGained: {
      // A desktop that gives the focus to one of our popups (a menu) leaves
      // the window that opened it active: popups are never active.
      const Window* t = ws.Find(top);
      const HWND target = t && IsTransientPopup(*t) ? t->owner : top;
      if (target && IsWindowEnabled(target)) Activate(target, WA_ACTIVE, false);
      break;
    }
    case host::EventKind::FocusLost:
      ReleaseHeldKeys();
      if (top && ws.active == top) Activate(nullptr, WA_INACTIVE, false);
      break;
    case host::EventKind::Minimized:
      if (top && !IsIconic(top)) ShowWindow(top, SW_SHOWMINNOACTIVE);
      break;
    case host::EventKind::Restored:
      if (top && IsIconic(top)) ShowWindow(top, SW_RESTORE);
      break;
    case host::EventKind::Moved:
      if (Window* t = ws.Find(top)) OffsetRect(&t->rect, event.pt.x - t->rect.left, event.pt.y - t->rect.top);
      break;
    case host::EventKind::Exposed:
      if (const Window* t = ws.Find(top)) {
        const RECT whole = WindowRectOf(*t);
        MarkDirty(top, {0, 0, whole.right - whole.left, whole.bottom - whole.top});
      }
      break;
    case host::EventKind::SysColorChange:
      AnnounceColourChange();
      break;
    case host::EventKind::Quit:
      PostQuitMessage(0);
      break;
    case host::EventKind::FrameChanged:
      if (top) ReframeTopLevel(top, event.desktopFrame);
      break;
    case host::EventKind::ScaleChanged:
      if (top) RescaleTopLevel(top, event.scale);
      break;
    case host::EventKind::PopupDismissed:
      // As a click outside does: a menu's loop ends when its window loses the capture.
      if (top) SendMessageW(top, WM_CANCELMODE, 0, 0);
      break;
    case host::EventKind::WatchServed:
      break;
  }
}

}  // namespace plat::user
