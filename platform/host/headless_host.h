// A desktop for tests: windows are surfaces in memory, input comes from a
// script the test writes, and the clock moves only when the test or the
// script moves it.
//
// Events carry their time. Each pushed event is stamped no earlier than the
// event before it and than the clock, so the script never goes backwards;
// Pause puts a gap before the next event. Taking an event moves the clock to
// its time. When NextEvent(wait = true) finds the script empty, the clock runs
// to the end of the script, the idle callback may push more, and if it does
// not, NextEvent returns Quit, so a message loop under test always ends.
//
// The records show the desktop's state: what the window system asked for
// (title, icon, show mode, position, capture, cursor, presented pixels) and
// what the script's events did to it once they were taken (minimised,
// restored, moved, focus). Requests of the window system change the records
// at once and queue no event.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/surface.h"
#include "host/host.h"
#include "host/wait_set.h"

namespace plat::host {

class HeadlessHost final : public Host {
 public:
  struct Window {
    std::wstring title;
    POINT position{};
    SIZE clientSize{};  // logical
    ScaleFactor scale;
    bool minimizeBox = true;
    bool popup = false;
    bool grabsInput = false;
    WindowId owner = 0;
    RECT frame{};  // the frame the window system draws, logical
    ShowMode show = ShowMode::Hidden;
    std::optional<Surface> icon;
    Surface shown;                // what the desktop shows of the window (frame and client area), device pixels
    std::vector<RECT> presented;  // each presented rectangle, clipped, in order (device pixels)
    int movesBegun = 0;           // BeginMove calls
    // Where the host hands out surfaces: the memory of the last one handed
    // out for the window, and AwaitSurface calls.
    const std::uint32_t* handedOut = nullptr;
    int surfaceAwaits = 0;
    std::vector<POINT> windowMenus;  // ShowWindowMenu calls, client coordinates
  };
  struct ImageCursor {
    Surface image;
    POINT hotSpot{};
  };
  using Cursor = std::variant<SystemCursor, ImageCursor>;

  HeadlessHost() = default;

  ScaleFactor DeviceScale() const override { return scale_; }
  // For windows made from now on, as a desktop's factor is read at start-up.
  // Pointer positions in the script are then device pixels of the window.
  void SetDeviceScale(ScaleFactor scale) { scale_ = scale; }

  bool DrawsFrames() const override { return drawsFrames_; }
  // For windows made from now on: false leaves the frames to the window system.
  void SetDrawsFrames(bool draws) { drawsFrames_ = draws; }

  // Whether CreateSurface hands out surfaces, as a host sharing memory with
  // its display server does; by default it does not.
  void SetHandsOutSurfaces(bool hands) { handsOutSurfaces_ = hands; }
  std::optional<Surface> CreateSurface(WindowId window, SIZE size) override;
  void AwaitSurface(WindowId window) override;

  WindowId CreateTopLevel(const WindowSpec& spec) override;
  void DestroyTopLevel(WindowId window) override;
  void SetTitle(WindowId window, const std::wstring& title) override;
  void SetIcon(WindowId window, const Surface& image) override;
  void Show(WindowId window, ShowMode mode) override;
  // The shown pixels are made anew at the window's new size.
  void SetFrame(WindowId window, const RECT& frame) override;
  void Move(WindowId window, POINT position) override;
  void Activate(WindowId window) override;
  void Present(WindowId window, const Surface& pixels, const RECT& rect) override;
  void CaptureMouse(WindowId window) override;
  void BeginMove(WindowId window) override;
  void ShowWindowMenu(WindowId window, POINT pt) override;
  void SetSystemCursor(SystemCursor cursor) override;
  void SetImageCursor(const Surface& image, POINT hotSpot) override;
  SIZE ScreenSize() const override { return screen_; }
  RECT WorkArea() const override { return workArea_; }
  bool NextEvent(Event& event, bool wait) override;
  // Watched descriptors are served whenever an event is asked for: the script
  // never blocks, so neither does this desktop.
  void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput) override {
    watched_.Watch(fd, std::move(ready), std::move(holdsOutput));
  }
  void Unwatch(int fd) override { watched_.Unwatch(fd); }
  std::uint32_t Now() const override { return now_; }

