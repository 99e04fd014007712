// The frames of one window: its pixels reach the server through a shared
// memory segment (MIT-SHM), or in core PutImage requests where the server
// cannot share memory with us (a remote display).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/surface.h"
#include "host/x11/x11_connection.h"
#include "win/types.h"

namespace plat::host::x11 {

class SharedSegment;

class Frames {
 public:
  // `awaitServer` reads the connection until Completed() has been told that
  // the server finished the last frame.
  Frames(const Connection& connection, xcb_window_t window, SIZE size, std::function<void(const Frames&)> awaitServer);
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;
  ~Frames();

  // Shows `rect` (device pixels, within the size) of `pixels`.
  void Present(const Surface& pixels, const RECT& rect);
  // The window's new size in device pixels.
  void Resize(SIZE size);
  // A ShmCompletion event: true when it was this window's.
  bool Completed(const xcb_generic_event_t& event);
  bool InFlight() const { return inFlight_; }

 private:
  bool EnsureSegment();
  void PutImage(const Surface& pixels, const RECT& rect);
  // Writes `rect` of `pixels` in the visual's layout into `target`, an image
  // whose top-left pixel is `origin` and whose rows are `stride` bytes apart.
  void Convert(const Surface& pixels, const RECT& rect, std::uint8_t* target, std::size_t stride, POINT origin) const;

  const Connection& connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_ = XCB_NONE;
  SIZE size_;
  std::function<void(const Frames&)> awaitServer_;
  bool shm_;  // false once shared memory failed, or without it
  std::unique_ptr<SharedSegment> segment_;
  bool inFlight_ = false;
  std::vector<std::uint8_t> scratch_;  // one PutImage piece
};

}  // namespace plat::host::x11
