#include "host/wayland/wayland_host.h"

#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "host/device_scale.h"
#include "host/event_queue.h"
#include "host/input_check_pacer.h"
#include "host/wayland/wayland_cursor.h"
#include "host/wayland/output_scale.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_seat.h"
#include "host/wayland/wayland_window.h"

namespace plat::host {
namespace {

using wayland::Display;

class WaylandHost final : public Host {
 public:
  WaylandHost(std::unique_ptr<Display> display, std::string appId, ScaleSources sources)
      : display_(std::move(display)),
        appId_(std::move(appId)),
        sources_(std::move(sources)),
        cursor_(display_->Compositor(), display_->Shm(), display_->Viewporter(), NewWindowCompositorScale().Whole()) {
    display_->OnOutputsChanged(
        [this] {
          for (const auto& [id, window] : windows_) window->UpdateScale();
        },
        [this](const wl_output* output) {
          for (const auto& [id, window] : windows_) window->ForgetOutput(output);
        });
    if (wayland::Owned<wl_seat> seat = display_->BindSeat()) {
      seat_ = std::make_unique<wayland::Seat>(
          std::move(seat), cursor_, watched_, [this](Event event) { Deliver(event); },
          [this](const wl_surface* surface) { return WindowOf(surface); },
          [this](WindowId window, double x, double y) {
            const wayland::Window* w = Find(window);
            return w ? w->ClientPoint(x, y) : POINT{};
          },
          [this](WindowId window) {
            const wayland::Window* w = Find(window);
            return w ? w->CursorScale() : 1;
          });
      // The seat says what devices it has in answer to the listener just added.
      display_->Roundtrip();
    }
  }

  ~WaylandHost() override {
    seat_.reset();
    // Popups before the windows they are placed against, which were made earlier.
    while (!windows_.empty()) windows_.erase(std::prev(windows_.end()));
    display_->Flush();
  }

  // The scale of the first window still open, which the others most likely
  // share; before there is one, the scale a window gets before it is on an output.
  ScaleFactor DeviceScale() const override {
    return windows_.empty() ? Choose(NewWindowCompositorScale()).factor : windows_.begin()->second->Scale();
  }

  // Where the compositor offers server-side decorations, each window asks for them.
  bool DrawsFrames() const override { return display_->Decorations() != nullptr; }

  WindowId CreateTopLevel(const WindowSpec& spec) override {
    if (spec.clientSize.cx <= 0 || spec.clientSize.cy <= 0) return 0;
    // A popup needs a window to be placed against; without one it would be
    // a window of its own somewhere else.
    wayland::Window* owner = spec.popup ? Find(spec.owner) : nullptr;
    if (spec.popup && !owner) return 0;
    const WindowId id = nextId_++;
    windows_[id] = std::make_unique<wayland::Window>(
        *display_, events_, id, spec, appId_, [this](wayland::CompositorScale c) { return Choose(c); }, owner);
    return id;
  }

  void DestroyTopLevel(WindowId window) override {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return;
    // A popup goes before the window it is placed against.
    for (const auto& [id, w] : windows_) {
      if (w->IsPopupOf(it->second.get())) w->OwnerGone();
    }
    windows_.erase(it);
  }

  void SetTitle(WindowId window, const std::wstring& title) override {
    if (wayland::Window* w = Find(window)) w->SetTitle(title);
  }

  // No protocol of this desktop's shell carries a window icon: the desktop
  // shows the one of the desktop file the app id names.
  void SetIcon(WindowId, const Surface&) override {}

  void SetFrame(WindowId window, const RECT& frame) override {
    if (wayland::Window* w = Find(window)) w->SetFrame(frame);
  }

  void Show(WindowId window, ShowMode mode) override {
    wayland::Window* w = Find(window);
    if (!w) return;
    if (mode == ShowMode::Hidden) {
      for (const auto& [id, popup] : windows_) {
        if (popup->IsPopupOf(w)) popup->Show(ShowMode::Hidden);
      }
    }
    w->Show(mode, seat_ ? wayland::PopupGrab{seat_->Get(), seat_->InputSerial()} : wayland::PopupGrab{});
  }

  // Windows cannot place themselves on Wayland; the compositor does. Where
  // the window system believes them places its popups.
  void Move(WindowId window, POINT position) override {
    if (wayland::Window* w = Find(window)) w->Move(position);
  }
  // Taking the focus needs a token from the program that has it; a window
  // that is shown gets the focus from the compositor anyway.
  void Activate(WindowId) override {}

  void Present(WindowId window, const Surface& pixels, const RECT& rect) override {
    if (wayland::Window* w = Find(window)) w->Present(pixels, rect);
  }

  // The compositor keeps pointer events coming to the window while a button
  // is held, which is what capture is used for.
  void CaptureMouse(WindowId) override {}

