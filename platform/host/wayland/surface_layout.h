// How a window's frames, drawn at the program's device scale, lie on its
// Wayland surface. Surface coordinates are the compositor's: output pixels
// divided by the output's whole-number scale. A frame shows crisp when each
// of its pixels lands on one output pixel.
#pragma once

#include <cstdint>

#include "base/scale_factor.h"
#include "win/types.h"

namespace plat::host::wayland {

struct SurfaceLayout {
  SIZE buffer{};   // the frame, in device pixels
  SIZE surface{};  // the window, in surface coordinates
  std::int32_t bufferScale = 1;
  bool viewport = false;  // the surface takes its size from a viewport
};

// For a client area of `client` logical pixels drawn at `scale`, on an output
// of whole-number scale `outputScale`; `canViewport` when the compositor
// offers viewports.
SurfaceLayout LayOut(SIZE client, ScaleFactor scale, std::int32_t outputScale, bool canViewport);

// The client-area point, in logical pixels, under surface point (x, y).
POINT ClientPointAt(const SurfaceLayout& layout, ScaleFactor scale, double x, double y);

}  // namespace plat::host::wayland
