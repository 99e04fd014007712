// The pointer's shape over the program's windows: the desktop theme's
// cursors through libxcb-cursor, images through RENDER.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/surface.h"
#include "host/host.h"
#include "host/x11/x11_connection.h"

struct xcb_cursor_context_t;

namespace plat::host::x11 {

// An image cursor's pixels as RENDER takes them in a 32-bit ZPixmap: alpha
// premultiplied, each pixel in the server's image byte order.
std::vector<std::uint8_t> CursorImageBytes(const Surface& image, bool lsbFirst);

class Cursor {
 public:
  explicit Cursor(const Connection& connection) : connection_(connection) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor();

  // Each returns the cursor to give the windows now; XCB_NONE when it cannot be made.
  xcb_cursor_t System(SystemCursor cursor);
  xcb_cursor_t Image(const Surface& image, POINT hotSpot);
  xcb_cursor_t Current() const { return current_; }

 private:
  const Connection& connection_;
  xcb_cursor_context_t* theme_ = nullptr;
  std::array<xcb_cursor_t, static_cast<std::size_t>(SystemCursor::No) + 1> system_{};
  xcb_cursor_t image_ = XCB_NONE;  // the last image cursor, freed when replaced
  xcb_cursor_t current_ = XCB_NONE;
  std::uint32_t argb32_ = 0;  // RENDER's picture format for images, asked once
};

}  // namespace plat::host::x11