  void BeginMove(WindowId window) override {
    wayland::Window* w = Find(window);
    if (w && seat_ && seat_->HeldPressSerial()) w->BeginMove(seat_->Get(), seat_->HeldPressSerial());
  }

  void ShowWindowMenu(WindowId window, POINT pt) override {
    wayland::Window* w = Find(window);
    if (w && seat_ && seat_->HeldPressSerial()) w->ShowWindowMenu(seat_->Get(), seat_->HeldPressSerial(), pt);
  }

  void SetSystemCursor(SystemCursor cursor) override {
    if (cursor_.SetSystem(cursor) && seat_) seat_->RefreshCursor();
  }

  void SetImageCursor(const Surface& image, POINT hotSpot) override {
    if (cursor_.SetImage(image, hotSpot) && seat_) seat_->RefreshCursor();
  }

  // The first output's mode is in its own pixels, which a window drawn at
  // that output's scale takes one for one.
  SIZE ScreenSize() const override {
    const SIZE size = display_->ScreenSize();
    const std::vector<std::int32_t> scales = display_->OutputScales();
    const ScaleFactor scale =
        Choose(wayland::ScaleOfSurface({}, {scales.empty() ? 1 : scales.front()}, std::nullopt)).factor;
    return SIZE{static_cast<LONG>(scale.ToLogical(size.cx)), static_cast<LONG>(scale.ToLogical(size.cy))};
  }
  RECT WorkArea() const override {
    const SIZE size = ScreenSize();
    return RECT{0, 0, size.cx, size.cy};
  }

  bool NextEvent(Event& event, bool wait) override {
    if (events_.Pop(event)) return true;
    display_->DispatchPending();
    if (events_.Pop(event)) return true;
    if (!wait) {
      if (checks_.Due()) {
        display_->ReadEvents(watched_, false);
        checks_.Checked();
      } else {
        display_->Flush();
      }
      return events_.Pop(event);
    }
    for (;;) {
      // What a watched descriptor's callback did (a message posted) is seen
      // before the next wait, even where the display woke too but gave no
      // event.
      const WaitSet::Ready ready = display_->ReadEvents(watched_, true);
      checks_.Checked();
      if (events_.Pop(event)) return true;
      if (!ready.watched.empty()) {
        event = TimedEvent(EventKind::WatchServed, Now());
        return true;
      }
    }
  }

  void Watch(int fd, std::function<void()> ready, std::function<bool()> holdsOutput) override {
    watched_.Watch(fd, std::move(ready), std::move(holdsOutput));
  }
  void Unwatch(int fd) override { watched_.Unwatch(fd); }

  std::uint32_t Now() const override { return events_.Now(); }

 private:
  // The device scale for a window the compositor shows at `compositor`,
  // unless a setting of the user's decides.
  ScaleChoice Choose(wayland::CompositorScale compositor) const {
    ScaleSources sources = sources_;
    sources.outputScale = [compositor] { return std::optional<double>(compositor.Value()); };
    return ChooseDeviceScale(sources);
  }

  wayland::CompositorScale NewWindowCompositorScale() const {
    return wayland::ScaleOfSurface({}, display_->OutputScales(), std::nullopt);
  }

  wayland::Window* Find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  WindowId WindowOf(const wl_surface* surface) const {
    for (const auto& [id, window] : windows_) {
      if (window->Owns(surface)) return id;
    }
    return 0;
  }

  // Input for a window the program minimised means the user brought it back.
  void Deliver(const Event& event) {
    if (wayland::Window* w = Find(event.window); w && event.kind != EventKind::MouseLeave &&
                                                  event.kind != EventKind::FocusLost && w->TakeRestore()) {
      Event restored;
      restored.kind = EventKind::Restored;
      restored.window = event.window;
      events_.Push(restored);
    }
    events_.Push(event);
  }

  std::unique_ptr<Display> display_;
  std::string appId_;
  ScaleSources sources_;  // the user's settings, without the outputs
  EventQueue events_;
  wayland::Cursor cursor_;
  WaitSet watched_;
  InputCheckPacer checks_;
  std::unique_ptr<wayland::Seat> seat_;
  std::map<WindowId, std::unique_ptr<wayland::Window>> windows_;
  WindowId nextId_ = 1;
};

}  // namespace

std::unique_ptr<Host> CreateWaylandHost(std::string& error, std::string appId) {
  std::unique_ptr<Display> display = Display::Connect(error);
  if (!display) return nullptr;
  const ScaleSources sources = EnvironmentScaleSources();
  // Said once: a setting that is no scale is passed over at every choice after.
  DiscoverDeviceScale(sources);
  return std::make_unique<WaylandHost>(std::move(display), std::move(appId), sources);
}

}  // namespace plat::host
