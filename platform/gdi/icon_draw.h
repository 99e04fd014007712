// Building and drawing icon objects, shared by the icon calls, DrawState and
// the image loaders.
#pragma once

#include "raster.h"

namespace plat::gdi {

bool HasAlpha(const Surface& image);

// Nearest-neighbour resampling to width x height.
std::optional<Surface> Resample(const Surface& image, int width, int height);

// A colour icon from its image and AND mask of the same size; it is drawn
// blended when the image has any non-zero alpha. Icons have their hot spot
// at the centre, rounded down.
Icon ColorIcon(Surface color, Surface mask, bool isIcon, POINT hotSpot);

// A copy of `icon` with images of its own, never shared.
Icon CopyOf(const Icon& icon);

// Draws `icon` scaled to width x height with its top-left corner at (x, y)
// in surface coordinates. `flags` holds DI_MASK and DI_IMAGE.
void PaintIcon(const Target& target, std::int64_t x, std::int64_t y, const Icon& icon, int width, int height,
               UINT flags);

}  // namespace plat::gdi
