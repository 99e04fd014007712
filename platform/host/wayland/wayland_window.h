// One top-level window: a surface in the xdg-shell toplevel role, shown
// from shared-memory frames at a fixed size.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "host/event_queue.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/surface_layout.h"
#include "host/wayland/wayland_display.h"

namespace plat::host::wayland {

class Window {
 public:
  // The window's frames are drawn at `scale`.
  Window(Display& display, EventQueue& events, WindowId id, const WindowSpec& spec, std::string appId,
         ScaleFactor scale);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  bool Owns(const wl_surface* surface) const { return surface == surface_.get(); }
  WindowId Id() const { return id_; }

  void SetTitle(const std::wstring& title);
  // The window system draws a frame of these thicknesses around the client area now.
  void SetFrame(const RECT& frame);
  void Show(ShowMode mode);
  // `pixels` are at device size; `rect` is logical.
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

  // The shell does not say when a minimised window comes back; the first
  // input it gets afterwards does.
  bool TakeRestore();

 private:
  void Map();
  void Unmap();

  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
  static void Close(void* data, xdg_toplevel*);
  static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode);
  // Lays the surface out for the client area and the frame.
  void Lay();
  void LimitSize();

  Display& display_;
  EventQueue& events_;
  WindowId id_;
  std::string title_;
  std::string appId_;
  ScaleFactor scale_;
  SIZE client_;
  RECT frame_;
  Owned<wl_surface> surface_;
  SurfaceLayout layout_;
  Owned<wp_viewport> viewport_;
  Owned<xdg_surface> xdgSurface_;
  Owned<xdg_toplevel> toplevel_;
  Owned<zxdg_toplevel_decoration_v1> decoration_;
  FrameBuffers frames_;
  bool configured_ = false;
  bool minimized_ = false;
  // The compositor draws the frame: where it offers decorations, the window
  // system made the window without one, and each configure may change that.
  bool serverFrame_ = false;
};

}  // namespace plat::host::wayland
