#include "host/wayland/wayland_display.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "host/desktop_lost.h"

namespace plat::host::wayland {
namespace {

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<Display> Display::Connect(std::string& error) {
  auto display = std::unique_ptr<Display>(new Display);
  display->display_.reset(wl_display_connect(nullptr));
  if (!display->display_) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    error = std::string("cannot connect to the Wayland display ") + (name ? name : "wayland-0");
    return nullptr;
  }
  static constexpr wl_registry_listener kRegistry{&Display::Global, &Display::GlobalRemove};
  display->registry_.reset(wl_display_get_registry(display->display_.get()));
  wl_registry_add_listener(display->registry_.get(), &kRegistry, display.get());
  // The first answer lists the globals; the second, what the bound ones say
  // about themselves (pixel formats, the output's mode).
  if (wl_display_roundtrip(display->display_.get()) < 0 || wl_display_roundtrip(display->display_.get()) < 0) {
    error = "the Wayland compositor closed the connection at once";
    return nullptr;
  }
  if (!display->compositor_ || !display->shm_) {
    error = "the Wayland compositor offers no shared-memory surfaces";
  } else if (!display->shell_) {
    error = "the Wayland compositor offers no desktop windows (xdg-shell)";
  } else if (!display->xrgb_) {
    error = "the Wayland compositor offers no 32-bit pixel format";
  } else {
    return display;
  }
  return nullptr;
}

Display::~Display() = default;

void Display::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
  auto* self = static_cast<Display*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name && !self->compositor_) {
    self->compositor_.reset(Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4));
  } else if (which == wl_shm_interface.name && !self->shm_) {
    self->shm_.reset(Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
    static constexpr wl_shm_listener kShm{&Display::Format};
    wl_shm_add_listener(self->shm_.get(), &kShm, self);
  } else if (which == xdg_wm_base_interface.name && !self->shell_) {
    self->shell_.reset(Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2));
    static constexpr xdg_wm_base_listener kShell{&Display::Ping};
    xdg_wm_base_add_listener(self->shell_.get(), &kShell, self);
  } else if (which == zxdg_decoration_manager_v1_interface.name && !self->decorations_) {
    self->decorations_.reset(
        Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1));
  } else if (which == wp_viewporter_interface.name && !self->viewporter_) {
    self->viewporter_.reset(Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1));
  } else if (which == wl_seat_interface.name && !self->seatName_) {
    self->seatName_ = name;
    self->seatVersion_ = version;
  } else if (which == wl_output_interface.name && !self->output_) {
    self->output_.reset(Bind<wl_output>(registry, name, &wl_output_interface, version, 2));
    static constexpr wl_output_listener kOutput{
        [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
           const char*, std::int32_t) {},
        &Display::OutputMode, [](void*, wl_output*) {}, &Display::OutputScaleChanged, nullptr, nullptr};
    wl_output_add_listener(self->output_.get(), &kOutput, self);
  }
}

Owned<wl_seat> Display::BindSeat() {
  if (!seatName_) return nullptr;
  return Owned<wl_seat>(Bind<wl_seat>(registry_.get(), seatName_, &wl_seat_interface, seatVersion_, 5));
}

void Display::Format(void* data, wl_shm*, std::uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888) static_cast<Display*>(data)->xrgb_ = true;
}

void Display::OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                         std::int32_t) {
  if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Display*>(data)->outputSize_ = SIZE{width, height};
}

void Display::OutputScaleChanged(void* data, wl_output*, std::int32_t factor) {
  static_cast<Display*>(data)->outputScale_ = std::max<std::int32_t>(factor, 1);
}

void Display::Lost() const {
  const int code = wl_display_get_error(display_.get());
  ExitDesktopLost(code == EPROTO ? "the Wayland compositor refused a request" :
                                   "lost the connection to the Wayland compositor");
}

void Display::Flush() {
  // A full socket (EAGAIN) drains as the compositor reads; the next flush sends the rest.
  if (wl_display_flush(display_.get()) < 0 && errno != EAGAIN) Lost();
}

void Display::DispatchPending() {
  if (wl_display_dispatch_pending(display_.get()) < 0) Lost();
}

WaitSet::Wake Display::ReadEvents(WaitSet& watched, bool wait) {
  wl_display* display = display_.get();
  // Events another read queued must be handled before this thread may read.
  while (wl_display_prepare_read(display) != 0) DispatchPending();
  Flush();
  // Nothing else runs while the read is prepared: a watched descriptor's
  // callback may run a nested loop that reads the display itself.
  const WaitSet::Ready ready = watched.Poll(wl_display_get_fd(display), wait ? -1 : 0);
  if (ready.wake == WaitSet::Wake::Display) {
    if (wl_display_read_events(display) < 0) Lost();
  } else {
    wl_display_cancel_read(display);
  }
  watched.Serve(ready);
  DispatchPending();
  return ready.wake;
}

void Display::Roundtrip() {
  if (wl_display_roundtrip(display_.get()) < 0) Lost();
}

}  // namespace plat::host::wayland
