// TrackPopupMenuEx: a popup menu and its modal loop on the calling thread.
//
// The menu window holds the capture, so every mouse message comes to the
// loop with the pointer's screen position; keys go to the loop whichever
// window they were meant for. The loop takes input for itself and dispatches
// everything else (paints above all), so the program's windows stay drawn
// while the menu is open.
#include "user/menu.h"
#include "user/window_system.h"
#include "win/menus.h"
#include "win/user.h"
#include "win/virtual_keys.h"

namespace plat::user {

namespace {

constexpr UINT kKnownFlags = TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD;

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
         message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
}

class MenuLoop {
 public:
  MenuLoop(HWND window, HMENU menu, HWND owner, UINT flags)
      : window_(window), menu_(menu), owner_(owner), flags_(flags), active_(GetActiveWindow()) {}

  // The chosen item's id, or 0 when the menu was dismissed.
  UINT Run() {
    while (!done_ && StillOpen()) {
      MSG msg;
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Only now has everything the desktop reported been taken in: focus
        // passing from one of the program's windows to another (to the
        // menu's own, say) is no loss of activation.
        if (GetActiveWindow() != active_) break;
        WaitMessage();
        continue;
      }
      if (msg.message == WM_QUIT) {
        // The quit is for the loop outside the menu.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (IsMouseMessage(msg.message)) {
        Mouse(msg);
      } else if (IsKeyMessage(msg.message)) {
        Key(msg);
      } else {
        DispatchMessageW(&msg);
      }
    }
    return chosen_;
  }

 private:
  // The menu closes when its window, its menu or its owner goes away and when
  // another window takes the capture (activation is judged in Run).
  bool StillOpen() const {
    return IsWindow(window_) && IsMenu(menu_) && IsWindow(owner_) && GetCapture() == window_;
  }

  void Choose(int item) {
    if (const UINT id = ChoosableItemId(window_, item)) {
      chosen_ = id;
      done_ = true;
    }
  }

  bool ButtonChooses(UINT release) const {
    return release == WM_LBUTTONUP || (release == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON));
  }

  void Mouse(const MSG& msg) {
    POINT client = msg.pt;
    ScreenToClient(window_, &client);
    RECT inside;
    GetClientRect(window_, &inside);
    const bool over = PtInRect(&inside, client) != FALSE;
    const int item = over ? MenuItemAt(window_, client) : -1;
    if (IsPress(msg.message)) {
      // A press outside dismisses the menu and goes no further.
      if (!over) {
        done_ = true;
        return;
      }
      pressedInside_ = true;
    }
    SetHotMenuItem(window_, ChoosableItemId(window_, item) ? item : -1);
    // Only a release that ends a press inside the menu chooses, so the
    // release of the click that opened the menu chooses nothing.
    if (ButtonChooses(msg.message) && pressedInside_) Choose(item);
  }

  void Key(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    switch (msg.wParam) {
      case VK_ESCAPE:
        done_ = true;
        break;
      case VK_DOWN:
      case VK_UP: {
        const int next = NextChoosableItem(window_, HotMenuItem(window_), msg.wParam == VK_DOWN ? 1 : -1);
        if (next >= 0) SetHotMenuItem(window_, next);
        break;
      }
      case VK_RETURN:
        Choose(HotMenuItem(window_));
        break;
      default:
        break;
    }
  }

  HWND window_;
  HMENU menu_;
  HWND owner_;
  UINT flags_;
  HWND active_;
  bool pressedInside_ = false;
  bool done_ = false;
  UINT chosen_ = 0;
};

}  // namespace

}  // namespace plat::user

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  plat::user::WindowSystem& ws = plat::user::WindowSystem::Get();
  if ((flags & ~plat::user::kKnownFlags) || params) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (ws.menuWindow) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  const HWND window = plat::user::CreateMenuWindow(menu, {x, y}, owner);
  if (!window) return FALSE;
  ws.menuWindow = window;
  SetCapture(window);
  const UINT chosen = plat::user::MenuLoop(window, menu, owner, flags).Run();
  ws.menuWindow = nullptr;
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) DestroyWindow(window);

  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, LOWORD(chosen), 0);
  return TRUE;
}
