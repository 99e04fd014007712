// Mouse capture on X11. From a press to its release the server grabs the
// pointer for the pressed window by itself; only a capture asked for with
// no button held takes a grab of the program's own.
#pragma once

#include <xcb/xcb.h>

#include "host/host.h"
#include "host/x11/x11_connection.h"

namespace plat::host::x11 {

class Pointer {
 public:
  explicit Pointer(const Connection& connection) : connection_(connection) {}

  // Captures for `window` (0 releases); `pressed` when a button held in that
  // window already has the server's grab.
  void Capture(WindowId window, bool pressed);
  WindowId Captured() const { return captured_; }

 private:
  const Connection& connection_;
  WindowId captured_ = 0;
  bool grabbed_ = false;  // a grab of our own is held
};

}  // namespace plat::host::x11
