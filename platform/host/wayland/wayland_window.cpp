#include "host/wayland/wayland_window.h"

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "host/desktop_lost.h"
#include "win/rect.h"

namespace plat::host::wayland {

Window::Window(Display& display, EventQueue& events, WindowId id, const WindowSpec& spec, std::string appId,
               ScaleChooser chooseScale, Window* owner)
    : display_(display),
      events_(events),
      id_(id),
      title_(Utf8FromWide(spec.title)),
      appId_(std::move(appId)),
      chooseScale_(std::move(chooseScale)),
      owner_(owner),
      popup_(spec.popup),
      grabs_(spec.grabsInput),
      position_(spec.position),
      client_(spec.clientSize),
      frame_(spec.frame),
      surface_(wl_compositor_create_surface(display.Compositor())),
      compositorScale_(CurrentCompositorScale()),
      layoutScale_(LayoutScale(chooseScale_(compositorScale_))),
      scale_(chooseScale_(compositorScale_).factor),
      layout_(LayOut(Whole(), scale_, layoutScale_, display.Viewporter())),
      frames_(display.Shm(), layout_.buffer),
      serverFrame_(display.Decorations() != nullptr) {
  static constexpr wl_surface_listener kSurface{&Window::Enter, &Window::Leave};
  wl_surface_add_listener(surface_.get(), &kSurface, this);
  if (wp_fractional_scale_manager_v1* fractional = display.FractionalScales()) {
    static constexpr wp_fractional_scale_v1_listener kFractional{&Window::PreferredScale};
    fractionalScale_.reset(wp_fractional_scale_manager_v1_get_fractional_scale(fractional, surface_.get()));
    wp_fractional_scale_v1_add_listener(fractionalScale_.get(), &kFractional, this);
  }
  if (popup_ && !grabs_) {
    // A tip takes no input: the pointer goes through it to the window below.
    const Owned<wl_region> none(wl_compositor_create_region(display.Compositor()));
    wl_surface_set_input_region(surface_.get(), none.get());
  }
  ApplyLayout();
  // The window system made its pixels at the scale it knew; a window that
  // opens on outputs of another one is drawn at theirs from the start.
  if (scale_ != spec.scale) Push(EventKind::ScaleChanged);
}

CompositorScale Window::CurrentCompositorScale() const {
  std::vector<std::int32_t> entered;
  // A popup shows on its owner's outputs before the compositor says so.
  const bool owners = outputs_.empty() && owner_;
  for (const wl_output* output : owners ? owner_->outputs_ : outputs_) {
    if (const auto scale = display_.ScaleOf(output)) entered.push_back(*scale);
  }
  const CompositorScale scale = ScaleOfSurface(entered, display_.OutputScales(), preferredScale_);
  // A fraction needs the viewport; without one, the next whole scale is the sharper choice.
  if (scale.fractional && !display_.Viewporter()) return {static_cast<std::uint32_t>(scale.Whole()) * 120, false};
  return scale;
}

// A scale of the user's own (SPINORA_SCALE, GDK_SCALE) does not follow the
// outputs. Laid out against the outputs the window is on, the window would
// take another size on the desktop as it reached a monitor of another
// scale, which can take it off that monitor again, and so on for ever. It
// is laid out against the largest scale of all outputs instead, which is
// the same wherever the window is.
CompositorScale Window::LayoutScale(const ScaleChoice& choice) const {
  const std::vector<std::int32_t> scales = display_.OutputScales();
  const bool alike = std::adjacent_find(scales.begin(), scales.end(), std::not_equal_to<>()) == scales.end();
  if (choice.followsOutputs || alike) return compositorScale_;
  return ScaleOfSurface({}, scales, std::nullopt);
}

void Window::UpdateScale() {
  compositorScale_ = CurrentCompositorScale();
  const ScaleChoice choice = chooseScale_(compositorScale_);
  const ScaleFactor scale = choice.factor;
  layoutScale_ = LayoutScale(choice);
  const SurfaceLayout layout = LayOut(Whole(), scale, layoutScale_, display_.Viewporter());
  if (scale == scale_ && layout == layout_) return;
  const bool rescaled = scale != scale_;
  scale_ = scale;
  if (!(layout.buffer.cx == layout_.buffer.cx && layout.buffer.cy == layout_.buffer.cy)) {
    frames_ = FrameBuffers(display_.Shm(), layout.buffer);
  }
  layout_ = layout;
  layoutSent_ = false;
  // Either way every pixel is shown again, in frames laid out anew.
  Push(rescaled ? EventKind::ScaleChanged : EventKind::Exposed);
}

void Window::SetFrame(const RECT& frame) {
  frame_ = frame;
  layout_ = LayOut(Whole(), scale_, layoutScale_, display_.Viewporter());
  frames_ = FrameBuffers(display_.Shm(), layout_.buffer);
  // The window system draws the whole window anew, which sends the layout.
  layoutSent_ = false;
}

void Window::ForgetOutput(const wl_output* output) { std::erase(outputs_, output); }

void Window::Enter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<Window*>(data);
  if (!output || std::find(self->outputs_.begin(), self->outputs_.end(), output) != self->outputs_.end()) return;
  self->outputs_.push_back(output);
  self->UpdateScale();
}

