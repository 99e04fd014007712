/*
 * Connects to the Wayland compositor, binds the globals it announces and pumps its events for the
 * rest of the host. Connect makes two bounded round trips: in the first, Global binds objects and
 * attaches their listeners; in the second, those listeners fill in the pixel format and the
 * outputs' details. Later changes to outputs arrive through the same listeners and reach the host
 * through the two OnOutputsChanged callbacks. ReadEvents is the regular pump, flushing requests
 * before it sleeps and dispatching after it wakes. Once connected, a broken connection ends the
 * program through Lost, whereas Connect reports failure to its caller.
 */
#include "host/wayland/wayland_display.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "host/desktop_lost.h"
#include "host/wayland/output_scale.h"
#include "host/wayland/wayland_log.h"

namespace plat::host::wayland {
namespace {

// Binds at the lower of the two versions, since asking for more than the compositor offers is a
// protocol error: offered 6 and wanted 4 gives 4, offered 3 gives 3.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// How long a compositor that took the connection may take to answer at
// start: a healthy one answers in milliseconds, a stopped or hung one never.
constexpr std::chrono::seconds kAnswerBound{5};

// Given means the sync was answered, Closed that the connection failed, None that the deadline
// passed or poll itself failed.
enum class Answer { Given, Closed, None };

// A round trip that gives up at `deadline`.
Answer RoundtripBy(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  // Lives on this stack frame while the callback holds a pointer to it, so every way out of the
  // loop must reach the wl_callback_destroy below.
  struct Sync {
    wl_callback* callback;
    bool done = false;
  } sync{wl_display_sync(display)};
  static constexpr wl_callback_listener kDone{[](void* data, wl_callback*, std::uint32_t) {
    static_cast<Sync*>(data)->done = true;
  }};
  wl_callback_add_listener(sync.callback, &kDone, &sync);
  Answer answer = Answer::Given;
  while (!sync.done) {
    // Nonzero means events are already queued, and these must be dispatched before a read can be
    // prepared. One of them may be the awaited answer, hence the return to the loop's test.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) >= 0) continue;
      answer = Answer::Closed;
      break;
    }
    const bool unsent = wl_display_flush(display) < 0;
    // EAGAIN only means the socket is full, and the poll below then also waits for room to write.
    // Any other error counts as a closed connection.
    if (unsent && errno != EAGAIN) {
      wl_display_cancel_read(display);
      answer = Answer::Closed;
      break;
    }
    // Rounded up, so that 0.3 ms left still polls for 1 ms instead of counting as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{wl_display_get_fd(display), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0};
    // Past the deadline poll is skipped and 0 stands for a timeout; a negative count passed to
    // poll would wait without end.
    const int ready = left.count() > 0 ? poll(&fd, 1, static_cast<int>(left.count())) : 0;
    if (ready == 0 || (ready < 0 && errno != EINTR)) {
      wl_display_cancel_read(display);
      answer = Answer::None;
      break;
    }
    // Reached with nothing to read after a signal (revents is still 0) or when only room to write
    // appeared. The prepared read is given up and the next turn flushes again. A hang-up or error
    // goes on to the read, which reports it.
    if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) {
      wl_display_cancel_read(display);
      continue;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      answer = Answer::Closed;
      break;
    }
  }
  wl_callback_destroy(sync.callback);
  return answer;
}

}  // namespace

