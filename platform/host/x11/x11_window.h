// One top-level window on X11 and its part of the window manager's contract
// (ICCCM and EWMH): class, names, icon, protocols, size hints, type.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "host/host.h"
#include "host/x11/x11_connection.h"
#include "host/x11/x11_frames.h"

namespace plat::host::x11 {

class Window {
 public:
  // Made hidden, at `scale` times the spec's size.
  Window(Connection& connection, const WindowSpec& spec, ScaleFactor scale, const std::string& appId);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  xcb_window_t Id() const { return id_; }
  ScaleFactor Scale() const { return scale_; }
  bool Popup() const { return popup_; }

  void SetTitle(const std::wstring& title);
  void SetIcon(const Surface& image);
  void Show(ShowMode mode);
  void Move(POINT position);
  // The server says the client area's top-left corner is at `device` (screen
  // pixels): whether that is news, a move by someone else.
  bool Configured(POINT device);
  // The server says the window is `device` pixels large. A window manager
  // that makes it larger than its fixed size (one that fills the screen with
  // every window) gets the part beyond filled in black by the server, which
  // would otherwise show what was on the screen there before.
  void Sized(SIZE device);
  // The client area's top-left corner in logical pixels at the window's scale.
  POINT Position() const { return position_; }
  // Raises it and asks for the focus; `userTime` is the server time of the
  // last input the program had.
  void Activate(xcb_timestamp_t userTime);
  // The window's pixels are now at `scale`: it takes its new device size.
  void Rescale(ScaleFactor scale);
  // See Frames.
  std::optional<Surface> CreateSurface(SIZE size) { return frames_.CreateSurface(size); }
  void AwaitSurface() { frames_.AwaitServer(); }
  // `rect` is logical; `pixels` are the whole client area at device size.
  void Present(const Surface& pixels, const RECT& rect);
  void SetCursor(xcb_cursor_t cursor);

  // The server mapped the window.
  void Mapped();
  // The window manager's word on whether the window is minimised (WM_STATE
  // Iconic, or _NET_WM_STATE hidden where it keeps minimised windows
  // mapped); the event to deliver (Minimized, Restored), or Quit for none.
  // An unmap alone says nothing: a window manager that takes the window
  // into its frame unmaps and maps it again.
  EventKind StateChanged(bool hidden);
  bool Reparented() const { return reparented_; }
  void SetReparented(bool reparented) { reparented_ = reparented; }

 private:
  // Whether a window manager that follows EWMH runs.
  bool ManagerPresent() const;
  // The client area's size in screen pixels at the window's scale.
  SIZE DeviceSize() const;
  void SetSizeHints();
  void SetWmHints(bool iconic);
  void SetProperty(xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t count, const void* data);

  const Connection& connection_;
  xcb_window_t id_;
  ScaleFactor scale_;
  SIZE logicalSize_;
  POINT position_;        // logical, as last asked for or told
  POINT devicePosition_;  // the same in screen pixels
  bool popup_;
  Frames frames_;
  bool mapped_ = false;       // as asked by the program
  bool minimized_ = false;    // as the window manager says
  bool reparented_ = false;
  bool stretched_ = false;    // larger than its size, by the window manager
};

}  // namespace plat::host::x11