  // The screen; setting its size makes the whole screen the work area.
  void SetScreenSize(SIZE size);
  void SetWorkArea(const RECT& area) { workArea_ = area; }

  // Live windows, oldest first.
  std::vector<WindowId> Windows() const;
  // Null for a window that does not exist (any more).
  const Window* Find(WindowId window) const;
  const Surface* Snapshot(WindowId window) const;
  bool WriteSnapshot(WindowId window, const std::string& path) const;
  WindowId Active() const { return active_; }
  WindowId Captured() const { return captured_; }
  const Cursor& CurrentCursor() const { return cursor_; }

  // The script. Mouse presses and releases first move the pointer to their
  // point, as a real pointer gets there before it clicks; moving the pointer
  // to another window first makes it leave the one it was over.
  void Push(Event event);
  void Pause(std::uint32_t ms) { scriptEnd_ = std::max(scriptEnd_, now_) + ms; }
  void PushMouseMove(WindowId window, POINT pt);
  void PushMousePress(WindowId window, POINT pt, MouseButton button = MouseButton::Left);
  void PushMouseRelease(WindowId window, POINT pt, MouseButton button = MouseButton::Left);
  void PushClick(WindowId window, POINT pt, MouseButton button = MouseButton::Left);
  // Two clicks, the second kDoubleClickGap after the first.
  void PushDoubleClick(WindowId window, POINT pt, MouseButton button = MouseButton::Left);
  void PushMouseLeave(WindowId window);
  void PushKeyDown(WindowId window, UINT vk, bool repeat = false);
  void PushKeyUp(WindowId window, UINT vk);
  void PushKeyPress(WindowId window, UINT vk);
  void PushWindowEvent(WindowId window, EventKind kind);  // close request, focus, minimise, restore, expose
  void PushMoved(WindowId window, POINT position);
  void PushFrameChanged(WindowId window, bool desktopFrame);
  void PushSysColorChange() { PushWindowEvent(0, EventKind::SysColorChange); }
  // The desktop's scale for `window` changes, as a real desktop's setting
  // does: once taken, the window is device-sized at `scale` and shows nothing
  // until the window system presents it again; the script's later pointer
  // positions are device pixels at that scale.
  void PushScaleChanged(WindowId window, ScaleFactor scale);

  static constexpr std::uint32_t kDoubleClickGap = 100;

  void Advance(std::uint32_t ms) { now_ += ms; }
  void SetIdle(std::function<void()> idle) { idle_ = std::move(idle); }

 private:
  Window* FindMutable(WindowId window);
  void PushPointer(EventKind kind, WindowId window, POINT pt, MouseButton button);
  void Apply(const Event& event);
  // Pointer positions of the script are device pixels of the window, its
  // frame's top-left corner at (0, 0), as the snapshot has them.
  void ToLogical(Event& event) const;

  std::map<WindowId, Window> windows_;
  WindowId nextId_ = 1;
  WindowId active_ = 0;
  WindowId captured_ = 0;
  Cursor cursor_ = SystemCursor::Arrow;
  ScaleFactor scale_;
  bool drawsFrames_ = true;
  bool handsOutSurfaces_ = false;
  SIZE screen_{1280, 800};
  RECT workArea_{0, 0, 1280, 800};

  std::deque<Event> script_;
  std::uint32_t now_ = 0;
  std::uint32_t scriptEnd_ = 0;  // time of the last pushed event or the end of a trailing pause
  WindowId pointerWindow_ = 0;   // where the script left the pointer
  POINT pointer_{};
  std::function<void()> idle_;
  WaitSet watched_;
};

}  // namespace plat::host
