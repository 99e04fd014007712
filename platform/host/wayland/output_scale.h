// What the compositor says about scale: the outputs a surface is on, or its
// preferred fractional scale, and how large an output is as a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win/types.h"

namespace plat::host::wayland {

// The scale the compositor shows one surface at.
struct CompositorScale {
  std::uint32_t in120ths = 120;  // 120 is 1, as wp_fractional_scale_v1 counts
  // The compositor's own preferred scale for the surface, which it shows
  // through a viewport at buffer scale 1; otherwise a whole output scale.
  bool fractional = false;

  double Value() const { return in120ths / 120.0; }
  // The whole-number scale that gives at least as many pixels.
  std::int32_t Whole() const { return static_cast<std::int32_t>((in120ths + 119) / 120); }
  bool operator==(const CompositorScale&) const = default;
};

// The scale of a surface: the compositor's preferred one where it says it;
// otherwise the largest of the whole-number scales of the outputs the
// surface is on (`entered`); before it is on any, the largest of all
// outputs, so that a new window is sharp wherever it first appears.
CompositorScale ScaleOfSurface(const std::vector<std::int32_t>& entered, const std::vector<std::int32_t>& outputs,
                               std::optional<std::uint32_t> preferred120ths);

// The screen an output makes: its current mode, turned by its transform.
SIZE ScreenSizeOf(SIZE mode, std::int32_t transform);

}  // namespace plat::host::wayland
