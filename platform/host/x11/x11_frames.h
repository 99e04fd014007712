// The frames of one window: its pixels reach the server through a shared
// memory segment (MIT-SHM), or in core PutImage requests where the server
// cannot share memory with us (a remote display).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/surface.h"
#include "host/x11/x11_connection.h"
#include "win/types.h"

namespace plat::host::x11 {

class SharedSegment;

class Frames {
 public:
  Frames(Connection& connection, xcb_window_t window, SIZE size);
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;
  ~Frames();

  // A surface in shared memory for the window system to draw the window in,
  // `size` device pixels, where the server takes pixels in the surface's
  // layout; presenting from it sends only which part to show. Nullopt
  // otherwise.
  std::optional<Surface> CreateSurface(SIZE size);
  // Returns once the server has read the last frame presented.
  void AwaitServer();
  // Shows `rect` (device pixels, within the size) of `pixels`.
  void Present(const Surface& pixels, const RECT& rect);
  // The window's new size in device pixels.
  void Resize(SIZE size);

 private:
  bool EnsureSegment();
  void Put(const SharedSegment& segment, const RECT& rect);
  void PutImage(const Surface& pixels, const RECT& rect);
  // Writes `rect` of `pixels` in the visual's layout into `target`, an image
  // whose top-left pixel is `origin` and whose rows are `stride` bytes apart.
  void Convert(const Surface& pixels, const RECT& rect, std::uint8_t* target, std::size_t stride, POINT origin) const;

  Connection& connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_ = XCB_NONE;
  SIZE size_;
  bool shm_;  // false once shared memory failed, or without it
  std::shared_ptr<SharedSegment> segment_;  // frames converted into the server's layout
  std::weak_ptr<SharedSegment> drawn_;      // the surface handed to the window system
  // The request that showed the last frame: the server may read its segment
  // until it has processed it.
  std::optional<unsigned int> lastPut_;
  std::vector<std::uint8_t> scratch_;  // one PutImage piece
};

}  // namespace plat::host::x11
