#include "host/x11/x11_connection.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/bigreq.h>
#include <xcb/render.h>
#include <xcb/shm.h>
// xcb's XKB header names a field `explicit`, a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/desktop_lost.h"
#include "host/device_scale.h"

namespace plat::host::x11 {
namespace {

// libxcb writes the reason a server gives for turning a client away on
// stderr itself, without a newline; the program says it in its own line.
class SetupReason {
 public:
  SetupReason() {
    std::fflush(stderr);
    buffer_ = memfd_create("x11-setup", MFD_CLOEXEC);
    saved_ = buffer_ < 0 ? -1 : dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(buffer_, STDERR_FILENO) < 0) Restore();
  }
  ~SetupReason() { Restore(); }
  SetupReason(const SetupReason&) = delete;
  SetupReason& operator=(const SetupReason&) = delete;

  std::string Take() {
    std::string text;
    if (buffer_ < 0) return text;
    char chunk[256];
    for (off_t at = 0;;) {
      const ssize_t got = pread(buffer_, chunk, sizeof chunk, at);
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
      at += got;
    }
    Restore();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    return text;
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
    if (buffer_ >= 0) close(buffer_);
    saved_ = buffer_ = -1;
  }

  int saved_ = -1;
  int buffer_ = -1;
};

std::string ConnectionError(int code) {
  switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "an extension it needs is missing";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_PARSE_ERR: return "the display name cannot be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
    default: return "no X server answers there, or it closed the connection";
  }
}

int CountBits(std::uint32_t mask) { return __builtin_popcount(mask); }

}  // namespace

std::unique_ptr<Connection> Connection::Open(std::string& error) {
  auto self = std::unique_ptr<Connection>(new Connection);
  int screenNumber = 0;
  std::string reason;
  // xcb writes with writev: a write to a server that went away would end the
  // program by SIGPIPE, without its line. Ignored, the write fails and xcb
  // reports the connection closed. Programs started through ShellExecute get
  // the default back.
  std::signal(SIGPIPE, SIG_IGN);
  {
    SetupReason capture;
    self->connection_ = ConnectionPtr(xcb_connect(nullptr, &screenNumber), Disconnect{});
    reason = capture.Take();
  }
  if (const int code = xcb_connection_has_error(self->connection_.get())) {
    error = !reason.empty() && code == XCB_CONN_ERROR ? "the display refused the connection (" + reason + ")"
                                                      : "cannot connect to the display (" + ConnectionError(code) + ")";
    return nullptr;
  }
  if (!reason.empty()) std::fprintf(stderr, "%s\n", reason.c_str());
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(self->connection_.get()));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    error = "cannot connect to the display (it has no such screen)";
    return nullptr;
  }
  self->screen_ = screens.data;
  self->screenNumber_ = screenNumber;
  if (!self->ChooseVisual(error)) return nullptr;
  // The extensions the host uses, asked with the atoms: all answered in
  // one round trip instead of one each.
  for (xcb_extension_t* extension : {&xcb_shm_id, &xcb_xkb_id, &xcb_render_id, &xcb_big_requests_id}) {
    xcb_prefetch_extension_data(self->connection_.get(), extension);
  }
  self->InternAtoms();
  // Asked now, answered by the time a frame without shared memory needs it.
  xcb_prefetch_maximum_request_length(self->connection_.get());
  self->ProbeExtensions();
  // A server that accepted the client and went away fails the round trips above.
  if (xcb_connection_has_error(self->connection_.get())) {
    error = "lost the connection to the display";
    return nullptr;
  }
  return self;
}

