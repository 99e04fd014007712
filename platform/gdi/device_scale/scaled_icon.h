// Icons drawn into a scaled surface.
#pragma once

#include "gdi/raster.h"

namespace plat::gdi {

// Draws `icon` stretched over width x height logical pixels at (x, y)
// (surface coordinates) with a bilinear filter over its premultiplied
// colours, so that its outline stays smooth at any scale. Inverting pixels
// of a masked icon count as transparent.
void PaintIconSmooth(const Target& target, std::int64_t x, std::int64_t y, const Icon& icon, int width, int height);

}  // namespace plat::gdi