void Window::Leave(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<Window*>(data);
  self->ForgetOutput(output);
  self->UpdateScale();
}

void Window::PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
  auto* self = static_cast<Window*>(data);
  self->preferredScale_ = scale;
  self->UpdateScale();
}

void Window::ApplyLayout() {
  if (display_.CanScaleBuffers()) wl_surface_set_buffer_scale(surface_.get(), layout_.bufferScale);
  if (layout_.viewport) {
    if (!viewport_) viewport_.reset(wp_viewporter_get_viewport(display_.Viewporter(), surface_.get()));
    wp_viewport_set_destination(viewport_.get(), layout_.surface.cx, layout_.surface.cy);
  } else {
    viewport_.reset();
  }
  if (toplevel_) {
    // A dialog keeps the size its template gives it.
    xdg_toplevel_set_min_size(toplevel_.get(), layout_.surface.cx, layout_.surface.cy);
    xdg_toplevel_set_max_size(toplevel_.get(), layout_.surface.cx, layout_.surface.cy);
  }
  layoutSent_ = true;
}

void Window::Push(EventKind kind) {
  Event event;
  event.kind = kind;
  event.window = id_;
  event.scale = scale_;
  events_.Push(event);
}

Window::~Window() {
  Unmap();
  display_.Flush();
}

void Window::SetTitle(const std::wstring& title) {
  title_ = Utf8FromWide(title);
  if (toplevel_) xdg_toplevel_set_title(toplevel_.get(), title_.c_str());
}

void Window::Show(ShowMode mode, PopupGrab grab) {
  if (mode == ShowMode::Hidden) {
    Unmap();
    return;
  }
  if (!xdgSurface_) Map(grab);
  if (mode == ShowMode::Minimized && toplevel_) {
    xdg_toplevel_set_minimized(toplevel_.get());
    minimized_ = true;
  }
}

void Window::Map(PopupGrab grab) {
  // A popup shows only beside its owner, once that is shown itself.
  if (popup_ && !(owner_ && owner_->configured_)) return;
  static constexpr xdg_surface_listener kSurface{&Window::Configure};
  xdgSurface_.reset(xdg_wm_base_get_xdg_surface(display_.Shell(), surface_.get()));
  xdg_surface_add_listener(xdgSurface_.get(), &kSurface, this);
  if (popup_) {
    MapPopup(grab);
  } else {
    MapToplevel();
  }
  // The first commit has no buffer: the shell answers with a configure, and
  // only then may one be attached.
  configured_ = false;
  wl_surface_commit(surface_.get());
  display_.Flush();
}

