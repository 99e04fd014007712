// The connection to the compositor and the globals the host binds.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/wait_set.h"
#include "host/wayland/wayland_objects.h"
#include "fractional-scale-v1-client-protocol.h"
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
  // Whether surfaces take buffers of a scale other than 1.
  bool CanScaleBuffers() const {
    return wl_compositor_get_version(compositor_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
  }
  // Null when the compositor gives surfaces no fractional scale of their own.
  wp_fractional_scale_manager_v1* FractionalScales() const { return fractionalScales_.get(); }

  // The screen the first output makes, in its own pixels; 0 x 0 before any.
  SIZE ScreenSize() const;
  // The whole-number scale of `output`, nullopt for one not bound here;
  // always 1 when surfaces cannot take a buffer of another scale.
  std::optional<std::int32_t> ScaleOf(const wl_output* output) const;
  // The whole-number scales of every output, first output first.
  std::vector<std::int32_t> OutputScales() const;
  // Called when an output came, went or says it changed, once the change is
  // complete; and, before it goes, with the output that goes.
  void OnOutputsChanged(std::function<void()> changed, std::function<void(const wl_output*)> gone) {
    outputsChanged_ = std::move(changed);
    outputGone_ = std::move(gone);
  }

  // Sends what is queued, as much as the socket takes. A connection that is
  // gone ends the program.
  void Flush();
  // Runs the handlers of the events already read.
  void DispatchPending();
  // Reads what the compositor sent and runs its handlers. With `wait`, blocks
  // until the compositor or a descriptor of `watched` has something (their
  // callbacks run); without, takes only what is there now. Says what woke it
  // and which watched descriptors were served.
  WaitSet::Ready ReadEvents(WaitSet& watched, bool wait);
  // Blocks until the compositor has answered every request sent so far.
  void Roundtrip();

 private:
  Display() = default;
  [[noreturn]] void Lost() const;

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name);
  static void Format(void* data, wl_shm*, std::uint32_t format);
  static void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
  struct Output {
    std::uint32_t name = 0;
    Owned<wl_output> output;
    SIZE mode{};
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    std::int32_t scale = 1;
  };
  void AddOutput(std::uint32_t name, std::uint32_t version);
  Output* OutputOf(const wl_output* output);
  void OutputDone();
  static void OutputGeometry(void* data, wl_output* output, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, const char*, const char*, std::int32_t transform);
  static void OutputMode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                         std::int32_t height, std::int32_t refresh);
  static void OutputScaleChanged(void* data, wl_output* output, std::int32_t factor);

  Owned<wl_display> display_;
  Owned<wl_registry> registry_;
  Owned<wl_compositor> compositor_;
  Owned<wl_shm> shm_;
  Owned<xdg_wm_base> shell_;
  Owned<zxdg_decoration_manager_v1> decorations_;
  Owned<wp_viewporter> viewporter_;
  Owned<wp_fractional_scale_manager_v1> fractionalScales_;
  std::uint32_t seatName_ = 0, seatVersion_ = 0;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::function<void()> outputsChanged_;
  std::function<void(const wl_output*)> outputGone_;
  bool xrgb_ = false;
  bool unsent_ = false;  // the last flush left requests queued on a full socket
};

}  // namespace plat::host::wayland
