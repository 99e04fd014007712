// The desktop below the window system: top-level surfaces, input and a clock.
//
// The window system (platform/user) talks to the desktop only through this
// interface. One host per display server serves a real desktop; the
// headless host serves tests from a script of events with a clock the test
// controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/scale_factor.h"
#include "base/surface.h"
#include "win/types.h"

namespace plat::host {

// Names one top-level window of the host; 0 is no window.
using WindowId = std::uint32_t;

enum class ShowMode { Hidden, Normal, Minimized };

// Sizes and positions are logical (96-DPI) pixels throughout: a host whose
// windows have a device scale makes each top-level window that many times
// larger on the desktop, takes its pixels at that size and maps pointer
// positions back to logical ones.
struct WindowSpec {
  std::wstring title;
  POINT position{};  // top-left corner of the client area, screen coordinates
  SIZE clientSize{};
  bool minimizeBox = true;
  // The frame the window system draws around the client area, as the
  // thickness of each side (all zero where the desktop draws the frame): the
  // window's surface takes it in, and the client area lies inside it.
  RECT frame{};
  // A transient window such as a popup menu: no frame, no task-bar entry, and
  // showing it does not take the keyboard focus from the window that opened it.
  bool popup = false;
  // A popup that takes the pointer and keyboard while shown (a menu); a
  // popup without (a tip) lets them through to the windows below.
  bool grabsInput = false;
  // The window a popup belongs to and is placed against; 0 for none.
  WindowId owner = 0;
  // The device scale the window system draws the window at; a host that
  // shows it at another says so with ScaleChanged.
  ScaleFactor scale;
};

enum class MouseButton { Left, Right, Middle };

enum class EventKind {
  MouseMove,       // pt: pointer position in the window's client coordinates (negative on a frame
                   // the window system draws above or left of the client area)
  MouseDown,       // button and pt
  MouseUp,         // button and pt
  MouseLeave,      // the pointer left the window's client area
  KeyDown,         // vk, repeat
  KeyUp,           // vk
  CloseRequested,  // the desktop asks the window to close (close box, the window manager's Alt+F4)
  FocusGained,     // the window became the desktop's active window
  FocusLost,
  Minimized,
  Restored,
  Moved,           // pt: new top-left corner of the client area in screen coordinates
  Exposed,         // the desktop lost the shown pixels; everything must be presented again
  SysColorChange,  // the desktop's colours changed
  Quit,            // the host will deliver no more input (headless script ended, desktop session ends)
  WatchServed,     // a watched descriptor's callback ran while waiting: no input, but what it did
                   // (messages posted, windows changed) is for the window system to act on now
  FrameChanged,    // the desktop now draws the window's frame (`desktopFrame`) or leaves it to the window
                   // system: a compositor answered a window's request for server-side decorations
  ScaleChanged,    // the window's device scale is now `scale` (the desktop's setting changed, or the
                   // window went to a screen of another scale); the host has already resized it, and
                   // its pixels must all be drawn again at that scale
  PopupDismissed,  // the desktop took a popup down, as a click outside it does (it is hidden now)
};

struct Event {
  EventKind kind = EventKind::Quit;
  WindowId window = 0;
  POINT pt{};
  MouseButton button = MouseButton::Left;
  UINT vk = 0;          // Windows virtual-key code (VK_*)
  bool repeat = false;  // key held down: auto-repeat
  // A key as X11 and xkbcommon tell it, for listeners outside the window
  // system (a screen reader hears keys in these terms): the keysym it gives
  // now, its key code (the evdev code plus 8) and the modifiers in effect as
  // X's core state mask (Shift 1, Lock 2, Control 4, Mod1 8, Mod2 16, Mod4 64).
  // 0 where a host does not know them.
  std::uint32_t keysym = 0;
  std::uint32_t keycode = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t time = 0;  // the host clock (milliseconds) when the event happened
  ScaleFactor scale;       // ScaleChanged: the window's new device scale
  bool desktopFrame = true;  // FrameChanged: whether the desktop draws the window's frame
};

// An event of a kind that carries nothing but its time.
inline Event TimedEvent(EventKind kind, std::uint32_t time) {
  Event event;
  event.kind = kind;
  event.time = time;
  return event;
}

enum class SystemCursor { Arrow, Hand, IBeam, Wait, Cross, No };

class Host {
 public:
  virtual ~Host() = default;

