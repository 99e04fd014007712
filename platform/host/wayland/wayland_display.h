// The connection to the compositor and the globals the host binds.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/wait_set.h"
#include "host/wayland/wayland_objects.h"
#include "viewporter-client-protocol.h"
#include "win/types.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace plat::host::wayland {

class Display {
 public:
  // Connects to the compositor WAYLAND_DISPLAY names and binds what a window
  // needs. Null with `error` set to a one-line reason when that is missing.
  static std::unique_ptr<Display> Connect(std::string& error);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  wl_compositor* Compositor() const { return compositor_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  xdg_wm_base* Shell() const { return shell_.get(); }
  // Null when the compositor draws no frames around windows.
  zxdg_decoration_manager_v1* Decorations() const { return decorations_.get(); }
  // Null when the compositor cannot size a surface apart from its buffer.
  wp_viewporter* Viewporter() const { return viewporter_.get(); }
  // The seat, bound now so that its listener hears what devices it has;
  // null on a compositor without input devices.
  Owned<wl_seat> BindSeat();
  SIZE OutputSize() const { return outputSize_; }
  // The output's whole-number scale; 1 when the compositor does not say or
  // its surfaces cannot take a buffer of that scale.
  std::int32_t OutputScale() const {
    return wl_compositor_get_version(compositor_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION ? outputScale_
                                                                                                      : 1;
  }

  // Sends what is queued. A connection that is gone ends the program.
  void Flush();
  // Runs the handlers of the events already read.
  void DispatchPending();
  // Reads what the compositor sent and runs its handlers. With `wait`, blocks
  // until the compositor or a descriptor of `watched` has something (their
  // callbacks run); without, takes only what is there now. Says what woke it.
  WaitSet::Wake ReadEvents(WaitSet& watched, bool wait);
  // Blocks until the compositor has answered every request sent so far.
  void Roundtrip();

 private:
  Display() = default;
  [[noreturn]] void Lost() const;

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
  static void Format(void* data, wl_shm*, std::uint32_t format);
  static void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
  static void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                         std::int32_t refresh);
  static void OutputScaleChanged(void* data, wl_output*, std::int32_t factor);

  Owned<wl_display> display_;
  Owned<wl_registry> registry_;
  Owned<wl_compositor> compositor_;
  Owned<wl_shm> shm_;
  Owned<xdg_wm_base> shell_;
  Owned<zxdg_decoration_manager_v1> decorations_;
  Owned<wp_viewporter> viewporter_;
  std::uint32_t seatName_ = 0, seatVersion_ = 0;
  Owned<wl_output> output_;
  bool xrgb_ = false;
  SIZE outputSize_{};
  std::int32_t outputScale_ = 1;
};

}  // namespace plat::host::wayland
