/*
 * Fits a cursor image to the asked size, scaling its longer side to that size or else choosing a
 * whole buffer scale.
 */
#include "host/wayland/cursor_placement.h"

#include <algorithm>

namespace plat::host::wayland {

CursorPlacement PlaceCursor(SIZE imageSize, POINT hotSpot, int themeSize, std::int32_t outputScale, bool sized) {
  CursorPlacement placement;
  if (sized) {
    // A theme's images are square at their nominal size; a wider or taller
    // one keeps its shape.
    const LONG nominal = std::max<LONG>({imageSize.cx, imageSize.cy, 1});
    // Rounds to nearest: at themeSize 24, hot spot 5 in a 32-pixel image gives (120 + 16) / 32 =
    // 4.
    const auto units = [&](LONG pixels) { return static_cast<LONG>((pixels * themeSize + nominal / 2) / nominal); };
    // A very thin side could round to 0, which a viewport destination may not be.
    placement.destination = SIZE{std::max<LONG>(units(imageSize.cx), 1), std::max<LONG>(units(imageSize.cy), 1)};
    placement.hotSpot = POINT{units(hotSpot.x), units(hotSpot.y)};
    return placement;
  }
  // At themeSize 24 and outputScale 2, 36 pixels of width suffice, three quarters of 48.
  const bool fine = imageSize.cx * 4 >= themeSize * outputScale * 3;
  // Wayland requires buffer sides divisible by the buffer scale.
  placement.bufferScale =
      fine && imageSize.cx % outputScale == 0 && imageSize.cy % outputScale == 0 ? outputScale : 1;
  placement.hotSpot = POINT{hotSpot.x / placement.bufferScale, hotSpot.y / placement.bufferScale};
  return placement;
}

}  // namespace plat::host::wayland
