// Where a cursor image of the desktop's theme lies on the cursor's surface.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace plat::host::wayland {

// How a theme's image of `imageSize` pixels (hot spot `hotSpot`) is shown
// so that it is `themeSize` surface units large, as XCURSOR_SIZE asks, on
// an output of `outputScale`. A theme without the size asked gives its
// nearest one: with a viewport (`sized`) any image takes the size asked; a
// buffer scale alone needs whole surface units, and an image too small for
// it is better enlarged by the compositor than shown tiny.
struct CursorPlacement {
  std::int32_t bufferScale = 1;
  SIZE destination{-1, -1};  // surface units, where `sized`; -1 leaves it to the buffer
  POINT hotSpot{};           // surface units
};
CursorPlacement PlaceCursor(SIZE imageSize, POINT hotSpot, int themeSize, std::int32_t outputScale, bool sized);

}  // namespace plat::host::wayland
