// How a window's frames, drawn at the program's device scale, lie on its
// Wayland surface. Surface coordinates are the compositor's: output pixels
// divided by the compositor's scale for the surface. A frame shows crisp
// when each of its pixels lands on one output pixel.
#pragma once

#include <cstdint>

#include "base/scale_factor.h"
#include "host/wayland/output_scale.h"
#include "win/types.h"

namespace plat::host::wayland {

struct SurfaceLayout {
  SIZE buffer{};   // the frame, in device pixels
  SIZE surface{};  // the window, in surface coordinates
  std::int32_t bufferScale = 1;
  bool viewport = false;  // the surface takes its size from a viewport

  bool operator==(const SurfaceLayout& o) const {
    return buffer.cx == o.buffer.cx && buffer.cy == o.buffer.cy && surface.cx == o.surface.cx &&
           surface.cy == o.surface.cy && bufferScale == o.bufferScale && viewport == o.viewport;
  }
};

// For a client area of `client` logical pixels drawn at `scale`, on a
// surface the compositor shows at `compositor`; `canViewport` when the
// compositor offers viewports. A fractional scale is met through the
// viewport, at buffer scale 1.
SurfaceLayout LayOut(SIZE client, ScaleFactor scale, CompositorScale compositor, bool canViewport);

// The client-area point, in logical pixels, under surface point (x, y).
POINT ClientPointAt(const SurfaceLayout& layout, ScaleFactor scale, double x, double y);

}  // namespace plat::host::wayland