bool Connection::ChooseVisual(std::string& error) {
  const xcb_setup_t* setup = xcb_get_setup(connection_.get());
  // The root's visual when it is true colour, else the deepest true-colour one.
  const xcb_visualtype_t* chosen = nullptr;
  std::uint8_t chosenDepth = 0;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t* v = visuals.data;
      const int bits = CountBits(v->red_mask) + CountBits(v->green_mask) + CountBits(v->blue_mask);
      if (v->_class != XCB_VISUAL_CLASS_TRUE_COLOR || bits < 15 || depths.data->depth < 15) continue;
      const bool root = v->visual_id == screen_->root_visual;
      // A 24-bit visual is preferred over a 32-bit one, which compositors blend.
      if (!chosen || root || (chosen->visual_id != screen_->root_visual && depths.data->depth == 24)) {
        chosen = v;
        chosenDepth = depths.data->depth;
      }
    }
  }
  if (!chosen) {
    error = "the display's colour depth is not supported (true colour of 15 bits per pixel or more is needed)";
    return false;
  }
  visual_ = chosen->visual_id;
  format_.depth = chosenDepth;
  format_.red = chosen->red_mask;
  format_.green = chosen->green_mask;
  format_.blue = chosen->blue_mask;
  format_.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
    if (formats.data->depth == chosenDepth) {
      format_.bitsPerPixel = formats.data->bits_per_pixel;
      format_.scanlinePad = formats.data->scanline_pad;
    }
  }
  if (format_.bitsPerPixel < 16) {
    error = "the display's colour depth is not supported (no image format for its true-colour visual)";
    return false;
  }
  if (visual_ == screen_->root_visual) {
    colormap_ = screen_->default_colormap;
  } else {
    colormap_ = xcb_generate_id(connection_.get());
    xcb_create_colormap(connection_.get(), XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root, visual_);
  }
  return true;
}

void Connection::InternAtoms() {
  static constexpr std::string_view kNames[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "_NET_WM_PING", "_NET_WM_NAME", "UTF8_STRING",
      "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
      "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "WM_STATE"};
  static_assert(sizeof(Atoms) == std::size(kNames) * sizeof(xcb_atom_t));
  // All asked before any answer is waited for: one round trip.
  xcb_intern_atom_cookie_t cookies[std::size(kNames)];
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    cookies[i] = xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(kNames[i].size()), kNames[i].data());
  }
  xcb_atom_t* atoms = &atoms_.wmProtocols;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_.get(), cookies[i], nullptr));
    atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
}

void Connection::ProbeExtensions() {
  // Forced off, frames go through PutImage as on a remote display.
  if (const char* shm = std::getenv("SPINORA_X11_SHM"); shm && std::strcmp(shm, "0") == 0) return;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_.get(), &xcb_shm_id);
  if (!extension || !extension->present) return;
  const Reply<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(connection_.get(), xcb_shm_query_version(connection_.get()), nullptr));
  if (!version) return;
  shmMinor_ = version->major_version > 1 ? 2u : version->minor_version;
}

std::optional<std::string> Connection::XftDpi() const {
  // The property holds the whole resource database; a few hundred KB at most.
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection_.get(),
      xcb_get_property(connection_.get(), 0, screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20),
      nullptr));
  if (!reply || reply->format != 8) return std::nullopt;
  const std::string_view resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  return XftDpiIn(resources);
}

void Connection::Flush() const {
  xcb_flush(connection_.get());
  CheckAlive();
}

void Connection::CheckAlive() const {
  if (xcb_connection_has_error(connection_.get())) ExitDesktopLost("lost the connection to the display");
}

namespace {

// Sequence numbers wrap: `a` is at or after `b` when it is less than half the range ahead.
bool AtOrAfter(unsigned int a, unsigned int b) { return static_cast<std::int32_t>(a - b) >= 0; }

}  // namespace

void Connection::NoteEvent(const xcb_generic_event_t& event) {
  if (AtOrAfter(event.full_sequence, processed_)) processed_ = event.full_sequence;
}

void Connection::AwaitProcessed(unsigned int sequence) {
  if (AtOrAfter(processed_, sequence)) return;
  xcb_connection_t* c = connection_.get();
  const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
  // Requests are processed in order: the reply comes after `sequence`'s.
  const Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, cookie, nullptr));
  if (!reply) CheckAlive();
  processed_ = cookie.sequence;
}

}  // namespace plat::host::x11
