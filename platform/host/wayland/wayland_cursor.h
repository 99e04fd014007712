// The pointer's image over the host's windows: a cursor of the desktop's
// theme or one of the program's own.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <memory>
#include <optional>

#include "base/surface.h"
#include "host/host.h"
#include "host/wayland/cursor_placement.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/wayland_objects.h"
#include "viewporter-client-protocol.h"

namespace plat::host::wayland {

class Cursor {
 public:
  // Theme cursors are drawn for an output of whole-number `outputScale`;
  // `viewporter` (null where the compositor has none) sizes them exactly.
  Cursor(wl_compositor* compositor, wl_shm* shm, wp_viewporter* viewporter, std::int32_t outputScale);
  ~Cursor();

  // Theme cursors from now on are drawn for an output of `outputScale`.
  void SetScale(std::int32_t outputScale);

  // False when neither the theme nor the built-in cursors have one.
  bool SetSystem(SystemCursor cursor);
  bool SetImage(const Surface& image, POINT hotSpot);
  // Shows the chosen image for a pointer that entered one of our surfaces
  // with `serial`.
  void Apply(wl_pointer* pointer, std::uint32_t serial);

 private:
  wl_shm* shm_;
  Owned<wl_surface> surface_;
  // Loaded when a cursor is first asked for: a theme costs memory and time.
  Owned<wl_cursor_theme> theme_;
  Owned<wl_cursor_theme> previousTheme_;  // holds the buffer shown until the next Apply
  std::unique_ptr<ShmBuffer> image_;
  // The image before, which the pointer may still show until the next Apply.
  std::unique_ptr<ShmBuffer> previousImage_;
  Owned<wp_viewport> viewport_;
  wl_buffer* buffer_ = nullptr;
  CursorPlacement placement_;  // of the chosen image
  std::optional<SystemCursor> system_;  // the theme's cursor shown, if one is
  std::int32_t outputScale_;
};

}  // namespace plat::host::wayland
