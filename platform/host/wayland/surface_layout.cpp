#include "host/wayland/surface_layout.h"

#include <algorithm>
#include <cmath>

namespace plat::host::wayland {

SurfaceLayout LayOut(SIZE client, ScaleFactor scale, std::int32_t outputScale, bool canViewport) {
  SurfaceLayout layout;
  layout.buffer = SIZE{static_cast<LONG>(scale.ToDevice(client.cx)), static_cast<LONG>(scale.ToDevice(client.cy))};
  layout.surface = layout.buffer;
  const LONG o = std::max<std::int32_t>(outputScale, 1);
  if (o == 1) return layout;
  // The buffer scale needs a frame that divides evenly; a viewport takes
  // any, at the cost of a sub-pixel at the far edges.
  if (layout.buffer.cx % o == 0 && layout.buffer.cy % o == 0) {
    layout.bufferScale = static_cast<std::int32_t>(o);
    layout.surface = SIZE{layout.buffer.cx / o, layout.buffer.cy / o};
  } else if (canViewport) {
    layout.viewport = true;
    layout.surface = SIZE{std::max<LONG>((layout.buffer.cx + o / 2) / o, 1),
                          std::max<LONG>((layout.buffer.cy + o / 2) / o, 1)};
  }
  // Otherwise the frame is shown one pixel to one surface unit: larger than
  // asked, but sharp.
  return layout;
}

POINT ClientPointAt(const SurfaceLayout& layout, ScaleFactor scale, double x, double y) {
  const auto device = [](double at, LONG bufferSide, LONG surfaceSide) {
    return static_cast<std::int64_t>(std::floor(at * bufferSide / surfaceSide));
  };
  return POINT{static_cast<LONG>(scale.ToLogical(device(x, layout.buffer.cx, layout.surface.cx))),
               static_cast<LONG>(scale.ToLogical(device(y, layout.buffer.cy, layout.surface.cy)))};
}

}  // namespace plat::host::wayland