  // The device scale a top-level window made now is drawn at. A window's
  // scale may change later; the host then says so with a ScaleChanged event.
  virtual ScaleFactor DeviceScale() const { return {}; }

  // Whether the desktop draws the frames (title bar, border) of top-level
  // windows. Where it does not, the window system draws them itself and the
  // host's surfaces take them in (WindowSpec::frame).
  virtual bool DrawsFrames() const { return true; }

  // A hidden top-level window; 0 when the desktop refuses it.
  virtual WindowId CreateTopLevel(const WindowSpec& spec) = 0;
  virtual void DestroyTopLevel(WindowId window) = 0;
  virtual void SetTitle(WindowId window, const std::wstring& title) = 0;
  // 32-bit image with alpha in the top byte of each pixel.
  virtual void SetIcon(WindowId window, const Surface& image) = 0;
  virtual void Show(WindowId window, ShowMode mode) = 0;
  // The window system now draws a frame of these thicknesses around the
  // client area (all zero: none); the surface grows or shrinks by it and the
  // client area keeps its size.
  virtual void SetFrame(WindowId, const RECT&) {}
  // Moves the client area's top-left corner to `position` (screen coordinates).
  virtual void Move(WindowId window, POINT position) = 0;
  // Raises the window and gives it the desktop's keyboard focus.
  virtual void Activate(WindowId window) = 0;

  // A surface for the window system to draw `window` in, the whole window at
  // `size` device pixels, zero-filled, from a host that can show pixels from
  // where they are drawn (memory shared with the display server): presenting
  // from it copies nothing. Nullopt where the host cannot; the window system
  // then keeps pixels of its own.
  virtual std::optional<Surface> CreateSurface(WindowId, SIZE) { return std::nullopt; }
  // The window system is about to draw into the surface CreateSurface gave
  // for `window`: a host whose display server may still be reading pixels
  // presented from it returns once the server has done.
  virtual void AwaitSurface(WindowId) {}

  // Shows `rect` (logical window coordinates, clipped to the surface) of
  // `pixels`, which is the whole window at device size: its client area, and
  // around it the frame the window system draws, if any.
  virtual void Present(WindowId window, const Surface& pixels, const RECT& rect) = 0;

  // While captured, pointer events keep coming to `window` when the pointer is
  // outside it; 0 releases.
  virtual void CaptureMouse(WindowId window) = 0;
  // The user pressed on the caption of a frame the window system draws: the
  // desktop moves the window with the pointer until the button is released.
  // Nothing happens when no button is held any more.
  virtual void BeginMove(WindowId) {}
  // The user asked for the window's menu at `pt` (client coordinates) of a
  // frame the window system draws: the desktop shows its menu for the window.
  virtual void ShowWindowMenu(WindowId, POINT) {}
  virtual void SetSystemCursor(SystemCursor cursor) = 0;
  virtual void SetImageCursor(const Surface& image, POINT hotSpot) = 0;

  // The size of the (primary) screen in pixels.
  virtual SIZE ScreenSize() const = 0;
  // The desktop area not taken by panels, in screen coordinates.
  virtual RECT WorkArea() const = 0;

  // Takes the next event. With `wait` false, returns false at once when there
  // is none; with `wait` true, blocks until there is one (a host that will
  // never have one returns a Quit event).
  virtual bool NextEvent(Event& event, bool wait) = 0;

  // Also watches `fd` while NextEvent waits: when it is readable, or
  // writable while `holdsOutput` (where given) says the service behind it
  // has output a full socket held back, NextEvent calls `ready` on the
  // program's thread and returns (a WatchServed event when it has no other),
  // so that the message loop sees what the callback posted or changed before
  // it waits again. A service that talks over a socket is so served by the
  // one message loop, with no thread and no timer. Watching a descriptor
  // again replaces its callback.
  virtual void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput) = 0;
  virtual void Unwatch(int fd) = 0;

  // Milliseconds on a monotonic clock, the same clock as Event::time.
  virtual std::uint32_t Now() const = 0;
};

}  // namespace plat::host
