// The connection to an X server and what it offers: the screen, the visual
// windows are made with, the atoms the host speaks, and the extensions the
// host takes when the server has them (MIT-SHM, XKB, RENDER).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/x11/xcb_objects.h"

namespace plat::host::x11 {

// How a pixel of the chosen visual is laid out in an image.
struct PixelFormat {
  std::uint8_t depth = 0;
  std::uint8_t bitsPerPixel = 0;
  std::uint8_t scanlinePad = 0;
  std::uint32_t red = 0, green = 0, blue = 0;  // masks
  bool lsbFirst = true;                       // the server's image byte order
  // 0x00RRGGBB as a 32-bit little-endian word: what Surface holds.
  bool IsSurfaceLayout() const {
    return bitsPerPixel == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF && lsbFirst;
  }
  std::size_t Stride(int width) const {
    const std::size_t bits = static_cast<std::size_t>(width) * bitsPerPixel;
    const std::size_t pad = scanlinePad ? scanlinePad : 32;
    return (bits + pad - 1) / pad * pad / 8;
  }
};

struct Atoms {
  xcb_atom_t wmProtocols, wmDeleteWindow, wmChangeState, netWmPing, netWmName, utf8String, netWmIcon, netWmPid,
      netWmWindowType, netWmWindowTypeNormal, netWmWindowTypePopupMenu, netActiveWindow, netWmState,
      netWmStateHidden, netSupportingWmCheck, netWorkarea, wmState;
};

class Connection {
 public:
  // Connects to the display DISPLAY names. Null with `error` set to a
  // one-line reason when it cannot or the server has no visual of ours.
  static std::unique_ptr<Connection> Open(std::string& error);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_connection_t* Get() const { return connection_.get(); }
  // The connection, kept open as long as the caller holds it.
  const ConnectionPtr& Shared() const { return connection_; }
  const xcb_screen_t& Screen() const { return *screen_; }
  xcb_window_t Root() const { return screen_->root; }
  int ScreenNumber() const { return screenNumber_; }
  xcb_visualid_t Visual() const { return visual_; }
  xcb_colormap_t Colormap() const { return colormap_; }
  const PixelFormat& Format() const { return format_; }
  const Atoms& Atom() const { return atoms_; }
  int Fd() const { return xcb_get_file_descriptor(connection_.get()); }

  // MIT-SHM: 0 without it, else the minor version (2 passes segments as fds).
  std::optional<std::uint32_t> ShmMinorVersion() const { return shmMinor_; }
  // Requests of this many bytes at most.
  std::size_t MaxRequestBytes() const { return std::size_t{xcb_get_maximum_request_length(connection_.get())} * 4; }

  // Xft.dpi from the root window's RESOURCE_MANAGER, as the server has it now.
  std::optional<std::string> XftDpi() const;

  // Sends what is buffered; ends the program when the connection is gone.
  void Flush() const;
  // Ends the program when the connection is gone.
  void CheckAlive() const;

  // Each event carries the sequence number of the last request the server
  // had processed when it sent it: the host notes them all here.
  void NoteEvent(const xcb_generic_event_t& event);
  // Returns once the server has processed request `sequence`: at once where
  // an event said so, else after a round trip.
  void AwaitProcessed(unsigned int sequence);

 private:
  Connection() = default;
  bool ChooseVisual(std::string& error);
  void InternAtoms();
  void ProbeExtensions();

  ConnectionPtr connection_;
  const xcb_screen_t* screen_ = nullptr;
  int screenNumber_ = 0;
  xcb_visualid_t visual_ = 0;
  xcb_colormap_t colormap_ = 0;
  PixelFormat format_;
  Atoms atoms_{};
  std::optional<std::uint32_t> shmMinor_;
  unsigned int processed_ = 0;  // the latest request the server is known to have processed
};

}  // namespace plat::host::x11
