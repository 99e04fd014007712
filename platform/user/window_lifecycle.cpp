// Creating and destroying windows.
#include <algorithm>

#include "user/focus.h"
#include "user/hooks.h"
#include "user/painting.h"
#include "user/top_level.h"
#include "user/window_classes.h"
#include "user/window_observer.h"
#include "user/window_system.h"
#include "win/rect.h"
#include "win/user.h"
#include "win/window_styles.h"

namespace plat::user {

namespace {

// A default size for top-level windows created with CW_USEDEFAULT.
constexpr SIZE kDefaultSize{320, 240};

// Removes every trace of a window that is going away from the shared state,
// so that nothing refers to it once its record is freed.
void Unlink(Window& w) {
  WindowSystem& ws = WindowSystem::Get();
  const HWND hwnd = w.handle;
  // A child is listed by its parent and a top-level window in topLevels; erasing from both covers
  // either kind, as erasing an absent handle does nothing.
  if (Window* parent = ws.Find(w.parent)) std::erase(parent->children, hwnd);
  std::erase(ws.topLevels, hwnd);
  // Messages still queued for the window are dropped, so none is delivered to a handle that no
  // longer has a record.
  std::erase_if(ws.posted, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(ws.input, [&](const MSG& m) { return m.hwnd == hwnd; });
  if (ws.capture == hwnd) ws.capture = nullptr;
  if (ws.mouse.over == hwnd) ws.mouse.over = nullptr;
  if (ws.mouse.trackLeave == hwnd) ws.mouse.trackLeave = nullptr;
  if (ws.mouse.lastPress.window == hwnd) ws.mouse.lastPress = {};
  if (ws.focus == hwnd) ws.focus = nullptr;
  ForgetPaintDCs(hwnd);
  if (w.top) DestroyHostWindow(w);
}

}  // namespace

}  // namespace plat::user

using plat::user::Window;
using plat::user::WindowSystem;

// Builds the record, enters it in the window table and the z-order, and only then calls the hook
// and the window procedure, so that both can already use the handle. The hook, WM_NCCREATE and
// WM_CREATE can each refuse the window, which is then destroyed and null returned.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowSystem& ws = WindowSystem::Get();
  const plat::user::WindowClass* cls = plat::user::FindClass(className);
  if (!cls) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  // A child must have a parent; for other windows it is optional, but one that is given must
  // exist.
  if ((parent && !ws.Find(parent)) || (child && !parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (!child) {
    // The default is decided by x for the position and by width for the size: CW_USEDEFAULT as
    // width gives 320 by 240 whatever the height says.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = plat::user::kDefaultSize.cx, height = plat::user::kDefaultSize.cy;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto record = std::make_unique<Window>();
  record->cls = cls;
  // The window starts hidden even if WS_VISIBLE was asked for; ShowWindow at the end shows it,
  // once creation has succeeded.
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->instance = instance;
  record->proc = cls->proc;
  record->rect = {x, y, x + width, y + height};
  record->extraBytes.assign(static_cast<std::size_t>(cls->windowExtra), 0);
  if (child) {
    record->parent = parent;
    // For a child the menu argument carries the control id.
    record->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // The owner is a top-level window even when a control was passed as parent.
    record->owner = plat::user::RootOf(parent);
    // Done before the record enters the table, so on failure there is nothing to unlink.
    if (!plat::user::MakeTopLevel(*record)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  const HWND hwnd = plat::ToHandle<HWND>(ws.windows.Insert(std::move(record)));
  if (!hwnd) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Window* w = ws.Find(hwnd);
  w->handle = hwnd;
  // New windows go to the bottom of their siblings: the first one created
  // stays on top, as a dialog's first control is.
  if (child) {
    ws.Find(parent)->children.push_back(hwnd);
  } else {
    ws.topLevels.push_back(hwnd);
  }

  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  if (plat::user::RunHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                           reinterpret_cast<LPARAM>(&cbt)) != 0) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The two messages refuse differently: WM_NCCREATE with 0, WM_CREATE with -1. WM_CREATE is not
  // sent once WM_NCCREATE has refused.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may destroy the window and still report success.
  if (!IsWindow(hwnd)) return nullptr;
  plat::user::NotifyWindowChange(hwnd, plat::user::WindowChange::Created);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  WindowSystem& ws = WindowSystem::Get();
  Window* w = ws.Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A handler that calls DestroyWindow again during the teardown gets TRUE at once, and the
  // messages are not sent twice. The flag is therefore set before anything below can run a
  // handler.
  if (w->destroying) return TRUE;
  w->destroying = true;

  // Owned windows (tooltips, menus, owned dialogs) go first.
  std::vector<HWND> owned;
  // The handles are collected first because each DestroyWindow erases from topLevels, which would
  // upset a loop over it.
  for (HWND top : ws.topLevels) {
    if (const Window* t = ws.Find(top); t && t->owner == hwnd) owned.push_back(top);
  }
  for (HWND o : owned) DestroyWindow(o);

  if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
  plat::user::LoseFocusWithin(hwnd);

  // The window hears WM_DESTROY while its children still exist, and WM_NCDESTROY after they are
  // gone. Each message may run code that removes the window, hence the repeated lookups.
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  if ((w = ws.Find(hwnd))) {
    // A copy, since every child erases itself from the parent's list in Unlink.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) DestroyWindow(c);
  }
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

  if (ws.Find(hwnd)) plat::user::NotifyWindowChange(hwnd, plat::user::WindowChange::Destroyed);
  if ((w = ws.Find(hwnd))) {
    // Both values are taken now because Remove takes the record out of the table. Activation moves
    // on last, when the window is no longer among those that can be found.
    const bool wasActive = ws.active == hwnd;
    const HWND owner = w->owner;
    plat::user::Unlink(*w);
    ws.windows.Remove(plat::FromHandle(hwnd));
    if (wasActive) plat::user::ActivateAfterLoss(hwnd, owner);
  }
  return TRUE;
}

// Holds from the insertion in CreateWindowExW until the removal in DestroyWindow, so it is still
// true while WM_DESTROY and WM_NCDESTROY are handled.
BOOL IsWindow(HWND hwnd) { return WindowSystem::Get().Find(hwnd) != nullptr; }