void Window::MapToplevel() {
  static constexpr xdg_toplevel_listener kToplevel{
      &Window::ToplevelConfigure, &Window::Close, [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      [](void*, xdg_toplevel*, wl_array*) {}};
  toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
  xdg_toplevel_add_listener(toplevel_.get(), &kToplevel, this);
  xdg_toplevel_set_title(toplevel_.get(), title_.c_str());
  xdg_toplevel_set_app_id(toplevel_.get(), appId_.c_str());
  ApplyLayout();
  // Frames drawn by the compositor where it offers them; where it does not,
  // or answers that the client draws them, the window system draws its own.
  if (zxdg_decoration_manager_v1* decorations = display_.Decorations()) {
    static constexpr zxdg_toplevel_decoration_v1_listener kDecoration{&Window::DecorationConfigure};
    decoration_.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel_.get()));
    zxdg_toplevel_decoration_v1_add_listener(decoration_.get(), &kDecoration, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

void Window::MapPopup(PopupGrab grab) {
  // The window system's screen is a fiction on Wayland: only the offset from
  // the owner's client area is real, and the compositor keeps the popup on
  // the output by sliding or flipping it.
  const POINT at = owner_->SurfacePoint(POINT{position_.x - owner_->position_.x, position_.y - owner_->position_.y});
  const Owned<xdg_positioner> positioner(xdg_wm_base_create_positioner(display_.Shell()));
  xdg_positioner_set_size(positioner.get(), std::max<LONG>(layout_.surface.cx, 1), std::max<LONG>(layout_.surface.cy, 1));
  xdg_positioner_set_anchor_rect(positioner.get(), at.x, at.y, 1, 1);
  xdg_positioner_set_anchor(positioner.get(), XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(positioner.get(), XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(positioner.get(), XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
  static constexpr xdg_popup_listener kPopup{&Window::PopupConfigure, &Window::PopupDone,
                                             [](void*, xdg_popup*, std::uint32_t) {}};
  popupRole_.reset(xdg_surface_get_popup(xdgSurface_.get(), owner_->xdgSurface_.get(), positioner.get()));
  xdg_popup_add_listener(popupRole_.get(), &kPopup, this);
  // Without a press to name, the compositor would take the popup down at once.
  if (grabs_ && grab.seat && grab.serial) xdg_popup_grab(popupRole_.get(), grab.seat, grab.serial);
}

POINT Window::SurfacePoint(POINT client) const {
  const auto side = [](std::int64_t device, LONG surface, LONG buffer) {
    return static_cast<LONG>(device * surface / std::max<LONG>(buffer, 1));
  };
  return POINT{side(scale_.ToDevice(client.x + frame_.left), layout_.surface.cx, layout_.buffer.cx),
               side(scale_.ToDevice(client.y + frame_.top), layout_.surface.cy, layout_.buffer.cy)};
}

POINT Window::LogicalPoint(POINT surface) const {
  const auto side = [](LONG at, LONG surfaceSide, LONG buffer) {
    return static_cast<std::int64_t>(at) * buffer / std::max<LONG>(surfaceSide, 1);
  };
  return POINT{static_cast<LONG>(scale_.ToLogical(side(surface.x, layout_.surface.cx, layout_.buffer.cx))) - frame_.left,
               static_cast<LONG>(scale_.ToLogical(side(surface.y, layout_.surface.cy, layout_.buffer.cy))) - frame_.top};
}

void Window::PopupConfigure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
  auto* self = static_cast<Window*>(data);
  if (!self->owner_) return;
  // Where the compositor put the popup, so that the window system maps the
  // pointer over it to the places it drew.
  const POINT offset = self->owner_->LogicalPoint(POINT{x, y});
  const POINT position{self->owner_->position_.x + offset.x, self->owner_->position_.y + offset.y};
  if (position.x == self->position_.x && position.y == self->position_.y) return;
  self->position_ = position;
  Event moved;
  moved.kind = EventKind::Moved;
  moved.window = self->id_;
  moved.pt = position;
  self->events_.Push(moved);
}

void Window::PopupDone(void* data, xdg_popup*) {
  auto* self = static_cast<Window*>(data);
  self->Unmap();
  self->Push(EventKind::PopupDismissed);
}

void Window::OwnerGone() {
  Unmap();
  owner_ = nullptr;
}

void Window::Unmap() {
  if (!xdgSurface_) return;
  decoration_.reset();
  toplevel_.reset();
  popupRole_.reset();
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
  self->Push(EventKind::Exposed);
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
  static_cast<Window*>(data)->Push(EventKind::CloseRequested);
}

void Window::Present(const Surface& pixels, const RECT& rect) {
  // Pixels of another size were drawn at a scale the window has left; the
  // window system draws them again once it hears of the new one.
  if (!configured_ || pixels.Width() != layout_.buffer.cx || pixels.Height() != layout_.buffer.cy) return;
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
  if (!layoutSent_) ApplyLayout();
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
  const POINT at = SurfacePoint(pt);
  xdg_toplevel_show_window_menu(toplevel_.get(), seat, serial, at.x, at.y);
}

bool Window::TakeRestore() {
  const bool was = minimized_;
  minimized_ = false;
  return was;
}

}  // namespace plat::host::wayland
