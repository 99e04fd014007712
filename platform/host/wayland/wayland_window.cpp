#include "host/wayland/wayland_window.h"

#include <algorithm>

#include "base/text.h"
#include "host/desktop_lost.h"
#include "win/rect.h"

namespace plat::host::wayland {

Window::Window(Display& display, EventQueue& events, WindowId id, const WindowSpec& spec, std::string appId,
               ScaleFactor scale)
    : display_(display),
      events_(events),
      id_(id),
      title_(Utf8FromWide(spec.title)),
      appId_(std::move(appId)),
      scale_(scale),
      client_(spec.clientSize),
      frame_(spec.frame),
      surface_(wl_compositor_create_surface(display.Compositor())),
      frames_(display.Shm(), SIZE{}),
      serverFrame_(display.Decorations() != nullptr) {
  Lay();
}

void Window::Lay() {
  // The surface holds the frame the window system draws, if any, around the client area.
  const SIZE whole{client_.cx + frame_.left + frame_.right, client_.cy + frame_.top + frame_.bottom};
  layout_ = LayOut(whole, scale_, display_.OutputScale(), display_.Viewporter());
  frames_ = FrameBuffers(display_.Shm(), layout_.buffer);
  // A layout laid again may go back to a scale of 1, which must then be said too.
  if (layout_.bufferScale != 1 || wl_surface_get_version(surface_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(surface_.get(), layout_.bufferScale);
  }
  if (layout_.viewport) {
    if (!viewport_) viewport_.reset(wp_viewporter_get_viewport(display_.Viewporter(), surface_.get()));
    wp_viewport_set_destination(viewport_.get(), layout_.surface.cx, layout_.surface.cy);
  } else {
    viewport_.reset();
  }
  LimitSize();
}

void Window::LimitSize() {
  if (!toplevel_) return;
  // A dialog keeps the size its template gives it.
  xdg_toplevel_set_min_size(toplevel_.get(), layout_.surface.cx, layout_.surface.cy);
  xdg_toplevel_set_max_size(toplevel_.get(), layout_.surface.cx, layout_.surface.cy);
}

void Window::SetFrame(const RECT& frame) {
  frame_ = frame;
  Lay();
}

Window::~Window() {
  Unmap();
  display_.Flush();
}

void Window::SetTitle(const std::wstring& title) {
  title_ = Utf8FromWide(title);
  if (toplevel_) xdg_toplevel_set_title(toplevel_.get(), title_.c_str());
}

void Window::Show(ShowMode mode) {
  if (mode == ShowMode::Hidden) {
    Unmap();
    return;
  }
  if (!toplevel_) Map();
  if (mode == ShowMode::Minimized) {
    xdg_toplevel_set_minimized(toplevel_.get());
    minimized_ = true;
  }
}

void Window::Map() {
  static constexpr xdg_surface_listener kSurface{&Window::Configure};
  static constexpr xdg_toplevel_listener kToplevel{
      &Window::ToplevelConfigure, &Window::Close, [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      [](void*, xdg_toplevel*, wl_array*) {}};
  xdgSurface_.reset(xdg_wm_base_get_xdg_surface(display_.Shell(), surface_.get()));
  xdg_surface_add_listener(xdgSurface_.get(), &kSurface, this);
  toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
  xdg_toplevel_add_listener(toplevel_.get(), &kToplevel, this);
  xdg_toplevel_set_title(toplevel_.get(), title_.c_str());
  xdg_toplevel_set_app_id(toplevel_.get(), appId_.c_str());
  LimitSize();
  // Frames drawn by the compositor where it offers them; where it does not,
  // or answers that the client draws them, the window system draws its own.
  if (zxdg_decoration_manager_v1* decorations = display_.Decorations()) {
    static constexpr zxdg_toplevel_decoration_v1_listener kDecoration{&Window::DecorationConfigure};
    decoration_.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_.get()));
    zxdg_toplevel_decoration_v1_add_listener(decoration_.get(), &kDecoration, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // The first commit has no buffer: the shell answers with a configure, and
  // only then may one be attached.
  configured_ = false;
  wl_surface_commit(surface_.get());
  display_.Flush();
}

void Window::Unmap() {
  if (!toplevel_) return;
  decoration_.reset();
  toplevel_.reset();
  xdgSurface_.reset();
  wl_surface_attach(surface_.get(), nullptr, 0, 0);
  wl_surface_commit(surface_.get());
  configured_ = false;
  minimized_ = false;
}

void Window::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<Window*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (self->configured_) {
    // A configure asks for a new frame to go with its acknowledgement.
    wl_surface_commit(self->surface_.get());
    return;
  }
  self->configured_ = true;
  // Whatever was presented before the shell was ready is shown now.
  Event exposed;
  exposed.kind = EventKind::Exposed;
  exposed.window = self->id_;
  self->events_.Push(exposed);
}

void Window::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
  auto* self = static_cast<Window*>(data);
  const bool server = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
  if (server == self->serverFrame_) return;
  self->serverFrame_ = server;
  Event changed;
  changed.kind = EventKind::FrameChanged;
  changed.window = self->id_;
  changed.desktopFrame = server;
  self->events_.Push(changed);
}

void Window::Close(void* data, xdg_toplevel*) {
  auto* self = static_cast<Window*>(data);
  Event close;
  close.kind = EventKind::CloseRequested;
  close.window = self->id_;
  self->events_.Push(close);
}

void Window::Present(const Surface& pixels, const RECT& rect) {
  if (!configured_) return;
  const auto device = [this](LONG e) { return static_cast<LONG>(scale_.ToDevice(e)); };
  const RECT changed{device(rect.left), device(rect.top), device(rect.right), device(rect.bottom)};
  ShmBuffer* buffer = frames_.Update(pixels, changed);
  // The compositor lets go of a buffer once it has taken a newer one; a few
  // round trips are plenty for that.
  for (int tries = 0; !buffer && frames_.AllHeld() && tries < 100; ++tries) {
    display_.Roundtrip();
    buffer = frames_.Update(pixels, changed);
  }
  if (!buffer) ExitDesktopLost("cannot get a shared-memory buffer to show the window");
  const RECT whole{0, 0, layout_.buffer.cx, layout_.buffer.cy};
  RECT damage;
  if (!IntersectRect(&damage, &changed, &whole)) return;
  buffer->Attach(surface_.get());
  if (wl_surface_get_version(surface_.get()) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface_.get(), damage.left, damage.top, damage.right - damage.left,
                             damage.bottom - damage.top);
  } else {
    // Damage in surface coordinates: the whole surface, rather than a rectangle rounded to it.
    wl_surface_damage(surface_.get(), 0, 0, layout_.surface.cx, layout_.surface.cy);
  }
  wl_surface_commit(surface_.get());
  display_.Flush();
}

void Window::BeginMove(wl_seat* seat, std::uint32_t serial) {
  if (toplevel_) xdg_toplevel_move(toplevel_.get(), seat, serial);
}

void Window::ShowWindowMenu(wl_seat* seat, std::uint32_t serial, POINT pt) {
  if (!toplevel_) return;
  // From the client area's logical pixels to the surface's coordinates.
  const auto surface = [this](LONG logical, LONG bufferSide, LONG surfaceSide) {
    return static_cast<std::int32_t>(scale_.ToDevice(logical) * surfaceSide / std::max<LONG>(bufferSide, 1));
  };
  xdg_toplevel_show_window_menu(toplevel_.get(), seat, serial,
                                surface(pt.x + frame_.left, layout_.buffer.cx, layout_.surface.cx),
                                surface(pt.y + frame_.top, layout_.buffer.cy, layout_.surface.cy));
}

bool Window::TakeRestore() {
  const bool was = minimized_;
  minimized_ = false;
  return was;
}

}  // namespace plat::host::wayland
