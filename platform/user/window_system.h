// The state of the window system: windows, classes, the message queue, focus,
// capture, menus and the host below. One instance per process, reached
// through Get().
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "base/handle_table.h"
#include "gdi/window_system.h"
#include "host/host.h"
#include "user/menu.h"
#include "user/window.h"
#include "win/types.h"

namespace plat::user {

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

struct MouseState {
  POINT screen{};           // last pointer position
  HWND over = nullptr;      // window under the pointer, as hit testing found it
  HWND trackLeave = nullptr;  // window that asked for WM_MOUSELEAVE
  HCURSOR cursor = nullptr;
  // The press that a next press may pair with into a double click.
  struct Press {
    HWND window = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT screen{};
  } lastPress;
};

class WindowSystem {
 public:
  // Inline, as it is reached hundreds of times a click.
  static WindowSystem& Get() {
    static WindowSystem state;
    return state;
  }
  WindowSystem();
  ~WindowSystem();

  Window* Find(HWND hwnd) const { return windows.Find(FromHandle(hwnd)); }

  HandleTable<Window> windows{0x57};
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<HWND> topLevels;  // creation order
  // The top-level windows the host has made a window for, in the order made:
  // few beside the many hidden ones (each button's tip).
  struct HostWindow {
    host::WindowId id;
    HWND hwnd;
  };
  std::vector<HostWindow> hostWindows;
  std::deque<MSG> posted;
  std::deque<MSG> input;  // messages made from host events, not yet retrieved
  bool quitPending = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::unique_ptr<host::Host> host;
  // Some top-level window was marked dirty since the last present.
  bool unpresented = false;
  std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
  MouseState mouse;
  MSG current{};  // the message last retrieved: GetMessageTime, GetMessagePos
  // DCs handed out for windows and not yet released, with the part of the
  // top-level surface each may have drawn on.
  struct WindowDC {
    HDC hdc;
    HWND hwnd;
    RECT bounds;
  };
  std::vector<WindowDC> windowDCs;
  std::vector<Hook> hooks;  // newest first
  std::uintptr_t nextHook = 1;
  std::unique_ptr<gdi::WindowDcSource> dcSource;
  HandleTable<Menu> menus{0x6D};
  HWND menuWindow = nullptr;  // the popup menu being tracked
};

// The desktop below the window system. Attaching sets the screen metrics
// from it; detaching destroys every window first.
void AttachHost(std::unique_ptr<host::Host> host);
std::unique_ptr<host::Host> DetachHost();
host::Host* CurrentHost();

// Destroys every remaining window, then the host: the orderly end of a run.
void Shutdown();

// The window's record; null, with ERROR_INVALID_WINDOW_HANDLE as the last
// error, for a handle that names no window.
Window* FindWindowOrFail(HWND hwnd);

// Tree helpers shared by the window system's files.
HWND RootOf(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
bool IsShownChain(HWND hwnd);    // the window and all its ancestors are visible
bool IsEnabledChain(HWND hwnd);  // the window and all its ancestors are enabled
// Offset of the window's client origin inside its top-level window's surface,
// which holds the top-level window's frame too.
POINT OriginInRoot(HWND hwnd);
// The window's client rectangle in screen coordinates.
RECT ScreenRect(HWND hwnd);
// A rectangle of the window's client area in screen coordinates and back; in a
// right-to-left window, client x runs leftwards from the right edge.
RECT ClientRectToScreen(HWND hwnd, const RECT& rect);
RECT ScreenRectToClient(HWND hwnd, const RECT& rect);

}  // namespace plat::user
