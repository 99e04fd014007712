// One top-level window: a surface in the xdg-shell toplevel role, or in the
// popup role beside the window that owns it, shown from shared-memory frames
// at a fixed size, at the scale of the outputs it is on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/device_scale.h"
#include "host/event_queue.h"
#include "host/host.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/surface_layout.h"
#include "host/wayland/wayland_display.h"

namespace plat::host::wayland {

// What a popup that takes the input while shown (a menu) names to get it:
// the seat and the serial of the press or key that opened it.
struct PopupGrab {
  wl_seat* seat = nullptr;
  std::uint32_t serial = 0;
};

class Window {
 public:
  // The device scale a window shown at a compositor scale is drawn at.
  using ScaleChooser = std::function<ScaleChoice(CompositorScale)>;
  // The window system draws the window at `spec.scale` until told otherwise.
  // A popup is placed against `owner`, which outlives it or says so with
  // OwnerGone.
  Window(Display& display, EventQueue& events, WindowId id, const WindowSpec& spec, std::string appId,
         ScaleChooser chooseScale, Window* owner);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  bool Owns(const wl_surface* surface) const { return surface == surface_.get(); }
  WindowId Id() const { return id_; }

  void SetTitle(const std::wstring& title);
  void Show(ShowMode mode, PopupGrab grab = {});
  // Where the window system believes the client area's top-left corner is;
  // a popup is placed by its offset from its owner's.
  void Move(POINT position) { position_ = position; }
  bool IsPopupOf(const Window* owner) const { return popup_ && owner_ == owner; }
  // The owner goes: the popup is taken down with it.
  void OwnerGone();
  // The window system draws a frame of these thicknesses around the client area now.
  void SetFrame(const RECT& frame);
  // `pixels` (the whole window, frame included) are at device size; `rect` is logical.
  void Present(const Surface& pixels, const RECT& rect);
  // The client-area point (logical) under a point of the surface; the frame
  // the window system draws lies at negative points above and left of it.
  POINT ClientPoint(double x, double y) const {
    const POINT at = ClientPointAt(layout_, scale_, x, y);
    return {at.x - frame_.left, at.y - frame_.top};
  }
  // The shell moves the window with the pointer, for the press `serial` of `seat`.
  void BeginMove(wl_seat* seat, std::uint32_t serial);
  // The shell shows its menu for the window at `pt` (client coordinates).
  void ShowWindowMenu(wl_seat* seat, std::uint32_t serial, POINT pt);
  ScaleFactor Scale() const { return scale_; }
  // The whole-number scale a cursor over the window is drawn for.
  std::int32_t CursorScale() const { return compositorScale_.Whole(); }

  // Lays the window out again if the scale it should have changed (its
  // outputs changed or said so); the window system hears of a new device
  // scale with ScaleChanged, and is asked to draw everything again.
  void UpdateScale();
  // `output` goes away; the window is no longer on it.
  void ForgetOutput(const wl_output* output);

  // The shell does not say when a minimised window comes back; the first
  // input it gets afterwards does.
  bool TakeRestore();

 private:
  void Map(PopupGrab grab);
  void MapToplevel();
  void MapPopup(PopupGrab grab);
  void Unmap();
  // The window's logical size: the client area and the frame around it.
  SIZE Whole() const { return {client_.cx + frame_.left + frame_.right, client_.cy + frame_.top + frame_.bottom}; }
  // A point of the window's surface for a logical client point, and back.
  POINT SurfacePoint(POINT client) const;
  POINT LogicalPoint(POINT surface) const;

  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void Close(void* data, xdg_toplevel*);
  static void PopupConfigure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t);
  static void PopupDone(void* data, xdg_popup*);
  static void Enter(void* data, wl_surface*, wl_output* output);
  static void Leave(void* data, wl_surface*, wl_output* output);
  static void PreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale);
  static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode);

  CompositorScale CurrentCompositorScale() const;
  // The compositor scale the window is laid out against for `choice`.
  CompositorScale LayoutScale(const ScaleChoice& choice) const;
  // Sends the layout with the next frame, which is the first of its size.
  void ApplyLayout();
  void Push(EventKind kind);

  Display& display_;
  EventQueue& events_;
  WindowId id_;
  std::string title_;
  std::string appId_;
  ScaleChooser chooseScale_;
  Window* owner_;
  bool popup_;
  bool grabs_;
  POINT position_;
  SIZE client_;
  RECT frame_;
  Owned<wl_surface> surface_;
  Owned<wp_fractional_scale_v1> fractionalScale_;
  std::vector<const wl_output*> outputs_;  // the outputs the surface is on
  std::optional<std::uint32_t> preferredScale_;
  CompositorScale compositorScale_;  // of the outputs the surface is on
  CompositorScale layoutScale_;      // what the layout is made for
  ScaleFactor scale_;
  SurfaceLayout layout_;
  bool layoutSent_ = false;
  Owned<wp_viewport> viewport_;
  Owned<xdg_surface> xdgSurface_;
  Owned<xdg_toplevel> toplevel_;
  Owned<xdg_popup> popupRole_;
  Owned<zxdg_toplevel_decoration_v1> decoration_;
  FrameBuffers frames_;
  bool configured_ = false;
  bool minimized_ = false;
  // The compositor draws the frame: where it offers decorations, the window
  // system made the window without one, and each configure may change that.
  bool serverFrame_;
};

}  // namespace plat::host::wayland
