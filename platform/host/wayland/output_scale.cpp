/*
 * Works out a surface's scale in 120ths and an output's size after rotation, from plain values and
 * with no state.
 */
#include "host/wayland/output_scale.h"

#include <wayland-client-protocol.h>

#include <algorithm>

namespace plat::host::wayland {
namespace {

// Beyond any screen; keeps the arithmetic on sizes far from overflow.
constexpr std::uint32_t kLargest = 16;

}  // namespace

CompositorScale ScaleOfSurface(const std::vector<std::int32_t>& entered, const std::vector<std::int32_t>& outputs,
                               std::optional<std::uint32_t> preferred120ths) {
  // A preferred scale of 0 counts as none; the cap is 16 * 120 = 1920.
  if (preferred120ths && *preferred120ths > 0) return {std::min(*preferred120ths, kLargest * 120), true};
  const std::vector<std::int32_t>& from = entered.empty() ? outputs : entered;
  // Starting from 1 covers an empty list. Outputs of scale 1 and 2 give 2 * 120 = 240.
  std::uint32_t largest = 1;
  for (std::int32_t scale : from) largest = std::max(largest, static_cast<std::uint32_t>(std::max(scale, 1)));
  return {std::min(largest, kLargest) * 120, false};
}

SIZE ScreenSizeOf(SIZE mode, std::int32_t transform) {
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
    case WL_OUTPUT_TRANSFORM_270:
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      // A quarter turn swaps the sides: 1920x1080 becomes 1080x1920.
      return SIZE{mode.cy, mode.cx};
    default:
      return mode;
  }
}

}  // namespace plat::host::wayland
