#include "host/wayland/surface_layout.h"

#include <algorithm>
#include <cmath>

namespace plat::host::wayland {

SurfaceLayout LayOut(SIZE client, ScaleFactor scale, CompositorScale compositor, bool canViewport) {
  SurfaceLayout layout;
  layout.buffer = SIZE{static_cast<LONG>(scale.ToDevice(client.cx)), static_cast<LONG>(scale.ToDevice(client.cy))};
  layout.surface = layout.buffer;
  if (compositor.fractional) {
    // Without a viewport, a fraction cannot be met: one pixel to one unit.
    const std::int64_t n = compositor.in120ths;
    if (!canViewport || n <= 0 || n == 120) return layout;
    const auto side = [n](LONG device) { return static_cast<LONG>(std::max<std::int64_t>((device * 240 + n) / (2 * n), 1)); };
    layout.surface = SIZE{side(layout.buffer.cx), side(layout.buffer.cy)};
    layout.viewport = layout.surface.cx != layout.buffer.cx || layout.surface.cy != layout.buffer.cy;
    return layout;
  }
  const LONG o = std::max<LONG>(static_cast<LONG>(compositor.in120ths / 120), 1);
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