// The object stays at one heap address from here on, because the listeners keep a raw pointer to
// it. On each failure the unique_ptr drops whatever was bound so far.
std::unique_ptr<Display> Display::Connect(std::string& error) {
  KeepLibraryMessages();
  auto display = std::unique_ptr<Display>(new Display);
  display->display_.reset(wl_display_connect(nullptr));
  if (!display->display_) {
    // The library falls back to wayland-0 when the variable is unset, so the message names the
    // same default.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    error = std::string("cannot connect to the Wayland display ") + (name ? name : "wayland-0") + LastLibraryMessage();
    return nullptr;
  }
  static constexpr wl_registry_listener kRegistry{&Display::Global, &Display::GlobalRemove};
  display->registry_.reset(wl_display_get_registry(display->display_.get()));
  wl_registry_add_listener(display->registry_.get(), &kRegistry, display.get());
  // The first answer lists the globals; the second, what the bound ones say
  // about themselves (pixel formats, the outputs' modes and scales).
  const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
  Answer answer = RoundtripBy(display->display_.get(), deadline);
  // Both round trips share one deadline: if the first takes 4 s, the second has 1 s left.
  if (answer == Answer::Given) answer = RoundtripBy(display->display_.get(), deadline);
  if (answer == Answer::None) {
    error = "the Wayland compositor does not answer";
    return nullptr;
  }
  if (answer == Answer::Closed) {
    error = "the Wayland compositor closed the connection at once" + LastLibraryMessage();
    return nullptr;
  }
  // Checked only after both round trips, as xrgb_ is set by an event that follows the binding of
  // wl_shm.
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

// Members go in reverse order of declaration, so display_, declared first, is disconnected after
// the objects made from it. A seat handed out by BindSeat belongs to the caller and has to go
// before this object.
Display::~Display() = default;

// Runs once per announced global, also for those that appear later. Of each kind but outputs the
// first is kept and further ones are ignored.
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
    // Only noted here: BindSeat binds it later, so that the caller can attach a listener before
    // the seat's first events are dispatched.
    self->seatName_ = name;
    self->seatVersion_ = version;
  } else if (which == wp_fractional_scale_manager_v1_interface.name && !self->fractionalScales_) {
    self->fractionalScales_.reset(Bind<wp_fractional_scale_manager_v1>(
        registry, name, &wp_fractional_scale_manager_v1_interface, version, 1));
  } else if (which == wl_output_interface.name) {
    self->AddOutput(name, version);
  }
}

void Display::AddOutput(std::uint32_t name, std::uint32_t version) {
  // The library keeps the pointer to the table, hence static. The two empty handlers take the name
  // and description events of version 4, for which a null entry would abort the program.
  static constexpr wl_output_listener kOutput{
      &Display::OutputGeometry,
      &Display::OutputMode,
      [](void* data, wl_output*) { static_cast<Display*>(data)->OutputDone(); },
      &Display::OutputScaleChanged,
      [](void*, wl_output*, const char*) {},
      [](void*, wl_output*, const char*) {}};
  auto output = std::make_unique<Output>();
  output->name = name;
  output->output.reset(Bind<wl_output>(registry_.get(), name, &wl_output_interface, version, 4));
  wl_output_add_listener(output->output.get(), &kOutput, this);
  outputs_.push_back(std::move(output));
  // An output of version 1 sends no `done`: what it says takes effect at once.
}

void Display::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Display*>(data);
  const auto it = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                               [name](const std::unique_ptr<Output>& o) { return o->name == name; });
  if (it == self->outputs_.end()) return;
  // Told before the erase, while the pointer is still valid; outputsChanged_ follows it, when the
  // list no longer holds the output.
  if (self->outputGone_) self->outputGone_((*it)->output.get());
  self->outputs_.erase(it);
  if (self->outputsChanged_) self->outputsChanged_();
}

// The listeners carry the Display as their data, so each output event finds its record by the
// proxy. Null when none matches.
Display::Output* Display::OutputOf(const wl_output* output) {
  for (const auto& o : outputs_) {
    if (o->output.get() == output) return o.get();
  }
  return nullptr;
}

void Display::OutputDone() {
  // Empty until OnOutputsChanged is called, so the outputs' first reports during Connect notify
  // nobody.
  if (outputsChanged_) outputsChanged_();
}

SIZE Display::ScreenSize() const {
  return outputs_.empty() ? SIZE{} : ScreenSizeOf(outputs_.front()->mode, outputs_.front()->transform);
}

