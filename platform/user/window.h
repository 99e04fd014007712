// The window system's records of window classes and windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/region.h"
#include "base/surface.h"
#include "host/host.h"
#include "win/types.h"

namespace plat::user {

// A window's update region widens to its bounding box past this many pieces.
inline constexpr std::size_t kUpdatePieces = 32;

// The part of a window still to be painted. The windows that have some are
// counted, so that the search for the next window to paint, made before
// every wait for input, ends at once when none has any.
class UpdateRegion {
 public:
  UpdateRegion() = default;
  UpdateRegion(const UpdateRegion&) = delete;
  UpdateRegion& operator=(const UpdateRegion&) = delete;
  ~UpdateRegion() { Clear(); }

  bool Empty() const { return area_.Empty(); }
  const Region& Area() const { return area_; }
  void Add(const RECT& rect) { Change([&] { area_.Add(rect); }); }
  void Subtract(const RECT& rect) { Change([&] { area_.Subtract(rect); }); }
  void Clear() { Change([this] { area_.Clear(); }); }

  // How many windows have something to paint.
  static std::size_t WindowsWithUpdates() { return nonEmpty_; }

 private:
  template <class F>
  void Change(F&& change) {
    const bool had = !area_.Empty();
    change();
    if (had != !area_.Empty()) had ? --nonEmpty_ : ++nonEmpty_;
  }

  Region area_{kUpdatePieces};
  static inline std::size_t nonEmpty_ = 0;
};

struct WindowClass {
  std::wstring name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool builtIn = false;
};

// State that a built-in window procedure keeps for one of its windows.
class ControlState {
 public:
  virtual ~ControlState() = default;
};

// What a top-level window has beyond a child: its pixels, its frame and its
// place on the desktop.
struct TopLevel {
  // The host's device scale when the window was made or first shown, or the
  // one the host changed it to since; the surface holds the whole window at
  // that many device pixels per logical one.
  ScaleFactor scale;
  // The thickness of each side of the frame the window system draws around
  // the client area; all zero where the desktop draws the frame.
  RECT frame{};
  bool frameDirty = false;  // the frame is drawn again at the next present
  LRESULT pushedBox = 0;    // the caption button held down (HTCLOSE, HTMINBUTTON), or 0
  std::shared_ptr<Surface> surface;
  host::WindowId hostWindow = 0;
  SIZE hostSize{};  // the client size the host window was made at
  RECT dirty{};  // window coordinates (the frame's top-left corner is 0, 0), shown at the next present
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  bool minimized = false;
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* cls = nullptr;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  std::wstring text;
  // The client area: in the parent's client coordinates for a child, in
  // screen coordinates for a top-level window. Only a top-level window may
  // have a non-client area around it (TopLevel::frame).
  RECT rect{};
  std::vector<std::uint8_t> extraBytes;
  UpdateRegion update;
  bool eraseNeeded = false;
  bool destroying = false;
  std::unique_ptr<ControlState> control;
  std::unique_ptr<TopLevel> top;  // null for child windows

  bool IsChild() const { return (style & 0x40000000) != 0; }  // WS_CHILD
  LONG Width() const { return rect.right - rect.left; }
  LONG Height() const { return rect.bottom - rect.top; }
};

}  // namespace plat::user