std::optional<std::int32_t> Display::ScaleOf(const wl_output* output) const {
  for (const auto& o : outputs_) {
    if (o->output.get() == output) return CanScaleBuffers() ? o->scale : 1;
  }
  return std::nullopt;
}

std::vector<std::int32_t> Display::OutputScales() const {
  std::vector<std::int32_t> scales;
  // In the order of outputs_, so the first entry belongs to the output that ScreenSize measures.
  for (const auto& o : outputs_) scales.push_back(CanScaleBuffers() ? o->scale : 1);
  return scales;
}

Owned<wl_seat> Display::BindSeat() {
  if (!seatName_) return nullptr;
  return Owned<wl_seat>(Bind<wl_seat>(registry_.get(), seatName_, &wl_seat_interface, seatVersion_, 5));
}

void Display::Format(void* data, wl_shm*, std::uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888) static_cast<Display*>(data)->xrgb_ = true;
}

void Display::OutputGeometry(void* data, wl_output* output, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                             std::int32_t, const char*, const char*, std::int32_t transform) {
  if (Output* o = static_cast<Display*>(data)->OutputOf(output)) o->transform = transform;
}

void Display::OutputMode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                         std::int32_t height, std::int32_t) {
  Output* o = static_cast<Display*>(data)->OutputOf(output);
  // An output may list several modes; only the one flagged current counts.
  if (o && (flags & WL_OUTPUT_MODE_CURRENT)) o->mode = SIZE{width, height};
}

void Display::OutputScaleChanged(void* data, wl_output* output, std::int32_t factor) {
  auto* self = static_cast<Display*>(data);
  Output* o = self->OutputOf(output);
  if (!o) return;
  o->scale = std::max<std::int32_t>(factor, 1);
  if (wl_output_get_version(output) < WL_OUTPUT_DONE_SINCE_VERSION) self->OutputDone();
}

// EPROTO marks a protocol error raised by the compositor, as opposed to a connection that merely
// broke.
void Display::Lost() const {
  const int code = wl_display_get_error(display_.get());
  ExitDesktopLost(code == EPROTO ? "the Wayland compositor refused a request" + LastLibraryMessage() :
                                   "lost the connection to the Wayland compositor");
}

void Display::Flush() {
  // A full socket (EAGAIN) drains as the compositor reads; the wait then
  // watches for room to send the rest.
  unsent_ = wl_display_flush(display_.get()) < 0;
  if (unsent_ && errno != EAGAIN) Lost();
}

void Display::DispatchPending() {
  if (wl_display_dispatch_pending(display_.get()) < 0) Lost();
}

WaitSet::Ready Display::ReadEvents(WaitSet& watched, bool wait) {
  wl_display* display = display_.get();
  // Events another read queued must be handled before this thread may read.
  for (;;) {
    while (wl_display_prepare_read(display) != 0) DispatchPending();
    // Sent before sleeping: the wait could otherwise be for the answer to a request still sitting
    // in the queue.
    Flush();
    // Nothing else runs while the read is prepared: a watched descriptor's
    // callback may run a nested loop that reads the display itself.
    const WaitSet::Ready ready = watched.Poll(wl_display_get_fd(display), wait ? -1 : 0, unsent_);
    if (ready.wake == WaitSet::Wake::Display) {
      if (wl_display_read_events(display) < 0) Lost();
    } else {
      // Each prepared read must end in a read or a cancel, here before any callback runs.
      wl_display_cancel_read(display);
    }
    watched.Serve(ready);
    DispatchPending();
    // Room to send what was held back: sent at the top, then the wait goes on.
    if (ready.wake != WaitSet::Wake::DisplayWritable) return ready;
    // Without wait, one more flush and an empty result; with it, the loop goes on, since room to
    // write gives the caller nothing to handle.
    if (!wait) {
      Flush();
      return {};
    }
  }
}

// Unlike RoundtripBy it has no deadline, and handlers of other events may run before it returns.
void Display::Roundtrip() {
  if (wl_display_roundtrip(display_.get()) < 0) Lost();
}

}  // namespace plat::host::wayland
